// The sixteen stream slots, indexed by mixer channel: lazy generation up to the current moment, the frame
// flush, and the optional RC output filter.
#include "soundchips/streams.h"

#include <cmath>

#include "base/heap.h"
#include "base/log.h"

#include "core/machine.h"
#include "soundchips/mixer.h"
#include "soundchips/sound_interface.h"

namespace {

// In a stream of several channels, the channel count, param and callbacks are valid only in the
// first slot; the buffer, position, rate and filter belong to each channel's own slot.
struct StreamSlot {
    // Free slots also keep 1 here, so that loops stepping by this field always move forward.
    int channels = 1;
    HeapArray<s16> buffer; // empty for a free slot
    int sample_rate = 0;
    int position = 0;
    int us_per_sample = 0;
    int param = 0;
    StreamGenerator callback = nullptr;
    MultiStreamGenerator multi_callback = nullptr;
    int rc_r1 = 0, rc_r2 = 0, rc_r3 = 0, rc_c = 0;
    // The filter's last output, carried into the next frame so that the low-pass continues without
    // a jump at the boundary.
    int rc_last = 0;
};

// Each stream lies in the slot of its first mixer channel.
struct SoundStream {
    StreamSlot slots[MIXER_CHANNELS];
};

SoundStream streams;

bool valid_slot(int channel) { return channel >= 0 && channel < MIXER_CHANNELS; }

bool prepare_slot(int channel, const char* name, int sample_rate) {
    StreamSlot& s = streams.slots[channel];
    mixer_label_channel(channel, name);
    if (!s.buffer.assign(STREAM_BUFFER_SAMPLES, 0)) {
        LOG("streams: no memory for the buffer of channel %d\n", channel);
        return false;
    }
    s.sample_rate = sample_rate;
    s.position = 0;
    // Whole microseconds, rounded down: 44100 Hz gives 22. A rate of 0 gives 0 instead of dividing
    // by it.
    s.us_per_sample = sample_rate > 0 ? 1000000 / sample_rate : 0;
    return true;
}

// Samples the stream still owes the mixer this frame, within the buffer.
int samples_due(int channel) {
    return static_cast<int>(mixer_samples_due(channel, streams.slots[channel].sample_rate));
}

void generate(int first, int count) {
    StreamSlot& head = streams.slots[first];
    if (count <= 0) return;
    // Cuts the request to the space left: at position 16000, a request for 500 samples becomes
    // 384.
    if (head.position + count > STREAM_BUFFER_SAMPLES) count = STREAM_BUFFER_SAMPLES - head.position;
    if (count <= 0) return;
    if (head.channels == 1) {
        // Without a callback the position still advances, and the buffer keeps what it held.
        if (head.callback) head.callback(head.param, head.buffer.data() + head.position, count);
        head.position += count;
        return;
    }
    s16* buffers[MIXER_CHANNELS];
    for (int i = 0; i < head.channels; ++i)
        buffers[i] = streams.slots[first + i].buffer.data() + streams.slots[first + i].position;
    if (head.multi_callback) head.multi_callback(head.param, buffers, count);
    for (int i = 0; i < head.channels; ++i) streams.slots[first + i].position += count;
}

} // namespace

int start_streams() {
    for (StreamSlot& s : streams.slots) s = StreamSlot{};
    return 0;
}

// An empty buffer is what marks a slot as free; the other fields stay until start_streams resets
// them.
void stop_streams() {
    for (StreamSlot& s : streams.slots) s.buffer.clear();
}

int create_mono_stream(const char* name, MixerConfigWord mixer_word, int sample_rate, int param,
                       StreamGenerator callback) {
    const int channel = reserve_mixer_channel(mixer_word);
    if (!prepare_slot(channel, name, sample_rate)) return -1;
    StreamSlot& s = streams.slots[channel];
    s.channels = 1;
    s.param = param;
    s.callback = callback;
    s.multi_callback = nullptr;
    s.rc_r1 = s.rc_r2 = s.rc_r3 = s.rc_c = s.rc_last = 0;
    return channel;
}

// The channels are consecutive, so channel i of the stream sits in slot first + i, and the
// generator is stored in the first slot alone.
int create_multichannel_stream(int channels, const char* const* names, const MixerConfigWord* mixer_words,
                               int sample_rate, int param, MultiStreamGenerator callback) {
    const int first = reserve_mixer_channels(channels, mixer_words);
    for (int i = 0; i < channels; ++i)
        if (!prepare_slot(first + i, names[i], sample_rate)) return -1;
    StreamSlot& s = streams.slots[first];
    s.channels = channels;
    s.param = param;
    s.callback = nullptr;
    s.multi_callback = callback;
    s.rc_r1 = s.rc_r2 = s.rc_r3 = s.rc_c = s.rc_last = 0;
    return first;
}

// Callers pass the stream's first channel, since only that slot holds the generator. Nothing
// happens when sound output is off or the slot is free.
void stream_catch_up(int channel, int min_interval_us) {
    if (Machine->sample_rate == 0 || !valid_slot(channel) || streams.slots[channel].buffer.empty()) return;
    StreamSlot& s = streams.slots[channel];
    const int target = scale_to_frame_position(samples_due(channel));
    const int n = target - s.position;
    // With 22 us per sample and a limit of 100, four samples (88) wait while five (110) are
    // generated. A target at or behind the position yields nothing, provided the limit is not
    // negative.
    if (static_cast<s64>(n) * s.us_per_sample <= min_interval_us) return;
    generate(channel, n);
}

// The values are read when the frame is flushed, so a change in mid-frame applies to that whole
// frame. A capacitance of 0 turns the filter off.
void stream_set_rc_filter(int channel, int r1, int r2, int r3, int c_picofarads) {
    if (!valid_slot(channel)) return;
    StreamSlot& s = streams.slots[channel];
    s.rc_r1 = r1;
    s.rc_r2 = r2;
    s.rc_r3 = r3;
    s.rc_c = c_picofarads;
}

void stream_apply_rc_filter(int channel, s16* buffer, int count, int sample_rate) {
    if (!valid_slot(channel) || count <= 0) return;
    StreamSlot& s = streams.slots[channel];
    if (s.rc_c == 0) return;
    // R1 lies in parallel with R2 and R3 in series: 1000, 1000 and 0 ohms make 500. The sum is
    // formed in double, so large values cannot overflow an int.
    const double r_sum = static_cast<double>(s.rc_r1) + s.rc_r2 + s.rc_r3;
    // Resistors that are all shorted make no resistance at all, as one shorted resistor does.
    const double req = r_sum != 0 ? s.rc_r1 * (static_cast<double>(s.rc_r2) + s.rc_r3) / r_sum : 0;
    const float c = static_cast<float>(s.rc_c * 1e-12);
    const double time_constant = req * c * sample_rate;
    // No time constant at all lets every sample through as it is.
    const s64 k = time_constant > 0 ? static_cast<s64>(65536.0 * std::exp(-1.0 / time_constant)) : 0;
    s64 y = s.rc_last;
    for (int i = 0; i < count; ++i) {
        // The factor k is the share of the old output that is kept, in 65536ths. With k = 32768
        // and y = 0, two inputs of 1000 give 500 and then 750.
        y = buffer[i] + (y - buffer[i]) * k / 65536;
        buffer[i] = static_cast<s16>(y);
    }
    s.rc_last = static_cast<int>(y);
}

// Works in two passes: every stream is first completed and filtered, and only then are the buffers
// fed to the mixer.
void flush_streams_frame() {
    if (Machine->sample_rate == 0) return;
    for (int c = 0; c < MIXER_CHANNELS; c += streams.slots[c].channels) {
        StreamSlot& head = streams.slots[c];
        if (head.buffer.empty()) continue;
        // Generates whatever lazy catch-ups left over, up to the full frame and without consulting
        // the frame timer.
        generate(c, samples_due(c) - head.position);
        const int frame = samples_due(c);
        for (int i = 0; i < head.channels; ++i) {
            StreamSlot& s = streams.slots[c + i];
            // The next frame writes from the buffer's start again; the samples themselves stay in
            // place for the second pass.
            s.position = 0;
            if (s.rc_c) stream_apply_rc_filter(c + i, s.buffer.data(), frame, s.sample_rate);
        }
    }
    for (int c = 0; c < MIXER_CHANNELS; c += streams.slots[c].channels) {
        StreamSlot& head = streams.slots[c];
        if (head.buffer.empty()) continue;
        for (int i = 0; i < head.channels; ++i) {
            StreamSlot& s = streams.slots[c + i];
            // The length is the sample count doubled, as each s16 takes two bytes.
            mixer_feed_stream16(c + i, s.buffer.data(), samples_due(c + i) * 2, s.sample_rate);
        }
    }
}
