// Graphics elements: the layout of a board's tiles and sprites in its ROMs, and the decoded element sets that
// every drawing call reads.
#pragma once

#include "base/types.h"

// Where every bit of one element lies in ROM. Offsets are in bits, the most significant bit of a byte first.
struct TileLayout {
    u16 width;
    u16 height;
    u32 total; // number of elements, or a region fraction
    u16 planes;
    u32 planeoffset[8];
    u32 xoffset[64];
    u32 yoffset[64];
    u16 increment; // bits from one element to the next
};

// Plane offset 0 of a layout whose data already is in element form.
constexpr u32 RAW_LAYOUT_MARKER = 0x12345678;

constexpr u8 ELEMENT_PACKED_NIBBLES = 1;
constexpr u8 ELEMENT_AXES_EXCHANGED = 2;
constexpr u8 ELEMENT_DATA_BORROWED = 4;

// One decoded element set.
struct TileGraphics {
    int width;
    int height;
    u32 total_elements;
    u32 color_granularity; // pens per colour code
    u32* colortable;       // never owned
    u32 total_colors;
    u32* pen_usage;
    u8* gfxdata;
    int line_modulo;
    int tile_modulo;
    u8 flags;
};
