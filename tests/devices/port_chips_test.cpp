// The parallel-port chips (PIO, 6821, 8255) and the ticket dispenser: handshakes, interrupts and port
// rules as tables of cases.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/common.h"
#include "core/memory/memory_map.h"
#include "core/scripted_machine.h"
#include "devices/pia.h"
#include "devices/pio.h"
#include "devices/ppi8255.h"
#include "devices/ticket_dispenser.h"

namespace {

std::vector<int> pio_reports;
std::vector<std::pair<int, int>> ready_calls;

class Pio : public ::testing::Test {
  protected:
    void SetUp() override {
        PioConfig config{};
        config.count = 1;
        config.intr[0] = [](int s) { pio_reports.push_back(s); };
        config.rdy_a = [](int l) { ready_calls.emplace_back(0, l); };
        config.rdy_b = [](int l) { ready_calls.emplace_back(1, l); };
        pio_init(&config);
        pio_reports.clear();
        ready_calls.clear();
    }
};

TEST_F(Pio, BitControlInterruptsByTheMonitoredBits) {
    struct Case {
        int control; // interrupt control word with a mask to follow
        int mask;
        int input;
        bool request;
    };
    // Directions 0x0f (low nibble input); the mask leaves bits 0 and 1 monitored.
    const Case cases[] = {
        {0x80 | 0x40 | 0x20 | 0x17, 0xfc, 0x03, true},  // AND, active high: both high
        {0x80 | 0x40 | 0x20 | 0x17, 0xfc, 0x01, false}, // only one
        {0x80 | 0x20 | 0x17, 0xfc, 0x02, true},         // OR, active high: any
        {0x80 | 0x20 | 0x17, 0xfc, 0xf0, false},        // output bits do not count
        {0x80 | 0x40 | 0x17, 0xfc, 0x00, true},         // AND, active low: both low
        {0x80 | 0x17, 0xfc, 0x03, false},               // OR, active low: none low
        {0x80 | 0x40 | 0x20 | 0x17, 0xff, 0xff, false}, // nothing monitored: AND never requests
    };
    for (const Case& c : cases) {
        pio_reset(0);
        pio_control_write(0, 0, 0xcf); // mode 3
        pio_control_write(0, 0, 0x0f); // directions
        pio_control_write(0, 0, c.control);
        pio_control_write(0, 0, c.mask);
        pio_port_write(0, 0, c.input);
        EXPECT_EQ(pio_chip(0) != nullptr, true);
        EXPECT_EQ(pio_chip(0)->int_state[0] & 1, c.request ? 1 : 0)
            << std::hex << c.control << " " << c.input;
    }
}

TEST_F(Pio, HandshakesAndDaisyChain) {
    // After reset: input mode, everything masked and disabled.
    EXPECT_EQ(pio_chip(0)->mode[0], 1);
    EXPECT_EQ(pio_chip(0)->mask[1], 0xff);
    pio_control_write(0, 0, 0x20);           // vector A
    pio_control_write(0, 1, 0x40);           // vector B
    EXPECT_EQ(pio_interrupt_entry(0), 0x20); // nothing requested: port A's vector
    pio_control_write(0, 1, 0x0f);           // B output
    pio_control_write(0, 1, 0x87);           // B interrupts on, OR
    pio_data_write(0, 1, 0x55);              // ready high
    EXPECT_EQ(ready_calls.back(), std::make_pair(1, 1));
    EXPECT_EQ(pio_port_read(0, 1), 0x55); // the peripheral takes it: ready low requests
    EXPECT_EQ(ready_calls.back(), std::make_pair(1, 0));
    EXPECT_EQ(pio_reports.back(), 1);
    EXPECT_EQ(pio_interrupt_entry(0), 0x40);
    EXPECT_EQ(pio_reports.back(), 2); // B in service (the request bit stays)
    pio_reti(0);
    EXPECT_EQ(pio_reports.back(), 1);
    pio_reset(0);
    pio_port_write(0, 0, 0x99); // input mode: ready low
    EXPECT_EQ(pio_data_read(0, 0), 0x99);
    EXPECT_EQ(ready_calls.back(), std::make_pair(0, 1));
}

// Offset bit 0 picks the control register, bit 1 port B; the peripheral forms name their port.
TEST_F(Pio, MemoryHandlerForms) {
    pio_chip_write<0>(3, 0x0f); // B control: output mode
    EXPECT_EQ(pio_chip(0)->mode[1], 0);
    EXPECT_EQ(pio_chip(0)->mode[0], 1);
    pio_chip_write<0>(2, 0x1234); // B data, one byte
    EXPECT_EQ(pio_chip_portb_read<0>(0), 0x34u);
    EXPECT_EQ(pio_chip_read<0>(3), 0u);
    pio_chip_porta_write<0>(0, 0x15a); // A is an input after reset
    EXPECT_EQ(pio_chip_read<0>(0), 0x5au);
    EXPECT_EQ(pio_chip_porta_read<0>(0), 0u); // what the CPU wrote to A
    pio_chip_portb_write<0>(0, 0x77);         // an output port ignores the peripheral
    EXPECT_EQ(pio_chip_read<0>(2), 0x34u);
}

std::vector<std::pair<int, int>> pia_out;
std::vector<int> irq_shared;
void shared_irq(int s) { irq_shared.push_back(s); }

TEST(Pia, DirectionsStrobesAndSharedInterrupts) {
    pia_unconfig();
    static PiaConfig config{};
    config.in_a = [](u32) -> u32 { return 0xa5; };
    config.out_a = [](u32, u32 d) { pia_out.emplace_back(0, d); };
    config.out_ca2 = [](u32, u32 d) { pia_out.emplace_back(8, d); };
    config.irq_a = shared_irq;
    config.irq_b = shared_irq;
    pia_config(0, 0, &config);
    pia_config(1, 0, &config);
    pia_reset();
    pia_out.clear();
    irq_shared.clear();
    pia_write(0, 0, 0x0f);                      // DDR A selected after reset
    pia_write(0, 0, 0x0f);                      // same value: no output call
    EXPECT_EQ(pia_read(0, 0), 0x0f);            // the DDR
    pia_write(0, 1, 0x04 | 0x20 | 0x08 | 0x01); // output register, CA2 output high, CA1 interrupt
    EXPECT_EQ(pia_read(0, 1) & 0x40, 0);        // C2 output: no bit 6
    pia_write(0, 0, 0x3c);
    EXPECT_EQ(pia_read(0, 0), (0xa5 & 0xf0) + (0x3c & 0x0f));
    // CA2 is a strobe output with bit 3 set: the port read pulses it low and high again.
    EXPECT_EQ(pia_out, (std::vector<std::pair<int, int>>{{0, 0x00}, {8, 1}, {0, 0x0c}, {8, 0}, {8, 1}}));

    // CA1 falling edge (control bit 1 clear) interrupts; chip 1's side B shares the callback.
    pia_set_input_ca1(0, 1);
    pia_set_input_ca1(0, 0);
    EXPECT_EQ(irq_shared.back(), 1);
    pia_write(1, 3, 0x01 | 0x02); // CB1 rising, enabled
    pia_set_input_cb1(1, 1);
    EXPECT_EQ(irq_shared.back(), 1);
    pia_read(0, 0); // clears chip 0's flags: chip 1 still holds the line
    EXPECT_EQ(irq_shared.back(), 1);
    pia_write(1, 3, 0x04 | 0x03);
    pia_read(1, 2);
    EXPECT_EQ(irq_shared.back(), 0);
    EXPECT_EQ(pia_read(8, 0), 0); // outside the table
}

// The 16-bit forms put the chip on one byte lane of a 16-bit bus: a map takes them as handlers of that bus,
// and a write reaches the chip only when its lane is written.
TEST(Pia, SixteenBitLanes) {
    EXPECT_EQ(ReadHandler(pia_chip_lsb_read<2>).kind, ReadHandler::Kind::unit_function);
    EXPECT_EQ(ReadHandler(pia_chip_msb_read<2>).kind, ReadHandler::Kind::unit_function);
    EXPECT_EQ(WriteHandler(pia_chip_lsb_write<2>).kind, WriteHandler::Kind::unit_function);
    pia_unconfig();
    static const PiaConfig config{};
    pia_config(2, 0, &config);
    pia_reset();
    pia_chip_lsb_write<2>(1, 0x1234, 0x00ff); // low lane kept: no write
    EXPECT_EQ(pia_read(2, 1), 0);
    pia_chip_lsb_write<2>(1, 0x1234, 0xff00); // CRA = 0x34
    EXPECT_EQ(pia_chip_lsb_read<2>(1, 0), 0x34u);
    pia_chip_msb_write<2>(3, 0x2b00, 0x00ff); // CRB = 0x2b
    EXPECT_EQ(pia_chip_msb_read<2>(3, 0), 0x2b00u);
    pia_chip_msb_write<2>(3, 0x0500, 0xff00); // high lane kept: CRB stays
    EXPECT_EQ(pia_read(2, 3), 0x2b);
}

u8 port_c_in = 0;
std::vector<std::pair<char, int>> ppi_writes;

TEST(Ppi8255, ModesBitsAndNibbles) {
    static PpiConfig config{};
    config.count = 1;
    config.port_c_read[0] = [](u32) -> u32 { return port_c_in; };
    config.port_a_write[0] = [](u32, u32 d) { ppi_writes.emplace_back('A', d); };
    config.port_c_write[0] = [](u32, u32 d) { ppi_writes.emplace_back('C', d); };
    ppi8255_init(&config);
    EXPECT_EQ(ppi8255_read(0, 3), 0xff);
    EXPECT_EQ(ppi8255_read(0, 1), 0xff); // input without a handler
    ppi8255_write(0, 3, 0x80 | 0x01);    // A, B, C upper outputs; C lower input
    ppi_writes.clear();
    ppi8255_write(0, 3, 0x05); // set C bit 2
    ppi8255_write(0, 3, 0x0f); // set C bit 7
    ppi8255_write(0, 3, 0x04); // clear C bit 2
    EXPECT_EQ(ppi_writes, (std::vector<std::pair<char, int>>{{'C', 0x0f}, {'C', 0x8f}, {'C', 0x8f}}));
    port_c_in = 0x35;
    EXPECT_EQ(ppi8255_read(0, 2), 0x85); // the latch's upper nibble, the callback's lower
    ppi8255_write(0, 0, 0x42);
    EXPECT_EQ(ppi8255_read(0, 0), 0x42);
    ppi8255_write(0, 3, 0x80 | 0x40); // mode 1 of group A: refused, directions kept
    EXPECT_EQ(ppi8255_read(0, 0), 0x42);
    EXPECT_EQ(ppi8255_read(1, 0), 0xff); // the number equal to the count is unmapped
    EXPECT_EQ(ppi8255_read(0, 4), 0xff);
}

using TicketBoard = ScriptedMachine;

TEST_F(TicketBoard, MotorPulsesCountTickets) {
    add_cpu(0, CPU_M68000, 1000000);
    start_and_reset();
    common_state().coins.dispensed_tickets = 7; // loaded from the configuration
    ticket_dispenser_init(10, 1, 1);
    EXPECT_EQ(common_state().coins.dispensed_tickets, 7u);
    EXPECT_EQ(ticket_dispenser_read(0), 0u);
    ticket_dispenser_write(0, 0x80);
    const auto run_until = [](double t) {
        while (timer_now() < t)
            if (!run_next_slice()) break;
    };
    run_until(0.005);
    ticket_dispenser_write(0, 0x80); // again: the pulse goes on undisturbed
    run_until(0.0105);
    EXPECT_EQ(ticket_dispenser_read(0), 0x80u);
    EXPECT_EQ(common_state().coins.dispensed_tickets, 8u);
    run_until(0.0305);
    EXPECT_EQ(common_state().coins.dispensed_tickets, 9u);
    ticket_dispenser_write(0, 0x00); // motor off in the middle of a pulse
    const u32 kept = ticket_dispenser_read(0);
    run_until(0.06);
    EXPECT_EQ(ticket_dispenser_read(0), kept);
    EXPECT_EQ(common_state().coins.dispensed_tickets, 9u);
}

// An init while the motor runs discards the running pulse: after the motor is switched on again the first
// pulse comes a whole pulse time later, not when the discarded one would have ended.
TEST_F(TicketBoard, InitDiscardsTheRunningPulse) {
    add_cpu(0, CPU_M68000, 1000000);
    start_and_reset();
    // Timers that only end slices, so that the board stops at these moments.
    for (double t : {0.005, 0.006, 0.0155, 0.0165}) ASSERT_NE(timer_start_oneshot(t, 0, [](int) {}), nullptr);
    const auto run_until = [](double t) {
        while (timer_now() < t)
            if (!run_next_slice()) break;
    };
    ticket_dispenser_init(10, 1, 1);
    ticket_dispenser_write(0, 0x80); // a pulse to 0.010
    run_until(0.005);
    ticket_dispenser_init(10, 1, 1);
    run_until(0.006);
    ticket_dispenser_write(0, 0x80); // the new pulse ends at 0.016
    const u32 tickets = common_state().coins.dispensed_tickets;
    run_until(0.0155);
    EXPECT_EQ(ticket_dispenser_read(0), 0u);
    EXPECT_EQ(common_state().coins.dispensed_tickets, tickets);
    run_until(0.0165);
    EXPECT_EQ(ticket_dispenser_read(0), 0x80u);
    EXPECT_EQ(common_state().coins.dispensed_tickets, tickets + 1);
    ticket_dispenser_write(0, 0);
}

// A run that ended with the motor on leaves its pulse timer behind in the old pool. The next run's init
// drops that handle: the timer that now holds the same record, another owner's, still fires.
TEST_F(TicketBoard, InitLeavesTheNewRunsTimersAlone) {
    add_cpu(0, CPU_M68000, 1000000);
    start_and_reset();
    ticket_dispenser_init(10, 1, 1);
    ticket_dispenser_write(0, 0x80);

    start_and_reset(); // the next run: a new pool, made the same way
    static int fired = 0;
    fired = 0;
    ASSERT_NE(timer_start_oneshot(0.005, 0, [](int) { ++fired; }), nullptr);
    ticket_dispenser_init(10, 1, 1);
    while (timer_now() < 0.008)
        if (!run_next_slice()) break;
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(ticket_dispenser_read(0), 0u); // no pulse of the old run toggles the new status
}

} // namespace
