// The generic video helpers. A write that changes a video or colour byte marks that byte's flag, so a board
// redraws only changed characters; a loaded save state marks every byte.
#include "devices/generic_video.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "core/common.h"
#include "core/machine.h"
#include "core/state.h"
#include "video/copybitmap.h"

// Hands out the one record that board code and these helpers share: the pointers to the RAM
// blocks, the flags, the bitmap and the sprite buffers. The board sets the pointers and
// videoram_size first, then generic_vh_start makes the flags and the bitmap. From then on writes
// go through the handlers here, which store the byte and set its flag. The sprite handlers set no
// flags; their blocks are copied to the buffers when a copy handler is called.
GenericVideo& generic_video() {
    static GenericVideo video;
    return video;
}

void generic_video_set_sprite_buffers(SpriteBuffer first, SpriteBuffer second) {
    GenericVideo& v = generic_video();
    // All three views get the same block and size, so a board may use the copy handler of any
    // width.
    v.buffered_spriteram = v.buffered_spriteram16 = v.buffered_spriteram32 = first;
    v.buffered_spriteram_2 = v.buffered_spriteram16_2 = v.buffered_spriteram32_2 = second;
}

namespace {

GenericVideo& gv() { return generic_video(); }

void mark(u32 offset) {
    // Offsets without a flag are passed over: before the start, after the stop, or in a colour RAM
    // longer than the video RAM. The byte itself is still stored by the caller.
    if (offset < gv().videoram_dirty.size()) gv().videoram_dirty[offset] = 1;
}

// A copy without a source or a buffer does nothing; it is cut to the buffer's size.
void copy_into(SpriteBuffer& buffer, const void* source, int length) {
    if (!buffer.data || !source || length <= 0) return;
    std::memcpy(buffer.data, source, static_cast<size_t>(std::min(length, buffer.size)));
}

// Sizes count bytes for the 16- and 32-bit RAMs too, since copy_into hands them to memcpy
// unscaled.
int sprite_size() { return common_state().spriteram_size; }
int sprite_2_size() { return common_state().spriteram_2_size; }

BitmapPtr screen_sized_bitmap() {
    const MachineSpec* spec = Machine->machine_spec;
    // Without a machine there is no screen size; the start functions turn the null into their
    // failure code.
    if (!spec) return nullptr;
    return bitmap_alloc(spec->screen_width, spec->screen_height);
}

} // namespace

// Returns 0 on success and 1 on failure. The old flags and bitmap go first, so a failed start
// leaves neither behind.
int generic_vh_start() {
    GenericVideo& v = gv();
    v.videoram_dirty.clear();
    v.generic_bitmap.reset();
    if (v.videoram_size == 0) {
        LOG("Error: generic_vh_start() called but videoram_size not initialized\n");
        return 1;
    }
    // A size below 0 is as much memory as cannot be had.
    if (v.videoram_size < 0 || !v.videoram_dirty.assign(static_cast<size_t>(v.videoram_size), 1)) return 1;
    v.generic_bitmap = screen_sized_bitmap();
    if (!v.generic_bitmap) {
        v.videoram_dirty.clear();
        return 1;
    }
    // A loaded state replaces the RAM without passing through videoram_write, so no comparison
    // there could set the flags.
    state_register_postload(generic_video_mark_dirty);
    return 0;
}

void generic_video_stop() {
    gv().videoram_dirty.clear();
    bitmap_free(gv().generic_bitmap);
}

int generic_bitmap_start() {
    gv().generic_bitmap = screen_sized_bitmap();
    return gv().generic_bitmap ? 0 : 1;
}

void generic_bitmap_stop() { bitmap_free(gv().generic_bitmap); }

void generic_bitmap_update(PixelBitmap* bitmap, int full_refresh) {
    // Without full_refresh nothing is copied, and the target keeps what it held.
    if (full_refresh && bitmap && gv().generic_bitmap)
        copybitmap(bitmap, gv().generic_bitmap.get(), 0, 0, 0, 0, &Machine->visible_rect, 0, 0);
}

void generic_video_mark_dirty() { std::fill(gv().videoram_dirty.begin(), gv().videoram_dirty.end(), 1); }

u32 videoram_read(u32 offset) { return gv().videoram ? gv().videoram[offset] : 0; }
void videoram_write(u32 offset, u32 data) {
    if (!gv().videoram) return;
    // Only the low byte counts: writing 0x1ff over 0xff changes nothing and sets no flag. The
    // offset must lie inside the block, as only the flag's index is checked.
    if (gv().videoram[offset] != static_cast<u8>(data)) {
        gv().videoram[offset] = static_cast<u8>(data);
        mark(offset);
    }
}
u32 colorram_read(u32 offset) { return gv().colorram ? gv().colorram[offset] : 0; }
void colorram_write(u32 offset, u32 data) {
    if (!gv().colorram) return;
    if (gv().colorram[offset] != static_cast<u8>(data)) {
        gv().colorram[offset] = static_cast<u8>(data);
        // Colour byte 5 sets flag 5, the one video byte 5 uses, so a change of either redraws that
        // character.
        mark(offset);
    }
}
u32 spriteram_read(u32 offset) { return gv().spriteram ? gv().spriteram[offset] : 0; }
void spriteram_write(u32 offset, u32 data) {
    if (gv().spriteram) gv().spriteram[offset] = static_cast<u8>(data);
}
u32 spriteram_2_read(u32 offset) { return gv().spriteram_2 ? gv().spriteram_2[offset] : 0; }
void spriteram_2_write(u32 offset, u32 data) {
    if (gv().spriteram_2) gv().spriteram_2[offset] = static_cast<u8>(data);
}
u32 spriteram16_read(u32 offset) { return gv().spriteram16 ? gv().spriteram16[offset] : 0; }
void spriteram16_write(u32 offset, u32 data, u32 mem_mask) {
    if (!gv().spriteram16) return;
    u16& w = gv().spriteram16[offset];
    // Set bits of mem_mask keep the old value. With 0x1234 stored, data 0xabcd and mask 0xff00,
    // the result is 0x12cd.
    w = static_cast<u16>((w & mem_mask) | (data & ~mem_mask));
}

// The written value is ignored; the write itself triggers the copy, which then stays unchanged
// until the next one.
void spriteram_buffer_copy(u32, u32) { copy_into(gv().buffered_spriteram, gv().spriteram, sprite_size()); }
void spriteram16_buffer_copy(u32, u32, u32) {
    copy_into(gv().buffered_spriteram16, gv().spriteram16, sprite_size());
}
void spriteram32_buffer_copy(u32, u32, u32) {
    copy_into(gv().buffered_spriteram32, gv().spriteram32, sprite_size());
}
void spriteram_2_buffer_copy(u32, u32) {
    copy_into(gv().buffered_spriteram_2, gv().spriteram_2, sprite_2_size());
}
void spriteram16_2_buffer_copy(u32, u32, u32) {
    copy_into(gv().buffered_spriteram16_2, gv().spriteram16_2, sprite_2_size());
}
void spriteram32_2_buffer_copy(u32, u32, u32) {
    copy_into(gv().buffered_spriteram32_2, gv().spriteram32_2, sprite_2_size());
}
// For sprite data held outside spriteram: the caller gives the block and its length in bytes, and
// the buffer's size still limits the copy.
void spriteram_buffer_from(const u8* block, int length) { copy_into(gv().buffered_spriteram, block, length); }
void spriteram_2_buffer_from(const u8* block, int length) {
    copy_into(gv().buffered_spriteram_2, block, length);
}
