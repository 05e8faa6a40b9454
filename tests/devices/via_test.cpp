// The 6522: timer 1 interrupts a CPU under the scheduler, and the registers' flag, port and handshake
// rules.
#include "devices/via.h"

#include <algorithm>
#include <vector>

#include "core/interrupts.h"
#include "core/scripted_machine.h"

namespace {

std::vector<std::pair<double, int>> irq_calls;
void via_irq(int state) {
    irq_calls.emplace_back(timer_now(), state);
    cpu_set_irq_line(0, 1, state ? IRQ_LINE_ASSERT : IRQ_LINE_CLEAR);
}

using ViaOnBoard = ScriptedMachine;

TEST_F(ViaOnBoard, TimerOneInterruptsAfterLatchPlusThreeCycles) {
    add_cpu(0, CPU_M68000, 1000000);
    start_and_reset();
    irq_calls.clear();
    ViaConfig config{};
    config.irq = via_irq;
    via_config(0, &config);
    via_reset_all();
    via_write(0, 14, 0xc0);
    via_write(0, 4, 100);
    via_write(0, 5, 0); // clearing the timer flag reports the line low
    irq_calls.clear();
    while (timer_now() < 300e-6)
        if (!run_next_slice()) break;
    ASSERT_EQ(irq_calls.size(), 1u);
    EXPECT_NEAR(irq_calls[0].first, 103e-6, 1e-9);
    EXPECT_EQ(irq_calls[0].second, 1);
    EXPECT_EQ(via_read(0, 13), 0xc0);
    // After a one-shot run-out the counter goes on down from 0xffff.
    const double since = timer_now() - 103e-6;
    EXPECT_EQ(via_read(0, 5), (~static_cast<int>(since * 1e6) & 0xffff) >> 8);
    EXPECT_EQ(via_read(0, 13), 0xc0); // reading the high byte keeps the flag
    via_read(0, 4);
    EXPECT_EQ(via_read(0, 13), 0x00);
    EXPECT_EQ(irq_calls.back().second, 0);
    const auto& lines = Main::record.lines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::make_pair(1, 1)), lines.end());
}

class Via : public ::testing::Test {
  protected:
    static inline std::vector<std::pair<int, int>> outputs; // (callback, value): 0 A, 1 B, 8 CA2, 9 CB2
    static inline std::vector<int> irqs;
    static inline u8 port_a_pins = 0;
    ViaConfig config{};
    void SetUp() override {
        timer_system_start();
        outputs.clear();
        irqs.clear();
        config.in_a = [](u32) -> u32 { return port_a_pins; };
        config.out_a = [](u32, u32 d) { outputs.emplace_back(0, d); };
        config.out_b = [](u32, u32 d) { outputs.emplace_back(1, d); };
        config.out_ca2 = [](u32, u32 d) { outputs.emplace_back(8, d); };
        config.out_cb2 = [](u32, u32 d) { outputs.emplace_back(9, d); };
        config.irq = [](int s) { irqs.push_back(s); };
        via_config(3, &config);
        via_set_clock(3, 1000000);
        via_reset_all();
    }
};

TEST_F(Via, PortsAndDirections) {
    via_write(3, 2, 0);    // DDRB unchanged: no output
    via_write(3, 0, 0x5a); // ORB with all inputs: nothing driven
    via_write(3, 2, 0x0f);
    via_write(3, 2, 0x0f);
    via_write(3, 3, 0xf0);
    port_a_pins = 0x3c;
    EXPECT_EQ(via_read(3, 1), 0x0c); // pins on the inputs, register 0 on the outputs
    via_write(3, 1, 0xff);
    EXPECT_EQ(via_read(3, 15), 0xfc);
    EXPECT_EQ(outputs, (std::vector<std::pair<int, int>>{{1, 0x0a}, {0, 0x00}, {0, 0xf0}}));
    via_write(3, 2, 0); // back to inputs: stored, no call
    EXPECT_EQ(via_read(3, 2), 0);
    EXPECT_EQ(outputs.size(), 3u);
}

TEST_F(Via, ControlLinesRaiseFlagsByTheirEdges) {
    struct Case {
        int pcr;
        void (*line)(int, int);
        int level;
        int flag; // flag expected after the call
    };
    const Case cases[] = {
        {0x00, via_set_ca1, 1, 0x00}, // CA1 falling edge active: rising does nothing
        {0x00, via_set_ca1, 1, 0x00}, // repeated level: no edge
        {0x00, via_set_ca1, 0, 0x02}, {0x01, via_set_ca1, 1, 0x02}, // rising edge active
        {0x04, via_set_ca2, 1, 0x01},                               // CA2 rising input
        {0x00, via_set_cb2, 1, 0x00},                               // CB2 falling input: rising does nothing
        {0x00, via_set_cb2, 0, 0x08}, {0x10, via_set_cb1, 1, 0x10},
    };
    via_write(3, 14, 0x80 | 0x1b);
    for (const Case& c : cases) {
        via_write(3, 13, 0xff);
        via_write(3, 12, c.pcr);
        c.line(3, c.level);
        EXPECT_EQ(via_read(3, 13) & 0x7f, c.flag) << "pcr " << c.pcr << " level " << c.level;
    }
    EXPECT_EQ(via_read(3, 14), 0x9b); // IER reads with bit 7
}

TEST_F(Via, Ca2HandshakeAndPulseCounting) {
    via_write(3, 12, 0x08); // CA2 handshake output, CA1 falling
    via_set_ca1(3, 1);
    via_set_ca1(3, 0); // active edge: CA2 goes high
    via_read(3, 1);    // reading port A drops it
    EXPECT_EQ(outputs, (std::vector<std::pair<int, int>>{{8, 1}, {8, 0}}));
    via_write(3, 11, 0x20); // timer 2 counts pulses
    via_write(3, 8, 0x34);
    via_write(3, 9, 0x12);
    EXPECT_EQ(via_read(3, 8), 0x34);
    EXPECT_EQ(via_read(3, 9), 0x12);
}

TEST_F(Via, FreeRunningCountWithoutClockOrLatchReadsZero) {
    via_set_clock(3, 0); // no clock: no timer starts
    via_write(3, 6, 0);
    via_write(3, 7, 0);
    via_write(3, 11, 0x40);
    EXPECT_EQ(via_read(3, 4), 0);
    EXPECT_EQ(via_read(3, 5), 0);
    EXPECT_EQ(via_read(9, 4), 0); // outside the table
}

} // namespace
