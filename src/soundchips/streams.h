// Streams: how a sound chip delivers its output. The chip supplies a generator; the stream layer calls it to
// fill per-channel buffers at the chip's rate, lazily before register writes and at the frame's end, and
// hands each channel's frame to the mixer.
#pragma once

#include "base/types.h"
#include "soundchips/mixer.h"

using StreamGenerator = void (*)(int param, s16* buffer, int count);
using MultiStreamGenerator = void (*)(int param, s16* const* buffers, int count);

constexpr int STREAM_BUFFER_SAMPLES = 16384;

int start_streams();
void stop_streams();

// Both return the stream's first mixer channel, or -1 when a buffer cannot be allocated.
int create_mono_stream(const char* name, MixerConfigWord mixer_word, int sample_rate, int param,
                       StreamGenerator callback);
int create_multichannel_stream(int channels, const char* const* names, const MixerConfigWord* mixer_words,
                               int sample_rate, int param, MultiStreamGenerator callback);

// Generates the stream's samples up to the current moment of the frame, unless they span no more than the
// given interval.
void stream_catch_up(int channel, int min_interval_us);
void stream_set_rc_filter(int channel, int r1, int r2, int r3, int c_picofarads);
void flush_streams_frame();
// The output low-pass of one channel over count samples, in place.
void stream_apply_rc_filter(int channel, s16* buffer, int count, int sample_rate);
