// The generic video helpers: dirty flags of video and colour RAM, the post-load marking, the start's
// refusal without a video RAM size, and buffered sprite copies cut to their buffers.
#include "devices/generic_video.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/heap.h"
#include "core/common.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/state.h"

namespace {

class GenericVideoTest : public ::testing::Test {
  protected:
    MachineSpec spec{};
    u8 video[64] = {};
    u8 colour[64] = {};
    void SetUp() override {
        state_registry_clear();
        spec.screen_width = 32;
        spec.screen_height = 16;
        Machine->machine_spec = &spec;
        GenericVideo& v = generic_video();
        v = GenericVideo{};
        v.videoram = video;
        v.colorram = colour;
        v.videoram_size = sizeof video;
    }
    void TearDown() override {
        generic_video_stop();
        generic_video() = GenericVideo{};
        Machine->machine_spec = nullptr;
        state_registry_clear();
    }
    static HeapArray<u8>& dirty() { return generic_video().videoram_dirty; }
};

TEST_F(GenericVideoTest, WritesMarkOnlyChangedBytes) {
    ASSERT_EQ(generic_vh_start(), 0);
    ASSERT_TRUE(generic_video().generic_bitmap);
    EXPECT_TRUE(std::all_of(dirty().begin(), dirty().end(), [](u8 d) { return d == 1; }));
    std::fill(dirty().begin(), dirty().end(), 0);
    videoram_write(3, 0); // the value it holds: no mark
    videoram_write(4, 9);
    colorram_write(5, 7);
    colorram_write(6, 0);
    EXPECT_EQ(dirty()[3], 0);
    EXPECT_EQ(dirty()[4], 1);
    EXPECT_EQ(dirty()[5], 1);
    EXPECT_EQ(dirty()[6], 0);
    EXPECT_EQ(videoram_read(4), 9u);
    generic_video_mark_dirty();
    EXPECT_EQ(dirty()[3], 1);
}

TEST_F(GenericVideoTest, ALoadedStateMarksEveryByte) {
    ASSERT_EQ(generic_vh_start(), 0);
    state_register("board", 0, "video", video, sizeof video);
    ASSERT_TRUE(state_save_save_begin());
    state_save_copy_tag();
    FakeFileHandle* file = osd_fopen("board", "state", OSDF_STATE, 1);
    ASSERT_TRUE(state_file_write_out(file));
    osd_file_close(file);
    state_load_release();
    std::fill(dirty().begin(), dirty().end(), 0);
    file = osd_fopen("board", "state", OSDF_STATE, 0);
    ASSERT_EQ(state_file_open_check(file), 0);
    osd_file_close(file);
    state_load_copy_tag();
    state_load_release();
    EXPECT_TRUE(std::all_of(dirty().begin(), dirty().end(), [](u8 d) { return d == 1; }));
}

TEST_F(GenericVideoTest, StartNeedsAVideoRamSize) {
    generic_video().videoram_size = 0;
    EXPECT_EQ(generic_vh_start(), 1);
    EXPECT_TRUE(dirty().empty());
}

void* refuse_all(void*, size_t) { return nullptr; }

// Dirty flags that cannot be had fail the start, with nothing allocated; so does a size below 0.
TEST_F(GenericVideoTest, StartFailsWhenTheDirtyFlagsCannotBeHad) {
    heap_set_allocator(refuse_all);
    const int refused = generic_vh_start();
    heap_set_allocator(nullptr);
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(dirty().empty());
    EXPECT_FALSE(generic_video().generic_bitmap);
    generic_video().videoram_size = -1;
    EXPECT_EQ(generic_vh_start(), 1);
    EXPECT_TRUE(dirty().empty());
    EXPECT_FALSE(generic_video().generic_bitmap);
}

// A work bitmap that cannot be had fails the start and gives the dirty flags back.
TEST_F(GenericVideoTest, StartFailsWhenTheBitmapCannotBeHad) {
    spec.screen_width = 1 << 20; // wider than any bitmap is made
    EXPECT_EQ(generic_vh_start(), 1);
    EXPECT_TRUE(dirty().empty());
    EXPECT_FALSE(generic_video().generic_bitmap);
}

TEST_F(GenericVideoTest, SpriteCopiesAreCutToTheirBuffers) {
    u8 sprites[16], buffer[8] = {}, second[16] = {};
    for (int i = 0; i < 16; i++) sprites[i] = static_cast<u8>(i + 1);
    common_state().spriteram_size = 16;
    GenericVideo& v = generic_video();
    v.spriteram = sprites;
    v.buffered_spriteram = {buffer, sizeof buffer};
    spriteram_buffer_copy(0, 0);
    EXPECT_EQ(buffer[7], 8);
    spriteram_2_buffer_copy(0, 0); // no second sprite RAM or buffer: nothing
    v.buffered_spriteram_2 = {second, sizeof second};
    spriteram_2_buffer_from(sprites, 4);
    EXPECT_EQ(second[3], 4);
    EXPECT_EQ(second[4], 0);
    u16 words[2] = {0x1234, 0};
    v.spriteram16 = words;
    spriteram16_write(0, 0xabcd, 0xff00); // the high byte is kept
    EXPECT_EQ(words[0], 0x12cd);
    common_state().spriteram_size = 0;
}

} // namespace
