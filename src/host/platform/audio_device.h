// A looping ring of 16-bit PCM that the sound device plays, with a readable play position.
#pragma once

#include "base/types.h"

// Opens the device and a silent ring of ring_bytes; false when no device could be opened.
bool audio_device_open(int sample_rate, int channels, u32 ring_bytes);
void audio_device_close();
// Byte offset in the ring of the next byte the device will play.
u32 audio_device_play_position();
// Copies bytes into the ring at offset, wrapping at its end.
void audio_device_write(u32 offset, const void* data, u32 bytes);
// Attenuation in hundredths of a decibel: 0 full volume, -10000 silence.
void audio_device_set_volume(int hundredths_db);
