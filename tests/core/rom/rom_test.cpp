// The ROM loader: placing files in regions, finding them, reporting problems and converting byte order.
#include "core/rom/rom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cpu_interface.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/rom/zip_builder.h"
#include "core/run_options.h"
#include "fake_host/fake_host.h"

namespace {

// Gives the loader a second place to search: the game of each test is a child of this entry.
const GameEntry PARENT{.short_name = "parent"};

// Each test puts files into the fake host, describes them in a RomModule list and calls load(),
// then checks the result, the console text and the region bytes. The global Machine points at this
// fixture's game and spec, so a test can change the spec before it loads.
class RomLoader : public ::testing::Test {
  protected:
    void SetUp() override {
        fake_host::reset();
        region_free_all();
        game = GameEntry{.parent = &PARENT, .short_name = "child"};
        Machine->game_entry = &game;
        Machine->machine_spec = &spec;
        Machine->sample_rate = 44100;
        // With 0 the loader's warnings end with the key prompt. Tests that set it to 1 expect the
        // text without that line, and as the option is global it is set again here for each test.
        run_options.skip_key_wait = 0;
    }
    // Machine outlives the fixture, so its pointers to game and spec are cleared before those
    // members are destroyed.
    void TearDown() override {
        region_free_all();
        Machine->game_entry = nullptr;
        Machine->machine_spec = nullptr;
    }

    // Returns the loader's result, 0 for a usable load and 1 for an error. The console text is
    // replaced on each call, so check it before loading again.
    int load(const RomModule* list) {
        testing::internal::CaptureStdout();
        const int result = load_rom_regions(list);
        console = testing::internal::GetCapturedStdout();
        return result;
    }
    // Returns a copy, which stays valid after the region is freed or loaded again. A region that
    // does not exist gives an empty vector.
    std::vector<u8> region(u32 number) {
        const u8* base = region_base(number);
        return base ? std::vector<u8>(base, base + region_length(number)) : std::vector<u8>{};
    }

    GameEntry game;
    MachineSpec spec;
    std::string console;
};

const std::vector<u8> FOUR = {0x00, 0x01, 0x02, 0x03};

TEST_F(RomLoader, PlacesGroupsSkipsBitsFillsAndCopies) {
    fake_host::put_file(OSDF_ROM, "child", "rev.bin", FOUR);
    fake_host::put_file(OSDF_ROM, "child", "skip.bin", {0xa0, 0xa1});
    fake_host::put_file(OSDF_ROM, "child", "bits.bin", {0x0a, 0x05});
    static const RomModule list[] = {
        rom_region(0x20, REGION_USER1),
        rom_fill(0, rom_length(0x20), 0x33),
        rom_load("rev.bin", 0x00, rom_length(4) | rom_groupsize(2) | ROM_REVERSE, crc_of(FOUR)),
        rom_load("skip.bin", 0x04, rom_length(2) | rom_skip(1), crc_of({0xa0, 0xa1})),
        rom_load("bits.bin", 0x08, rom_length(2) | rom_bits(4) | rom_shift(4), crc_of({0x0a, 0x05})),
        // Overlapping copy within the region: bytes 0-3 move up by one.
        rom_copy(REGION_USER1, 0x00, 0x11, rom_length(4)),
        rom_end(),
    };
    ASSERT_EQ(load(list), 0);
    EXPECT_EQ(console, "");
    // Pairs of rev.bin are swapped, so 00 01 02 03 becomes 01 00 03 02, which the copy repeats at
    // 0x11. A skip of 1 leaves the fill value 0x33 between a0 and a1. The four-bit load at 8
    // replaces only the high nibble: 0x33 with 0x0a gives 0xa3, and with 0x05 gives 0x53.
    const std::vector<u8> expected = {0x01, 0x00, 0x03, 0x02, 0xa0, 0x33, 0xa1, 0x33, 0xa3, 0x53, 0x33,
                                      0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x01, 0x00, 0x03, 0x02, 0x33,
                                      0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33};
    EXPECT_EQ(region(REGION_USER1), expected);
}

TEST_F(RomLoader, ContinueInheritsTheInterleaveAndReloadPlacesTheFileAgain) {
    const std::vector<u8> file = {1, 2, 3, 4, 5, 6, 7, 8};
    fake_host::put_file(OSDF_ROM, "child", "prog.bin", file);
    static const RomModule list[] = {
        rom_region(0x18, 3),
        rom_load("prog.bin", 0x00, rom_length(4) | rom_groupsize(2) | ROM_REVERSE, crc_of(file)),
        rom_continue(0x08, rom_length(4) | ROM_INHERIT),
        rom_reload(0x10, rom_length(8)),
        rom_end(),
    };
    ASSERT_EQ(load(list), 0);
    EXPECT_EQ(console, ""); // no second length or CRC check for the reload
    // The continue entry takes file bytes 5 to 8 and, through ROM_INHERIT, swaps them in pairs as
    // the load before it did. The reload starts again at the first byte and has no grouping of its
    // own, so it places the file in plain order.
    EXPECT_EQ(region(3),
              (std::vector<u8>{2, 1, 4, 3, 0, 0, 0, 0, 6, 5, 8, 7, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // The size is the load plus its continue, 4 + 4. The eight bytes of the reload are not added.
    EXPECT_EQ(rom_file_size(&list[1]), 8u);
}

TEST_F(RomLoader, FindsFilesInTheParentAndByCrcButNeverAnUnrecordedOneByCrc) {
    const std::vector<u8> a = {9, 8, 7, 6}, b = {5, 5, 5, 5}, c = {1, 1, 1, 1};
    fake_host::put_file(OSDF_ROM, "parent", "shared.bin", a);
    fake_host::put_file(OSDF_ROM, "child", "renamed.bin", b);
    // A decoy: it has the right length for unrecorded.bin, but no entry names it or has its CRC,
    // so the loader must not pick it up.
    fake_host::put_file(OSDF_ROM, "child", "other.bin", c);
    static const RomModule list[] = {
        rom_region(12, 0),
        rom_load("shared.bin", 0, rom_length(4), crc_of({9, 8, 7, 6})),
        rom_load("wanted.bin", 4, rom_length(4), crc_of({5, 5, 5, 5})),
        rom_load_unchecked("unrecorded.bin", 8, rom_length(4)),
        rom_end(),
    };
    // Only the third entry fails. shared.bin comes from the parent by name, and wanted.bin is
    // found as renamed.bin because the CRC matches.
    EXPECT_EQ(load(list), 1);
    EXPECT_EQ(console, "unrecorded.bin NOT FOUND\n"
                       "ERROR: required files are missing, the game cannot be run.\n");
    EXPECT_EQ(region_base(0), nullptr); // every region is released after an error
    fake_host::put_file(OSDF_ROM, "child", "unrecorded.bin", {0xde, 0xad, 0xbe, 0xef});
    ASSERT_EQ(load(list), 0);
    EXPECT_EQ(console, "");
    EXPECT_EQ(region(0), (std::vector<u8>{9, 8, 7, 6, 5, 5, 5, 5, 0xde, 0xad, 0xbe, 0xef}));
}

TEST_F(RomLoader, ReportsEachKindOfProblem) {
    const std::vector<u8> good = {1, 2, 3, 4};
    const u32 crc = crc_of(good);
    // An empty file vector means that the file is not put on the host at all. The error flag
    // decides the expected result, the closing message and whether the region survives.
    struct Case {
        const char* what;
        std::vector<u8> file; // empty: missing
        RomModule entry;
        const char* line;
        bool error;
    } cases[] = {
        {"missing", {}, rom_load("f.bin", 0, rom_length(4), crc), "f.bin        NOT FOUND\n", true},
        {"missing optional",
         {},
         rom_load("f.bin", 0, rom_length(4) | ROM_OPTIONAL, crc),
         "OPTIONAL f.bin        NOT FOUND\n",
         false},
        {"missing without good dump",
         {},
         rom_load("f.bin", 0, rom_length(4), 0),
         "f.bin        NOT FOUND (NO GOOD DUMP KNOWN)\n",
         false},
        {"no good dump", good, rom_load("f.bin", 0, rom_length(4), 0), "f.bin        NO GOOD DUMP KNOWN\n",
         false},
        {"redump", good, rom_load("f.bin", 0, rom_length(4), ~crc), "f.bin        ROM NEEDS REDUMP\n", false},
        {"wrong crc", good, rom_load("f.bin", 0, rom_length(4), 0x12345678),
         "f.bin        WRONG CRC (expected: 12345678 found: b63cfbcd)\n", false},
        {"wrong length",
         {1, 2, 3, 4, 5},
         rom_load_unchecked("f.bin", 0, rom_length(4)),
         "f.bin        WRONG LENGTH (expected: 00000004 found: 00000005)\n",
         false},
        {"unrecorded missing",
         {},
         rom_load_unchecked("f.bin", 0, rom_length(4)),
         "f.bin        NOT FOUND\n",
         true},
    };
    // The "wrong crc" line above spells out the found value as text, so this makes sure that the
    // text and the computed CRC agree.
    ASSERT_EQ(crc, 0xb63cfbcdu);
    // The recorded CRC chooses the message: 0 stands for no good dump, the complement of the real
    // CRC for a needed redump, and another mismatch is a wrong CRC. A missing file is an error
    // unless it is optional or recorded with CRC 0; a missing file with no recorded check is still
    // an error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the f.bin of the previous case, which the "missing" cases would otherwise find.
        fake_host::reset();
        if (!c.file.empty()) fake_host::put_file(OSDF_ROM, "child", "f.bin", c.file);
        const RomModule list[] = {rom_region(8, 1), c.entry, rom_end()};
        EXPECT_EQ(load(list), c.error ? 1 : 0);
        const std::string tail =
            c.error ? "ERROR: required files are missing, the game cannot be run.\n"
                    : "WARNING: the game might not run correctly.\nPress any key to continue\n";
        EXPECT_EQ(console, c.line + tail);
        // Warnings leave the region loaded, while an error releases it.
        EXPECT_EQ(region_base(1) != nullptr, !c.error);
    }
}

TEST_F(RomLoader, MissingFilesAreFilledWithTheSameBytesEveryLoad) {
    run_options.skip_key_wait = 1;
    static const RomModule list[] = {rom_region(64, 2),
                                     rom_load("gone.bin", 0, rom_length(64) | ROM_OPTIONAL, 1), rom_end()};
    ASSERT_EQ(load(list), 0);
    EXPECT_EQ(console, "OPTIONAL gone.bin     NOT FOUND\nWARNING: the game might not run correctly.\n");
    const auto first = region(2);
    // The filler must be visibly different from cleared memory; the second load then shows that it
    // is repeatable and not random.
    EXPECT_NE(first, std::vector<u8>(64, 0));
    ASSERT_EQ(load(list), 0);
    EXPECT_EQ(region(2), first);
}

TEST_F(RomLoader, ShortInterleavedReadPlacesEveryByteItGot) {
    fake_host::put_file(OSDF_ROM, "child", "short.bin", {0xf0, 0xf1, 0xf2});
    run_options.skip_key_wait = 1;
    static const RomModule list[] = {
        rom_region(8, 4, romregion_erase_value(0x55)),
        rom_load_unchecked("short.bin", 0, rom_length(4) | rom_groupsize(2) | ROM_REVERSE | rom_skip(2)),
        rom_end(),
    };
    ASSERT_EQ(load(list), 0);
    // Groups of two are placed four bytes apart, at 0 and 4, each reversed. The lone third byte is
    // the first of its group, so it goes to the group's last position, 5, and position 4 keeps the
    // erase value 0x55.
    EXPECT_EQ(region(4), (std::vector<u8>{0xf1, 0xf0, 0x55, 0x55, 0x55, 0xf2, 0x55, 0x55}));
    EXPECT_NE(console.find("short.bin    WRONG LENGTH (expected: 00000004 found: 00000003)\n"),
              std::string::npos);
}

TEST_F(RomLoader, SoundOnlyRegionsAreSkippedWithoutSound) {
    fake_host::put_file(OSDF_ROM, "child", "s.bin", FOUR);
    static const RomModule list[] = {rom_region(4, REGION_SOUND1, ROMREGION_SOUNDONLY),
                                     rom_load("s.bin", 0, rom_length(4), crc_of(FOUR)), rom_end()};
    // A sample rate of 0 means no sound: the region is not allocated, and the load still succeeds.
    Machine->sample_rate = 0;
    ASSERT_EQ(load(list), 0);
    EXPECT_EQ(region_base(REGION_SOUND1), nullptr);
    Machine->sample_rate = 22050;
    ASSERT_EQ(load(list), 0);
    EXPECT_EQ(region(REGION_SOUND1), FOUR);
    EXPECT_EQ(rom_count_total(list), 1);
}

TEST_F(RomLoader, ConvertsRegionsToHostOrder) {
    const std::vector<u8> data = {0x10, 0x32, 0x54, 0x76};
    fake_host::put_file(OSDF_ROM, "child", "be.bin", data);
    spec.cpu[0].cpu_type = CPU_Z80; // an 8-bit little-endian CPU overrides the header's width
    static const RomModule list[] = {
        rom_region(4, REGION_USER1, ROMREGION_WIDTH16 | ROMREGION_BE),
        rom_load("be.bin", 0, rom_length(4), crc_of({0x10, 0x32, 0x54, 0x76})),
        rom_region(4, REGION_USER2, ROMREGION_WIDTH32 | ROMREGION_BE | ROMREGION_INVERT),
        rom_load("be.bin", 0, rom_length(4), crc_of({0x10, 0x32, 0x54, 0x76})),
        rom_region(4, REGION_CPU1, ROMREGION_WIDTH16 | ROMREGION_BE),
        rom_load("be.bin", 0, rom_length(4), crc_of({0x10, 0x32, 0x54, 0x76})),
        rom_end(),
    };
    ASSERT_EQ(load(list), 0);
    // The bytes of each 16-bit unit are swapped for a little-endian host: 10 32 becomes 32 10.
    EXPECT_EQ(region(REGION_USER1), (std::vector<u8>{0x32, 0x10, 0x76, 0x54}));
    // The 32-bit unit is reversed to 76 54 32 10, and inverting each byte then gives 89 ab cd ef.
    EXPECT_EQ(region(REGION_USER2), (std::vector<u8>{0x89, 0xab, 0xcd, 0xef}));
    // The header asks for 16-bit big-endian, but the type of CPU 0 takes precedence, so the bytes
    // stay as they are in the file.
    EXPECT_EQ(region(REGION_CPU1), data);
}

// Each list breaks one rule of the format. The range cases use a region of 8 bytes, where offset 6
// with length 4 would end at 10.
TEST_F(RomLoader, DefinitionErrorsStopTheLoad) {
    fake_host::put_file(OSDF_ROM, "child", "f.bin", FOUR);
    const u32 crc = crc_of(FOUR);
    struct Case {
        std::vector<RomModule> list;
        const char* message;
    } cases[] = {
        {{rom_load("f.bin", 0, rom_length(4), crc)}, "Error: missing ROM_REGION header\n"},
        {{rom_region(8, 0), rom_continue(0, rom_length(4))},
         "Error in RomModule definition: ROM_CONTINUE not preceded by ROM_LOAD\n"},
        {{rom_region(8, 0), rom_reload(0, rom_length(4))},
         "Error in RomModule definition: ROM_RELOAD not preceded by ROM_LOAD\n"},
        {{rom_region(8, 0), rom_fill(6, rom_length(4), 1)},
         "Error in RomModule definition: FILL out of memory region space\n"},
        {{rom_region(8, 0), rom_fill(0, ROM_LENGTH_MASK, 1)},
         "Error in RomModule definition: FILL has an invalid length\n"},
        {{rom_region(8, 0), rom_copy(9, 0, 0, rom_length(4))},
         "Error in RomModule definition: COPY from an invalid region\n"},
        {{rom_region(8, 0), rom_copy(0, 6, 0, rom_length(4))},
         "Error in RomModule definition: COPY out of source memory region space\n"},
        {{rom_region(8, 0), rom_copy(0, 0, 6, rom_length(4))},
         "Error in RomModule definition: COPY out of target memory region space\n"},
        {{rom_region(8, 0), rom_load("f.bin", 6, rom_length(4), crc)},
         "Error in RomModule definition: f.bin out of memory region space\n"},
        {{rom_region(8, 0), rom_load("f.bin", 0, rom_length(3) | rom_groupsize(2), crc)},
         "Error in RomModule definition: f.bin length not an even multiple of group size\n"},
        // A continue entry's messages name the file it belongs to.
        {{rom_region(8, 0), rom_load("f.bin", 0, rom_length(2), crc),
          rom_continue(0xfffffff0, rom_length(2))},
         "Error in RomModule definition: f.bin out of memory region space\n"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The lists in the table have no end marker, so it is added here before the loader walks
        // them.
        c.list.push_back(rom_end());
        EXPECT_EQ(load(c.list.data()), 1);
        // An exact comparison: a definition error prints its own message and not the closing line
        // about missing files.
        EXPECT_EQ(console, c.message);
        // Leaves no region behind, so each case starts with the same empty slots.
        region_free_all();
    }
}

TEST_F(RomLoader, RegionSlotsAndTypes) {
    // A small number such as 5 is itself the slot index, while a region type such as REGION_GFX1
    // is stored in the slot's number field and found by it.
    EXPECT_EQ(region_allocate(5, 16, ROMREGION_BE), 0);
    EXPECT_EQ(Machine->regions[5].length, 16u);
    EXPECT_EQ(Machine->regions[5].flags, 0u); // flags are kept for region types only
    EXPECT_EQ(region_allocate(REGION_GFX1, 32, ROMREGION_DISPOSE), 0);
    EXPECT_EQ(Machine->regions[0].number, REGION_GFX1); // the first free slot
    EXPECT_EQ(Machine->regions[0].flags, ROMREGION_DISPOSE);
    EXPECT_EQ(region_length(REGION_GFX1), 32u);
    region_free(REGION_GFX1);
    EXPECT_EQ(region_base(REGION_GFX1), nullptr);
    // Number 0 marks the slot as free, so a later allocation by type can take it.
    EXPECT_EQ(Machine->regions[0].number, 0u);
    region_free(REGION_GFX2); // held by no slot: nothing happens
    EXPECT_NE(region_base(5), nullptr);
    // Slot 5 is still held, so MAX_MEMORY_REGIONS - 1 allocations fill the rest. They all use the
    // same type, which shows that a repeated type gets a slot of its own instead of being refused.
    for (int i = 0; i < MAX_MEMORY_REGIONS; ++i) {
        if (i != 5) {
            EXPECT_EQ(region_allocate(REGION_USER1 + 1, 1, 0), 0);
        }
    }
    EXPECT_EQ(region_allocate(REGION_USER3, 1, 0), 1); // every slot taken
}

TEST_F(RomLoader, ListsAndPrintsItsFiles) {
    static const RomModule list[] = {
        rom_region(0x100, REGION_CPU1),
        rom_load("p1.bin", 0, rom_length(0x80), 0xabcdef01),
        rom_continue(0x80, rom_length(0x40)),
        rom_fill(0xc0, rom_length(0x10), 0),
        rom_load("p2.bin", 0xd0, rom_length(0x10), 0),
        rom_region(0x10, REGION_GFX1),
        rom_load("g.bin", 0, rom_length(0x10), 0x1234),
        rom_end(),
    };
    // The list functions get this entry directly, so Machine is not involved and no file has to
    // exist.
    const GameEntry listed{.short_name = "demo", .roms = list};
    const RomModule* first = romlist_region_first(&listed);
    ASSERT_EQ(first, &list[0]);
    EXPECT_EQ(romlist_file_first(first), &list[1]);
    EXPECT_EQ(romlist_chunk_next(&list[1]), &list[2]);
    // The chunks of a file are its load and the continue entries after it; the fill entry ends
    // them.
    EXPECT_EQ(romlist_chunk_next(&list[2]), nullptr);
    // Skips the continue and the fill to reach the next load.
    EXPECT_EQ(romlist_file_next(&list[1]), &list[4]);
    // The search for files stops at the next region header, so g.bin is not reached from the first
    // region.
    EXPECT_EQ(romlist_file_next(&list[4]), nullptr);
    EXPECT_EQ(romlist_region_next(first), &list[5]);
    EXPECT_EQ(romlist_region_next(&list[5]), nullptr);
    testing::internal::CaptureStdout();
    rom_list_print(list, "demo");
    // A null list is accepted and prints nothing, not even the heading.
    rom_list_print(nullptr, "none");
    // The size adds up the chunks of a file: 0x80 + 0x40 = 192 bytes for p1.bin. A recorded CRC of
    // 0 is printed as text instead of as a number.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "This is the list of the ROMs required for driver \"demo\".\n"
              "Name              Size       Checksum\n"
              "p1.bin            192 bytes  abcdef01\n"
              "p2.bin             16 bytes  NO GOOD DUMP KNOWN\n"
              "g.bin              16 bytes  00001234\n");
}

} // namespace
