// Decoding the board's graphics sets from its ROM regions at the video start.
#pragma once

#include "base/types.h"

struct TileLayout;

enum class DecodeResult { done, bad_description, out_of_memory };

// Replaces the region fractions of a layout (bit 31 set: numerator in bits 27-30, denominator in bits 23-26,
// an offset in bits 0-22) by bit counts for a region of `region_bits` bits. False when a fraction has a zero
// denominator, or a fractional element count meets a zero increment.
bool resolve_layout_fractions(TileLayout& layout, u64 region_bits);

// Builds graphics set i from entry i of the board's decode list, at most 32 of them.
DecodeResult decode_graphics_sets();
