// Neo-Geo ROM sets: fitting files to their roles, clones, program halves, splits and missing files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cpu_interface.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/rom/rom.h"
#include "core/run_options.h"
#include "drivers/fit_and_load.h"
#include "drivers/game_list.h"
#include "drivers/neogeo.h"
#include "drivers/rom_list_text.h"
#include "fake_host/fake_host.h"
#include "run/run.h"

namespace {

// Drives the Neo-Geo ROM fitting and loading with made-up files held by a fake host. A test puts
// files into a set, then either fits a record alone and compares its list as text, or fits and
// loads it and compares the regions byte by byte with the files. Fitting rewrites the list that
// the shared game record holds, so a list read before fitting shows an earlier state, and the
// fixture refits the records afterwards. Refusals are checked by the return value 1, the text
// reported and the absence of a program region.
constexpr u32 KB = 1024, MB = 1024 * KB;

// Bytes that differ from file to file and from one megabyte to the next.
std::vector<u8> pattern(u32 size, u8 seed) {
    // The size may be 0, which gives an empty file; the refusal tests use that.
    std::vector<u8> data(size);
    // The first term repeats every 256 bytes and the second wraps after 128 KB, so without the
    // third one megabyte would equal the next and exchanged program halves would go unnoticed.
    // With seed 40, byte 0 is 40 and byte 0x100000 is 40 + 61 = 101.
    for (u32 i = 0; i < size; ++i) data[i] = static_cast<u8>(i * 7 + (i >> 9) + (i >> 20) * 61 + seed);
    return data;
}

// Gives a test the four BIOS files, an otherwise empty host and no loaded regions. The game
// records and Machine are global, so whatever a test changes in them has to be put back here.
class NeoRomSet : public ::testing::Test {
  protected:
    // Must stay repeatable: the test of unusable files calls it again for each case, after the
    // case before has damaged or removed a BIOS file.
    void SetUp() override {
        fake_host::reset();
        region_free_all();
        // Set anew for each test because one test sets it to 0, which keeps the sample regions
        // from being loaded.
        Machine->sample_rate = 44100;
        run_options.skip_key_wait = 1;
        // The loader turns the program region to host order by the 68000's bus.
        cpu_core_row_override(CPU_M68000, &m68000_core_entry);
        // Each file has its own seed, so one loaded in another's place shows up in the region
        // comparisons.
        put("neogeo", "neo-geo.rom", pattern(128 * KB, 1));
        put("neogeo", "ng-sm1.rom", pattern(128 * KB, 2));
        put("neogeo", "ng-lo.rom", pattern(64 * KB, 3));
        put("neogeo", "ng-sfix.rom", pattern(128 * KB, 4));
    }
    void TearDown() override {
        region_free_all();
        // The files must be gone before the loop below: fitting looks at what the host holds, and
        // a record refitted too early would go on naming this test's files.
        fake_host::reset();
        for (const GameEntry* const* g = game_list; *g; ++g) game_roms_fit(**g); // back to the set-less lists
        Machine->game_entry = nullptr;
        Machine->machine_spec = nullptr;
        run_options.skip_key_wait = 0;
        cpu_core_row_override(CPU_M68000, nullptr);
    }

    void put(const char* set, const char* name, std::vector<u8> data) {
        fake_host::put_file(OSDF_ROM, set, name, std::move(data));
    }
    // The file must exist, as the lookup's result is dereferenced unchecked.
    const std::vector<u8>& file(const char* set, const char* name) {
        return *fake_host::find_file(OSDF_ROM, set, name);
    }
    // A cartridge whose files carry the role in their extension as well, as some sets name them.
    void put_small_cartridge(const char* set) {
        // The smallest set used here that loads without a refusal. Tests add to it, replace a file
        // by putting the same name again, or remove one.
        put(set, "202-p1.p1", pattern(512 * KB, 10));
        put(set, "202-s1.s1", pattern(128 * KB, 11));
        put(set, "202-m1.m1", pattern(64 * KB, 12));
        put(set, "202-v1.v1", pattern(256 * KB, 13));
        put(set, "202-c1.c1", pattern(256 * KB, 14));
        put(set, "202-c2.c2", pattern(256 * KB, 15));
    }

    // Fits and loads as a run does: 1 when either step refuses.
    int run(const char* name) { return fit_and_load(name, console); }
    // Shows the list from the record's latest fitting and does no fitting itself, so call
    // game_roms_fit or run first.
    std::vector<std::string> list_of(const char* name) { return rom_list_text(neo_game_record(name)->roms); }
    // Copies part of a region, by default from the offset to the end. A region that was not loaded
    // gives an empty vector, which differs from any file with bytes in it.
    std::vector<u8> region(u32 number, u32 from = 0, u32 length = ~0u) {
        const u8* base = region_base(number);
        if (!base) return {};
        // The offset must not exceed the region's length, since the subtraction is unsigned. For a
        // 2 MB region read from 1 MB, the default length is cut to 1 MB.
        length = std::min(length, region_length(number) - from);
        return std::vector<u8>(base + from, base + from + length);
    }
    // Unlike region, this does not clip: offset plus length must lie within the data.
    static std::vector<u8> part(const std::vector<u8>& data, u32 from, u32 length) {
        return std::vector<u8>(data.begin() + from, data.begin() + from + length);
    }

    // Receives the text of fitting and loading; the tests search it for messages and print it when
    // a run fails unexpectedly.
    std::string console;
};

// No kof94 file is put on the host, so the names and sizes come from the record's own defaults.
TEST_F(NeoRomSet, Kof94WithoutASetHasItsKnownList) {
    ASSERT_EQ(game_roms_fit(*neo_game_record("kof94")), 0);
    // Numbers in the list text are hexadecimal. The 2 MB program goes in with its first megabyte
    // at 100000 and the rest continued at 0. Sprite files work in pairs on even and odd bytes, so
    // two files of 200000 fill 400000 and the next pair starts there; four pairs make the region
    // 1000000.
    const std::vector<std::string> expected = {
        "region 81 200000 0",
        "load kof94_p1.rom 100000 100000 +swap",
        "continue 0 100000 +swap",
        "region 89 40000 0",
        "load kof94_s1.rom 0 20000",
        "load ng-sfix.rom 20000 20000",
        "region 9a 20000 5",
        "load neo-geo.rom 0 20000 +swap",
        "region 82 40000 0",
        "load ng-sm1.rom 0 20000",
        "load kof94_m1.rom 0 20000",
        "region 8b 10000 0",
        "load ng-lo.rom 0 10000",
        "region 92 600000 20",
        "load kof94_v1.rom 0 200000",
        "load kof94_v2.rom 200000 200000",
        "load kof94_v3.rom 400000 200000",
        "region 8a 1000000 0",
        "load kof94_c1.rom 0 200000 +skip1",
        "load kof94_c2.rom 1 200000 +skip1",
        "load kof94_c3.rom 400000 200000 +skip1",
        "load kof94_c4.rom 400001 200000 +skip1",
        "load kof94_c5.rom 800000 200000 +skip1",
        "load kof94_c6.rom 800001 200000 +skip1",
        "load kof94_c7.rom c00000 200000 +skip1",
        "load kof94_c8.rom c00001 200000 +skip1",
    };
    EXPECT_EQ(list_of("kof94"), expected);
    // The list has no count; the entry of type end closes it. Only load entries name a file, so
    // the others are passed over.
    for (const RomModule* e = neo_game_record("kof94")->roms; e->type != RomEntryType::end; ++e) {
        if (e->type == RomEntryType::load) {
            EXPECT_EQ(e->checksum, RomChecksum::not_recorded) << e->name;
        }
    }
}

TEST_F(NeoRomSet, WithoutASetARecordListsTheSmallestCartridge) {
    ASSERT_EQ(game_roms_fit(*neo_game_record("nam1975")), 0);
    const std::vector<std::string> expected = {
        "region 81 100000 0",
        "load nam1975_p1.rom 0 100000 +swap",
        "region 89 40000 0",
        "load nam1975_s1.rom 0 20000",
        "load ng-sfix.rom 20000 20000",
        "region 9a 20000 5",
        "load neo-geo.rom 0 20000 +swap",
        "region 82 40000 0",
        "load ng-sm1.rom 0 20000",
        "load nam1975_m1.rom 0 20000",
        "region 8b 10000 0",
        "load ng-lo.rom 0 10000",
        "region 92 80000 20",
        "load nam1975_v1.rom 0 80000",
        "region 8a 100000 0",
        "load nam1975_c1.rom 0 80000 +skip1",
        "load nam1975_c2.rom 1 80000 +skip1",
    };
    EXPECT_EQ(list_of("nam1975"), expected);
    // Two records differ from the rest in their BIOS or sound region.
    ASSERT_EQ(game_roms_fit(*neo_game_record("irrmaze")), 0);
    // Index 6 is the BIOS load and index 7 the sound program's region, as in the nam1975 list
    // above; an entry added before them would shift both.
    EXPECT_EQ(list_of("irrmaze")[6], "load im_bios.rom 0 20000 +swap");
    ASSERT_EQ(game_roms_fit(*neo_game_record("mslug3")), 0);
    EXPECT_EQ(list_of("mslug3")[7], "region 82 80000 0");

    // Fitting succeeds with the default list, and it is the loading that refuses, because none of
    // the game's files exist.
    EXPECT_EQ(run("nam1975"), 1); // never on made-up bytes
    EXPECT_NE(console.find("nam1975_p1.rom NOT FOUND"), std::string::npos) << console;
    EXPECT_EQ(region_base(0x81), nullptr);
}

TEST_F(NeoRomSet, FilesAreFittedByRoleAndLoaded) {
    put_small_cartridge("nam1975");
    // These names carry the role before the extension, where the small cartridge has it in the
    // extension too; both forms must be recognised in one set.
    put("nam1975", "nam_p2.bin", pattern(1 * MB, 20));
    put("nam1975", "202-v2.v2", pattern(128 * KB, 21));
    put("nam1975", "dt_v21.rom", pattern(96 * KB, 22));
    put("nam1975", "202-c3.c3", pattern(128 * KB, 23));
    put("nam1975", "202-c4.c4", pattern(64 * KB, 24));
    // Matches no role, so it must neither appear in the list nor stop the run.
    put("nam1975", "readme.txt", pattern(10, 0));
    ASSERT_EQ(run("nam1975"), 0) << console;
    // Room and content differ in places. The first program file ends at 80000, yet the second
    // starts at 100000. The samples total 40000 + 20000 = 60000 in a region of 80000. The second
    // sprite pair starts at 80000, right after two interleaved files of 40000.
    const std::vector<std::string> expected = {
        "region 81 200000 0",
        "load 202-p1.p1 0 80000 +swap",
        "load nam_p2.bin 100000 100000 +swap", // the second program file starts in the banked window
        "region 89 40000 0",
        "load 202-s1.s1 0 20000",
        "load ng-sfix.rom 20000 20000",
        "region 9a 20000 5",
        "load neo-geo.rom 0 20000 +swap",
        "region 82 40000 0",
        "load ng-sm1.rom 0 20000",
        "load 202-m1.m1 0 10000",
        "region 8b 10000 0",
        "load ng-lo.rom 0 10000",
        "region 92 80000 20",
        "load 202-v1.v1 0 40000",
        "load 202-v2.v2 40000 20000",
        "region 93 80000 20",
        "load dt_v21.rom 0 18000",
        "region 8a 100000 0",
        "load 202-c1.c1 0 40000 +skip1",
        "load 202-c2.c2 1 40000 +skip1",
        "load 202-c3.c3 80000 20000 +skip1", // a pair of unequal files takes the longer one's room
        "load 202-c4.c4 80001 10000 +skip1",
    };
    EXPECT_EQ(list_of("nam1975"), expected);

    // Program words end up in host order, so the region reads as the file does.
    EXPECT_EQ(region(0x81, 0, 512 * KB), file("nam1975", "202-p1.p1"));
    // Read to the region's end, so this also proves that the region stops where the second file
    // does.
    EXPECT_EQ(region(0x81, 1 * MB), file("nam1975", "nam_p2.bin"));
    EXPECT_EQ(region(0x89, 0, 128 * KB), file("nam1975", "202-s1.s1"));
    EXPECT_EQ(region(0x89, 128 * KB), file("neogeo", "ng-sfix.rom"));
    EXPECT_EQ(region(0x82, 0, 64 * KB), file("nam1975", "202-m1.m1"));
    // The BIOS sound program is loaded first and the game's over it. The game's file is only 64 KB
    // here, so the upper half of the BIOS file must still be there; the opposite order would
    // overwrite the game's program.
    EXPECT_EQ(region(0x82, 64 * KB, 64 * KB), part(file("neogeo", "ng-sm1.rom"), 64 * KB, 64 * KB));
    EXPECT_EQ(region(0x92, 256 * KB, 128 * KB), file("nam1975", "202-v2.v2"));
    EXPECT_EQ(region(0x93, 0, 96 * KB), file("nam1975", "dt_v21.rom"));
    const std::vector<u8> sprites = region(0x8a);
    const std::vector<u8>& c1 = file("nam1975", "202-c1.c1");
    const std::vector<u8>& c2 = file("nam1975", "202-c2.c2");
    const std::vector<u8>& c4 = file("nam1975", "202-c4.c4");
    // The first bytes, one in the middle and the last byte of the pair: byte i of the first file
    // lands at 2i, that of its partner at 2i + 1.
    for (u32 i : {0u, 1u, 77u, 256 * KB - 1}) {
        EXPECT_EQ(sprites[2 * i], c1[i]);
        EXPECT_EQ(sprites[2 * i + 1], c2[i]);
    }
    // The shorter file of the second pair still goes to every other byte: its byte 1000 is at
    // 80001 hex plus 2000.
    EXPECT_EQ(sprites[512 * KB + 2 * 1000 + 1], c4[1000]);
}

TEST_F(NeoRomSet, ACloneReplacesItsParentsFileOfTheSameRole) {
    put("ridhero", "ridh_p1.rom", pattern(512 * KB, 30));
    put("ridhero", "ridh_s1.rom", pattern(128 * KB, 31));
    put("ridhero", "ridh_m1.rom", pattern(128 * KB, 32));
    put("ridhero", "ridh_v11.rom", pattern(512 * KB, 33));
    put("ridhero", "ridh_c1.rom", pattern(128 * KB, 34));
    put("ridhero", "ridh_c2.rom", pattern(128 * KB, 35));
    // The clone holds nothing but its program; every other role has to be filled from the parent's
    // set.
    put("ridheroh", "ridhh_p1.rom", pattern(512 * KB, 36));
    ASSERT_EQ(run("ridheroh"), 0) << console;
    std::vector<std::string> list = list_of("ridheroh");
    EXPECT_EQ(list[1], "load ridhh_p1.rom 0 80000 +swap");
    // Fitting the parent loads nothing, so the region checks at the end still see what the clone's
    // run loaded.
    ASSERT_EQ(game_roms_fit(*neo_game_record("ridhero")), 0);
    std::vector<std::string> parent = list_of("ridhero");
    EXPECT_EQ(parent[1], "load ridh_p1.rom 0 80000 +swap");
    // With the program line made equal, the comparison proves that it was the only difference
    // between the two lists.
    parent[1] = list[1];
    EXPECT_EQ(list, parent);
    EXPECT_EQ(region(0x81, 0, 512 * KB), file("ridheroh", "ridhh_p1.rom"));
    EXPECT_EQ(region(0x92, 0, 512 * KB), file("ridhero", "ridh_v11.rom"));
}

TEST_F(NeoRomSet, TwoRecordsCarryASecondProgramAfterTheFirst) {
    ASSERT_EQ(game_roms_fit(*neo_game_record("kof99")), 0);
    std::vector<std::string> list = list_of("kof99");
    ASSERT_GE(list.size(), 5u);
    EXPECT_EQ(list[2], "region 9b 100000 15");
    EXPECT_EQ(list[3], "load kof99_px.rom 0 100000 +swap");
    EXPECT_EQ(list[4], "region 89 40000 0");
    ASSERT_EQ(game_roms_fit(*neo_game_record("kof99p")), 0);
    // A related record without the second program, showing that the region belongs to particular
    // records and not to the whole family.
    for (const std::string& line : list_of("kof99p")) EXPECT_EQ(line.find("region 9b"), std::string::npos);

    // The clone reads the file from its parent's set, as any file of a role it does not hold itself.
    put_small_cartridge("kof99");
    put("kof99", "251-px.px", pattern(1 * MB, 20));
    put("kof99n", "252-p1.p1", pattern(512 * KB, 21));
    ASSERT_EQ(run("kof99n"), 0) << console;
    list = list_of("kof99n");
    EXPECT_EQ(list[1], "load 252-p1.p1 0 80000 +swap");
    EXPECT_EQ(list[3], "load 251-px.px 0 100000 +swap");
    EXPECT_EQ(region(0x9b), file("kof99", "251-px.px"));
    region_free_all();

    // Two bytes over the 1 MB region. The message gives sizes in decimal, unlike the list text:
    // 1048576 + 2 = 1048578.
    put("kof99", "251-px.px", pattern(1 * MB + 2, 20));
    EXPECT_EQ(run("kof99"), 1);
    EXPECT_NE(console.find("ERROR: 251-px.px is too large for its region (1048578 bytes, at most 1048576)"),
              std::string::npos)
        << console;
}

TEST_F(NeoRomSet, ATwoMegabyteProgramHasItsHalvesExchangedUnlessTheHeaderLeads) {
    for (const bool header_first : {false, true}) {
        SCOPED_TRACE(header_first);
        fake_host::remove_file(OSDF_ROM, "aof", "aof_p1.rom");
        put_small_cartridge("aof");
        // The small cartridge brings its own first program file, which would compete with
        // aof_p1.rom for the role.
        fake_host::remove_file(OSDF_ROM, "aof", "202-p1.p1");
        std::vector<u8> program = pattern(2 * MB, 40);
        // The header as the 68000 reads it, at 0x100 of one half; the file holds byte-swapped words.
        const char header[] = "NEO-GEO";
        // The half that holds the header is the one that must end up at address 0.
        const u32 half = header_first ? 0 : 1 * MB;
        // Flipping the lowest address bit swaps the two bytes of a word: N goes to 0x101 and E to
        // 0x100. The seven letters are written without the closing zero.
        for (u32 i = 0; i < 7; ++i) program[(half + 0x100 + i) ^ 1] = static_cast<u8>(header[i]);
        put("aof", "aof_p1.rom", program);
        ASSERT_EQ(run("aof"), 0) << console;
        const std::vector<std::string> list = list_of("aof");
        if (header_first) {
            EXPECT_EQ(list[1], "load aof_p1.rom 0 200000 +swap");
            EXPECT_EQ(region(0x81), program);
        } else {
            EXPECT_EQ(list[1], "load aof_p1.rom 100000 100000 +swap");
            EXPECT_EQ(list[2], "continue 0 100000 +swap");
            // The header lies in the file's second megabyte, so that megabyte must come first in
            // the region and the first one behind it.
            EXPECT_EQ(region(0x81, 0, 1 * MB), part(program, 1 * MB, 1 * MB));
            EXPECT_EQ(region(0x81, 1 * MB), part(program, 0, 1 * MB));
        }
        region_free_all();
    }
}

TEST_F(NeoRomSet, WithoutAnS1TheGameHalfOfTheFixTilesIsEmpty) {
    put_small_cartridge("kof94");
    fake_host::remove_file(OSDF_ROM, "kof94", "202-s1.s1");
    ASSERT_EQ(run("kof94"), 0) << console;
    const std::vector<std::string> list = list_of("kof94");
    EXPECT_EQ(list[2], "region 89 40000 0");
    // A fill entry stands in for the absent file, so the run goes on, whereas a missing program or
    // sound program ends it. The BIOS tiles keep their place in the upper half.
    EXPECT_EQ(list[3], "fill 0 20000");
    EXPECT_EQ(list[4], "load ng-sfix.rom 20000 20000");
    EXPECT_EQ(region(0x89, 0, 128 * KB), std::vector<u8>(128 * KB, 0));
}

TEST_F(NeoRomSet, WithSoundOffTheSampleRegionsAreLeftOut) {
    put_small_cartridge("nam1975");
    // Without this file the second sample region would be absent anyway and the check on 0x93
    // would prove nothing.
    put("nam1975", "202-v21.v21", pattern(64 * KB, 25));
    Machine->sample_rate = 0;
    ASSERT_EQ(run("nam1975"), 0) << console;
    EXPECT_EQ(region_base(0x92), nullptr);
    EXPECT_EQ(region_base(0x93), nullptr);
    EXPECT_NE(region_base(0x8a), nullptr);
}

TEST_F(NeoRomSet, LengthsThatNoSingleEntryCanStateAreSplit) {
    put_small_cartridge("nam1975");
    put("nam1975", "202-m1.m1", pattern(0x12346, 50));
    ASSERT_EQ(run("nam1975"), 0) << console;
    const std::vector<std::string> list = list_of("nam1975");
    // The pieces add up to the file: 12000 + 340 + 6 = 12346 hex. Each continue starts where the
    // piece before it ended, so the region holds the file without a gap.
    EXPECT_EQ(list[9], "load 202-m1.m1 0 12000");
    EXPECT_EQ(list[10], "continue 12000 340");
    EXPECT_EQ(list[11], "continue 12340 6");
    EXPECT_EQ(region(0x82, 0, 0x12346), file("nam1975", "202-m1.m1"));
}

TEST_F(NeoRomSet, UnusableOrMissingFilesAreNamedAndTheRunEnds) {
    struct Case {
        const char* what;
        const char* file; // changed or removed in the made-up set
        const char* set;
        long size; // -1 removes the file
        const char* expected;
    };
    // Size 0 makes an empty file, and the sizes ending in + 2 pass a limit by two bytes. The
    // second program starts at 1 MB, so 8 MB + 2 takes it past 9 MB. A missing first program is
    // reported under the record's default name, but a missing sprite partner is named after the
    // file beside it. Short names are padded to 12 characters before NOT FOUND, hence the runs of
    // spaces.
    const Case cases[] = {
        {"empty program", "202-p1.p1", "nam1975", 0, "ERROR: 202-p1.p1 is empty"},
        {"fix tiles over 128 KB", "202-s1.s1", "nam1975", 128 * KB + 2,
         "ERROR: 202-s1.s1 is too large for its region (131074 bytes, at most 131072)"},
        {"sound program over its region", "202-m1.m1", "nam1975", 256 * KB + 2, "202-m1.m1 is too large"},
        {"program over 9 MB", "nam_p2.rom", "nam1975", 8 * MB + 2, "nam_p2.rom is too large"},
        {"empty sample file", "202-v1.v1", "nam1975", 0, "ERROR: 202-v1.v1 is empty"},
        {"empty BIOS file", "ng-lo.rom", "neogeo", 0, "ERROR: ng-lo.rom is empty"},
        {"oversized BIOS file", "ng-sfix.rom", "neogeo", 128 * KB + 2, "ng-sfix.rom is too large"},
        {"missing program", "202-p1.p1", "nam1975", -1, "nam1975_p1.rom NOT FOUND"},
        {"missing sound program", "202-m1.m1", "nam1975", -1, "nam1975_m1.rom NOT FOUND"},
        {"missing sprite partner", "202-c2.c2", "nam1975", -1, "202-c2.c2    NOT FOUND"},
        {"missing BIOS", "neo-geo.rom", "neogeo", -1, "neo-geo.rom  NOT FOUND"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts every case from intact files; otherwise a BIOS file spoilt by one case would also
        // decide the next.
        SetUp();
        put_small_cartridge("nam1975");
        if (c.size < 0)
            fake_host::remove_file(OSDF_ROM, c.set, c.file);
        else
            put(c.set, c.file, pattern(static_cast<u32>(c.size), 60));
        EXPECT_EQ(run("nam1975"), 1);
        EXPECT_NE(console.find(c.expected), std::string::npos) << console;
        EXPECT_EQ(region_base(0x81), nullptr);
    }
}

// The fitting's lines are the run's report, as the loader's are: the run adds no line of its own.
TEST_F(NeoRomSet, FilesTooLargeForTheirRegionsAreTheRunsOnlyLines) {
    put_small_cartridge("nam1975");
    // Two files are too large at once, and both must be reported: fitting does not stop at the
    // first.
    put("nam1975", "202-s1.s1", pattern(256 * KB, 60));
    put("nam1975", "202-m1.m1", pattern(300 * KB, 61));
    // run_game reports on standard output and not into a string, so the output is captured and
    // compared whole; one extra line would fail the test.
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_game(*neo_game_record("nam1975")), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: 202-s1.s1 is too large for its region (262144 bytes, at most 131072)\n"
              "ERROR: 202-m1.m1 is too large for its region (307200 bytes, at most 262144)\n");
}

TEST_F(NeoRomSet, AMissingSpritePairIsNamedAfterItsNeighbours) {
    put_small_cartridge("nam1975");
    // The third and fourth sprite files are left out on purpose, which leaves a hole between two
    // pairs that exist.
    put("nam1975", "202-c5.c5", pattern(128 * KB, 70));
    put("nam1975", "202-c6.c6", pattern(128 * KB, 71));
    ASSERT_EQ(game_roms_fit(*neo_game_record("nam1975")), 0);
    const std::vector<std::string> list = list_of("nam1975");
    // The sprite region closes the list: one region line and six loads.
    const std::vector<std::string> sprites(list.end() - 7, list.end());
    // The absent pair gets names in its neighbours' style and the first pair's length of 40000, so
    // it reserves 80000 and the last pair starts at 100000. That pair adds twice 20000, which
    // gives the region's 140000.
    const std::vector<std::string> expected = {
        "region 8a 140000 0",
        "load 202-c1.c1 0 40000 +skip1",
        "load 202-c2.c2 1 40000 +skip1",
        "load 202-c3.c3 80000 40000 +skip1",
        "load 202-c4.c4 80001 40000 +skip1",
        "load 202-c5.c5 100000 20000 +skip1",
        "load 202-c6.c6 100001 20000 +skip1",
    };
    EXPECT_EQ(sprites, expected);
    // Fitting accepted the hole above; it is the loader that refuses, naming the file that would
    // fill it.
    EXPECT_EQ(run("nam1975"), 1);
    EXPECT_NE(console.find("202-c3.c3"), std::string::npos) << console;
}

} // namespace
