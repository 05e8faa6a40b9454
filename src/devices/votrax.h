// A stand-in for a phoneme speech chip: each phoneme command plays a recorded sample of that phoneme from
// the "votrax" sample set on one mixer channel, its pitch and volume raised by the intonation bits.
#pragma once

#include "base/types.h"

constexpr int VOTRAX_PHONEMES = 64;
extern const char* const votrax_phonemes[VOTRAX_PHONEMES + 1];

void votrax_start(int channel);
void votrax_stop();
void votrax_write(int data);
int votrax_status();
