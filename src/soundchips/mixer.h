// The sixteen mixer channels: each takes 16-bit samples at its own rate, from a stream once per frame or from
// a sample that plays by itself, and adds them, scaled and resampled, into the output rings that the host
// plays.
#pragma once

#include "base/types.h"

struct FakeFileHandle;

constexpr int MIXER_CHANNELS = 16;

// A channel is reserved from one 32-bit word: bits 0-7 default level (above 100 scaled by 25/255), bits 8-9
// pan, bits 10-11 gain.
enum MixerPan : int { MIXER_PAN_CENTER = 0, MIXER_PAN_LEFT = 1, MIXER_PAN_RIGHT = 2 };
using MixerConfigWord = u32;

constexpr MixerConfigWord mixer_config_word(int level, MixerPan pan, int gain = 0) {
    return static_cast<u32>(level & 0xff) | (static_cast<u32>(pan) << 8) | (static_cast<u32>(gain & 3) << 10);
}

int start_mixer();
void stop_mixer();

int reserve_mixer_channels(int count, const MixerConfigWord* config_words);
int reserve_mixer_channel(MixerConfigWord config_word);
void mixer_label_channel(int channel, const char* name);
const char* mixer_channel_label(int channel);

void mixer_feed_stream16(int channel, const s16* buffer, int length_bytes, int source_rate);
unsigned mixer_samples_due(int channel, int rate);
int mixer_frame_sample_count();
void mixer_end_frame();

void mixer_set_channel_volume(int channel, int volume);
void mixer_set_channel_balance(int channel, int left, int right);
void mixer_set_channel_level(int channel, int level);
int mixer_channel_level(int channel);
int mixer_channel_default_level(int channel);
void mixer_set_channel_cutoff(int channel, unsigned hz);
void mixer_enable_output(int enable);

void mixer_load_levels(FakeFileHandle* file);
void mixer_save_levels(FakeFileHandle* file);

void mixer_start_sample8(int channel, const s8* data, int length_bytes, int source_rate, int loop);
void mixer_start_sample16(int channel, const s16* data, int length_bytes, int source_rate, int loop);
void mixer_halt_sample(int channel);
int mixer_sample_active(int channel);
void mixer_change_sample_rate(int channel, int rate);
void mixer_catch_up_channel(int channel, int position);
