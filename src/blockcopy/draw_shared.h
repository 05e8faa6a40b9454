// The few values that the drawing code shares with the copy loops: the priority code ORed into priority
// bytes, the shadow table of palettised screens, the per-pen actions, and the two weight rows of the blends.
#pragma once

#include <array>
#include <span>

#include "base/types.h"

constexpr u32 PRIORITY_CODE_DEFAULT = 0x1f;
constexpr u8 PRIORITY_SHADOWED = 0x80; // a pixel whose drawn colour takes its shadow

enum PenAction : u8 {
    PENACTION_SKIP = 0,
    PENACTION_DRAW = 1,
    PENACTION_SHADOW = 2,
};

// 257 rows of 256 weights: entry c of row r is (r * c) >> 8, so row 256 keeps a channel and row 0 clears it.
using AlphaTable = std::array<std::array<u8, 256>, 257>;

struct DrawShared {
    // ORed into every priority byte that a priority draw passes; only a pen-action shadow changes it, for the
    // length of one pixel.
    u32 priority_code = PRIORITY_CODE_DEFAULT;
    // Set, a pen-action shadow leaves the priority byte unmarked, so a later draw over it is not shadowed.
    bool shadow_mark_disabled = false;
    std::array<u8, 256> penaction_table{};
    // Entry v is the colour that shows v shadowed; empty on direct-colour screens.
    std::span<const u16> shadow_table;
    const u8* alpha_src_row = nullptr;
    const u8* alpha_dst_row = nullptr;

    // A value with no shadow entry (no table, or past its end) is its own shadow.
    u32 shadow(u32 value) const { return value < shadow_table.size() ? shadow_table[value] : value; }
};

inline DrawShared draw_shared;
