// The high-score saver over passes of the small board: the areas are armed at reset, loaded once the game
// has set them up, saved at the end of the pass, and left alone after a cheat was on.
#include <cstdlib>

#include "cheat_board.h"
#include "core/services.h"
#include "failing_heap.h"
#include "fake_host/fake_host.h"

namespace cheat_test {
namespace {

using Hiscore = CheatBoard;

constexpr const char* description = "othergame:\n"
                                    "0:9000:2:00:00\n"
                                    "cheatgame:\r\n"
                                    "; the table of names and points\r\n"
                                    "0:90a0:20:00:ff\r\n"
                                    "1:a000:3:12:34\r\n"
                                    "end of section\n"
                                    "0:9100:4:00:00\n";

// The game setting up its table: the bytes the description expects at both ends.
void game_initialises_tables(int cpu0_fill) {
    for (u32 a = 0x90a0; a <= 0x90bf; ++a) cpunum_write_byte(0, a, cpu0_fill);
    cpunum_write_byte(0, 0x90a0, 0x00);
    cpunum_write_byte(0, 0x90bf, 0xff);
    cpunum_write_byte(1, 0xa000, 0x12);
    cpunum_write_byte(1, 0xa001, 0x00);
    cpunum_write_byte(1, 0xa002, 0x34);
}

void begin_pass() {
    score_table_parse("cheatgame");
    hiscore_reset();
}

TEST_F(Hiscore, ScoresAreRestoredInTheNextRun) {
    put_text(OSDF_HISCORE_LIST, "", "hiscore.dat", description);
    begin_pass();
    EXPECT_EQ(peek(0, 0x90a0), 0xff);
    EXPECT_EQ(peek(0, 0x90bf), 0x00);
    EXPECT_EQ(peek(1, 0xa002), 0xcb);
    hiscore_frame_check(); // not set up yet: nothing happens
    game_initialises_tables(0x55);
    poke(0, 0x90a5, 0x99); // a new high score
    hiscore_frame_check();
    hiscore_save();
    const std::string saved = file_text(OSDF_HISCORE, "cheatgame", "");
    // 32 bytes and 3: the section ended before the area at 0x9100.
    ASSERT_EQ(saved.size(), 35u);
    EXPECT_EQ(u8(saved[5]), 0x99);
    EXPECT_EQ(u8(saved[34]), 0x34);

    // The next run: a fresh memory, the table comes back once the game has set it up.
    for (u32 a = 0x90a0; a <= 0x90bf; ++a) poke(0, a, 0);
    begin_pass();
    game_initialises_tables(0x11);
    hiscore_frame_check();
    EXPECT_EQ(peek(0, 0x90a5), 0x99);
    EXPECT_EQ(peek(0, 0x90a1), 0x55);
}

TEST_F(Hiscore, NothingIsWrittenWhenTheCheckNeverPassesOrACheatWasOn) {
    put_text(OSDF_HISCORE_LIST, "", "hiscore.dat", description);
    put_text(OSDF_HISCORE, "cheatgame", "", std::string(35, '\x07'));
    begin_pass();
    hiscore_save();
    EXPECT_EQ(file_text(OSDF_HISCORE, "cheatgame", ""), std::string(35, '\x07'));

    begin_pass();
    common_state().cheat_used_flag = 1;
    game_initialises_tables(0x55);
    hiscore_frame_check();
    EXPECT_EQ(peek(0, 0x90a1), 0x55); // the saved table is not read either
    hiscore_save();
    EXPECT_EQ(file_text(OSDF_HISCORE, "cheatgame", ""), std::string(35, '\x07'));
}

TEST_F(Hiscore, AShortFileFillsOnlyWhatItHolds) {
    put_text(OSDF_HISCORE_LIST, "", "hiscore.dat", description);
    put_text(OSDF_HISCORE, "cheatgame", "", std::string(4, '\x07'));
    begin_pass();
    game_initialises_tables(0x55);
    hiscore_frame_check();
    EXPECT_EQ(peek(0, 0x90a3), 0x07);
    EXPECT_EQ(peek(0, 0x90a4), 0x55);
    EXPECT_EQ(peek(1, 0xa002), 0x34);
}

TEST_F(Hiscore, MalformedDescriptionsLeaveTheGameAlone) {
    const char* const files[] = {
        // an area on a CPU the board lacks, one of length 0, one past the address space
        "cheatgame:\n0:90a0:20:00:ff\n5:a000:3:12:34\n",
        "cheatgame:\n0:90a0:0:00:ff\n",
        "cheatgame:\n0:fff0:20:00:ff\n",
        // areas that each fit but together exceed both CPUs' address spaces
        "cheatgame:\n0:90a0:20:00:ff\n0:0:10000:00:00\n1:0:10000:00:00\n0:0:10000:00:00\n",
        // a name with a suffix, a data line of no digits
        "cheatgamex:\n0:90a0:20:00:ff\n",
        "cheatgame:\n0:zz\n",
        "",
        "cheatgame:",
    };
    for (const char* text : files) {
        put_text(OSDF_HISCORE_LIST, "", "hiscore.dat", text);
        poke(0, 0x90a0, 0x42);
        begin_pass();
        EXPECT_EQ(peek(0, 0x90a0), 0x42) << text;
        hiscore_save();
    }
    // A long line is read whole: its numbers are not cut off at a fixed piece size.
    put_text(OSDF_HISCORE_LIST, "", "hiscore.dat",
             "cheatgame:                                                                       \n"
             "0:000000000000000000000000000000000000000000000000000090a0:20:00:ff\n");
    begin_pass();
    EXPECT_EQ(peek(0, 0x90a0), 0xff);
    hiscore_save();
}

TEST_F(Hiscore, AListThatCannotGrowIsLeftEmpty) {
    put_text(OSDF_HISCORE_LIST, "", "hiscore.dat", description);
    poke(0, 0x90a0, 0x42);
    {
        const auto refused = FailingHeap::from(1); // the first area is had, the second is not
        begin_pass();
    }
    EXPECT_EQ(peek(0, 0x90a0), 0x42);
    game_initialises_tables(0x55);
    hiscore_frame_check();
    hiscore_save();
    EXPECT_EQ(fake_host::find_file(OSDF_HISCORE, "cheatgame", ""), nullptr);
}

// An area whose buffer cannot be had is skipped without moving the others: the file keeps every area in its
// place, so the next load gives each area its own bytes.
TEST_F(Hiscore, AnAreaWhoseBufferCannotBeHadLeavesTheOthersInPlace) {
    put_text(OSDF_HISCORE_LIST, "", "hiscore.dat", description);
    begin_pass();
    game_initialises_tables(0x55);
    hiscore_frame_check();
    {
        const auto refused = FailingHeap::sized(0x20, 0x21); // the buffer of the 32-byte area
        hiscore_save();
    }
    std::string table =
        std::string(1, '\x00') + std::string(30, '\x55') + "\xff" + std::string("\x12\x00\x34", 3);
    EXPECT_EQ(file_text(OSDF_HISCORE, "cheatgame", ""), table);

    // Loading passes over the bytes of the area it skips: the next area gets its own.
    table[5] = '\x07';
    table[33] = '\x08';
    put_text(OSDF_HISCORE, "cheatgame", "", table);
    begin_pass();
    game_initialises_tables(0x66);
    {
        const auto refused = FailingHeap::sized(0x20, 0x21);
        hiscore_frame_check();
    }
    EXPECT_EQ(peek(0, 0x90a5), 0x66);
    EXPECT_EQ(peek(1, 0xa000), 0x12);
    EXPECT_EQ(peek(1, 0xa001), 0x08);
    EXPECT_EQ(peek(1, 0xa002), 0x34);
    hiscore_save();
    EXPECT_EQ(file_text(OSDF_HISCORE, "cheatgame", "").size(), 35u);
}

} // namespace
} // namespace cheat_test
