// The mixer: sixteen channels resampled into one accumulator ring (mono) or two (stereo), clipped once per
// frame and handed to the host audio stream, which answers with the next frame's sample count.
#include "soundchips/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "base/log.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/run_options.h"
#include "soundchips/fir_filter.h"
#include "soundchips/sound_interface.h"

namespace {

// Must stay a power of two, because positions wrap by masking with RING_MASK.
constexpr int RING_SIZE = 8192;
constexpr int RING_MASK = RING_SIZE - 1;
constexpr int RING_LIMIT = RING_SIZE - 1; // ring space one mix call may fill
// Room for two interleaved channels of a full ring; frame_samples is clamped to 8191, so a stereo
// frame needs at most 16382.
constexpr int OUTPUT_SAMPLES = 16384;
constexpr int UNRESERVED_LEVEL = 255;
constexpr int FULL_VOLUME = 100;

// The state of one channel. It is either a stream, whose buffers arrive from outside, or a sample
// player that walks from data_start to data_end; is_stream separates the two uses.
struct MixerChannel {
    char name[40] = {};
    int left_volume = 0;
    int right_volume = 0;
    int gain = 0;
    int pan = MIXER_PAN_CENTER;
    int mixing_level = UNRESERVED_LEVEL;
    int default_mixing_level = UNRESERVED_LEVEL;
    int config_mixing_level = UNRESERVED_LEVEL;
    int config_default_mixing_level = UNRESERVED_LEVEL;
    // Ring samples already mixed past frame_start. What exceeds the frame is carried into the next
    // one by mixer_end_frame.
    int samples_this_frame = 0;
    u32 frac = 0; // 16.16; the integer part carries an overshoot past the last buffer's end
    // The running remainder of the filtered resampler, which steps by whole rates instead of using
    // frac and step.
    int pivot = 0;
    u32 step = 0;
    unsigned from_frequency = 0;
    unsigned to_frequency = 0;
    unsigned lowpass_frequency = 0;
    std::optional<FirDesign> filter;
    FirHistory left_history;
    FirHistory right_history;
    // Set once a sample has been drained; the next configuration that has a filter clears both
    // histories and this flag.
    bool history_clear_pending = false;
    // The cutoff asked for, as opposed to lowpass_frequency, the one the current filter was chosen
    // with.
    unsigned cutoff_request = 0;
    bool is_stream = false;
    bool is_playing = false;
    bool is_looping = false;
    bool is_16bit = false;
    const u8* data_start = nullptr;
    const u8* data_end = nullptr;
    const u8* data_current = nullptr;
};

// Both rings hold unclipped sums, so channels may exceed 16 bits together and still cancel out
// before the frame is clipped.
struct MixerState {
    MixerChannel channels[MIXER_CHANNELS];
    int channel_count = 0;
    bool stereo = false;
    bool output_enabled = false;
    int left_ring[RING_SIZE] = {};
    int right_ring[RING_SIZE] = {};
    int frame_start = 0;
    int frame_samples = 0;
    s16 output[OUTPUT_SAMPLES] = {};
    // These levels live outside the channels because start_mixer wipes the channels and then
    // copies the levels back into them.
    int config_levels[MIXER_CHANNELS];
    int config_default_levels[MIXER_CHANNELS];
    bool config_invalid = true; // no configuration file has been read
};

MixerState mixer = [] {
    MixerState m;
    std::fill(std::begin(m.config_levels), std::end(m.config_levels), UNRESERVED_LEVEL);
    std::fill(std::begin(m.config_default_levels), std::end(m.config_default_levels), UNRESERVED_LEVEL);
    return m;
}();

bool valid_channel(int channel) { return channel >= 0 && channel < MIXER_CHANNELS; }

unsigned output_rate() { return static_cast<unsigned>(std::max(Machine->sample_rate, 0)); }

// Level 100 at volume 100 gives 256, which passes a sample at full size.
unsigned channel_volume(const MixerChannel& ch, int volume) {
    // A volume of 0 silences the channel while its source is still consumed at the usual speed, so
    // playback stays in step when output returns.
    if (!mixer.output_enabled) return 0;
    // Worked in 64 bits so that the product and the gain shift have room. Level 50 at volume 100
    // with gain 1 gives 50 * 100 * 256 * 2 / 10000 = 256, full size again.
    const u64 v =
        (static_cast<u64>(static_cast<unsigned>(ch.mixing_level)) * static_cast<unsigned>(volume) * 256)
        << ch.gain;
    return static_cast<unsigned>(v / 10000);
}

// ---- Resampling one buffer into one ring ----

template <typename Sample>
int scaled(Sample s, unsigned v) {
    // A volume of 256 means unity, so 16-bit samples are shifted back down by 8. An 8-bit sample
    // skips the shift and is thereby widened to 16-bit range: 127 becomes 32512.
    if constexpr (sizeof(Sample) == 2)
        return (s * static_cast<int>(v)) >> 8;
    else
        return s * static_cast<int>(v);
}

template <typename Sample>
int filter_input(Sample s, unsigned v) {
    // Rounds toward zero, unlike the shift in scaled(): a sample of -1 at volume 128 gives 0 here
    // and -1 there.
    if constexpr (sizeof(Sample) == 2)
        return static_cast<int>(s * static_cast<double>(v) / 256.0);
    else
        return s * static_cast<int>(v);
}

// Mixes src[cursor..length) into the ring from the channel's position, at most `limit` ring samples; returns
// the ring samples written and leaves the cursor where the source was consumed to.
template <typename Sample>
int mixer_resample_mix(MixerChannel& ch, FirHistory& history, unsigned v, int* ring, int limit, int& cursor,
                       int length, const Sample* src) {
    // Continues right after what this channel has already mixed, wrapping around the ring.
    int pos = (mixer.frame_start + ch.samples_this_frame) & RING_MASK;
    int written = 0;
    if (ch.filter) {
        const FirDesign& design = *ch.filter;
        const int from = static_cast<int>(ch.from_frequency);
        const int to = static_cast<int>(ch.to_frequency);
        int pivot = ch.pivot;
        // Going up in rate, the filter runs once per output sample and the source sample is
        // repeated until pivot turns positive. From 1 to 2 with pivot 0, source sample 0 is pushed
        // once and sample 1 twice.
        if (from < to) {
            while (cursor < length && written < limit) {
                fir_push(history, design.length, filter_input(src[cursor], v));
                pivot += from;
                if (pivot > 0) {
                    pivot -= to;
                    ++cursor;
                }
                ring[pos] += fir_output_sample(design, history);
                pos = (pos + 1) & RING_MASK;
                ++written;
            }
        } else {
            // Going down in rate, or at equal rates with a cutoff, every source sample must enter
            // the history, but the filter is evaluated only when an output sample is due. From 2
            // to 1 that is on the first, third and fifth source sample.
            while (cursor < length && written < limit) {
                fir_push(history, design.length, filter_input(src[cursor], v));
                ++cursor;
                pivot -= to;
                if (pivot < 0) {
                    pivot += from;
                    ring[pos] += fir_output_sample(design, history);
                    pos = (pos + 1) & RING_MASK;
                    ++written;
                }
            }
        }
        // Keeping the remainder lets the next buffer continue at the same phase, without a jump at
        // the seam.
        ch.pivot = pivot;
        return written;
    }
    if (ch.from_frequency == ch.to_frequency) {
        // May be negative when the cursor already lies past the end, hence the max with 0 below.
        const int n = std::min(limit, length - cursor);
        for (int i = 0; i < n; ++i) {
            ring[pos] += scaled(src[cursor + i], v);
            pos = (pos + 1) & RING_MASK;
        }
        cursor += std::max(n, 0);
        return std::max(n, 0);
    }
    // The integer part of frac is the distance the previous buffer was overshot, so it is skipped
    // at the head of this one.
    s64 at = static_cast<s64>(cursor) + (ch.frac >> 16);
    u32 frac = ch.frac & 0xffff;
    while (at < length && written < limit) {
        ring[pos] += scaled(src[at], v);
        pos = (pos + 1) & RING_MASK;
        ++written;
        frac += ch.step;
        at += frac >> 16;
        frac &= 0xffff;
    }
    // Stepping past the end is remembered instead of dropped. With a step of 2.5 and 4 source
    // samples, positions 0 and 2 are read and the next is 5, so frac becomes 0x10000 and the next
    // buffer starts at index 1.
    if (at > length) {
        frac += static_cast<u32>(at - length) << 16;
        at = length;
    }
    ch.frac = frac;
    cursor = static_cast<int>(at);
    return written;
}

// Into the ring(s) of the channel's pan; a centred channel in stereo is mixed twice from the same start.
template <typename Sample>
int mix_channel(MixerChannel& ch, const Sample* src, int length, int& cursor, int limit, unsigned left_v,
                unsigned right_v) {
    // A mono mixer puts everything into the left ring at the left volume, whatever the pan.
    if (!mixer.stereo || ch.pan == MIXER_PAN_LEFT)
        return mixer_resample_mix(ch, ch.left_history, left_v, mixer.left_ring, limit, cursor, length, src);
    if (ch.pan == MIXER_PAN_RIGHT)
        return mixer_resample_mix(ch, ch.right_history, right_v, mixer.right_ring, limit, cursor, length,
                                  src);
    // The first pass moves cursor, frac and pivot. The second has to start from the same values,
    // or the right side would be mixed from a later point of the source. Volume does not affect
    // stepping, so both passes write the same count.
    const u32 frac = ch.frac;
    const int pivot = ch.pivot;
    int right_cursor = cursor;
    const int written =
        mixer_resample_mix(ch, ch.left_history, left_v, mixer.left_ring, limit, cursor, length, src);
    ch.frac = frac;
    ch.pivot = pivot;
    mixer_resample_mix(ch, ch.right_history, right_v, mixer.right_ring, limit, right_cursor, length, src);
    return written;
}

// Brings the channel's resampler in line with the two rates and the cutoff. Streams call this for
// every buffer, so the filter is designed anew only when one of the three has changed; a change of
// run_options.use_filter alone is likewise not noticed until then.
void mixer_configure_resampler(MixerChannel& ch, unsigned source_rate, unsigned cutoff, bool restart) {
    const unsigned out = output_rate();
    if (restart) {
        ch.frac = 0;
        ch.pivot = 0;
    }
    if (source_rate != ch.from_frequency || out != ch.to_frequency || cutoff != ch.lowpass_frequency) {
        ch.filter.reset();
        if (run_options.use_filter && source_rate && out && (source_rate != out || cutoff)) {
            double normalised;
            // The cutoff is at most half the lower rate and is expressed as a fraction of the rate
            // the filter runs at, which is the higher one. From 22050 to 44100 that is 11025 /
            // 44100 = 0.25.
            if (source_rate < out) {
                unsigned fc = source_rate / 2;
                if (cutoff && cutoff < fc) fc = cutoff;
                normalised = static_cast<double>(fc) / out;
            } else {
                unsigned fc = out / 2;
                if (cutoff && cutoff < fc) fc = cutoff;
                normalised = static_cast<double>(fc) / source_rate;
            }
            ch.filter = design_fir_lowpass(normalised);
        }
    }
    ch.from_frequency = source_rate;
    ch.to_frequency = out;
    ch.lowpass_frequency = cutoff;
    // Source samples per output sample in 16.16: 22050 to 44100 gives 0x8000. The 64-bit shift
    // keeps the high bits of rates from 65536 up.
    ch.step = out ? static_cast<u32>((static_cast<u64>(source_rate) << 16) / out) : 0;
    // Clearing waits until a filter is in place, so the last sample's tail cannot leak into the
    // next filtered one.
    if (ch.filter && ch.history_clear_pending) {
        ch.history_clear_pending = false;
        ch.left_history = {};
        ch.right_history = {};
    }
}

// ---- Samples that play by themselves ----

void mixer_drain_filter(MixerChannel& ch) {
    // Set even without a filter, since a later configuration may bring one.
    ch.history_clear_pending = true;
    if (!ch.filter) return;
    static constexpr s16 zeros[FIR_ORDER] = {};
    const u32 frac = ch.frac;
    int cursor = 0;
    // Pushes silence through the filter so that its tail fades out instead of being cut. The tail
    // lands after the current position, but samples_this_frame is not advanced, so a sample
    // started next is mixed over it.
    mix_channel(ch, zeros, FIR_ORDER, cursor, RING_LIMIT, 0, 0);
    ch.frac = frac;
}

// Mixes the channel's own sample until it has filled `target` ring samples of this frame. A short
// looping sample may go round several times, which is why this is a loop.
template <typename Sample>
void mixer_advance_sample(MixerChannel& ch, int target) {
    const Sample* start = reinterpret_cast<const Sample*>(ch.data_start);
    const int length = static_cast<int>(reinterpret_cast<const Sample*>(ch.data_end) - start);
    while (ch.is_playing && ch.samples_this_frame < target) {
        int cursor = static_cast<int>(reinterpret_cast<const Sample*>(ch.data_current) - start);
        const int written =
            mix_channel(ch, start, length, cursor, target - ch.samples_this_frame,
                        channel_volume(ch, ch.left_volume), channel_volume(ch, ch.right_volume));
        ch.samples_this_frame += written;
        if (cursor >= length) {
            if (ch.is_looping) {
                // The resampler stops the cursor at the end and leaves any overshoot in frac, so a
                // loop restarts at 0 without losing its phase.
                cursor -= length;
            } else {
                ch.is_playing = false;
                // Comes after samples_this_frame has been moved on, so that the tail follows the
                // last sample played.
                mixer_drain_filter(ch);
            }
        }
        ch.data_current = reinterpret_cast<const u8*>(start + cursor);
    }
}

void advance_channel_sample(MixerChannel& ch, int target) {
    if (ch.is_16bit)
        mixer_advance_sample<s16>(ch, target);
    else
        mixer_advance_sample<s8>(ch, target);
}

// Called before a setting changes, so that what has already elapsed of the frame is mixed with the
// old setting.
void catch_up(int channel) { mixer_catch_up_channel(channel, scale_to_frame_position(mixer.frame_samples)); }

// Shared start for both sample widths. The data is not copied: the channel keeps pointers into it,
// so it must stay in place for as long as the sample plays. Channels that have been fed as streams
// are left alone.
template <typename Sample>
void start_sample(int channel, const Sample* data, int length_bytes, int source_rate, int loop) {
    if (!valid_channel(channel)) return;
    MixerChannel& ch = mixer.channels[channel];
    if (ch.is_stream) return;
    catch_up(channel);
    // The length arrives in bytes; an odd trailing byte of 16-bit data is dropped.
    const int count = length_bytes / static_cast<int>(sizeof(Sample));
    // A sample with nothing to play, or played with sound off, would never end or divide by a rate of 0.
    if (output_rate() == 0 || source_rate <= 0 || count <= 0 || !data) {
        ch.is_playing = false;
        return;
    }
    mixer_configure_resampler(ch, static_cast<unsigned>(source_rate), ch.cutoff_request, true);
    ch.data_start = reinterpret_cast<const u8*>(data);
    ch.data_current = ch.data_start;
    ch.data_end = reinterpret_cast<const u8*>(data + count);
    ch.is_16bit = sizeof(Sample) == 2;
    ch.is_looping = loop != 0;
    ch.is_playing = true;
}

} // namespace

int start_mixer() {
    for (int c = 0; c < MIXER_CHANNELS; ++c) {
        MixerChannel& ch = mixer.channels[c];
        ch = MixerChannel{};
        // Levels read from a file must be loaded before this point; loading them later does not
        // reach the channels until the next start.
        ch.config_mixing_level = mixer.config_levels[c];
        ch.config_default_mixing_level = mixer.config_default_levels[c];
    }
    mixer.channel_count = 0;
    mixer.stereo = Machine->machine_spec && (Machine->machine_spec->sound_flags & SOUND_STEREO);
    mixer.frame_start = 0;
    std::fill(std::begin(mixer.left_ring), std::end(mixer.left_ring), 0);
    std::fill(std::begin(mixer.right_ring), std::end(mixer.right_ring), 0);
    // The host answers with the length of the first frame, which must fit the ring.
    mixer.frame_samples = std::clamp(osd_audio_start(mixer.stereo), 0, RING_LIMIT);
    mixer.output_enabled = true;
    return 0;
}

void stop_mixer() {
    osd_audio_stop();
    for (MixerChannel& ch : mixer.channels) ch.filter.reset();
}

// Hands out consecutive channels and returns the first. Running out ends the program, so callers
// get no error value to check.
int reserve_mixer_channels(int count, const MixerConfigWord* config_words) {
    if (mixer.channel_count + count > MIXER_CHANNELS) {
        LOG("Too many mixer channels (requested %d, available %d)\n", mixer.channel_count + count,
            MIXER_CHANNELS);
        std::exit(1);
    }
    const int first = mixer.channel_count;
    for (int i = 0; i < count; ++i) {
        const int c = first + i;
        MixerChannel& ch = mixer.channels[c];
        int level = config_words[i] & 0xff;
        // Word values above 100 use another scale: 255 becomes 25 and 200 becomes 19. The default
        // is therefore at most 100 and cannot be confused with the 255 of an unread entry.
        if (level > 100) level = level * 25 / 255;
        ch.default_mixing_level = level;
        ch.pan = (config_words[i] >> 8) & 3;
        ch.gain = (config_words[i] >> 10) & 3;
        ch.left_volume = FULL_VOLUME;
        ch.right_volume = FULL_VOLUME;
        ch.mixing_level = level;
        if (!mixer.config_invalid) {
            // A saved level counts only if the default saved beside it equals the default
            // requested now, which shows that the channel layout is still the same.
            if (ch.default_mixing_level == ch.config_default_mixing_level) {
                // A level cut off in the file (read as 255) keeps the machine's default.
                if (ch.config_mixing_level <= 100) ch.mixing_level = ch.config_mixing_level;
            } else {
                // One mismatch discards the whole file: channels reserved earlier go back to their
                // defaults, and later ones skip this check.
                mixer.config_invalid = true;
                for (int before = 0; before < c; ++before)
                    mixer_set_channel_level(before, mixer.channels[before].default_mixing_level);
            }
        }
        // Comes after the pan has been set, because the label's suffix depends on it.
        mixer_label_channel(c, nullptr);
    }
    mixer.channel_count += count;
    return first;
}

int reserve_mixer_channel(MixerConfigWord config_word) { return reserve_mixer_channels(1, &config_word); }

void mixer_label_channel(int channel, const char* name) {
    if (!valid_channel(channel)) return;
    MixerChannel& ch = mixer.channels[channel];
    char number[24];
    std::snprintf(number, sizeof number, "<channel #%d>", channel);
    std::string label = name ? name : number;
    label += ch.pan == MIXER_PAN_LEFT ? " (Lt)" : ch.pan == MIXER_PAN_RIGHT ? " (Rt)" : "";
    // Labels that would not fit are cut, suffix and all.
    const size_t n = std::min(label.size(), sizeof ch.name - 1);
    std::memcpy(ch.name, label.data(), n);
    ch.name[n] = 0;
}

// Points into the channel itself, so the text changes when the channel is labelled again.
const char* mixer_channel_label(int channel) {
    if (!valid_channel(channel) || mixer.channels[channel].name[0] == 0) return nullptr;
    return mixer.channels[channel].name;
}

// Adds one buffer to the rings. The first call turns the channel into a stream until the mixer is
// started again, which shuts out the sample functions. Source data beyond what RING_LIMIT allows
// is not mixed.
void mixer_feed_stream16(int channel, const s16* buffer, int length_bytes, int source_rate) {
    if (Machine->sample_rate == 0 || !valid_channel(channel)) return;
    MixerChannel& ch = mixer.channels[channel];
    ch.is_stream = true;
    const unsigned left_v = channel_volume(ch, ch.left_volume);
    const unsigned right_v = channel_volume(ch, ch.right_volume);
    mixer_configure_resampler(ch, static_cast<unsigned>(std::max(source_rate, 0)), ch.cutoff_request, false);
    int cursor = 0;
    ch.samples_this_frame += mix_channel(ch, buffer, length_bytes / 2, cursor, RING_LIMIT, left_v, right_v);
}

// How many source samples a stream should supply to complete the frame. The extra one makes up for
// the truncated division: 735 pending at 22050 into 44100 gives 367 + 1 = 368. These fill 736 ring
// samples, and the surplus one shortens the next request's pending count.
unsigned mixer_samples_due(int channel, int rate) {
    if (!valid_channel(channel) || Machine->sample_rate <= 0) return 0;
    const s64 pending = static_cast<s64>(mixer.frame_samples) - mixer.channels[channel].samples_this_frame;
    const s64 due = pending * rate / Machine->sample_rate + 1;
    return static_cast<unsigned>(std::clamp<s64>(due, 0, OUTPUT_SAMPLES));
}

int mixer_frame_sample_count() { return mixer.frame_samples; }

// Finishes the frame. Streams must have been fed by now; self-playing samples are completed here.
// The rings are then clipped into the output, and the host's answer sets the next frame's length.
void mixer_end_frame() {
    const int n = mixer.frame_samples;
    for (int c = 0; c < mixer.channel_count; ++c) {
        MixerChannel& ch = mixer.channels[c];
        if (!ch.is_stream && ch.is_playing) advance_channel_sample(ch, n);
    }
    for (int c = 0; c < mixer.channel_count; ++c) {
        MixerChannel& ch = mixer.channels[c];
        // A surplus stays counted, because its samples already sit in the ring beyond this frame.
        // A channel that fell short starts the next frame at 0, leaving silence in the gap.
        ch.samples_this_frame = std::max(ch.samples_this_frame - n, 0);
    }
    int pos = mixer.frame_start;
    s16* out = mixer.output;
    for (int i = 0; i < n; ++i) {
        *out++ = static_cast<s16>(std::clamp(mixer.left_ring[pos], -32768, 32767));
        // Every slot is zeroed once read, since channels add to the ring and would otherwise pile
        // onto old sound.
        mixer.left_ring[pos] = 0;
        if (mixer.stereo) {
            *out++ = static_cast<s16>(std::clamp(mixer.right_ring[pos], -32768, 32767));
            mixer.right_ring[pos] = 0;
        }
        pos = (pos + 1) & RING_MASK;
    }
    mixer.frame_start = pos;
    mixer.frame_samples = std::clamp(osd_audio_frame(mixer.output), 0, RING_LIMIT);
}

// Affects a playing sample from the current moment on; a stream gets the new volume with its next
// buffer.
void mixer_set_channel_volume(int channel, int volume) {
    if (!valid_channel(channel)) return;
    catch_up(channel);
    mixer.channels[channel].left_volume = volume;
    mixer.channels[channel].right_volume = volume;
}

void mixer_set_channel_balance(int channel, int left, int right) {
    if (!valid_channel(channel)) return;
    catch_up(channel);
    mixer.channels[channel].left_volume = left;
    mixer.channels[channel].right_volume = right;
}

void mixer_set_channel_level(int channel, int level) {
    if (!valid_channel(channel)) return;
    catch_up(channel);
    mixer.channels[channel].mixing_level = level;
}

int mixer_channel_level(int channel) {
    return valid_channel(channel) ? mixer.channels[channel].mixing_level : 0;
}

int mixer_channel_default_level(int channel) {
    return valid_channel(channel) ? mixer.channels[channel].default_mixing_level : 0;
}

// Only notes the request. It takes effect when the channel is next configured: on a stream buffer,
// a sample start or a rate change.
void mixer_set_channel_cutoff(int channel, unsigned hz) {
    if (valid_channel(channel)) mixer.channels[channel].cutoff_request = hz;
}

void mixer_enable_output(int enable) {
    // What has elapsed so far is mixed under the old setting before the switch.
    for (int c = 0; c < mixer.channel_count; ++c) catch_up(c);
    mixer.output_enabled = enable != 0;
}

// Reads sixteen defaults followed by sixteen levels, the order mixer_save_levels writes.
void mixer_load_levels(FakeFileHandle* file) {
    u8 levels[2 * MIXER_CHANNELS];
    // Entries missing from a short file stay 255, which reservation treats as not given.
    std::memset(levels, 0xff, sizeof levels);
    osd_file_read(file, levels, MIXER_CHANNELS);
    osd_file_read(file, levels + MIXER_CHANNELS, MIXER_CHANNELS);
    for (int c = 0; c < MIXER_CHANNELS; ++c) {
        mixer.config_default_levels[c] = levels[c];
        mixer.config_levels[c] = levels[MIXER_CHANNELS + c];
    }
    mixer.config_invalid = false;
}

void mixer_save_levels(FakeFileHandle* file) {
    u8 levels[2 * MIXER_CHANNELS];
    for (int c = 0; c < MIXER_CHANNELS; ++c) {
        levels[c] = static_cast<u8>(mixer.channels[c].default_mixing_level);
        levels[MIXER_CHANNELS + c] = static_cast<u8>(mixer.channels[c].mixing_level);
    }
    osd_file_write(file, levels, sizeof levels);
}

void mixer_start_sample8(int channel, const s8* data, int length_bytes, int source_rate, int loop) {
    start_sample(channel, data, length_bytes, source_rate, loop);
}

void mixer_start_sample16(int channel, const s16* data, int length_bytes, int source_rate, int loop) {
    start_sample(channel, data, length_bytes, source_rate, loop);
}

// Plays the sample up to the current moment, then stops it and lets the filter's tail ring out.
// Streams are not affected.
void mixer_halt_sample(int channel) {
    if (!valid_channel(channel)) return;
    MixerChannel& ch = mixer.channels[channel];
    if (ch.is_stream) return;
    catch_up(channel);
    if (ch.is_playing) {
        ch.is_playing = false;
        mixer_drain_filter(ch);
    }
}

int mixer_sample_active(int channel) { return valid_channel(channel) && mixer.channels[channel].is_playing; }

void mixer_change_sample_rate(int channel, int rate) {
    if (!valid_channel(channel)) return;
    MixerChannel& ch = mixer.channels[channel];
    if (ch.is_stream) return;
    catch_up(channel);
    // A rate of 0 cannot be stepped through, so it ends the sample; a later valid rate does not
    // revive it.
    if (rate <= 0 || output_rate() == 0) {
        mixer_halt_sample(channel);
        return;
    }
    // Without a restart the position and phase are kept, so the pitch changes in mid-sample
    // without a jump.
    mixer_configure_resampler(ch, static_cast<unsigned>(rate), ch.cutoff_request, false);
}

// Mixes a self-playing sample up to a position counted in ring samples from the frame's start. A
// position already reached is ignored, so repeated calls are harmless.
void mixer_catch_up_channel(int channel, int position) {
    if (!valid_channel(channel)) return;
    MixerChannel& ch = mixer.channels[channel];
    if (ch.is_stream || !ch.is_playing || position <= ch.samples_this_frame) return;
    advance_channel_sample(ch, position);
}
