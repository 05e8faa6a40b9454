// The cheat engine on a small board: reading and writing cheat files, the per-frame patches, watchpoints
// and the memory search.
#include <cstdlib>
#include <vector>

#include "core/log_capture.h"

#include "core/frame_step.h"
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "ui/cheat/cheat_pages.h"
#include "ui/cheat_board.h"
#include "ui/ui_features.h"

namespace cheat_test {
namespace {

using CheatFiles = CheatBoard;
using CheatApply = CheatBoard;
using CheatSearch = CheatBoard;

void load(const char* list) {
    fake_host::cheat_file_list = list;
    cheat_init();
}

const Cheat& cheat(int n) { return cheat_engine().cheat_table.at(size_t(n)); }

TEST_F(CheatFiles, ReadsMatchingLinesOfEveryListedFile) {
    put_text(OSDF_CHEAT, "", "a.dat",
             "cheatgame:0:9000:03:000:Lives:Keeps three\r\n"
             "cheatgame:1:9001:04:500:ignored name\r\n"
             "cheatgamex:0:9000:01:000:Prefix only\n"
             "other:0:9000:01:000:Other game\n"
             ";cheatgame:0:9000:01:000:Commented out\n"
             "cheatgame:0:9010:0F:061:Select level\n");
    put_text(OSDF_CHEAT, "", "b.dat", "cheatgame:3:12345:01:101:On a missing CPU\n");
    load("a.dat;;b.dat");

    ASSERT_EQ(engine().cheat_count(), 3);
    EXPECT_EQ(engine().cheat_save_file, "a.dat");
    EXPECT_EQ(cheat(0).name, "Lives");
    EXPECT_EQ(cheat(0).comment, "Keeps three");
    ASSERT_EQ(cheat(0).entries.size(), 2u);
    EXPECT_EQ(cheat(0).entries[1].cpu, 1);
    EXPECT_EQ(cheat(0).entries[1].address, 0x9001u);
    EXPECT_EQ(cheat(0).entries[1].type, 0);

    const CheatEntry& select = cheat(1).entries[0];
    EXPECT_TRUE(cheat(1).flags & CHEAT_SELECT);
    EXPECT_EQ(select.maximum, 0x0F);
    EXPECT_EQ(select.minimum, 0);
    EXPECT_EQ(cheat(1).comment, "");
    // The address mask of a CPU the board lacks is 0.
    EXPECT_EQ(cheat(2).entries[0].address, 0u);
    EXPECT_EQ(cheat(2).entries[0].cpu, 3);
}

TEST_F(CheatFiles, MalformedLinesAreSkippedOneByOne) {
    put_text(OSDF_CHEAT, "", "cheat.dat",
             "cheatgame:0:9000:01:501:Continuation before any cheat\n"
             "cheatgame:0:9000\n"
             "cheatgame:x:9000:01:000:Bad CPU\n"
             "cheatgame:-1:9000:01:000:Negative CPU\n"
             "cheatgame:0:9000:01:501:Joins nothing\n"
             "cheatgame:3:9000:01:000:Missing CPU\n"
             "cheatgame:0:9000:01:000\n"
             "cheatgame:0:9002:01:502:Still joins nothing\n"
             "cheatgame:\n"
             "cheatgame::::::\n"
             "cheatgame:0:9004:05:000:Good\n"
             "cheatgame:0:9005:00:1498:Watch\n"
             "cheatgame:0:9006:00:1499:Note\n");
    load("");

    ASSERT_EQ(engine().cheat_count(), 1);
    EXPECT_EQ(cheat(0).name, "Good");
    ASSERT_EQ(cheat(0).entries.size(), 3u);
    EXPECT_EQ(cheat(0).entries[1].type, 998);
    EXPECT_EQ(cheat(0).entries[2].type, 999);
}

// The listed files are read as one stream: a continuation at the top of a later file joins the last cheat
// of the file before, unless that file's last head line was dropped, whose entries join no other cheat.
TEST_F(CheatFiles, ContinuationsJoinTheLastCheatAcrossFiles) {
    struct Case {
        const char* first;
        const char* second;
        size_t entries; // of the one cheat read
    };
    const Case cases[] = {
        {"cheatgame:0:9000:03:000:Lives\n", "cheatgame:1:9001:04:500:x\n", 2},
        {"cheatgame:0:9000:03:000:Lives\n", "other:0:9000:01:000:Other\ncheatgame:1:9001:04:500:x\n", 2},
        {"cheatgame:0:9000:03:000:Lives\ncheatgame:3:9100:01:000:Missing CPU\n",
         "cheatgame:1:9001:04:500:x\n", 1},
        {"cheatgame:0:9000:03:000:Lives\ncheatgame:0:9100:01:000\n", "cheatgame:1:9001:04:500:x\n", 1},
        {"cheatgame:0:9000:03:000:Lives\ncheatgame:3:9100:01:000:Missing CPU\ncheatgame:1:9101:04:500:x\n",
         "", 1},
    };
    for (const Case& c : cases) {
        put_text(OSDF_CHEAT, "", "a.dat", c.first);
        put_text(OSDF_CHEAT, "", "b.dat", c.second);
        load("a.dat;b.dat");
        ASSERT_EQ(engine().cheat_count(), 1) << c.first << c.second;
        ASSERT_EQ(cheat(0).entries.size(), c.entries) << c.first << c.second;
        if (c.entries == 2) {
            EXPECT_EQ(cheat(0).entries[1].address, 0x9001u);
        }
        cheat_exit();
    }
}

TEST_F(CheatFiles, WrittenCheatsReadBackEqual) {
    put_text(OSDF_CHEAT, "", "cheat.dat",
             "cheatgame:0:9010:0F:061:Select level:Pick one\n"
             "cheatgame:1:A000:07:000:Two entries\n");
    load("");
    ASSERT_EQ(engine().cheat_count(), 2);
    ASSERT_TRUE(cheat_engine().cheat_table[1].entries.push_back(cheat(1).entries[0]));
    cheat_set_type(cheat_engine().cheat_table[1].entries[1], 998, 1, true);
    cheat_line_write(0);
    const std::string first = file_text(OSDF_CHEAT, "", "cheat.dat");
    EXPECT_EQ(first, "cheatgame:0:9010:0F:061:Select level:Pick one\n");
    cheat_line_write(1);
    EXPECT_EQ(file_text(OSDF_CHEAT, "", "cheat.dat"),
              "cheatgame:1:A000:07:000:Two entries\ncheatgame:1:A000:00:1498:Two entries\n");

    cheat_files_load();
    ASSERT_EQ(engine().cheat_count(), 1);
    ASSERT_EQ(cheat(0).entries.size(), 2u);
    EXPECT_EQ(cheat(0).entries[1].type, 998);
}

// A cheat on a CPU the board lacks has an address mask, and so an address width, of 0; its saved line still
// carries the address field, so that it reads back.
TEST_F(CheatFiles, ACheatOnAMissingCpuIsWrittenSoThatItReadsBack) {
    put_text(OSDF_CHEAT, "", "cheat.dat", "cheatgame:3:12345:01:101:On a missing CPU\n");
    load("");
    ASSERT_EQ(engine().cheat_count(), 1);
    cheat_line_write(0);
    EXPECT_EQ(file_text(OSDF_CHEAT, "", "cheat.dat"), "cheatgame:3:0:01:101:On a missing CPU\n");
    cheat_files_load();
    ASSERT_EQ(engine().cheat_count(), 1);
    EXPECT_EQ(cheat(0).entries[0].cpu, 3);
    EXPECT_EQ(cheat(0).entries[0].type, 101);
}

TEST_F(CheatFiles, TypeCodesDecodeFromTheirTable) {
    load("");
    cheat_insert_new(0);
    CheatEntry& entry = cheat_engine().cheat_table[0].entries[0];
    struct Case {
        int type;
        u8 cheat_flags;
        u16 entry_flags;
        int reload;
        u8 minimum;
    };
    const Case cases[] = {
        {2, 0, ENTRY_WRITES, 60, 0},
        {16, CHEAT_ONE_SHOT, 0, 120, 0},
        {44, 0, ENTRY_WRITES_OR, 300, 0},
        {65, CHEAT_ONE_SHOT | CHEAT_SELECT_BCD, ENTRY_WRITES | ENTRY_SELECT, 0, 1},
        {91, CHEAT_SELECT | CHEAT_SHOW_PLUS_ONE, ENTRY_WRITES | ENTRY_SELECT, 0, 0},
        {122, CHEAT_ONE_SHOT, ENTRY_WRITES_OR, 0, 0},
        {998, 0, ENTRY_WATCH, 0, 0},
        {999, CHEAT_COMMENT, 0, 0, 0},
        {50, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        entry.data = 0x42;
        cheat_set_type(entry, c.type, 0, true);
        EXPECT_EQ(cheat(0).flags, c.cheat_flags) << c.type;
        EXPECT_EQ(entry.flags, c.entry_flags) << c.type;
        EXPECT_EQ(entry.reload, c.reload) << c.type;
        EXPECT_EQ(entry.minimum, c.minimum) << c.type;
        EXPECT_EQ(entry.maximum, c.type >= 60 && c.type <= 95 ? 0x42 : 255) << c.type;
    }
    EXPECT_EQ(cheat_type_step(75, 1), 80);
    EXPECT_EQ(cheat_type_step(85, 1), 90);
    EXPECT_EQ(cheat_type_step(999, 1), 0);
    EXPECT_EQ(cheat_type_step(0, -1), 999);
}

// Refuses every allocation once `allocations_left` more have been made.
int allocations_left = 0;
void* failing_allocator(void* old, size_t bytes) {
    if (allocations_left-- <= 0) return nullptr;
    return std::realloc(old, bytes);
}

// Puts the failing allocator in place for the life of the object.
struct FailingAllocations {
    explicit FailingAllocations(int left) {
        allocations_left = left;
        heap_set_allocator(failing_allocator);
    }
    ~FailingAllocations() { heap_set_allocator(nullptr); }
};

TEST_F(CheatFiles, AFailedAllocationRefusesTheChangeAndKeepsTheTable) {
    put_text(OSDF_CHEAT, "", "cheat.dat",
             "cheatgame:0:9000:03:000:Lives\n"
             "cheatgame:0:9001:04:500:Lives\n"
             "cheatgame:0:9002:05:000:Timer\n");
    {
        FailingAllocations fail(1); // the first cheat's entry only
        load("");
    }
    ASSERT_EQ(engine().cheat_count(), 1) << "the continuation and the second cheat could not be had";
    EXPECT_EQ(cheat(0).name, "Lives");
    EXPECT_EQ(cheat(0).entries.size(), 1u);

    LogCapture log;
    {
        FailingAllocations fail(0);
        subcheat_insert_new(0, 0);
        cheat_insert_new(0);
    }
    EXPECT_EQ(log.text(), "subcheat_insert_new: null pointer\n");
    ASSERT_EQ(engine().cheat_count(), 1);
    ASSERT_EQ(cheat(0).entries.size(), 1u);
    EXPECT_EQ(cheat(0).entries[0].address, 0x9000u);

    subcheat_insert_new(0, 0);
    ASSERT_EQ(cheat(0).entries.size(), 2u);
    EXPECT_EQ(cheat(0).entries[0].address, 0u) << "a zeroed entry goes first";
    EXPECT_EQ(cheat(0).entries[1].address, 0x9000u);
}

TEST_F(CheatApply, TypeTwoWritesInFramesOneAndSixtyTwo) {
    put_text(OSDF_CHEAT, "", "cheat.dat", "cheatgame:0:9000:63:002:Every second\n");
    load("");
    cheat_activate(0, true);
    std::vector<int> writes;
    for (int frame = 1; frame <= 130; ++frame) {
        poke(0, 0x9000, 0);
        cheat_frame_apply(bitmap.get());
        if (peek(0, 0x9000) == 0x63) writes.push_back(frame);
    }
    EXPECT_EQ(writes, (std::vector<int>{1, 62, 123}));
    EXPECT_EQ(common_state().cheat_used_flag, 1);
}

TEST_F(CheatApply, OneShotAndCompareTypes) {
    put_text(OSDF_CHEAT, "", "cheat.dat",
             "cheatgame:0:9000:11:001:Once\n"
             "cheatgame:0:9001:22:005:Put back\n"
             "cheatgame:0:9002:F0:020:Or\n");
    load("");
    poke(0, 0x9001, 0x22);
    poke(0, 0x9002, 0x0C);
    for (int i = 0; i < 3; ++i) cheat_activate(i, true);
    cheat_frame_apply(bitmap.get());
    EXPECT_EQ(peek(0, 0x9000), 0x11);
    EXPECT_FALSE(cheat(0).flags & CHEAT_ACTIVE); // off again once done, so it can be set anew
    EXPECT_EQ(peek(0, 0x9002), 0xFC);
    EXPECT_EQ(engine().cheat_active_count, 2);

    poke(0, 0x9001, 0x05); // the game changes it: written back one second later
    int frames = 0;
    while (peek(0, 0x9001) != 0x22 && frames < 200) {
        cheat_frame_apply(bitmap.get());
        ++frames;
    }
    EXPECT_EQ(frames, 62);
}

TEST_F(CheatApply, KeysToggleOncePerPressAndToggleCheatNeedsAnActiveCheat) {
    put_text(OSDF_CHEAT, "", "cheat.dat",
             "cheatgame:0:9000:01:000:Keyed\n"
             "cheatgame:0:9001:02:001:Keyed once\n");
    load("");
    cheat_engine().cheat_table[0].activation_key = KEYCODE_K;
    cheat_engine().cheat_table[1].activation_key = KEYCODE_O;
    auto frame = [&](std::initializer_list<u32> held) {
        for (u32 code : {KEYCODE_K, KEYCODE_O, KEYCODE_F6, KEYCODE_LSHIFT})
            fake_host::set_key(fake_host::key_host_code(code), false);
        for (u32 code : held) fake_host::set_key(fake_host::key_host_code(code), true);
        cheat_frame_apply(bitmap.get());
    };
    frame({KEYCODE_K});
    EXPECT_TRUE(cheat(0).flags & CHEAT_ACTIVE);
    frame({KEYCODE_K});
    EXPECT_TRUE(cheat(0).flags & CHEAT_ACTIVE) << "held, not pressed again";
    frame({});
    frame({KEYCODE_K});
    EXPECT_FALSE(cheat(0).flags & CHEAT_ACTIVE);
    frame({KEYCODE_O});
    EXPECT_EQ(peek(0, 0x9001), 2);

    // Toggle Cheat does nothing without an active cheat; with shift it flips the watch display.
    const u32 toggle = ui_type_sequence(IPT_UI_TOGGLE_CHEAT).codes[0];
    frame({toggle});
    EXPECT_EQ(engine().cheats_enabled, 1);
    frame({});
    frame({toggle, KEYCODE_LSHIFT});
    EXPECT_EQ(engine().watch_display_on, 0);
    frame({});
    cheat_activate(0, true);
    frame({toggle});
    EXPECT_EQ(engine().cheats_enabled, 0);
    poke(0, 0x9000, 7);
    frame({});
    EXPECT_EQ(peek(0, 0x9000), 7) << "nothing is written while cheats are off";
}

TEST_F(CheatApply, RegionPatchesRestoreOnlyTheBytesTheyTook) {
    region_base(REGION_CPU1)[0x0100] = 0xAA;
    region_base(REGION_CPU1)[0x0200] = 0xBB;
    put_text(OSDF_CHEAT, "", "cheat.dat",
             "cheatgame:0:0100:01:100:Restored\n"
             "cheatgame:0:0200:02:101:Kept\n");
    load("");
    cheat_activate(0, true);
    cheat_activate(1, true);
    cheat_frame_apply(bitmap.get());
    EXPECT_EQ(region_base(REGION_CPU1)[0x0100], 0x01);
    EXPECT_EQ(region_base(REGION_CPU1)[0x0200], 0x02);
    cheat_activate(0, false);
    EXPECT_EQ(region_base(REGION_CPU1)[0x0100], 0xAA);
    EXPECT_EQ(region_base(REGION_CPU1)[0x0200], 0x02);
    // Turning off a cheat that is not on writes nothing back.
    region_base(REGION_CPU1)[0x0100] = 0x55;
    cheat_activate(0, false);
    EXPECT_EQ(region_base(REGION_CPU1)[0x0100], 0x55);
}

TEST_F(CheatApply, DeletingACheatTakesBackItsPatchAndWatchpoints) {
    region_base(REGION_CPU1)[0x0100] = 0xAA;
    put_text(OSDF_CHEAT, "", "cheat.dat",
             "cheatgame:0:0100:01:102:Patch\n"
             "cheatgame:0:9040:00:998:Watch\n");
    load("");
    cheat_activate(0, true);
    cheat_activate(1, true);
    ASSERT_EQ(engine().watchpoints[0].cheat, 1);
    cheat_delete(0);
    EXPECT_EQ(region_base(REGION_CPU1)[0x0100], 0xAA);
    EXPECT_EQ(engine().watchpoints[0].cheat, 0); // follows its cheat to the new index
    cheat_insert_new(0);
    EXPECT_EQ(engine().watchpoints[0].cheat, 1);
    cheat_activate(1, false);
    EXPECT_EQ(engine().watchpoints[0].bytes, 0);
}

// A new entry has no address yet. The cheat it joins is turned off, so that nothing writes the entry's zero
// at address 0 of CPU 0, and the byte its patch took is put back.
TEST_F(CheatApply, AddingAnEntryTurnsTheCheatOffAndWritesNothing) {
    static const MemoryWriteEntry all_ram[] = {{0x0000, 0xffff, HANDLER_RAM}, {MAP_END}};
    memory_shutdown();
    spec.cpu[0].memory_write = all_ram;
    ASSERT_EQ(memory_init(), 1);
    region_base(REGION_CPU1)[0x0000] = 0x77;
    region_base(REGION_CPU1)[0x0100] = 0xAA;
    put_text(OSDF_CHEAT, "", "cheat.dat", "cheatgame:0:0100:01:100:Patch\n");
    load("");
    cheat_activate(0, true);
    cheat_frame_apply(bitmap.get());
    ASSERT_EQ(region_base(REGION_CPU1)[0x0100], 0x01);
    subcheat_insert_new(0, 0);
    ASSERT_EQ(cheat(0).entries.size(), 2u);
    EXPECT_FALSE(cheat(0).flags & CHEAT_ACTIVE);
    EXPECT_EQ(engine().cheat_active_count, 0);
    EXPECT_EQ(region_base(REGION_CPU1)[0x0100], 0xAA);
    for (int i = 0; i < 3; ++i) cheat_frame_apply(bitmap.get());
    EXPECT_EQ(peek(0, 0x0000), 0x77);
    EXPECT_EQ(region_base(REGION_CPU1)[0x0100], 0xAA);
}

// A watchpoint without bytes, fresh or with an address set in its editor, still gives a cheat and a line.
TEST_F(CheatApply, FreeWatchpointsGiveACheatAndALine) {
    load("");
    region_base(REGION_CPU1)[0x0000] = 0x5A;
    poke(1, 0x9040, 0x21);
    Watchpoint& edited = engine().watchpoints[4];
    edited.cpu = 1;
    edited.address = 0x9040;
    struct Case {
        int watch;
        const char* name;
        int cpu;
        u32 address;
        u8 data;
        const char* line;
    };
    const Case cases[] = {
        {3, "Watch - 0000 (0)", 0, 0x0000, 0x5A, "cheatgame:0:0000:00:998:Watch - 0000 (0)\n"},
        {4, "Watch - 9040 (1)", 1, 0x9040, 0x21, "cheatgame:1:9040:00:998:Watch - 9040 (1)\n"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(engine().watchpoints[size_t(c.watch)].bytes, 0);
        cheat_add_from_watch(c.watch);
        const Cheat& added = cheat(engine().cheat_count() - 1);
        EXPECT_EQ(added.name, c.name);
        ASSERT_EQ(added.entries.size(), 1u);
        EXPECT_EQ(added.entries[0].cpu, c.cpu);
        EXPECT_EQ(added.entries[0].address, c.address);
        EXPECT_EQ(added.entries[0].data, c.data);
        EXPECT_EQ(added.entries[0].type, 0);
        watch_save_line(c.watch);
        EXPECT_EQ(file_text(OSDF_CHEAT, "", "cheat.dat"), c.line);
    }
}

TEST_F(CheatApply, WatchpointShowsOnTheScreen) {
    put_text(OSDF_CHEAT, "", "cheat.dat", "cheatgame:0:9040:00:998:Watch\n");
    load("");
    poke(0, 0x9040, 0x3C);
    cheat_activate(0, true);
    cheat_frame_apply(bitmap.get());
    EXPECT_EQ(read_line(0), "3C");

    Watchpoint& w = engine().watchpoints[1];
    w.address = 0x9040;
    w.bytes = 3;
    w.display_type = 2;
    w.label_type = 1;
    poke(0, 0x9041, 0x81);
    EXPECT_EQ(watch_text(w), "00111100 10000001 00000000 (9040)");
    w.display_type = 1;
    EXPECT_EQ(watch_text(w), "060 129 000 (9040)");
}

TEST_F(CheatSearch, FindsTheCounterAndTheCheatHoldsIt) {
    load("");
    // A game that counts frames at 0x9123 among bytes that stay still.
    for (u32 a = 0x8000; a < 0x10000; ++a) poke(0, a, int(a * 7 & 0xFF));
    poke(0, 0x9123, 5);
    engine().search_cpu = 0;
    cheat_search_area_defaults(0);
    EXPECT_GT(cheat_search_begin(false, false), 0x7000);
    engine().search_delta = 1;
    for (int value = 6; value <= 7; ++value) {
        poke(0, 0x9123, value);
        poke(0, 0x9200, value + 40); // moves, but not by one
        poke(0, 0x9300, 1);          // counts once, then stays
        EXPECT_EQ(cheat_search_step(SearchKind::timers, false), value == 6 ? 2 : 1);
    }
    EXPECT_EQ(cheat_search_candidates(), 1);
    ASSERT_EQ(engine().cheat_count(), 1);
    EXPECT_EQ(cheat(0).name, "9123 (0) = 07");

    cheat_activate(0, true);
    poke(0, 0x9123, 8);
    cheat_frame_apply(bitmap.get());
    EXPECT_EQ(peek(0, 0x9123), 7);

    cheat_line_write(0);
    cheat_database_reload();
    ASSERT_EQ(engine().cheat_count(), 1) << file_text(OSDF_CHEAT, "", "cheat.dat");
    EXPECT_EQ(cheat(0).name, "9123 (0) = 07");
    EXPECT_EQ(cheat(0).entries[0].address, 0x9123u);
    EXPECT_EQ(cheat(0).entries[0].data, 7);
    EXPECT_EQ(cheat(0).entries[0].type, 0);
}

TEST_F(CheatSearch, LivesEnergyAndRestore) {
    load("");
    for (u32 a = 0x8000; a < 0x10000; ++a) poke(0, a, 0x80);
    poke(0, 0x9000, 3);
    poke(0, 0x9001, 2);
    cheat_search_restore();
    EXPECT_EQ(engine().search_state, SEARCH_NOT_STARTED);
    engine().search_value = 3;
    EXPECT_EQ(cheat_search_begin(true, false), 2);
    EXPECT_EQ(cheat_search_begin(true, true), 1);
    EXPECT_EQ(cheat_engine().cheat_count(), 1); // the single match became a cheat

    cheat_search_begin(false, false);
    poke(0, 0x9001, 1);
    engine().search_energy_op = 1; // less than before
    EXPECT_EQ(cheat_search_step(SearchKind::energy, false), 1);
    cheat_search_restore();
    EXPECT_EQ(engine().search_state, SEARCH_RESTORED);
    EXPECT_GT(cheat_search_candidates(), 1);
    cheat_search_restore();
    EXPECT_EQ(engine().search_state, SEARCH_RESTORED);
}

TEST_F(CheatSearch, TablesThatCannotBeHadLeaveAnEmptySearch) {
    load("");
    for (u32 a = 0x8000; a < 0x10000; ++a) poke(0, a, 3);
    engine().search_value = 3;
    cheat_search_area_defaults(0);
    {
        FailingAllocations fail(7); // the second area's third table fails
        EXPECT_EQ(cheat_search_begin(true, false), 0);
    }
    EXPECT_EQ(engine().search_alloc_failed, 1);
    EXPECT_TRUE(engine().search_areas.empty());
    EXPECT_EQ(ui_state().message_text, "Matches found: 0");
    EXPECT_EQ(cheat_search_step(SearchKind::lives, false), 0);

    EXPECT_GT(cheat_search_begin(true, false), 0) << "a later search has the memory again";
    EXPECT_EQ(engine().search_alloc_failed, 0);
}

TEST_F(CheatSearch, FallingEnergyKeepsOneLessWithoutWrapping) {
    load("");
    for (u32 a = 0x8000; a < 0x10000; ++a) poke(0, a, 0x80);
    poke(0, 0x9000, 0);
    const int all = cheat_search_begin(false, false);
    poke(0, 0x9000, 0xFF); // 0 to 255 is no fall by one
    poke(0, 0x9001, 0x7F);
    engine().search_energy_op = 6; // the same or one less
    EXPECT_EQ(cheat_search_step(SearchKind::energy, false), all - 1);
}

TEST_F(CheatSearch, AreasFollowTheSpeedAndTheWholeParentChain) {
    load("");
    engine().search_speed = SEARCH_FAST;
    cheat_search_area_defaults(0);
    EXPECT_EQ(engine().search_area_enabled, (std::vector<u8>{0, 1, 0, 1}));
    GameEntry bios{};
    bios.short_name = "neogeo";
    bios.flags = GAMEFLAG_NOT_PLAYABLE;
    GameEntry parent{};
    parent.short_name = "parent";
    parent.parent = &bios;
    game.parent = &parent;
    cheat_search_area_defaults(0);
    EXPECT_EQ(engine().search_area_enabled, (std::vector<u8>{0, 1, 1, 1}));
    game.parent = nullptr;

    // A search keeps the CPU it began on.
    engine().search_speed = SEARCH_MEDIUM;
    cheat_search_area_defaults(0);
    poke(0, 0x8000, 9);
    engine().search_value = 9;
    const int found = cheat_search_begin(true, true);
    engine().search_cpu = 1;
    EXPECT_EQ(cheat_search_step(SearchKind::lives, true), found);

    engine().search_speed = SEARCH_ALL_MEMORY;
    cheat_search_init(0);
    ASSERT_EQ(engine().search_areas.size(), 1u);
    EXPECT_EQ(engine().search_areas[0].last, 0xFFFFu);
}

TEST(CheatValues, DigitsAndWrapping) {
    EXPECT_EQ(select_value_digit(0x01, 2, true), 0x12);
    EXPECT_EQ(select_value_digit(0x01, 0xB, true), 0x01);
    EXPECT_EQ(select_value_digit(0x01, 0xB, false), 0x1B);
    EXPECT_EQ(select_value_wrap(0x0A, 0, 0x99, true, 1), 0x10);
    EXPECT_EQ(select_value_wrap(0x0F, 0, 0x99, true, -1), 0x09);
    EXPECT_EQ(select_value_wrap(0x10, 1, 0x0F, false, 1), 1);
    EXPECT_EQ(select_value_wrap(0, 1, 0x0F, false, -1), 0x0F);
}

} // namespace
} // namespace cheat_test

namespace cheat_test {
namespace {

// The cheat pages driven by keys, one frame at a time.
class CheatMenu : public CheatBoard {
  protected:
    int state = 1;
    std::vector<u32> last_held;
    void frame(std::initializer_list<u32> held = {}) {
        for (u32 code :
             {KEYCODE_ENTER, KEYCODE_ESC, KEYCODE_LEFT, KEYCODE_RIGHT, KEYCODE_UP, KEYCODE_DOWN, KEYCODE_TAB})
            fake_host::set_key(fake_host::key_host_code(code), false);
        for (u32 code : last_held) fake_host::set_key(fake_host::key_host_code(code), false);
        last_held.assign(held.begin(), held.end());
        for (u32 code : held) fake_host::set_key(fake_host::key_host_code(code), true);
        for (int y = 0; y < bitmap->height; ++y)
            for (int x = 0; x < bitmap->width; ++x) bitmap->row<u16>(y)[x] = u16(ui_test::PAPER);
        state = cheat_menu(bitmap.get(), state);
        frame_count++;
    }
    void press(u32 code) {
        frame({code});
        frame();
    }
    int frame_count = 0;
    // The editor of watchpoint 0, reached from the cheat list through the watchpoint list.
    void open_watch_editor() {
        load("");
        frame();
        for (int i = 0; i < 6; ++i) press(KEYCODE_DOWN);
        press(KEYCODE_ENTER); // the watchpoint list
        press(KEYCODE_ENTER); // the editor of watchpoint 0
    }
    // Whether a full redraw was asked for since the last look.
    static bool redraw_requested() {
        const int before = fake_host::dirty_rects();
        render_screen();
        return fake_host::dirty_rects() > before;
    }
    // The screen line that starts with the text, its runs of blanks made one.
    std::string row_of(std::string_view start) const {
        std::string screen = read_screen(), line;
        for (size_t at = 0; at < screen.size();) {
            size_t end = screen.find('\n', at);
            if (end == std::string::npos) end = screen.size();
            line = screen.substr(at, end - at);
            if (line.find(start) != std::string::npos) break;
            line.clear();
            at = end + 1;
        }
        std::string squeezed;
        for (char c : line)
            if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += c;
        return squeezed;
    }
};

TEST_F(CheatMenu, TogglePageTurnsACheatOnAndShowsIt) {
    put_text(OSDF_CHEAT, "", "cheat.dat",
             "cheatgame:0:9000:09:000:Nine lives\n"
             "cheatgame:0:9001:00:999:A note\n"
             "cheatgame:0:9002:01:001:Once\n");
    load("");
    frame();
    EXPECT_NE(read_screen().find("Enable/Disable a Cheat"), std::string::npos) << read_screen();
    press(KEYCODE_ENTER); // opens the list
    frame();
    EXPECT_EQ(row_of("Nine lives"), "\x1ANine lives Off\x1B"); // selected
    EXPECT_EQ(row_of("Once"), "Once Set");
    EXPECT_EQ(row_of("A note"), "A note");
    press(KEYCODE_ENTER);
    EXPECT_TRUE(cheat(0).flags & CHEAT_ACTIVE);
    frame();
    EXPECT_EQ(row_of("Nine lives"), "\x1ANine lives On\x1B");
    // Down passes over the comment cheat.
    press(KEYCODE_DOWN);
    frame();
    EXPECT_EQ(row_of("Once"), "\x1AOnce Set\x1B");
    press(KEYCODE_RIGHT);
    EXPECT_FALSE(cheat(2).flags & CHEAT_ACTIVE) << "a one-shot cheat is not toggled by Right";
    press(KEYCODE_ENTER);
    EXPECT_TRUE(cheat(2).flags & CHEAT_ACTIVE);
    press(KEYCODE_ESC);
    frame();
    EXPECT_NE(read_screen().find("Enable/Disable a Cheat"), std::string::npos) << read_screen();
}

// The value left on the value page lasts to the next visit, also of another cheat, held to that cheat's own
// limits: 5 chosen on Level (0 to 0x63) and cancelled lies above the maximum 3 of Stage, which therefore
// offers and stores its minimum 1.
TEST_F(CheatMenu, ValuePageHoldsAKeptValueToTheCheatsLimits) {
    put_text(OSDF_CHEAT, "", "cheat.dat",
             "cheatgame:0:9010:63:080:Level\n"
             "cheatgame:0:9011:03:072:Stage\n");
    load("");
    poke(0, 0x9011, 2);
    frame();
    press(KEYCODE_ENTER); // the toggle list
    press(KEYCODE_ENTER); // Level's values, 0 to 0x63, starting from its data
    EXPECT_NE(read_screen().find("63 (99)"), std::string::npos) << read_screen();
    for (int i = 0; i < 6; ++i) press(KEYCODE_RIGHT); // past the maximum to 0, then up to 5
    EXPECT_NE(read_screen().find("05 (5)"), std::string::npos) << read_screen();
    press(KEYCODE_ESC);
    EXPECT_EQ(cheat(0).entries[0].data, 0x63) << "cancelled";
    press(KEYCODE_DOWN);
    press(KEYCODE_ENTER); // Stage's values, 1 to 3
    EXPECT_NE(read_screen().find("01 (1)"), std::string::npos) << read_screen();
    press(KEYCODE_ENTER);
    EXPECT_EQ(cheat(1).entries[0].data, 1);
    EXPECT_TRUE(cheat(1).flags & CHEAT_ACTIVE);
    cheat_frame_apply(bitmap.get());
    EXPECT_EQ(peek(0, 0x9011), 1);
    press(KEYCODE_ENTER); // a chosen value is forgotten: the page starts from the data again
    EXPECT_NE(read_screen().find("01 (1)"), std::string::npos) << read_screen();
}

// Digits shift into a plain value as hexadecimal; only the first newly pressed key counts, so a digit that
// goes down with another key before it in code order is not taken.
TEST_F(CheatMenu, ValuePageTakesTheFirstNewlyPressedDigit) {
    put_text(OSDF_CHEAT, "", "cheat.dat", "cheatgame:0:9010:63:080:Level\n");
    load("");
    frame();
    press(KEYCODE_ENTER); // the toggle list
    press(KEYCODE_ENTER); // Level's values
    press(KEYCODE_1);     // 0x631 within a byte is 0x31
    press(KEYCODE_2);
    EXPECT_NE(read_screen().find("12 (18)"), std::string::npos) << read_screen();
    frame({KEYCODE_X, KEYCODE_5});
    frame();
    EXPECT_NE(read_screen().find("12 (18)"), std::string::npos) << read_screen();
    press(KEYCODE_ENTER);
    EXPECT_EQ(cheat(0).entries[0].data, 0x12);
}

// Config Menu on any page opened from a cheat page goes back to the cheat list, not only to the page below,
// and does not close the setup menu.
TEST_F(CheatMenu, ConfigMenuOnAnInnerPageReturnsToTheCheatList) {
    put_text(OSDF_CHEAT, "", "cheat.dat", "cheatgame:0:9010:63:080:Level:Pick the level\n");
    struct Case {
        int list_row;
        bool shift;
        int sub_page;
    };
    const Case cases[] = {
        {0, false, cheat_pages::SUB_VALUE},
        {0, true, cheat_pages::SUB_COMMENT},
        {1, false, cheat_pages::SUB_EDIT},
        {6, false, cheat_pages::SUB_WATCH_EDIT},
    };
    for (const Case& c : cases) {
        load("");
        cheat_menu_reset();
        state = 1;
        frame();
        for (int i = 0; i < c.list_row; ++i) press(KEYCODE_DOWN);
        press(KEYCODE_ENTER); // the page of the list
        fake_host::set_key(fake_host::key_host_code(KEYCODE_LSHIFT), c.shift);
        frame({KEYCODE_ENTER});
        fake_host::set_key(fake_host::key_host_code(KEYCODE_LSHIFT), false);
        frame();
        ASSERT_EQ(cheat_pages::menu().sub_page, c.sub_page) << c.list_row;
        press(KEYCODE_TAB);
        EXPECT_EQ(cheat_pages::menu().page, -1) << c.sub_page;
        EXPECT_GT(state, 0) << c.sub_page;
        EXPECT_NE(read_screen().find("Enable/Disable a Cheat"), std::string::npos) << read_screen();
        EXPECT_FALSE(cheat(0).flags & CHEAT_ACTIVE);
        cheat_exit();
    }
}

// Every change in the watchpoint editor asks for a full redraw, typed address digits and label characters
// as much as the Left and Right keys, so that the watchpoint's old text leaves the screen.
TEST_F(CheatMenu, WatchEditorChangesRequestAFullRedraw) {
    open_watch_editor();
    press(KEYCODE_DOWN); // its address
    press(KEYCODE_ENTER);
    ASSERT_TRUE(cheat_pages::menu().edit_mode);
    redraw_requested();
    frame({KEYCODE_1});
    EXPECT_EQ(engine().watchpoints[0].address, 0x1u);
    EXPECT_TRUE(redraw_requested());
    frame();
    EXPECT_FALSE(redraw_requested()) << "nothing changed";
    press(KEYCODE_ENTER); // ends the edit
    for (int i = 0; i < 4; ++i) press(KEYCODE_DOWN);
    press(KEYCODE_ENTER); // edits the label
    redraw_requested();
    fake_host::type_chars("Hi");
    frame();
    EXPECT_EQ(engine().watchpoints[0].label, "Hi");
    EXPECT_TRUE(redraw_requested());
}

// A watchpoint's label is never written to a cheat file, so a colon is a character like any other there.
TEST_F(CheatMenu, WatchLabelTakesAColon) {
    open_watch_editor();
    for (int i = 0; i < 5; ++i) press(KEYCODE_DOWN);
    press(KEYCODE_ENTER); // edits the label
    fake_host::type_chars("P1:HP");
    frame();
    EXPECT_EQ(engine().watchpoints[0].label, "P1:HP");
}

// Entering and leaving the edit mode of an entry's address changes nothing, so the cheat stays on; a typed
// digit changes the entry, which turns the cheat off first.
TEST_F(CheatMenu, EditingAnAddressTurnsTheCheatOffOnlyWhenADigitChangesIt) {
    put_text(OSDF_CHEAT, "", "cheat.dat", "cheatgame:0:9000:09:000:Nine lives\n");
    load("");
    cheat_activate(0, true);
    frame();
    press(KEYCODE_DOWN);
    press(KEYCODE_ENTER); // the edit list
    press(KEYCODE_ENTER); // the editor of the first cheat
    for (int i = 0; i < 4; ++i) press(KEYCODE_DOWN);
    press(KEYCODE_ENTER); // edits the address
    ASSERT_TRUE(cheat_pages::menu().edit_mode);
    for (int i = 0; i < 3; ++i) frame();
    press(KEYCODE_ENTER); // ends the edit
    ASSERT_FALSE(cheat_pages::menu().edit_mode);
    EXPECT_TRUE(cheat(0).flags & CHEAT_ACTIVE) << "nothing was typed";
    press(KEYCODE_ENTER);
    press(KEYCODE_5);
    EXPECT_EQ(cheat(0).entries[0].address, 0x0005u);
    EXPECT_FALSE(cheat(0).flags & CHEAT_ACTIVE);
}

// A CPU step without a machine description stays on CPU 0.
TEST_F(CheatMenu, CpuStepWithoutADescriptionStaysOnCpuZero) {
    const MachineSpec* kept = Machine->machine_spec;
    Machine->machine_spec = nullptr;
    const int forward = cheat_pages::next_cpu(0, 1), back = cheat_pages::next_cpu(0, -1);
    Machine->machine_spec = kept;
    EXPECT_EQ(forward, 0);
    EXPECT_EQ(back, 0);
}

TEST_F(CheatMenu, EditorTakesTypedNamesAndComments) {
    put_text(OSDF_CHEAT, "", "cheat.dat", "cheatgame:0:9000:09:000:Nine lives:Tenth is lost\n");
    load("");
    frame();
    press(KEYCODE_DOWN);
    press(KEYCODE_ENTER); // the edit list
    press(KEYCODE_ENTER); // the editor of the first cheat
    fake_host::type_chars("typed before");
    press(KEYCODE_ENTER); // edits the name: what was typed before is forgotten
    fake_host::type_chars("\b\b\b\b\bmen:");
    frame();
    EXPECT_EQ(cheat(0).name, "Nine men") << "backspace removes, the field separator is refused";
    press(KEYCODE_ENTER); // ends the edit mode: typing changes nothing
    fake_host::type_chars("zz");
    frame();
    EXPECT_EQ(cheat(0).name, "Nine men");
    EXPECT_EQ(row_of("Name"), "\x1AName Nine men\x1B") << read_screen();
    press(KEYCODE_DOWN);
    press(KEYCODE_ENTER);
    fake_host::type_chars("\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\bOne more");
    frame();
    EXPECT_EQ(cheat(0).comment, "One more") << "backspace on an empty text does nothing";
}

// The key row of the editor: a newly pressed key becomes the cheat's key, UI Cancel clears it, and the UI
// Select that began the edit (the joystick's button here) is not taken as the key while it is held.
TEST_F(CheatMenu, KeyRowTakesANewKeyAndCancelClearsIt) {
    put_text(OSDF_CHEAT, "", "cheat.dat", "cheatgame:0:9000:09:000:Nine lives\n");
    load("");
    constexpr u32 BUTTON = fake_host::joy_host_code(109);
    constexpr u32 K = fake_host::key_host_code(KEYCODE_K);
    frame();
    press(KEYCODE_DOWN);
    press(KEYCODE_ENTER); // the edit list
    press(KEYCODE_ENTER); // the editor of the first cheat
    press(KEYCODE_DOWN);
    press(KEYCODE_DOWN); // the key row
    fake_host::set_key(BUTTON, true);
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(cheat(0).activation_key, -1) << "the held Select is no key";
    fake_host::set_key(BUTTON, false);
    frame();
    fake_host::set_key(K, true);
    frame();
    fake_host::set_key(K, false);
    EXPECT_EQ(cheat(0).activation_key, int(KEYCODE_K));
    frame();
    press(KEYCODE_ENTER);
    frame();
    press(KEYCODE_ESC);
    EXPECT_EQ(cheat(0).activation_key, -1) << "UI Cancel clears the key";
    EXPECT_FALSE(cheat_pages::menu().edit_mode);
    EXPECT_EQ(cheat_pages::menu().sub_page, cheat_pages::SUB_EDIT) << "and stays in the editor";
}

TEST_F(CheatMenu, SearchPagesFindTheCounter) {
    load("");
    for (u32 a = 0x8000; a < 0x10000; ++a) poke(0, a, 0x20);
    poke(0, 0x9123, 3);
    frame();
    press(KEYCODE_DOWN);
    press(KEYCODE_DOWN);
    press(KEYCODE_ENTER); // Start a new search
    press(KEYCODE_DOWN);
    for (int i = 0; i < 3; ++i) press(KEYCODE_RIGHT);
    EXPECT_EQ(engine().search_value, 3);
    press(KEYCODE_ENTER); // lives: 3 or 2
    EXPECT_EQ(engine().search_state, SEARCH_STARTED);
    ASSERT_EQ(engine().cheat_count(), 1);
    EXPECT_EQ(cheat(0).name, "9123 (0) = 03");
}

// Six hundred bytes hold the value searched for; the results list shows five hundred of them, and Add
// Cheat with shift held makes a cheat of every one.
TEST_F(CheatMenu, ShiftedAddMakesACheatOfEveryResultNotOnlyTheListed) {
    load("");
    for (u32 a = 0x8000; a < 0x10000; ++a) poke(0, a, a < 0x9000 + 600 && a >= 0x9000 ? 7 : 0x20);
    engine().search_value = 7;
    cheat_search_begin(true, true);
    ASSERT_EQ(cheat_search_candidates(), 600);
    ASSERT_EQ(engine().cheat_count(), 0);
    frame();
    for (int i = 0; i < 4; ++i) press(KEYCODE_DOWN);
    press(KEYCODE_ENTER); // View last results
    frame();
    for (u32 code : {KEYCODE_LSHIFT, KEYCODE_A}) fake_host::set_key(fake_host::key_host_code(code), true);
    frame();
    for (u32 code : {KEYCODE_LSHIFT, KEYCODE_A}) fake_host::set_key(fake_host::key_host_code(code), false);
    ASSERT_EQ(engine().cheat_count(), 600);
    EXPECT_EQ(cheat(599).name, "9257 (0) = 07");
}

} // namespace
} // namespace cheat_test
