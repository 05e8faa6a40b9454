// Shared video memory of simple raster boards: a byte video RAM with a dirty flag per byte, a colour RAM
// that marks the same flags, sprite RAMs of 8, 16 and 32 bits with buffered copies taken on command, and a
// work bitmap of the screen's size. The blocks belong to the board's memory map; the sprite RAM sizes are
// the machine's (common_state).
#pragma once

#include "base/heap.h"
#include "base/types.h"
#include "core/bitmap.h"

// A buffered copy and the bytes it holds.
struct SpriteBuffer {
    u8* data = nullptr;
    int size = 0;
};

struct GenericVideo {
    u8* videoram = nullptr;
    int videoram_size = 0;
    u8* colorram = nullptr;
    HeapArray<u8> videoram_dirty;
    BitmapPtr generic_bitmap;
    u8* spriteram = nullptr;
    u16* spriteram16 = nullptr;
    u32* spriteram32 = nullptr;
    u8* spriteram_2 = nullptr;
    u16* spriteram16_2 = nullptr;
    u32* spriteram32_2 = nullptr;
    // The video start's buffers, the ones the saved state holds; the 16- and 32-bit views are the same
    // blocks.
    SpriteBuffer buffered_spriteram, buffered_spriteram16, buffered_spriteram32;
    SpriteBuffer buffered_spriteram_2, buffered_spriteram16_2, buffered_spriteram32_2;
};

GenericVideo& generic_video();

// Points the buffered copies and their 16- and 32-bit views at the video start's blocks (null: none).
void generic_video_set_sprite_buffers(SpriteBuffer first, SpriteBuffer second);

int generic_vh_start();
void generic_video_stop();
int generic_bitmap_start();
void generic_bitmap_stop();
void generic_bitmap_update(PixelBitmap* bitmap, int full_refresh);
void generic_video_mark_dirty();

u32 videoram_read(u32 offset);
void videoram_write(u32 offset, u32 data);
u32 colorram_read(u32 offset);
void colorram_write(u32 offset, u32 data);
u32 spriteram_read(u32 offset);
void spriteram_write(u32 offset, u32 data);
u32 spriteram_2_read(u32 offset);
void spriteram_2_write(u32 offset, u32 data);
u32 spriteram16_read(u32 offset);
void spriteram16_write(u32 offset, u32 data, u32 mem_mask);

void spriteram_buffer_copy(u32 offset, u32 data);
void spriteram16_buffer_copy(u32 offset, u32 data, u32 mem_mask);
void spriteram32_buffer_copy(u32 offset, u32 data, u32 mem_mask);
void spriteram_2_buffer_copy(u32 offset, u32 data);
void spriteram16_2_buffer_copy(u32 offset, u32 data, u32 mem_mask);
void spriteram32_2_buffer_copy(u32 offset, u32 data, u32 mem_mask);
void spriteram_buffer_from(const u8* block, int length);
void spriteram_2_buffer_from(const u8* block, int length);
