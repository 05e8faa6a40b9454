// Graphics elements: the tiles and sprites of a board turned from their ROM bit arrangement into uniform
// pixel blocks, one pen per pixel (or two per byte for raw 4-plane data), each with a word of the pens it
// uses. Elements are stored already turned for the screen when the orientation exchanges x and y.
#pragma once

#include <memory>

#include "base/types.h"
#include "video/heap_block.h"

// Entry 0 of planeoffset holding this marks ROM data that already is in element form.
constexpr u32 RAW_LAYOUT_MARKER = 0x12345678;
constexpr int MAX_ELEMENT_SIDE = 64;
constexpr int MAX_ELEMENT_PLANES = 8;

// Where every bit of one element lies, in bits from the element's start, most significant bit of a byte
// first.
struct TileLayout {
    u16 width;
    u16 height;
    u32 total;
    u16 planes;
    u32 planeoffset[MAX_ELEMENT_PLANES];
    u32 xoffset[MAX_ELEMENT_SIDE];
    u32 yoffset[MAX_ELEMENT_SIDE];
    u16 increment;
};

constexpr u8 ELEMENT_PACKED_NIBBLES = 1; // two pixels per byte, the even column in the low nibble
constexpr u8 ELEMENT_AXES_EXCHANGED = 2; // stored rows are the drawn element's columns
constexpr u8 ELEMENT_DATA_BORROWED = 4;  // gfxdata lies in a memory region and is not owned

struct TileGraphics {
    int width = 0; // as drawn
    int height = 0;
    u32 total_elements = 0;
    u32 color_granularity = 0;
    u32* colortable = nullptr; // set by the builder's caller; never owned
    u32 total_colors = 0;
    u32* pen_usage = nullptr; // bit p: pen p occurs in the element; absent above 32 pens
    u8* gfxdata = nullptr;
    int line_modulo = 0;
    int tile_modulo = 0;
    u8 flags = 0;

    // What the set owns behind pen_usage and gfxdata.
    HeapBlock<u32> pen_usage_words;
    HeapBlock<u8> pixels;
};

// Null, with a log line, for a missing source, a layout that does not fit the offset tables, reaches past
// source_size bytes or has a zero increment, or when memory runs out.
TileGraphics* build_tile_graphics(const u8* source, size_t source_size, const TileLayout* layout);
void decode_tile(TileGraphics* graphics, u32 code, const u8* source, const TileLayout* layout);
void compute_pen_usage(TileGraphics* graphics, u32 code);
void free_tile_graphics(TileGraphics* graphics);
