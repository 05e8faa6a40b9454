// Frame-by-frame hand-over of the mixed samples to the device ring.
#include "host/audio_stream.h"

#include <algorithm>
#include <cstdio>

#include "core/machine.h"
#include "core/osd.h"
#include "host/display.h"
#include "host/platform/audio_device.h"

// Resetting the whole object first drops any streaks and correction from an earlier run, and the
// part of a sample cut off here goes into the first advance().
void AudioFeedback::start(double samples_per_frame) {
    *this = AudioFeedback{};
    exact_ = samples_per_frame;
    count_ = static_cast<u32>(exact_);
    fraction_ = exact_ - count_;
}

void AudioFeedback::measure(bool throttle, u32 queued, u32 low_threshold, u32 high_threshold) {
    if (!throttle) {
        too_little_ = too_much_ = in_range_ = 0;
        correction_ = 0;
    } else if (queued < low_threshold) {
        too_much_ = in_range_ = 0;
        // The correction grows by one sample for each further frame below the threshold and stops
        // at 16, so a short dip hardly changes the count.
        correction_ = std::min(++too_little_, 16);
    } else if (queued > high_threshold) {
        too_little_ = in_range_ = 0;
        correction_ = -std::min(++too_much_, 16);
    } else {
        too_little_ = too_much_ = 0;
        // The last correction stays in force for ten in-range frames and is dropped on the
        // eleventh.
        if (++in_range_ > 10) correction_ = 0;
    }
}

// At 22050 Hz and 60 frames a second the exact rate is 367.5, so the counts alternate between 367
// and 368. The correction is added after the fraction is taken, so it never builds up in the
// remainder.
u32 AudioFeedback::advance() {
    const double total = exact_ + fraction_;
    const u32 n = static_cast<u32>(total);
    fraction_ = total - n;
    count_ = n + correction_;
    return count_;
}

u32 audio_ring_size(int sample_rate, int block_align, double frame_rate) {
    // The product needs 64 bits: 44100 * 131072 already exceeds 32. At that rate, with 4-byte
    // blocks and 60 frames a second, the ring comes to 65536 bytes.
    const u64 t = static_cast<u64>(sample_rate) * 131072 / 44100;
    const u32 u = static_cast<u32>(t * block_align / 4);
    const u32 bytes = static_cast<u32>(u * 30.0 / frame_rate);
    return bytes / 1024 * 1024;
}

namespace {

struct AudioStream {
    AudioSettings settings;
    AudioFeedback feedback;
    bool open = false;
    u32 size = 0, low = 0, high = 0;
    u32 write_position = 0;
    int block_align = 2;
    int frames = 0, overflows = 0, underflows = 0;
};

AudioStream stream;

// Equal positions count as a full ring, not an empty one. Otherwise adding the size handles a
// write position that has wrapped: write 1000, play 65000 and size 65536 give 1536.
u32 queued_bytes() {
    const u32 play = audio_device_play_position();
    return play == stream.write_position ? stream.size
                                         : (stream.write_position - play + stream.size) % stream.size;
}

} // namespace

AudioSettings& audio_settings() { return stream.settings; }

// The settings outlive the reset of the stream. If the device fails to open, the feedback still
// starts, so the caller gets a usable count; only a zero rate returns 0.
int osd_audio_start(int stereo) {
    const AudioSettings settings = stream.settings;
    stream = AudioStream{};
    stream.settings = settings;
    const int rate = Machine->sample_rate;
    const double frame_rate = Machine->machine_spec ? Machine->machine_spec->frame_rate : 60.0;
    if (rate == 0) return 0;
    stream.block_align = stereo ? 4 : 2;
    stream.size = audio_ring_size(rate, stream.block_align, frame_rate);
    stream.low = stream.size / 5;
    stream.high = 2 * stream.size / 5;
    const int channels = stereo ? 2 : 1;
    stream.open = stream.size != 0 && audio_device_open(rate, channels, stream.size);
    // The device takes the stream in exactly this form and converts it itself where the hardware differs.
    if (!stream.open)
        std::fprintf(stderr, "Error creating DirectSound: %08x\n", 0u);
    else if (host_verbose())
        std::fprintf(stderr, "Primary buffer: %d Hz, %d bits, %d channels\n", rate, 16, channels);
    // This must follow the open, since the volume reaches only an open device.
    osd_volume_set(stream.settings.attenuation);
    stream.feedback.start(rate / frame_rate);
    return static_cast<int>(stream.feedback.current_count());
}

// samples must hold the count that the previous call, or the start, returned. With null samples
// nothing is written, yet the write position moves on.
int osd_audio_frame(const s16* samples) {
    if (Machine->sample_rate != 0 && stream.open) {
        const u32 before = queued_bytes();
        const u32 bytes = stream.block_align * stream.feedback.current_count();
        stream.feedback.measure(video_options().throttle != 0, before, stream.low, stream.high);
        if (samples) audio_device_write(stream.write_position, samples, bytes);
        stream.write_position = (stream.write_position + bytes) % stream.size;
        // Fewer bytes queued after the write than before mean that the write position has passed
        // the play position.
        if (queued_bytes() < before) ++stream.overflows;
    }
    // The hundredth call clears the counts, which keeps start-up out of the report at stop.
    if (stream.frames++ == 99) stream.overflows = stream.underflows = 0;
    return static_cast<int>(stream.feedback.advance());
}

void osd_audio_stop() {
    if (!stream.open) return;
    audio_device_close();
    stream.open = false;
    if (host_verbose() && (stream.overflows || stream.underflows))
        std::fprintf(stderr, "Sound buffer: overflows=%d underflows=%d\n", stream.overflows,
                     stream.underflows);
}

void osd_volume_set(int attenuation_db) {
    stream.settings.attenuation = std::clamp(attenuation_db, -32, 0);
    if (stream.open) audio_device_set_volume(stream.settings.attenuation * 100);
}

int osd_volume_get() { return stream.settings.attenuation; }

// Disabling leaves the stored attenuation alone, so enabling again restores it.
void osd_audio_enable(int enable) {
    if (stream.open) audio_device_set_volume(enable ? stream.settings.attenuation * 100 : -10000);
}
