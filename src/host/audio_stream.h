// The host audio stream: each frame's samples go into the device ring, and the count asked of the mixer for
// the next frame carries the exact rate's remainder plus a small correction that keeps the ring half full.
#pragma once

#include "base/types.h"

// Platform-free feedback: fed the bytes queued in the ring before each write, it gives the next frame's
// count.
class AudioFeedback {
  public:
    void start(double samples_per_frame);
    // Adjusts the correction from the bytes queued before this frame's write; throttle off keeps it at 0.
    void measure(bool throttle, u32 queued, u32 low_threshold, u32 high_threshold);
    // The count for the next frame: the exact rate with its carried remainder, plus the correction.
    u32 advance();
    u32 current_count() const { return count_; }
    int correction() const { return correction_; }

  private:
    double exact_ = 0;
    double fraction_ = 0;
    u32 count_ = 0;
    int correction_ = 0;
    int too_little_ = 0, too_much_ = 0, in_range_ = 0;
};

// Size in bytes of the ring for a rate, block size and frame rate: about half a second, a multiple of 1024.
u32 audio_ring_size(int sample_rate, int block_align, double frame_rate);

// The feedback follows the `throttle` option (and F10) and reports with `verbose`, both read as they stand at
// each frame.
struct AudioSettings {
    int attenuation = 0; // the volume option, -32..0 dB
};
AudioSettings& audio_settings();
