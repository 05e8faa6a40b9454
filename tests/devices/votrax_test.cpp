// The speech stand-in plays phoneme samples through the mixer: a 16-bit sample comes out as 16-bit data,
// and "STOP" halts the channel before its own sample starts.
#include "devices/votrax.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/osd.h"
#include "core/run_options.h"
#include "soundchips/mixer.h"
#include "soundchips/sound_rig.h"

namespace {

std::vector<u8> wav16(int value, int count, int rate) {
    std::vector<u8> w;
    const auto le32 = [&](u32 v) {
        for (int i = 0; i < 4; i++) w.push_back(static_cast<u8>(v >> (8 * i)));
    };
    const auto le16 = [&](u32 v) {
        w.push_back(static_cast<u8>(v));
        w.push_back(static_cast<u8>(v >> 8));
    };
    const auto text = [&](const char* t) {
        for (int i = 0; i < 4; i++) w.push_back(static_cast<u8>(t[i]));
    };
    const u32 data = static_cast<u32>(count) * 2;
    text("RIFF");
    le32(36 + data);
    text("WAVE");
    text("fmt ");
    le32(16);
    le16(1);
    le16(1);
    le32(static_cast<u32>(rate));
    le32(static_cast<u32>(rate) * 2);
    le16(2);
    le16(16);
    text("data");
    le32(data);
    for (int i = 0; i < count; i++) le16(static_cast<u16>(value));
    return w;
}

TEST(Votrax, SixteenBitPhonemePlaysAsSixteenBitData) {
    sound_rig::Rig rig;
    rig.spec.sound[0] = {};
    const int saved = run_options.use_samples;
    run_options.use_samples = 1;
    // 10000 is 0x2710: read as bytes it would alternate 0x10 and 0x27.
    fake_host::put_file(OSDF_SAMPLE, "votrax", "STOP", wav16(10000, 8000, 8000));
    ASSERT_TRUE(rig.start());
    const int channel = reserve_mixer_channel(mixer_config_word(100, MIXER_PAN_CENTER));
    votrax_start(channel);
    votrax_write(0x101); // "EH2": no sample, nothing plays (the high bits do not count)
    EXPECT_EQ(votrax_status(), 0);
    votrax_write(0x1ff); // "STOP" at intonation 3
    EXPECT_NE(votrax_status(), 0);
    rig.run_frames(3);
    const auto left = sound_rig::Rig::left(735);
    ASSERT_GE(left.size(), 1000u);
    const std::vector<double> window(left.begin() + 200, left.begin() + 1000);
    const auto [low, high] = std::minmax_element(window.begin(), window.end());
    EXPECT_GT(*low, 0);
    EXPECT_LE(*high - *low, 2); // a steady level, not two alternating bytes
    votrax_stop();
    run_options.use_samples = saved;
}

// The stand-in's volume runs 230-239 of 255; the mixer gets it in percent (90 and 93), so a full-size
// sample comes out a little below full size instead of overdriven past it.
TEST(Votrax, IntonationVolumeReachesTheMixerInPercent) {
    struct Case {
        int command, percent;
    };
    for (const Case c : {Case{0x3f, 90}, Case{0xff, 93}}) {
        sound_rig::Rig rig;
        rig.spec.sound[0] = {};
        const int saved = run_options.use_samples;
        run_options.use_samples = 1;
        fake_host::put_file(OSDF_SAMPLE, "votrax", "STOP", wav16(10000, 8000, 8000));
        ASSERT_TRUE(rig.start());
        const int channel = reserve_mixer_channel(mixer_config_word(100, MIXER_PAN_CENTER));
        votrax_start(channel);
        votrax_write(c.command);
        rig.run_frames(3);
        const auto left = sound_rig::Rig::left(735);
        ASSERT_GE(left.size(), 1000u);
        // Level 100 and volume v scale by v x 256 / 100 in 256ths.
        const double expected = 10000.0 * (c.percent * 256 / 100) / 256;
        EXPECT_NEAR(left[600], expected, 3) << c.command;
        votrax_stop();
        run_options.use_samples = saved;
    }
}

} // namespace
