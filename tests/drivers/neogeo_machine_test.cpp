// The whole board on the real CPUs, sound chip and scheduler: the command path to the Z80, the raster
// interrupt, and a saved state that resumes exactly.
#include <vector>

#include "core/osd.h"
#include "drivers/neogeo_board.h"

using namespace neo_test;

using NeoMachine = NeoBoardTest;

TEST_F(NeoMachine, ByteWrittenTo320000ReachesTheZ80ByNmiAndItsReplyComesBack) {
    build_cartridge();
    start();
    ASSERT_TRUE(run_frames(1));
    // The first command is 0x12 (later ones are VBLANK counts, which never reach 0x12 in one frame).
    EXPECT_EQ(main_word(REPLY_KEPT) >> 8, 0x12); // the reply came back with bit 7 clear: the Z80 took it
    EXPECT_GE(z80_byte(0xf801), 1);
    ASSERT_TRUE(run_frames(3));
    // Each VBLANK sends the frame count; the Z80 has taken every command, the first included.
    const int frames = main_word(FRAMES);
    EXPECT_GE(frames, 3);
    EXPECT_EQ(z80_byte(0xf800), frames & 0xff);
    EXPECT_EQ(z80_byte(0xf801), frames + 1);
    EXPECT_EQ(neo_board().neo_sound_pending, 0);
}

TEST_F(NeoMachine, RasterInterruptAtLine100ReadsLine78) {
    build_cartridge();
    start();
    ASSERT_TRUE(run_frames(3));
    const u16 control = main_word(CONTROL_KEPT);
    EXPECT_EQ((control >> 7) & 0xff, 78);
    EXPECT_TRUE(control & 0x8000); // the raster interrupt was raised on this line
    EXPECT_GE(main_word(FRAMES), 2);
}

TEST_F(NeoMachine, StopEndsOnlyWithATakenInterrupt) {
    build_cartridge();
    start();
    ASSERT_TRUE(run_frames(6));
    // The line function runs 262 times a frame and withdraws the idle line each time; only the two
    // interrupts of a frame (VBLANK and line 100) may wake the program.
    const int frames = main_word(FRAMES), rasters = main_word(RASTERS);
    EXPECT_GE(frames, 5);
    EXPECT_GE(rasters, 4);
    const int wakes = main_word(WAKE_COUNT + 2);
    EXPECT_EQ(main_word(WAKE_COUNT), 0);
    EXPECT_GE(wakes, frames + rasters - 1);
    EXPECT_LE(wakes, frames + rasters);
}

TEST_F(NeoMachine, PlainDescriptionNeverRaisesTheRasterInterrupt) {
    spec.cpu[0].frame_interrupt = neo_frame_irq;
    build_cartridge();
    start();
    ASSERT_TRUE(run_frames(4));
    EXPECT_EQ(neo_board().neo_irq2_control & 0x10, 0x10);
    EXPECT_GE(main_word(FRAMES), 3);
    EXPECT_EQ(main_word(RASTERS), 0);
}

TEST_F(NeoMachine, WithSoundOffTheReplyByteReads01) {
    build_cartridge();
    start(0);
    ASSERT_TRUE(run_frames(2));
    EXPECT_EQ(main_word(REPLY_KEPT) >> 8, 0x01);
    EXPECT_EQ(z80_byte(0xf801), 0); // the sound CPU never ran
}

namespace {

// What the program leaves behind each frame: its variables in work RAM, the Z80's mailbox bytes, the board's
// registers. The stack's residue is left out: the load point lies within a few cycles of the save point, not
// on it, so one interrupted address may differ once.
u32 frame_print() {
    const NeoBoard& b = neo_board();
    u32 h = 2166136261u;
    auto mix = [&](u32 v) { h = (h ^ v) * 16777619u; };
    for (int i = 0; i < 0x80; ++i) mix(b.neo_ram[i]);
    mix(u32(cpunum_read_byte(1, 0xf800)));
    mix(u32(cpunum_read_byte(1, 0xf801)));
    mix(u32(b.irq2start));
    mix(b.neo_anim_frame);
    mix(u32(b.neo_sound_reply));
    mix(u32(b.rtc.frame_count));
    return h;
}

} // namespace

TEST_F(NeoMachine, StateSavedMidRunAndLoadedGivesTheSameFollowingFrames) {
    build_cartridge();
    start();
    // The scheduler keeps no frame position in the state, so save and load happen at one point of a frame,
    // the same number of slices after its start.
    auto into_a_frame = [&] {
        ASSERT_TRUE(run_frames(1));
        for (int i = 0; i < 40; ++i) ASSERT_TRUE(run_next_slice());
    };
    ASSERT_TRUE(run_frames(4));
    into_a_frame();
    request_state_io(STATE_OP_SAVE, 'a');
    while (state_io_pending()) ASSERT_TRUE(run_next_slice());
    ASSERT_NE(fake_host::find_file(OSDF_STATE, "neotest", "a"), nullptr);

    std::vector<u32> unbroken;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(run_frames(1));
        unbroken.push_back(frame_print());
    }
    into_a_frame();
    // Disturb everything the state must bring back.
    NeoBoard& b = neo_board();
    b.neo_ram.fill(0x5555);
    b.irq2pos = 0;
    b.neo_irq2_control = 0;
    b.neo_bank_offset[1] = 0x7777; // off the window's grain: the load must not keep it
    b.rtc.frame_count = 17;
    request_state_io(STATE_OP_LOAD, 'a');
    while (state_io_pending()) ASSERT_TRUE(run_next_slice());
    std::vector<u32> resumed;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(run_frames(1));
        resumed.push_back(frame_print());
    }
    EXPECT_EQ(resumed, unbroken);
    EXPECT_EQ(b.neo_bank_offset[1], 0x8000u);
}
