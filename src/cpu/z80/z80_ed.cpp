// The ED page: port I/O on (C), 16-bit ADC and SBC, loads of pairs from memory, NEG, the interrupt returns
// and modes, I and R, RRD and RLD, and the block transfers, compares and I/O with their repeats.
#include "cpu/z80/z80_alu.h"

namespace {

using namespace z80f;

void retn() {
    Z80Context& c = z80.ctx;
    jump(pop());
    if (c.IFF1 == 0 && c.IFF2 == 1) {
        c.IFF1 = 1;
        if (c.irq_state != 0 || c.request_irq >= 0) z80_take_interrupt();
    } else {
        c.IFF1 = c.IFF2;
    }
}

void reti() {
    Z80Context& c = z80.ctx;
    const int device = c.service_irq;
    jump(pop());
    if (device >= 0 && device < c.irq_max && c.daisy[device].reti)
        c.daisy[device].reti(c.daisy[device].param);
}

// A repeating block instruction runs again as the next instruction, so a slice or an interrupt can come
// between two steps.
template <unsigned Op>
void repeat() {
    set_word(z80.ctx.PC, word(z80.ctx.PC) - 2);
    charge_extra(Op);
}

template <unsigned Op>
void block() {
    constexpr bool decrementing = Op & 0x08, repeating = Op & 0x10;
    constexpr unsigned kind = Op & 3;
    constexpr int step = decrementing ? -1 : 1;
    Z80Context& c = z80.ctx;
    // Every form makes its accesses at the HL of the instruction's start and steps HL after them.
    const u16 hl = word(c.HL);
    if constexpr (kind == 0) { // LDI LDD LDIR LDDR
        const u8 v = read8(hl);
        write8(word(c.DE), v);
        set_word(c.HL, word(c.HL) + step);
        set_word(c.DE, word(c.DE) + step);
        set_word(c.BC, word(c.BC) - 1);
        const unsigned n = reg_a() + v;
        reg_f() = (reg_f() & (S | Z | C)) | ((n << 4) & Y) | (n & X) | (word(c.BC) ? P : 0);
        if (repeating && word(c.BC)) repeat<Op>();
    } else if constexpr (kind == 1) { // CPI CPD CPIR CPDR
        const u8 v = read8(hl), a = reg_a();
        unsigned r = (a - v) & 0xFF;
        set_word(c.HL, word(c.HL) + step);
        set_word(c.BC, word(c.BC) - 1);
        u8 f = (reg_f() & C) | (z80_flags_sz[r] & ~YX) | ((a ^ v ^ r) & H) | N;
        if (f & H) r = (r - 1) & 0xFF;
        f |= ((r << 4) & Y) | (r & X) | (word(c.BC) ? P : 0);
        reg_f() = f;
        if (repeating && word(c.BC) && !(f & Z)) repeat<Op>();
    } else { // INI IND INIR INDR, OUTI OUTD OTIR OTDR
        u8 v;
        u8& b = hi(c.BC);
        if constexpr (kind == 2) {
            v = read_byte<port8_a16>(word(c.BC));
            b--;
            write8(hl, v);
        } else {
            v = read8(hl);
            b--;
            write_byte<port8_a16>(word(c.BC), v);
        }
        set_word(c.HL, word(c.HL) + step);
        const u8 cl = lo(c.BC);
        const unsigned sum = static_cast<u8>(cl + step) + v;
        const auto& parity_of_c = decrementing ? z80_blockio_flags.decrement : z80_blockio_flags.increment;
        const unsigned parity = parity_of_c[cl & 3][v & 3] ^ z80_blockio_flags.b[static_cast<u8>(b + 1)] ^
                                ((cl >> 2) & 1) ^ ((v >> 2) & 1);
        reg_f() = z80_flags_sz[b] | ((v & 0x80) ? N : 0) | (sum > 255 ? H | C : 0) | (parity ? P : 0);
        if (repeating && b) repeat<Op>();
    }
}

void log_ed_illegal() {
    LOG("Z80 #%d ill. opcode $ed $%02x\n", activecpu(), peek_opcode(static_cast<u16>(word(z80.ctx.PC) - 1)));
}

template <unsigned Op>
void z80_ed() {
    constexpr unsigned y = (Op >> 3) & 7, z = Op & 7, p = y >> 1, q = y & 1;
    Z80Context& c = z80.ctx;
    if constexpr (Op >= 0x40 && Op < 0x80) {
        if constexpr (z == 0) {
            const u8 v = read_byte<port8_a16>(word(c.BC));
            if constexpr (y != 6) reg8<Idx::hl, y>() = v;
            reg_f() = (reg_f() & C) | z80_flags_szp[v];
        } else if constexpr (z == 1) {
            if constexpr (y == 6)
                write_byte<port8_a16>(word(c.BC), 0);
            else
                write_byte<port8_a16>(word(c.BC), reg8<Idx::hl, y>());
        } else if constexpr (z == 2) {
            u32& hl = c.HL;
            if constexpr (q == 0)
                set_word(hl, z80alu::sbc16(word(hl), word(pair_sp<Idx::hl, p>())));
            else
                set_word(hl, z80alu::adc16(word(hl), word(pair_sp<Idx::hl, p>())));
        } else if constexpr (z == 3) {
            const u16 address = fetch_arg16();
            if constexpr (q == 0)
                write16(address, word(pair_sp<Idx::hl, p>()));
            else
                set_word(pair_sp<Idx::hl, p>(), read16(address));
        } else if constexpr (z == 4) {
            const u8 a = reg_a();
            reg_a() = 0;
            z80alu::sub(a, 0);
        } else if constexpr (z == 5) {
            if constexpr (q == 0)
                retn();
            else
                reti();
        } else if constexpr (z == 6) {
            constexpr u8 modes[8] = {0, 0, 1, 2, 0, 0, 1, 2};
            c.IM = modes[y];
        } else {
            u8& a = reg_a();
            if constexpr (y == 0) {
                c.I = a;
            } else if constexpr (y == 1) {
                c.R = a;
                c.R2 = a & 0x80;
            } else if constexpr (y == 2 || y == 3) {
                a = y == 2 ? c.I : static_cast<u8>((c.R & 0x7F) | c.R2);
                reg_f() = (reg_f() & C) | z80_flags_sz[a] | static_cast<u8>(c.IFF2 << 2);
            } else if constexpr (y == 4 || y == 5) {
                const u16 hl = word(c.HL);
                const u8 n = read8(hl);
                if constexpr (y == 4) {
                    write8(hl, (n >> 4) | (a << 4));
                    a = (a & 0xF0) | (n & 0x0F);
                } else {
                    write8(hl, (n << 4) | (a & 0x0F));
                    a = (a & 0xF0) | (n >> 4);
                }
                reg_f() = (reg_f() & C) | z80_flags_szp[a];
            } else {
                log_ed_illegal();
            }
        }
    } else if constexpr ((Op & 0xE4) == 0xA0) {
        block<Op>();
    } else {
        log_ed_illegal();
    }
}

} // namespace

const Z80HandlerTable z80_handlers_ed = z80_page_table([]<std::size_t Op>() { return &z80_ed<Op>; });

void z80_prefix_ed() {
    z80.ctx.R++;
    const u8 op = fetch_opcode();
    charge(cycles_of(Z80_TABLE_ED, op));
    z80_handlers_ed[op]();
}
