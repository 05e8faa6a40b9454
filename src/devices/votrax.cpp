// The speech stand-in: phoneme samples at 8000 Hz and volume 230 of 255, plus 256 Hz and about 3 volume
// steps for each intonation step. The mixer takes its channel volume in percent.
#include "devices/votrax.h"

#include <memory>

#include "base/log.h"
#include "core/samples.h"
#include "soundchips/mixer.h"

const char* const votrax_phonemes[VOTRAX_PHONEMES + 1] = {
    "EH3", "EH2", "EH1", "PA0", "DT",  "A1", "A2",  "ZH", "AH2", "I3",  "I2",  "I1",   "M",
    "N",   "B",   "V",   "CH",  "SH",  "Z",  "AW1", "NG", "AH1", "OO1", "OO",  "L",    "K",
    "J",   "H",   "G",   "F",   "D",   "S",  "A",   "AY", "Y1",  "UH3", "AH",  "P",    "O",
    "I",   "U",   "Y",   "T",   "R",   "E",  "W",   "AE", "AE1", "AW2", "UH2", "UH1",  "UH",
    "O2",  "O1",  "IU",  "U1",  "THV", "TH", "ER",  "EH", "E1",  "AW",  "PA1", "STOP", nullptr};

namespace {

constexpr int BASE_FREQUENCY = 8000;
constexpr int BASE_VOLUME = 230;
constexpr int FULL_VOLUME = 255;
constexpr int STOP_PHONEME = 63;

struct Speech {
    std::unique_ptr<SampleSet> samples;
    int channel = 0;
};

Speech speech;

} // namespace

void votrax_start(int channel) {
    speech.samples = sample_set_load(votrax_phonemes, "votrax");
    speech.channel = channel;
}

void votrax_stop() { sample_set_free(speech.samples); }

void votrax_write(int data) {
    data &= 0xff;
    const int phoneme = data & 0x3f;
    const int intonation = data >> 6;
    LOG("Speech : %s at intonation %d\n", votrax_phonemes[phoneme], intonation);
    if (phoneme == STOP_PHONEME) mixer_halt_sample(speech.channel);
    if (!speech.samples || static_cast<u32>(phoneme) >= speech.samples->count()) return;
    const SampleData* sample = speech.samples->samples[static_cast<size_t>(phoneme)];
    if (!sample) return;
    const int volume = (intonation * 800) / 255 + BASE_VOLUME;
    mixer_set_channel_volume(speech.channel, volume * 100 / FULL_VOLUME);
    const int rate = intonation * 256 + BASE_FREQUENCY;
    const int length = static_cast<int>(sample->length);
    if (sample->resolution == 16)
        mixer_start_sample16(speech.channel, sample->pcm16(), length, rate, 0);
    else
        mixer_start_sample8(speech.channel, sample->pcm8(), length, rate, 0);
}

int votrax_status() { return mixer_sample_active(speech.channel); }
