// The Z80's constant tables: the stock cycle counts of the six opcode pages, the flag tables indexed by a
// result byte, and the DAA table.
#pragma once

#include <array>

#include "base/types.h"

namespace z80f {
constexpr u8 S = 0x80, Z = 0x40, Y = 0x20, H = 0x10, X = 0x08, P = 0x04, N = 0x02, C = 0x01;
constexpr u8 YX = Y | X;
} // namespace z80f

using Z80Table = std::array<u8, 256>;

// Unprefixed opcodes; the four prefixes cost nothing here, their pages charge the whole instruction.
inline constexpr Z80Table z80_cycles_main = {
    // x0 x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
    4, 10, 7,  6,  4,  4,  7,  4,  4,  11, 7,  6,  4,  4,  7, 4,  // 0x
    8, 10, 7,  6,  4,  4,  7,  4,  12, 11, 7,  6,  4,  4,  7, 4,  // 1x
    7, 10, 16, 6,  4,  4,  7,  4,  7,  11, 16, 6,  4,  4,  7, 4,  // 2x
    7, 10, 13, 6,  11, 11, 10, 4,  7,  11, 13, 6,  4,  4,  7, 4,  // 3x
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  // 4x
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  // 5x
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  // 6x
    7, 7,  7,  7,  7,  7,  4,  7,  4,  4,  4,  4,  4,  4,  7, 4,  // 7x
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  // 8x
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  // 9x
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  // Ax
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  // Bx
    5, 10, 10, 10, 10, 11, 7,  11, 5,  10, 10, 0,  10, 17, 7, 11, // Cx
    5, 10, 10, 11, 10, 11, 7,  11, 5,  4,  10, 11, 10, 0,  7, 11, // Dx
    5, 10, 10, 19, 10, 11, 7,  11, 5,  4,  10, 4,  10, 0,  7, 11, // Ex
    5, 10, 10, 4,  10, 11, 7,  11, 5,  6,  10, 4,  10, 0,  7, 11, // Fx
};

// The (HL) forms read and write memory; BIT only reads it.
inline constexpr Z80Table z80_cycles_cb = [] {
    Z80Table t{};
    for (unsigned op = 0; op < 256; op++) t[op] = (op & 7) != 6 ? 8 : (op >> 6) == 1 ? 12 : 15;
    return t;
}();

inline constexpr Z80Table z80_cycles_ed = [] {
    Z80Table t{};
    for (unsigned op = 0; op < 256; op++) {
        t[op] = 8;
        if (op >= 0x40 && op < 0x80) {
            constexpr u8 by_low_bits[8] = {12, 12, 15, 20, 8, 8, 8, 0};
            t[op] = by_low_bits[op & 7];
            if ((op & 7) == 7) t[op] = op < 0x60 ? 9 : op < 0x70 ? 18 : 8;
        }
        if ((op & 0xE4) == 0xA0) t[op] = 16; // A0-A3, A8-AB, B0-B3, B8-BB
    }
    return t;
}();

// The instructions that the DD and FD pages carry out themselves, with their whole cost; every other byte
// after the prefix runs as unprefixed for 4 cycles.
struct Z80IndexNative {
    u8 opcode;
    u8 cycles;
};
inline constexpr Z80IndexNative z80_index_natives[] = {
    {0x09, 15}, {0x19, 15}, {0x21, 14}, {0x22, 20}, {0x23, 10}, {0x24, 9},  {0x25, 9},  {0x26, 9},
    {0x29, 15}, {0x2A, 20}, {0x2B, 10}, {0x2C, 9},  {0x2D, 9},  {0x2E, 9},  {0x34, 23}, {0x35, 23},
    {0x36, 19}, {0x39, 15}, {0x44, 9},  {0x45, 9},  {0x46, 19}, {0x4C, 9},  {0x4D, 9},  {0x4E, 19},
    {0x54, 9},  {0x55, 9},  {0x56, 19}, {0x5C, 9},  {0x5D, 9},  {0x5E, 19}, {0x60, 9},  {0x61, 9},
    {0x62, 9},  {0x63, 9},  {0x64, 9},  {0x65, 9},  {0x66, 19}, {0x67, 9},  {0x68, 9},  {0x69, 9},
    {0x6A, 9},  {0x6B, 9},  {0x6C, 9},  {0x6D, 9},  {0x6E, 19}, {0x6F, 9},  {0x70, 19}, {0x71, 19},
    {0x72, 19}, {0x73, 19}, {0x74, 19}, {0x75, 19}, {0x77, 19}, {0x7C, 9},  {0x7D, 9},  {0x7E, 19},
    {0x84, 9},  {0x85, 9},  {0x86, 19}, {0x8C, 9},  {0x8D, 9},  {0x8E, 19}, {0x94, 9},  {0x95, 9},
    {0x96, 19}, {0x9C, 9},  {0x9D, 9},  {0x9E, 19}, {0xA4, 9},  {0xA5, 9},  {0xA6, 19}, {0xAC, 9},
    {0xAD, 9},  {0xAE, 19}, {0xB4, 9},  {0xB5, 9},  {0xB6, 19}, {0xBC, 9},  {0xBD, 9},  {0xBE, 19},
    {0xCB, 0},  {0xE1, 14}, {0xE3, 23}, {0xE5, 15}, {0xE9, 8},  {0xF9, 10},
};
static_assert(std::size(z80_index_natives) == 86);

constexpr bool z80_index_native(unsigned op) {
    for (const Z80IndexNative& n : z80_index_natives)
        if (n.opcode == op) return true;
    return false;
}

inline constexpr Z80Table z80_cycles_idx = [] {
    Z80Table t{};
    t.fill(4);
    for (const Z80IndexNative& n : z80_index_natives) t[n.opcode] = n.cycles;
    return t;
}();

inline constexpr Z80Table z80_cycles_idxcb = [] {
    Z80Table t{};
    for (unsigned op = 0; op < 256; op++) t[op] = (op >> 6) == 1 ? 20 : 23;
    return t;
}();

// Charged on top when a condition is met, and by interrupt entry through the RST entries.
inline constexpr Z80Table z80_cycles_extra = [] {
    Z80Table t{};
    for (unsigned op : {0x10, 0x20, 0x28, 0x30, 0x38}) t[op] = 5;
    for (unsigned op = 0xB0; op <= 0xBB; op++)
        if ((op & 4) == 0) t[op] = 5;
    for (unsigned op = 0xC0; op < 0x100; op += 8) {
        t[op] = 6;     // RET cc
        t[op + 4] = 7; // CALL cc
        t[op + 7] = 2; // RST
    }
    return t;
}();

constexpr bool z80_even_parity(unsigned v) { return (__builtin_popcount(v & 0xFF) & 1) == 0; }

inline constexpr Z80Table z80_flags_sz = [] {
    Z80Table t{};
    for (unsigned v = 0; v < 256; v++) t[v] = (v & z80f::S) | (v == 0 ? z80f::Z : 0) | (v & z80f::YX);
    return t;
}();

inline constexpr Z80Table z80_flags_bit = [] {
    Z80Table t{};
    for (unsigned v = 0; v < 256; v++) t[v] = z80_flags_sz[v] | (v == 0 ? z80f::P : 0);
    return t;
}();

inline constexpr Z80Table z80_flags_szp = [] {
    Z80Table t{};
    for (unsigned v = 0; v < 256; v++) t[v] = z80_flags_sz[v] | (z80_even_parity(v) ? z80f::P : 0);
    return t;
}();

// Indexed by the value after the step.
inline constexpr Z80Table z80_flags_inc = [] {
    Z80Table t{};
    for (unsigned v = 0; v < 256; v++)
        t[v] = z80_flags_sz[v] | (v == 0x80 ? z80f::P : 0) | ((v & 0x0F) == 0 ? z80f::H : 0);
    return t;
}();

inline constexpr Z80Table z80_flags_dec = [] {
    Z80Table t{};
    for (unsigned v = 0; v < 256; v++)
        t[v] = z80_flags_sz[v] | z80f::N | (v == 0x7F ? z80f::P : 0) | ((v & 0x0F) == 0x0F ? z80f::H : 0);
    return t;
}();

// The new AF for the index A | C << 8 | H << 9 | N << 10.
inline constexpr std::array<u16, 2048> z80_daa_table = [] {
    std::array<u16, 2048> t{};
    for (unsigned i = 0; i < 2048; i++) {
        const unsigned a = i & 0xFF, c = (i >> 8) & 1, h = (i >> 9) & 1, n = (i >> 10) & 1;
        const unsigned low = a & 0x0F;
        unsigned correction = (h || low > 9) ? 0x06 : 0;
        if (c || a > 0x99) correction |= 0x60;
        const unsigned result = (n ? a - correction : a + correction) & 0xFF;
        const unsigned new_c = (c || a > 0x99) ? 1 : 0;
        const unsigned new_h = n ? (h && low < 6) : (low > 9);
        const unsigned f = z80_flags_szp[result] | (new_h ? z80f::H : 0) | (n ? z80f::N : 0) | new_c;
        t[i] = static_cast<u16>(result << 8 | f);
    }
    return t;
}();

// P/V of the block I/O instructions is the parity of four bits: an entry of the increment or decrement
// table (rows C & 3, columns value & 3: the parity of the low three bits of their sum with the step), the
// entry of the B table, bit 2 of C and bit 2 of the value.
using Z80BlockIoSumTable = std::array<std::array<u8, 4>, 4>;
struct Z80BlockIoFlags {
    Z80BlockIoSumTable increment, decrement;
    Z80Table b;
};

constexpr Z80BlockIoSumTable z80_blockio_sum_parity(int step) {
    Z80BlockIoSumTable t{};
    for (int row = 0; row < 4; row++)
        for (int column = 0; column < 4; column++)
            t[row][column] = z80_even_parity((row + column + step) & 7);
    return t;
}

inline constexpr Z80BlockIoFlags z80_blockio_flags = {
    z80_blockio_sum_parity(1),
    z80_blockio_sum_parity(-1),
    [] {
        Z80Table t{};
        for (unsigned b = 0; b < 256; b++) t[b] = z80_even_parity((b - 1) & 0xFF) ? 0 : 1;
        return t;
    }(),
};
