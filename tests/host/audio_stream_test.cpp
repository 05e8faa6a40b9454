#include "host/audio_stream.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/osd.h"

TEST(AudioFeedback, CarriesTheFractionOfTheExactRate) {
    AudioFeedback f;
    f.start(745.25);
    std::vector<u32> counts{f.current_count()};
    for (int i = 0; i < 7; ++i) {
        f.measure(true, 300, 100, 500);
        counts.push_back(f.advance());
    }
    EXPECT_EQ(counts, (std::vector<u32>{745, 745, 745, 746, 745, 745, 745, 746}));
}

TEST(AudioFeedback, CorrectionGrowsToSixteenAndSettlesAfterElevenFramesInRange) {
    AudioFeedback f;
    f.start(100.0);
    for (int i = 1; i <= 20; ++i) {
        f.measure(true, 10, 100, 500);
        EXPECT_EQ(f.advance(), 100u + (i < 16 ? i : 16));
    }
    for (int i = 1; i <= 3; ++i) {
        f.measure(true, 900, 100, 500);
        EXPECT_EQ(f.correction(), -i);
    }
    for (int i = 1; i <= 11; ++i) {
        f.measure(true, 300, 100, 500);
        EXPECT_EQ(f.correction(), i <= 10 ? -3 : 0) << i;
    }
    f.measure(true, 10, 100, 500);
    f.measure(false, 10, 100, 500);
    EXPECT_EQ(f.correction(), 0);
}

TEST(AudioFeedback, RingSizeAndVolumeLimits) {
    EXPECT_EQ(audio_ring_size(44100, 4, 60.0), 65536u);
    EXPECT_EQ(audio_ring_size(44100, 4, 60.0) % 1024, 0u);
    osd_volume_set(-40);
    EXPECT_EQ(osd_volume_get(), -32);
    osd_volume_set(5);
    EXPECT_EQ(osd_volume_get(), 0);
}
