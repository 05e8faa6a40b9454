// The math box's functions. Registers and the result wrap at 16 bits; products are 32-bit signed.
#include "devices/math_box.h"

#include "base/log.h"

namespace {
// Cuts a wider value to 16 bits and reads it as signed, so 0x8000 becomes -0x8000. The
// computations below pass their sums through it, and several of them test the sign after the wrap
// to find a carry. A write enters at go, which loads a register or starts a computation; step1,
// step2 and the division can run as one chain. They all share the registers, so each leaves its
// working values behind for the next.
s16 w(s32 v) { return static_cast<s16>(static_cast<u16>(v)); }
// The box negates in 16 bits too, so the absolute value of -0x8000 stays -0x8000.
s16 abs16(s16 v) { return v < 0 ? w(-v) : v; }
} // namespace

MathBox& math_box() {
    static MathBox box;
    return box;
}

// Puts the high word of r0*r4 - r1*r5 in r7. If r15 is not negative, it adds the offset r2 and
// goes on to step2.
void MathBox::step1() {
    const s32 p = s32{r_[0]} * r_[4];
    const s32 q = s32{w(-r_[1])} * r_[5];
    r_[7] = w((q >> 16) + (p >> 16));
    r_[14] = w((p >> 1) & 0x7fff);
    r_[12] = w((q >> 1) & 0x7fff);
    // The low words were halved to 15 bits, so a carry out of their sum shows as a negative value.
    // With p and q both 0x8000, the halves add up to 0x8000 and r7 becomes 1.
    if (w(r_[14] + r_[12]) < 0) r_[7] = w(r_[7] + 1);
    result_ = static_cast<u16>(r_[7]);
    if (r_[15] < 0) return;
    r_[7] = w(r_[7] + r_[2]);
    step2();
}

// Does the same for r1*r4 + r0*r5, with the high word in r8 and the low word in r9.
void MathBox::step2() {
    const s32 p = s32{r_[1]} * r_[4];
    const s32 q = s32{r_[0]} * r_[5];
    r_[8] = w((p >> 16) + (q >> 16));
    r_[12] = w((q >> 1) & 0x7fff);
    const s16 u = w(((p >> 1) & 0x7fff) + r_[12]);
    if (u < 0) r_[8] = w(r_[8] + 1);
    r_[9] = w(u * 2);
    result_ = static_cast<u16>(r_[8]);
    if (r_[15] < 0) return;
    r_[8] = w(r_[8] + r_[3]);
    // Before the division the low word keeps only its high byte: u = 0x1234 gives 0x2400 instead
    // of 0x2468.
    r_[9] = w((u >> 7) << 8);
    step3();
}

// Divides high:low by r7 with shifts and subtractions, one quotient bit a pass. The signs are
// taken off first, and r14 keeps the sign of the quotient.
void MathBox::divide(s16 low, s16 high) {
    r_[12] = low;
    s16 l = low;
    r_[14] = w(r_[7] ^ high);
    r_[13] = high;
    if (high < 0) {
        l = w(-r_[12]);
        r_[13] = w(l - 1) < -1 ? w(-high) : w(-high - 1);
    }
    r_[12] = abs16(r_[7]);
    // The loop runs r6 + 1 times for r6 from 0 up. High 1, low 0, r7 2 and r6 1 give the bits 0
    // and 1, so the result is 1.
    r_[15] = r_[6];
    do {
        r_[13] = w(r_[13] - r_[12]);
        // l holds the rest of the low word above the quotient bits found so far. Its top bit moves
        // into the remainder as a quotient bit enters below.
        const int carry = (static_cast<u16>(l) >> 15) & 1;
        l = w(l * 2);
        if (r_[13] < 0)
            r_[13] = w(r_[13] + r_[12]);
        else
            l = w(l + 1);
        r_[13] = w(r_[13] * 2 + carry);
        r_[15] = w(r_[15] - 1);
    } while (r_[15] >= 0);
    result_ = static_cast<u16>(r_[14] < 0 ? w(-l) : l);
}

// Halves the segment between (r7, r8) and (r4, r5) r6 + 1 times. A midpoint that passes the test
// replaces the first end, any other the second. The count ends at -1, so it must be loaded again
// before the next search.
void MathBox::search() {
    while (r_[6] >= 0) {
        r_[14] = static_cast<s16>(w(r_[7] + r_[4]) >> 1);
        r_[15] = static_cast<s16>(w(r_[8] + r_[5]) >> 1);
        if (r_[11] < r_[14] && r_[15] < r_[14] && w(r_[14] + r_[15]) >= 0) {
            r_[7] = r_[14];
            r_[8] = r_[15];
        } else {
            r_[4] = r_[14];
            r_[5] = r_[15];
        }
        r_[6] = w(r_[6] - 1);
    }
    result_ = static_cast<u16>(r_[8]);
}

void MathBox::distance() {
    if (r_[3] < r_[2]) {
        r_[13] = r_[2];
        r_[12] = r_[3];
    } else {
        r_[12] = r_[2];
        r_[13] = r_[3];
    }
    // Approximates the length as the larger value plus 3/8 of the smaller: 300 and 400 give 37 +
    // 75 + 400 = 512, where the exact length is 500.
    const s16 d = w((r_[12] >> 3) + (r_[12] >> 2) + r_[13]);
    result_ = static_cast<u16>(d);
    r_[12] = w(r_[12] >> 3);
    r_[13] = d;
}

void MathBox::go(int offset, u8 data) {
    // Offsets that load a register half, which the result then shows: the register and which half.
    static constexpr struct {
        s8 reg;
        bool high;
    } loads[0x20] = {{0, false},  {0, true},   {1, false},  {1, true},   {2, false},  {2, true},
                     {3, false},  {3, true},   {4, false},  {4, true},   {5, false},  {-1, false},
                     {-1, false}, {10, false}, {10, true},  {11, false}, {11, true},  {-1, false},
                     {-1, false}, {-1, false}, {-1, false}, {7, false},  {7, true},   {-1, false},
                     {-1, false}, {-1, false}, {8, false},  {8, true},   {-1, false}, {-1, false},
                     {-1, false}, {-1, false}};
    offset &= 0x1f;
    if (loads[offset].reg >= 0) {
        s16& r = r_[loads[offset].reg];
        loads[offset].high ? set_high(r, data) : set_low(r, data);
        result_ = static_cast<u16>(r);
        return;
    }
    switch (offset) {
    case 0x0b:
        // The byte completes r5 and starts the run, so the other operands must be loaded before
        // it.
        set_high(r_[5], data);
        // A negative r15 ends step1, and a later step2, before the offset is added; here the
        // offset is subtracted before the rotation instead.
        r_[15] = -1;
        r_[4] = w(r_[4] - r_[2]);
        r_[5] = w(r_[5] - r_[3]);
        step1();
        break;
    case 0x0c:
        r_[6] = data;
        result_ = data;
        break;
    case 0x11:
        set_high(r_[5], data);
        // Zero lets the run go through step2 and the division, whose quotient is the final result.
        r_[15] = 0;
        step1();
        break;
    case 0x12: step2(); break;
    case 0x13: step3(); break;
    case 0x14: divide(r_[10], r_[11]); break;
    case 0x17: result_ = static_cast<u16>(r_[7]); break;
    case 0x18: result_ = static_cast<u16>(r_[9]); break;
    case 0x19: result_ = static_cast<u16>(r_[8]); break;
    case 0x1c:
        set_high(r_[5], data);
        search();
        break;
    case 0x1d:
        set_high(r_[3], data);
        // distance expects values that are not negative, so the differences lose their sign first.
        r_[2] = abs16(w(r_[2] - r_[0]));
        r_[3] = abs16(w(r_[3] - r_[1]));
        distance();
        break;
    case 0x1e: distance(); break;
    case 0x1f: LOG("math box function 0x1f\n"); break;
    default: break;
    }
}

void math_box_go(u32 offset, u32 data) { math_box().go(static_cast<int>(offset), static_cast<u8>(data)); }
// A computation ends within the write that starts it; the status is a constant 0.
u32 math_box_status(u32) { return 0; }
u32 math_box_result_lo(u32) { return math_box().result() & 0xff; }
u32 math_box_result_hi(u32) { return math_box().result() >> 8; }
