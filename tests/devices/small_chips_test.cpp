// The math box, the D flip-flops and the attenuators.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "devices/attenuator.h"
#include "devices/flipflop.h"
#include "devices/math_box.h"

namespace {

void load(int offset, s16 value) {
    math_box_go(offset, static_cast<u16>(value) & 0xff);
    math_box_go(offset + 1, static_cast<u16>(value) >> 8);
}
int result() { return static_cast<s16>(math_box_result_lo(0) | math_box_result_hi(0) << 8); }

TEST(MathBox, DistanceEstimate) {
    load(0x04, 800);
    load(0x06, 400);
    math_box_go(0x1e, 0);
    EXPECT_EQ(result(), 950); // 800 + 400/8 + 400/4
    // 0x1d takes the differences from R0, R1 first: |100 - 900| = 800, |50 - 450| = 400.
    load(0x00, 900);
    load(0x02, 450);
    load(0x04, 100);
    math_box_go(0x06, 50);
    math_box_go(0x1d, 0);
    EXPECT_EQ(result(), 950);
    EXPECT_EQ(math_box_status(0), 0u);
}

TEST(MathBox, RotationAndDivision) {
    // R0 = R1 = 0x4000 (one half in 1.15), R4 = 0x2000, R5 = 0: x' = 0x4000 * 0x2000 >> 16 = 0x800.
    load(0x00, 0x4000);
    load(0x02, 0x4000);
    load(0x04, 100); // R2, added to x'
    load(0x06, 7);   // R3, added to y'
    load(0x08, 0x2000);
    math_box_go(0x0a, 0);
    math_box_go(0x0b, 0); // R5 = 0, R4 -= R2, R5 -= R3; first coordinate only
    // R4 = 0x2000 - 100 = 8092, R5 = -7: p = 16384 * 8092, q = -16384 * -7.
    const int p = 16384 * 8092, q = 16384 * 7;
    int x = (q >> 16) + (p >> 16);
    if (static_cast<s16>(((p >> 1) & 0x7fff) + ((q >> 1) & 0x7fff)) < 0) x++;
    EXPECT_EQ(result(), x);
    EXPECT_EQ(math_box().reg(7), x);
    // Division: R7 = 4, high word 1, low word 0, 16 steps. By hand: the remainder runs 1 -> 2 -> 4, the
    // third step subtracts and sets a quotient bit, which 13 more shifts move to 1 << 13.
    load(0x15, 4);
    load(0x0d, 0);
    load(0x0f, 1);
    math_box_go(0x0c, 15);
    math_box_go(0x14, 0);
    EXPECT_EQ(result(), 0x2000);
    // A negative divisor gives a negative quotient.
    load(0x15, -4);
    math_box_go(0x14, 0);
    EXPECT_EQ(result(), -0x2000);
}

// Every sum and difference wraps at 16 bits before it is halved or made absolute.
TEST(MathBox, DifferencesWrapAt16Bits) {
    struct Case {
        s16 r0, r1, r2, r3;
        s16 abs_x, abs_y, result;
    };
    const Case cases[] = {
        // 0x7fff - -2 wraps to -0x7fff, whose absolute value is 0x7fff; R3 = 0 is the smaller, so the
        // estimate is 0x7fff + 0/8 + 0/4.
        {-2, 0, 0x7fff, 0, 0x7fff, 0, 0x7fff},
        // -0x8000 - 1 wraps to 0x7fff. Both legs 0x7fff: 0x7fff + 0x0fff + 0x1fff wraps to 0xaffd.
        {0, 1, 0x7fff, -0x8000, 0x7fff, 0x7fff, static_cast<s16>(0xaffd)},
        // 0 - -0x8000 wraps to -0x8000, which has no positive 16-bit negation: it is taken as the smaller
        // leg, giving -0x8000/8 + -0x8000/4 + 0.
        {-0x8000, 0, 0, 0, -0x8000, 0, -0x1000 - 0x2000},
    };
    for (const Case& c : cases) {
        load(0x00, c.r0);
        load(0x02, c.r1);
        load(0x04, c.r2);
        math_box_go(0x06, static_cast<u16>(c.r3) & 0xff);
        math_box_go(0x1d, static_cast<u16>(c.r3) >> 8);
        EXPECT_EQ(math_box().reg(2), c.abs_x) << c.r0 << " " << c.r2;
        EXPECT_EQ(math_box().reg(3), c.abs_y) << c.r1 << " " << c.r3;
        EXPECT_EQ(result(), c.result) << c.r0 << " " << c.r2;
    }
}

TEST(MathBox, BoundarySearch) {
    // Two passes (R6 = 1) from R7, R8 = 100, 50 towards R4, R5 = 0 with R11 = 30. Pass 1: midpoint
    // (50, 25), 30 < 50 and 25 < 50, so it becomes the new R7, R8. Pass 2: midpoint (25, 12), 30 < 25
    // fails, so it becomes the new R4, R5. The result is R8.
    load(0x15, 100);
    load(0x1a, 50);
    load(0x08, 0);
    load(0x0f, 30);
    math_box_go(0x0c, 1);
    math_box_go(0x0a, 0);
    math_box_go(0x1c, 0);
    EXPECT_EQ(result(), 25);
    EXPECT_EQ(math_box().reg(7), 50);
    EXPECT_EQ(math_box().reg(8), 25);
    EXPECT_EQ(math_box().reg(4), 25);
    EXPECT_EQ(math_box().reg(5), 12);
    EXPECT_EQ(math_box().reg(6), -1);
    // 0x7000 + 0x7000 wraps to -0x2000, halved to -0x1000: R11 = 0 is not below it, so R4 takes it.
    load(0x15, 0x7000);
    load(0x1a, 0);
    load(0x08, 0x7000);
    load(0x0f, 0);
    math_box_go(0x0c, 0);
    math_box_go(0x0a, 0);
    math_box_go(0x1c, 0);
    EXPECT_EQ(math_box().reg(4), static_cast<s16>(0xf000));
    EXPECT_EQ(math_box().reg(7), 0x7000);
    EXPECT_EQ(result(), 0);
    // The first search left R6 at -1: a second one without a new count makes no pass at all.
    math_box_go(0x1c, 0);
    EXPECT_EQ(math_box().reg(4), static_cast<s16>(0xf000));
    EXPECT_EQ(math_box().reg(14), static_cast<s16>(0xf000));
    EXPECT_EQ(math_box().reg(6), -1);
}

// -R1 is a 16-bit negation: -0x8000 stays -0x8000, so with R5 = 1 the product is -0x8000 and its high
// word makes R7 = -1 (a 32-bit negation would give +0x8000 and R7 = 0).
TEST(MathBox, TheRotationNegatesR1In16Bits) {
    for (int offset : {0x00, 0x04, 0x06, 0x08}) load(offset, 0); // R0, R2, R3, R4
    load(0x02, -0x8000);
    math_box_go(0x0a, 1);
    math_box_go(0x0b, 0); // R5 = 1 - R3 = 1
    EXPECT_EQ(math_box().reg(7), -1);
    EXPECT_EQ(static_cast<u16>(result()), 0xffffu);
}

std::vector<std::pair<int, int>> flip_reports;
void flip_changed() { flip_reports.emplace_back(flipflop_output(0), flipflop_output_comp(0)); }

TEST(FlipFlop, ClockEdgesClearAndPreset) {
    const FlipFlopConfig config{flip_changed};
    flipflop_config(0, &config);
    flip_reports.clear();
    struct Step {
        int clear, preset, clock, d;
        int q, qc;
        bool reported;
    };
    constexpr int K = FLIPFLOP_KEEP;
    const Step steps[] = {
        {0, 0, 1, 0, -1, -1, false},                           // clock stays at 1: no edge, nothing evaluated
        {K, K, 0, K, -1, -1, false}, {K, K, 1, K, 0, 1, true}, // rising edge latches d = 0
        {K, K, K, 1, 0, 1, false},                             // d alone changes nothing
        {K, 1, K, K, 1, 0, true},                              // preset
        {1, K, K, K, 1, 1, true},                              // clear and preset together
        {K, 0, K, K, 0, 1, true},                              // clear alone
        {0, K, 0, K, 0, 1, false},   {K, K, 1, K, 1, 0, true},
    };
    for (const Step& s : steps) {
        const size_t before = flip_reports.size();
        flipflop_update(0, s.clear, s.preset, s.clock, s.d);
        EXPECT_EQ(flipflop_output(0), s.q);
        EXPECT_EQ(flipflop_output_comp(0), s.qc);
        EXPECT_EQ(flip_reports.size() > before, s.reported);
    }
    flipflop_update(4, 1, 1, 1, 1); // outside the table
    EXPECT_EQ(flipflop_output(4), 0);
}

std::vector<std::pair<int, int>> volume_reports;
void volume_changed(int channel, int percent) { volume_reports.emplace_back(channel, percent); }

TEST(Attenuator, LevelsSwitchesAndReports) {
    const AttenuatorConfig config{volume_changed};
    volume_reports.clear();
    attenuator_start(1, &config);
    EXPECT_TRUE(volume_reports.empty()); // every channel at index 0, as the record started
    EXPECT_EQ(attenuator_channel_percent(1, 3), 100);
    struct Case {
        int data, is_control, channel;
        float db;
        int percent;
    };
    const Case cases[] = {
        {0x06, 1, 2, 0.0f, 100},  // select channel 2, on
        {0x00, 0, 2, -31.5f, 2},  // level 0: index 63
        {0x16, 1, 2, -32.0f, 2},  // minimum level
        {0x0e, 1, 2, 0.0f, 100},  // full volume
        {0x02, 1, 2, -256.0f, 0}, // off
        {0x07, 1, 3, 0.0f, 100},  // select channel 3, on
    };
    for (const Case& c : cases) {
        attenuator_data_write(1, c.data, c.is_control);
        if (c.channel == 3) continue;
        EXPECT_FLOAT_EQ(attenuator_channel_db(1, c.channel), c.db);
        EXPECT_EQ(attenuator_channel_percent(1, c.channel), c.percent);
    }
    EXPECT_EQ(attenuator_channel_percent(1, 3), 100);
    const auto n = volume_reports.size();
    attenuator_data_write(1, 0x3f, 0); // channel 3 keeps index 0: no report
    EXPECT_EQ(volume_reports.size(), n);
    attenuator_data_write(1, 0x3e, 0); // index 1
    EXPECT_EQ(volume_reports.back(), std::make_pair(3, 94));
    attenuator_set_enable(1, 0);
    attenuator_data_write(1, 0x00, 0); // disabled: ignored
    EXPECT_EQ(attenuator_channel_percent(1, 3), 100);
}

} // namespace
