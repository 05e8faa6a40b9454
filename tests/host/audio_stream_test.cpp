// The host audio stream: the rate feedback, ring limits and samples reaching the output driver.
#include "host/audio_stream.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/osd.h"
#include "host/display.h"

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

// SDL's disk driver writes what the device plays into a file: every frame handed over reaches it unchanged.
TEST(HostAudioDevice, TheDiskDriverReceivesTheSamplesGiven) {
    // Named for this process: the temporary folder is shared with any other test program running.
    const std::string path = testing::TempDir() + "vorn_audio_" + std::to_string(getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Machine->sample_rate = 44100;
    const int count = osd_audio_start(0);
    ASSERT_EQ(count, 735);
    std::vector<s16> frames(20 * 735);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] =
            static_cast<s16>(10000 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / 44100) + 1);
    for (int f = 0; f < 20; ++f) osd_audio_frame(&frames[static_cast<size_t>(f) * 735]);
    SDL_Delay(1500);
    osd_audio_stop();
    Machine->sample_rate = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    std::vector<s16> played(200000);
    played.resize(std::fread(played.data(), 2, played.size(), f));
    std::fclose(f);
    std::remove(path.c_str());
    // Frame 10 stands whole somewhere in what was played.
    const auto frame10 = frames.begin() + 10 * 735;
    EXPECT_NE(std::search(played.begin(), played.end(), frame10, frame10 + 735), played.end());
}

// The stream follows the program's throttle and verbose options as they stand.
class AudioStreamOptions : public ::testing::Test {
  protected:
    void SetUp() override {
        path = testing::TempDir() + "vorn_audio_options_" + std::to_string(getpid()) + ".raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        Machine->sample_rate = 44100;
    }
    void TearDown() override {
        osd_audio_stop();
        Machine->sample_rate = 0;
        video_options().throttle = 1;
        host_verbose() = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        std::remove(path.c_str());
    }
    std::string path;
};

TEST_F(AudioStreamOptions, WithoutThrottleEveryFrameAsksTheExactRate) {
    // The ring starts full and is then filled far faster than it plays: with the throttle the count would be
    // corrected at once.
    video_options().throttle = 0;
    std::vector<s16> frame(800);
    std::vector<int> counts{osd_audio_start(0)};
    for (int f = 0; f < 40; ++f) counts.push_back(osd_audio_frame(frame.data()));
    EXPECT_EQ(counts, std::vector<int>(41, 735));
}

TEST_F(AudioStreamOptions, VerboseReportsTheFormatAtStartAndTheOverflowsAtStop) {
    host_verbose() = 1;
    testing::internal::CaptureStderr();
    ASSERT_EQ(osd_audio_start(0), 735);
    const std::string started = testing::internal::GetCapturedStderr();
    // (The disk driver announces itself there as well.)
    EXPECT_NE(started.find("Primary buffer: 44100 Hz, 16 bits, 1 channels\n"), std::string::npos) << started;
    // Past the hundredth frame, where the start-up count is dropped, far more than the ring holds.
    std::vector<s16> frame(800);
    for (int f = 0; f < 200; ++f) osd_audio_frame(frame.data());
    testing::internal::CaptureStderr();
    osd_audio_stop();
    const std::string stopped = testing::internal::GetCapturedStderr();
    EXPECT_EQ(stopped.rfind("Sound buffer: overflows=", 0), 0u) << stopped;
    EXPECT_NE(stopped.find(" underflows=0\n"), std::string::npos) << stopped;
}
