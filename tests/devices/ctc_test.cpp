// The CTC: a Z80 program takes its interrupt through the daisy chain, and the channels' counting,
// triggering and interrupt reports.
#include "devices/ctc.h"

#include <vector>

#include "core/interrupts.h"
#include "devices/z80_board.h"

namespace {

std::vector<double> handler_times;
std::vector<int> handler_vectors;
void record_entry(u32, u32 data) {
    handler_times.push_back(timer_now());
    handler_vectors.push_back(static_cast<int>(data));
}
// The board's wiring of the CTC's interrupt output: the report names the device and its state.
void ctc_interrupt_line(int state) { cpu_set_irq_line_with_vector(0, 0, IRQ_LINE_HOLD, 0 << 8 | state); }

void chain_reset(int param) { ctc_reset(param); }
Z80DaisyEntry ctc_chain[] = {{chain_reset, ctc_interrupt_entry, ctc_reti, 0},
                             {nullptr, nullptr, nullptr, -1}};

class CtcOnZ80 : public Z80Board {
  protected:
    void SetUp() override {
        Z80Board::SetUp();
        handler_times.clear();
        handler_vectors.clear();
        port_out[0x00] = ctc_chip_write<0>;
        port_out[0x01] = ctc_chip_write<0>;
        port_out[0x10] = record_entry;
        // Each vector slot points at a handler that reports the low byte of its slot address.
        for (int v = 0x10; v < 0x18; v += 2) {
            const u16 handler = static_cast<u16>(0x200 + v * 8);
            load(0x2000 + v, {static_cast<u8>(handler), static_cast<u8>(handler >> 8)});
            // LD A,v; OUT (0x10),A; EI; RETI
            load(handler, {0x3E, static_cast<u8>(v), 0xD3, 0x10, 0xFB, 0xED, 0x4D});
        }
    }
    static void start_ctc() {
        CtcConfig config{};
        config.count = 1;
        config.clock[0] = 4000000;
        config.intr[0] = ctc_interrupt_line;
        ctc_init(&config);
    }
};

TEST_F(CtcOnZ80, TimerInterruptReachesTheProgramThroughTheDaisyChain) {
    load(0, {0x31, 0x00, 0x80, // LD SP,0x8000
             0xED, 0x5E,       // IM 2
             0x3E, 0x20,       // LD A,0x20
             0xED, 0x47,       // LD I,A
             0x3E, 0x10,       // LD A,0x10
             0xD3, 0x00,       // OUT (0),A: vector base
             0x3E, 0x85,       // LD A,0x85: interrupt, timer, prescaler 16, constant follows
             0xD3, 0x01,       // OUT (1),A
             0xAF,             // XOR A
             0xD3, 0x01,       // OUT (1),A: constant 0 counts 256
             0xFB,             // EI
             0x18, 0xFE});     // JR $
    start_ctc();
    boot(ctc_chain);
    run_until(0.0035);
    ASSERT_GE(handler_times.size(), 3u);
    EXPECT_EQ(handler_vectors[0], 0x12);
    // The constant is written by the tenth instruction, 85 cycles from reset; the handler reports after the
    // mode-2 entry (19 cycles) and its first two instructions, and the loop delays an entry by up to 12.
    const double written = 85 / 4e6;
    const double reported = (19 + 7 + 11) / 4e6;
    const double period = 256 * 16 / 4e6; // 1.024 ms
    EXPECT_NEAR(handler_times[0] - written - reported, period, 4e-6);
    EXPECT_NEAR(handler_times[1] - handler_times[0], period, 4e-6);
    EXPECT_NEAR(handler_times[2] - handler_times[1], period, 4e-6);
}

// A running timer channel given a counter-mode control word without the reset bit, then a constant: it
// counts edges from then on, and its old timer interrupts no more.
TEST_F(CtcOnZ80, TimerTurnedToCounterModeStopsInterrupting) {
    load(0, {0x31, 0x00, 0x80, // LD SP,0x8000
             0xED, 0x5E,       // IM 2
             0x3E, 0x20,       // LD A,0x20
             0xED, 0x47,       // LD I,A
             0x3E, 0x10,       // LD A,0x10
             0xD3, 0x00,       // OUT (0),A: vector base
             0x3E, 0x85,       // LD A,0x85: interrupt, timer, prescaler 16, constant follows
             0xD3, 0x01,       // OUT (1),A
             0xAF,             // XOR A
             0xD3, 0x01,       // OUT (1),A: the timer runs
             0x3E, 0xC5,       // LD A,0xC5: interrupt, counter mode, constant follows, no reset
             0xD3, 0x01,       // OUT (1),A
             0x3E, 0x03,       // LD A,3
             0xD3, 0x01,       // OUT (1),A
             0xFB,             // EI
             0x18, 0xFE});     // JR $
    start_ctc();
    boot(ctc_chain);
    run_until(0.005); // nearly five timer periods
    EXPECT_TRUE(handler_times.empty());
    EXPECT_EQ(ctc_read(0, 1), 3);
    ctc_trigger(0, 1, 0, 1);
    ctc_trigger(0, 1, 0, 0); // a falling edge counts
    EXPECT_EQ(ctc_read(0, 1), 2);
}

// Chip-level cases without a CPU: the timer pool alone.
class Ctc : public ::testing::Test {
  protected:
    static inline std::vector<int> reports;
    static inline std::vector<int> pulses;
    static void intr(int state) { reports.push_back(state); }
    static void zc1(u32, u32 data) { pulses.push_back(static_cast<int>(data)); }
    void SetUp() override {
        timer_system_start();
        reports.clear();
        pulses.clear();
        CtcConfig config{};
        config.count = 1;
        config.clock[0] = 1000000;
        config.notimer[0] = 0x08;
        config.intr[0] = intr;
        config.zc1[0] = zc1;
        ctc_init(&config);
        reports.clear();
    }
};

TEST_F(Ctc, CounterModeCountsActiveEdgesOnly) {
    ctc_write(0, 1, 0xC5 | 0x10); // interrupt, counter mode, rising edge, constant follows
    ctc_write(0, 1, 3);
    EXPECT_EQ(ctc_read(0, 1), 3);
    ctc_trigger(0, 1, 0, 1); // rising: counts
    ctc_trigger(0, 1, 0, 1); // same level: nothing
    ctc_trigger(0, 1, 0, 0); // falling: inactive, level remembered
    EXPECT_EQ(ctc_read(0, 1), 2);
    ctc_trigger(0, 1, 0, 1);
    ctc_trigger(0, 1, 0, 0);
    ctc_trigger(0, 1, 0, 1);
    EXPECT_EQ(ctc_read(0, 1), 3); // reloaded at zero
    EXPECT_EQ(reports, std::vector<int>{1});
    EXPECT_EQ(pulses, (std::vector<int>{1, 0}));
    EXPECT_EQ(ctc_get_period(0, 1), 0.0);
}

TEST_F(Ctc, TimeConstantsPeriodsAndVectors) {
    ctc_write(0, 2, 0x20); // a vector word on channel 2 is ignored
    ctc_write(0, 0, 0x48);
    EXPECT_EQ(ctc_interrupt_entry(0), 0x48); // nothing requested: channel 0
    ctc_write(0, 2, 0x25);                   // timer, prescaler 256
    ctc_write(0, 2, 0);
    EXPECT_DOUBLE_EQ(ctc_get_period(0, 2), 256 * 256 / 1e6);
    ctc_write(0, 3, 0x05); // channel 3 never runs a timer
    ctc_write(0, 3, 10);
    EXPECT_EQ(ctc_read(0, 3), 0);
    ctc_write(0, 2, 0x03); // reset
    EXPECT_EQ(ctc_get_period(0, 2), 0.0);
}

TEST_F(Ctc, ChannelInServiceHidesLaterRequests) {
    for (int ch : {0, 1, 2}) ctc_write(0, ch, 0xC5), ctc_write(0, ch, 1);
    ctc_count_expired(2);
    ctc_count_expired(1);
    EXPECT_EQ(ctc_interrupt_entry(0), 2); // channel 1 first; vector base 0
    reports.clear();
    ctc_count_expired(0);
    ctc_count_expired(2);                    // already requesting: no report
    EXPECT_EQ(reports, std::vector<int>{3}); // channel 0 requesting, channel 1 in service
    ctc_reti(0);                             // channel 1 leaves service
    EXPECT_EQ(reports.back(), 1);
    ctc_write(0, 0, 0x03);        // reset clears the request of channel 0
    EXPECT_EQ(reports.back(), 1); // channel 2 still requests
}

} // namespace
