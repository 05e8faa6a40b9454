// The 6821's two sides share one set of rules, so each is written once over a side index. Control bits:
// 0 C1 interrupt enable, 1 C1 rising edge, 2 output register selected, 3 C2 interrupt enable or level,
// 4 C2 rising edge or manual mode, 5 C2 is an output.
#include "devices/pia.h"

#include <array>

namespace {

// Turns register accesses and input levels into port values, C2 levels and interrupt calls.
// pia_read and pia_write pick a side and a register; the pia_set_input functions change a port's
// stored input or pass a C1 or C2 level to the edge checks. Edges, port reads and control writes
// change the interrupt flags or their enables, and each then has pia_update_interrupts work out
// the outputs again. The chips share this array because that step looks across all of them.
std::array<PiaChip, PIA_COUNT> chips;

PiaChip* chip_at(int chip) { return chip >= 0 && chip < PIA_COUNT ? &chips[chip] : nullptr; }

const PiaConfig& cfg(const PiaChip& p) {
    // A chip without a configuration gets a table of nulls, so callers need only test the single
    // callback.
    static const PiaConfig none{};
    return p.config ? *p.config : none;
}
u32 (*in_port(const PiaConfig& c, int s))(u32) { return s ? c.in_b : c.in_a; }
u32 (*in_c1(const PiaConfig& c, int s))(u32) { return s ? c.in_cb1 : c.in_ca1; }
u32 (*in_c2(const PiaConfig& c, int s))(u32) { return s ? c.in_cb2 : c.in_ca2; }
void (*out_port(const PiaConfig& c, int s))(u32, u32) { return s ? c.out_b : c.out_a; }
void (*out_c2(const PiaConfig& c, int s))(u32, u32) { return s ? c.out_cb2 : c.out_ca2; }
void (*irq_of(const PiaConfig& c, int s))(int) { return s ? c.irq_b : c.irq_a; }

bool c2_output(const PiaSide& s) { return s.ctl & 0x20; }
bool strobe_mode(const PiaSide& s) { return (s.ctl & 0x30) == 0x20; }

void pia_update_interrupts(PiaChip& p) {
    for (int s = 0; s < 2; s++) {
        PiaSide& side = p.side[s];
        const u8 state = ((side.irq1 && (side.ctl & 0x01)) || (side.irq2 && (side.ctl & 0x08))) ? 1 : 0;
        if (state == side.irq_state) continue;
        // Stored before the scan, so this side's new state counts in the or. If two chips share a
        // callback and one drops while the other is still active, the callback gets 1.
        side.irq_state = state;
        auto* callback = irq_of(cfg(p), s);
        if (!callback) continue;
        int any = 0;
        for (const PiaChip& other : chips) {
            if (!other.config) continue;
            if ((other.config->irq_a == callback && other.side[0].irq_state) ||
                (other.config->irq_b == callback && other.side[1].irq_state))
                any = 1;
        }
        callback(any);
    }
}

void set_c2_out(PiaChip& p, int s, u8 level) {
    PiaSide& side = p.side[s];
    // The board hears only of changes, so repeated strobes to a low C2 make one call.
    if (side.out_c2 == level) return;
    side.out_c2 = level;
    if (auto* out = out_c2(cfg(p), s)) out(0, level);
}

// Answers a port access in strobe mode by pulling C2 low. With control bit 3 set it goes high
// again at once, a pulse; with it clear, C2 stays low until set_c1 sees the active edge.
void c2_strobe(PiaChip& p, int s) {
    if (!strobe_mode(p.side[s])) return;
    set_c2_out(p, s, 0);
    if (p.side[s].ctl & 0x08) set_c2_out(p, s, 1);
}

void set_c1(PiaChip& p, int s, int level) {
    PiaSide& side = p.side[s];
    const u8 l = level != 0;
    if (l != side.in_c1) {
        // Bit 1 is the level the active edge arrives at: when set, 0 to 1 counts; when clear, 1 to
        // 0.
        if (l == ((side.ctl >> 1) & 1)) {
            // Set even when the interrupt is disabled, so the flag shows in the control register
            // and enabling it later raises the output.
            side.irq1 = 1;
            pia_update_interrupts(p);
            if ((side.ctl & 0x38) == 0x20) set_c2_out(p, s, 1);
        }
    }
    side.in_c1 = l;
}

void set_c2(PiaChip& p, int s, int level) {
    PiaSide& side = p.side[s];
    const u8 l = level != 0;
    if (!c2_output(side) && l != side.in_c2 && l == ((side.ctl >> 4) & 1)) {
        side.irq2 = 1;
        pia_update_interrupts(p);
    }
    // The level is kept even while C2 is an output, so a later switch to input compares with the
    // current one.
    side.in_c2 = l;
}

int read_port(PiaChip& p, int s) {
    PiaSide& side = p.side[s];
    // Reading the direction register leaves the interrupt flags and C2 alone.
    if (!(side.ctl & 0x04)) return side.ddr;
    if (auto* in = in_port(cfg(p), s)) side.in = static_cast<u8>(in(0));
    // Output bits read back the latch, input bits the pins: ddr 0xf0, out 0xa5 and in 0x3c give
    // 0xac. The value is fixed before the interrupt callback can run.
    const int value = (side.in & ~side.ddr) + (side.out & side.ddr);
    side.irq1 = side.irq2 = 0;
    pia_update_interrupts(p);
    // Side A strobes when its port is read, side B when its port is written.
    if (s == 0) c2_strobe(p, 0);
    return value & 0xff;
}

int read_control(PiaChip& p, int s) {
    // Inputs with a callback are polled first, so an edge since the last poll already shows in the
    // flags returned.
    if (auto* c1 = in_c1(cfg(p), s)) set_c1(p, s, static_cast<int>(c1(0)));
    if (auto* c2 = in_c2(cfg(p), s)) set_c2(p, s, static_cast<int>(c2(0)));
    const PiaSide& side = p.side[s];
    int value = side.ctl | (side.irq1 ? 0x80 : 0);
    if (!c2_output(side) && side.irq2) value |= 0x40;
    return value;
}

void write_port(PiaChip& p, int s, u8 data) {
    PiaSide& side = p.side[s];
    auto* out = out_port(cfg(p), s);
    if (side.ctl & 0x04) {
        side.out = data;
        // Only output bits reach the board, and with none set there is no call.
        if (side.ddr && out) out(0, data & side.ddr);
        if (s == 1) c2_strobe(p, 1);
    } else if (data != side.ddr) {
        side.ddr = data;
        // New output pins take the value already latched: with out 0x3c, a direction of 0x0f sends
        // 0x0c.
        if (data && out) out(0, data & side.out);
    }
}

void write_control(PiaChip& p, int s, u8 data) {
    // Bit 3 is the level C2 takes as it becomes an output: in manual mode the level asked for, in
    // strobe mode the idle level of the pulse form.
    if (data & 0x20) set_c2_out(p, s, (data >> 3) & 1);
    // Bits 6 and 7 are the interrupt flags when read, so a write cannot set them.
    p.side[s].ctl = data & 0x3f;
    pia_update_interrupts(p);
}

int register_of(const PiaChip& p, int offset) {
    // Swaps the middle two: offset 1 reaches port B and offset 2 control register A.
    static constexpr int alternate[4] = {0, 2, 1, 3};
    const int reg = offset & 3;
    return (p.addressing & 1) ? alternate[reg] : reg;
}

} // namespace

const PiaChip* pia_chip(int chip) { return chip_at(chip); }

void pia_unconfig() {
    for (PiaChip& p : chips) p = PiaChip{};
}

void pia_config(int chip, int addressing, const PiaConfig* config) {
    PiaChip* p = chip_at(chip);
    if (!p) return;
    // The pointer is kept, not the contents, so the configuration must outlive its use here.
    p->config = config;
    p->addressing = static_cast<u8>(addressing);
}

// Clears both sides but keeps each chip's configuration and addressing. No callback is called.
void pia_reset() {
    for (PiaChip& p : chips) {
        p.side[0] = PiaSide{};
        p.side[1] = PiaSide{};
    }
}

int pia_read(int chip, int offset) {
    PiaChip* p = chip_at(chip);
    if (!p) return 0;
    switch (register_of(*p, offset)) {
    case 0: return read_port(*p, 0);
    case 1: return read_control(*p, 0);
    case 2: return read_port(*p, 1);
    default: return read_control(*p, 1);
    }
}

void pia_write(int chip, int offset, int data) {
    PiaChip* p = chip_at(chip);
    if (!p) return;
    const u8 d = static_cast<u8>(data);
    switch (register_of(*p, offset)) {
    case 0: write_port(*p, 0, d); break;
    case 1: write_control(*p, 0, d); break;
    case 2: write_port(*p, 1, d); break;
    default: write_control(*p, 1, d); break;
    }
}

void pia_set_input_a(int chip, int data) {
    // The value lasts only until the next port read if the configuration has an input callback for
    // this side.
    if (PiaChip* p = chip_at(chip)) p->side[0].in = static_cast<u8>(data);
}
void pia_set_input_b(int chip, int data) {
    if (PiaChip* p = chip_at(chip)) p->side[1].in = static_cast<u8>(data);
}
// Any level other than 0 is high. Passing the same level again is no edge and sets no flag.
void pia_set_input_ca1(int chip, int level) {
    if (PiaChip* p = chip_at(chip)) set_c1(*p, 0, level);
}
void pia_set_input_cb1(int chip, int level) {
    if (PiaChip* p = chip_at(chip)) set_c1(*p, 1, level);
}
void pia_set_input_ca2(int chip, int level) {
    if (PiaChip* p = chip_at(chip)) set_c2(*p, 0, level);
}
void pia_set_input_cb2(int chip, int level) {
    if (PiaChip* p = chip_at(chip)) set_c2(*p, 1, level);
}
