// The YM2610 through the mixer as the host hears it: SSG and FM pitch, panning, the timers' periods, ADPCM
// playback of test-encoded sines with their end flags, and a state that goes on after a load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/log_capture.h"
#include "core/osd.h"
#include "sound_rig.h"
#include "soundchips/ym2610_chip.h"

namespace {

using sound_rig::Rig;
constexpr double PI = 3.14159265358979;

// The YM2610's ADPCM-A decoder as the data sheet gives it: 49 step sizes growing by a tenth, four index
// changes down and four up.
struct AdpcmADecoder {
    int acc = 0;
    int index = 0;
    static int step_size(int i) { return static_cast<int>(16 * std::pow(1.1, i)); }
    static int delta(int index, int n) {
        const int d = step_size(index) * ((n & 7) * 2 + 1) / 8;
        return (n & 8) ? -d : d;
    }
    int next(int n) const {
        const int a = acc + delta(index, n);
        return (a & 0x800) ? (a | ~0xfff) : (a & 0xfff);
    }
    void apply(int n) {
        constexpr int adjust[8] = {-1, -1, -1, -1, 2, 5, 7, 9};
        acc = next(n);
        index = std::clamp(index + adjust[n & 7], 0, 48);
    }
};

// The Delta-T decoder: the step grows or shrinks by a factor of the nibble and the value moves by odd
// multiples of an eighth of it.
struct DeltaTDecoder {
    int acc = 0;
    int step = 127;
    int next(int n) const {
        constexpr int factor[8] = {1, 3, 5, 7, 9, 11, 13, 15};
        const int d = factor[n & 7] * step / 8;
        return std::clamp(acc + ((n & 8) ? -d : d), -32768, 32767);
    }
    void apply(int n) {
        constexpr int grow[8] = {57, 57, 57, 57, 77, 102, 128, 153};
        acc = next(n);
        step = std::clamp(step * grow[n & 7] / 64, 127, 24576);
    }
};

// Encodes by trying every nibble against the decoder and keeping the closest, high nibble first.
template <typename Decoder>
std::vector<u8> encode_sine(double frequency, double rate, double amplitude, int bytes) {
    Decoder decoder;
    std::vector<u8> out(bytes);
    for (int i = 0; i < 2 * bytes; ++i) {
        const double target = amplitude * std::sin(2 * PI * frequency * i / rate);
        int best = 0;
        double best_error = 1e30;
        for (int n = 0; n < 16; ++n) {
            const double error = std::fabs(decoder.next(n) - target);
            if (error < best_error) best_error = error, best = n;
        }
        decoder.apply(best);
        out[i / 2] |= static_cast<u8>((i & 1) ? best : best << 4);
    }
    return out;
}

void key_fm_note(Rig& rig, int pan) {
    // Channel 2 of bank A (register offset 1): algorithm 7 with only operator 1 sounding.
    rig.write_a(0x31, 0x01); // DT 0, MUL 1
    rig.write_a(0x41, 0x00); // TL 0
    rig.write_a(0x51, 0x1f); // AR 31
    rig.write_a(0x61, 0x00);
    rig.write_a(0x71, 0x00);
    rig.write_a(0x81, 0x0f);
    rig.write_a(0xb1, 0x07);
    rig.write_a(0xb5, pan);
    rig.write_a(0xa5, (4 << 3) | (1038 >> 8));
    rig.write_a(0xa1, 1038 & 0xff);
    rig.write_a(0x28, 0x11);
}

TEST(Ym2610Sound, SsgPeriod284Gives440Hz) {
    Rig rig;
    ASSERT_TRUE(rig.start());
    rig.write_a(0x00, 284 & 0xff);
    rig.write_a(0x01, 284 >> 8);
    rig.write_a(0x07, 0x3e);
    rig.write_a(0x08, 0x0f);
    rig.run_frames(30);
    const auto left = Rig::left(735);
    const double frequency = sound_rig::measure_frequency(left, sound_rig::RATE);
    RecordProperty("frequency", std::to_string(frequency));
    EXPECT_NEAR(frequency, 440.0, 1.0);
    EXPECT_GT(sound_rig::peak(left), 10000);
    EXPECT_EQ(Rig::right(735), left); // the SSG sits in the centre
}

TEST(Ym2610Sound, FmAlgorithm7OneOperatorGives440Hz) {
    Rig rig;
    ASSERT_TRUE(rig.start());
    key_fm_note(rig, 0xc0);
    rig.run_frames(30);
    const auto left = Rig::left(735);
    const double frequency = sound_rig::measure_frequency(left, sound_rig::RATE);
    RecordProperty("frequency", std::to_string(frequency));
    EXPECT_NEAR(frequency, 440.0, 1.0);
    // One operator at full level: the top of the exponent table, halved at the channel's output.
    EXPECT_NEAR(sound_rig::peak(left), 8168 / 2, 8);
}

TEST(Ym2610Sound, PanningReachesTheRightSideOnly) {
    Rig rig;
    ASSERT_TRUE(rig.start());
    key_fm_note(rig, 0x40);
    rig.run_frames(10);
    EXPECT_EQ(sound_rig::peak(Rig::left()), 0);
    EXPECT_GT(sound_rig::peak(Rig::right()), 4000);
}

TEST(Ym2610Sound, OnlyTheBVariantPlaysTheFirstChannel) {
    struct Case {
        int type;
        bool sounds;
        bool logged;
    };
    const Case cases[] = {{SOUND_YM2610, false, true}, {SOUND_YM2610B, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        LogCapture log;
        Rig rig;
        rig.spec.sound[0].chip_type = c.type;
        ASSERT_TRUE(rig.start());
        // Channel 1 of bank A: operator 4 alone, algorithm 7.
        rig.write_a(0x3c, 0x01);
        rig.write_a(0x5c, 0x1f);
        rig.write_a(0xb0, 0x07);
        rig.write_a(0xa4, 0x24);
        rig.write_a(0xa0, 0x0e);
        rig.write_a(0x28, 0x80);
        rig.run_frames(2);
        EXPECT_EQ(sound_rig::peak(Rig::left()) > 1000, c.sounds);
        EXPECT_EQ(
            log.text().find("YM2610-0.CH0 is playing,Check whether the type of the chip is YM2610B\n") !=
                std::string::npos,
            c.logged);
    }
}

TEST(Ym2610Sound, TimersAt0InterruptAfterTheirFullPeriod) {
    struct Case {
        const char* name;
        int mode;
        double seconds;
    };
    // One tick is 144 clocks of 8 MHz: timer A counts 1024 ticks, timer B 256 x 16.
    const Case cases[] = {{"A", 0x05, 0.018432}, {"B", 0x0a, 0.073728}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        ASSERT_TRUE(rig.start());
        rig.run_frames(1);
        const double started = fake_timer::now();
        rig.write_a(0x24, 0);
        rig.write_a(0x25, 0);
        rig.write_a(0x26, 0);
        rig.write_a(0x27, c.mode);
        rig.run_frames(6);
        ASSERT_FALSE(sound_rig::irq_edges.empty());
        EXPECT_EQ(sound_rig::irq_edges[0].state, 1);
        EXPECT_NEAR(sound_rig::irq_edges[0].time - started, c.seconds, 1e-9);
        EXPECT_EQ(ym2610_read_port(0, 0), c.mode == 0x05 ? 1 : 2);
        // Clearing the flag releases the line; the timer keeps running.
        rig.write_a(0x27, c.mode | 0x30);
        EXPECT_EQ(sound_rig::irq_edges.back().state, 0);
        EXPECT_EQ(ym2610_read_port(0, 0), 0);
    }
}

// A voice keyed on plays its tone without its end flag for 20 frames; after frames_to_end more it has
// raised its flag and fallen silent.
void expect_tone_then_end(Rig& rig, double tone, int min_peak, int frames_to_end, int end_flag) {
    rig.run_frames(20);
    EXPECT_EQ(ym2610_read_port(0, 2), 0);
    const auto playing = Rig::left(735);
    const double frequency = sound_rig::measure_frequency(playing, sound_rig::RATE);
    testing::Test::RecordProperty("frequency", std::to_string(frequency));
    EXPECT_NEAR(frequency, tone, 2.0);
    EXPECT_GT(sound_rig::peak(playing), min_peak);
    rig.run_frames(frames_to_end);
    EXPECT_EQ(ym2610_read_port(0, 2), end_flag);
    EXPECT_EQ(sound_rig::peak(Rig::left(Rig::captured() - 735)), 0);
}

TEST(Ym2610Sound, AdpcmASinePlaysAtItsPitchAndRaisesItsEndFlag) {
    const double tone = 1000.0, rate = 8000000.0 / 432;
    Rig::load_region(sound_rig::ADPCMA_REGION, encode_sine<AdpcmADecoder>(tone, rate, 1500, 4096));
    Rig rig;
    ASSERT_TRUE(rig.start());
    rig.write_b(0x01, 0x3f); // total level: loudest
    rig.write_b(0x08, 0xdf); // channel 1: both sides, loudest
    rig.write_b(0x10, 0x00);
    rig.write_b(0x18, 0x00);
    rig.write_b(0x20, 0x0f); // end: byte 0x0fff
    rig.write_b(0x28, 0x00);
    rig.write_b(0x00, 0x01);
    expect_tone_then_end(rig, tone, 8000, 10, 0x01); // 8190 nibbles last 0.44 s
}

TEST(Ym2610Sound, DeltaTSinePlaysAtItsPitchAndRaisesItsEndFlag) {
    const int delta_n = 18874; // 16 kHz: delta-N x 8 MHz / 144 / 65536
    const double rate = delta_n * 8000000.0 / 144 / 65536;
    Rig::load_region(sound_rig::DELTAT_REGION, encode_sine<DeltaTDecoder>(800.0, rate, 16000, 4096));
    Rig rig;
    ASSERT_TRUE(rig.start());
    rig.write_a(0x11, 0xc0); // both sides
    rig.write_a(0x12, 0x00);
    rig.write_a(0x13, 0x00);
    rig.write_a(0x14, 0x0f); // end: the 16th block of 256 bytes
    rig.write_a(0x15, 0x00);
    rig.write_a(0x19, delta_n & 0xff);
    rig.write_a(0x1a, delta_n >> 8);
    rig.write_a(0x1b, 0xff);
    rig.write_a(0x10, 0x80);
    expect_tone_then_end(rig, 800.0, 5000, 16, 0x80); // 8190 nibbles last 0.51 s
}

int chip0_timer_count() { return fm_chip(0)->OPN.TAC; }

// Saves into memory and loads back through the registry, as the emulation loop does between slices.
std::vector<u8> save_state() {
    EXPECT_TRUE(state_save_save_begin());
    state_save_copy_tag();
    FakeFileHandle* file = osd_fopen("test", "state", OSDF_STATE, 1);
    EXPECT_TRUE(state_file_write_out(file));
    osd_file_close(file);
    const std::vector<u8>* data = fake_host::find_file(OSDF_STATE, "test", "state");
    return data ? *data : std::vector<u8>{};
}

void load_state(const std::vector<u8>& image) {
    fake_host::put_file(OSDF_STATE, "test", "state", image);
    FakeFileHandle* file = osd_fopen("test", "state", OSDF_STATE, 0);
    ASSERT_EQ(state_file_open_check(file), 0);
    osd_file_close(file);
    state_load_copy_tag();
    state_load_release();
}

TEST(Ym2610Sound, StateWithNoteSampleAndTimerGoesOnAfterLoad) {
    Rig::load_region(sound_rig::ADPCMA_REGION,
                     encode_sine<AdpcmADecoder>(700, 8000000.0 / 432, 1500, 0x10000));
    Rig rig;
    ASSERT_TRUE(rig.start());
    key_fm_note(rig, 0xc0);
    rig.write_b(0x01, 0x3f);
    rig.write_b(0x08, 0xdf);
    rig.write_b(0x20, 0xff); // end: byte 0xffff, 3.5 s of sample
    rig.write_b(0x00, 0x01);
    rig.write_a(0x24, 0x80); // TA 512: 9.216 ms
    sound_rig::acknowledge_timer_a = true;
    rig.write_a(0x27, 0x05);
    rig.run_frames(5);
    const std::vector<u8> image = save_state();
    ASSERT_FALSE(image.empty());
    const size_t saved_at = Rig::captured();
    const double saved_time = fake_timer::now();
    const size_t saved_edges = sound_rig::irq_edges.size();
    rig.run_frames(10);
    const std::vector<double> reference = Rig::left(saved_at);
    const double next_irq = sound_rig::irq_edges[saved_edges].time - saved_time;

    // Everything stops: the note, the sample and the timer.
    rig.write_a(0x28, 0x01);
    rig.write_b(0x00, 0x81);
    rig.write_a(0x27, 0x30);
    rig.run_frames(10);
    EXPECT_EQ(sound_rig::peak(Rig::left(Rig::captured() - 100)), 0);

    load_state(image);
    const size_t loaded_at = Rig::captured();
    const double loaded_time = fake_timer::now();
    const size_t loaded_edges = sound_rig::irq_edges.size();
    rig.run_frames(10);
    const std::vector<double> resumed = Rig::left(loaded_at);
    ASSERT_EQ(resumed.size(), reference.size());
    // The ring's first sample was generated before the load.
    EXPECT_TRUE(std::equal(resumed.begin() + 1, resumed.end(), reference.begin() + 1));
    EXPECT_GT(sound_rig::peak(resumed), 8000);
    ASSERT_GT(sound_rig::irq_edges.size(), loaded_edges);
    const auto rising = std::find_if(sound_rig::irq_edges.begin() + static_cast<long>(loaded_edges),
                                     sound_rig::irq_edges.end(), [](const auto& e) { return e.state == 1; });
    ASSERT_NE(rising, sound_rig::irq_edges.end());
    EXPECT_NEAR(rising->time - loaded_time, next_irq, 1e-9);
}

} // namespace

namespace {

TEST(Ym2610Sound, AStateImageOfArbitraryBytesLoadsWithoutHarm) {
    Rig::load_region(sound_rig::ADPCMA_REGION, std::vector<u8>(0x1000, 0x35));
    Rig::load_region(sound_rig::DELTAT_REGION, std::vector<u8>(0x1000, 0x53));
    Rig rig;
    ASSERT_TRUE(rig.start());
    key_fm_note(rig, 0xc0);
    rig.write_a(0x27, 0x0f);
    rig.run_frames(1);
    const std::vector<u8> image = save_state();
    ASSERT_GT(image.size(), size_t{STATE_HEADER_SIZE});
    for (u8 fill : {0xff, 0x80, 0x7f}) {
        SCOPED_TRACE(fill);
        std::vector<u8> wild = image;
        std::fill(wild.begin() + STATE_HEADER_SIZE, wild.end(), fill);
        load_state(wild);
        const size_t before = Rig::captured();
        rig.run_frames(3);
        EXPECT_EQ(Rig::captured() - before, 3u * 735);
        EXPECT_LE(chip0_timer_count(), 1024);
    }
}

} // namespace
