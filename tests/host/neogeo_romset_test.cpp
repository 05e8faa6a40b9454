// Cartridge lists fitted to real sets on disk: a directory and ZIP archives, read through the host file
// layer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/cpu_interface.h"
#include "core/machine.h"
#include "core/rom/rom.h"
#include "core/rom/zip_builder.h"
#include "core/run_options.h"
#include "drivers/fit_and_load.h"
#include "drivers/game_list.h"
#include "drivers/neogeo.h"
#include "drivers/rom_list_text.h"
#include "host/file_layer.h"
#include "host/frontend.h"

namespace fs = std::filesystem;

namespace {

constexpr u32 KB = 1024;

// The low byte of i * 13 repeats every 256 bytes, so i >> 10 is added to tell one kilobyte from
// the next: with seed 1, byte 0 is 1, byte 1 is 14 and byte 1024 is 2. Two seeds below 256 differ
// at every offset, and a shorter pattern is a prefix of a longer one with the same seed.
std::vector<u8> pattern(u32 size, u8 seed) {
    std::vector<u8> data(size);
    for (u32 i = 0; i < size; ++i) data[i] = static_cast<u8>(i * 13 + (i >> 10) + seed);
    return data;
}

void write_file(const fs::path& path, const std::vector<u8>& data) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when a test goes on to read it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
}

void write_zip(const fs::path& path, const std::vector<ZipMember>& members) {
    write_file(path, build_zip(members));
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// -verifyroms over the program's game list: the result and what it printed.
struct Verification {
    int result;
    std::string text;
};

Verification verify_roms(const char* pattern) {
    FrontendOptions o;
    o.verify_bits = VERIFY_ROMS;
    std::vector<const GameEntry*> games;
    for (const GameEntry* const* g = game_list; *g; ++g) games.push_back(*g);
    // The list handed to frontend_run ends in a null pointer, just as game_list does, so the copy
    // needs its own terminator.
    games.push_back(nullptr);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int result = frontend_run(o, pattern, games.data(), out, err);
    std::rewind(out);
    std::string text;
    // c is an int so that EOF stays distinct from a byte of 0xff. Only the out stream is returned;
    // what goes to err is dropped with its file.
    for (int c; (c = std::fgetc(out)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(out);
    std::fclose(err);
    return {result, text};
}

class NeoRomSetOnDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's directories,
        // and remove_all clears what an earlier run with the same id may have left.
        root = fs::temp_directory_path() / ("vorn_neo_sets_" + std::to_string(getpid()));
        fs::remove_all(root);
        // The settings are copied before the reset and put back in TearDown, so the tests after
        // this fixture see the search path they had.
        saved = file_layer_settings();
        file_layer_reset();
        // The two entries are searched in this order. The path is assigned directly, with no
        // option registry to run a callback, so rompath_option_changed is called by hand.
        file_layer_settings().rompath = (root / "roms").string() + ";" + (root / "more").string();
        rompath_option_changed();
        Machine->sample_rate = 44100;
        run_options.skip_key_wait = 1;
        cpu_core_row_override(CPU_M68000, &m68000_core_entry);
        // The BIOS archive that the fitted lists draw on next to a game's own files. Seeds 1 to 4
        // tell its members apart, and the games use other seeds where contents are compared.
        write_zip(root / "roms" / "neogeo.zip", {{"neo-geo.rom", pattern(128 * KB, 1)},
                                                 {"ng-sm1.rom", pattern(128 * KB, 2), true},
                                                 {"ng-lo.rom", pattern(64 * KB, 3)},
                                                 {"ng-sfix.rom", pattern(128 * KB, 4)}});
    }
    void TearDown() override {
        region_free_all();
        fs::remove_all(root);
        file_layer_reset();
        file_layer_settings() = saved;
        // Fitting changes the game records themselves, and those outlive the test. They are fitted
        // again once the test's files are gone and the old settings are back, so no file name from
        // here stays in a list.
        for (const GameEntry* const* g = game_list; *g; ++g) game_roms_fit(**g);
        Machine->game_entry = nullptr;
        Machine->machine_spec = nullptr;
        run_options.skip_key_wait = 0;
        cpu_core_row_override(CPU_M68000, nullptr);
    }

    int run(const char* name) { return fit_and_load(name, console); }
    // A region that is absent gives an empty vector, which makes a comparison fail instead of
    // reading through null. The range itself is not checked: from + length must lie within the
    // region.
    std::vector<u8> region(u32 number, u32 from, u32 length) {
        const u8* base = region_base(number);
        return base ? std::vector<u8>(base + from, base + from + length) : std::vector<u8>{};
    }

    fs::path root;
    FileLayerSettings saved;
    std::string console;
};

TEST_F(NeoRomSetOnDisk, ADirectorySetIsFittedByTheRolesOfItsFileNames) {
    const fs::path set = root / "roms" / "nam1975";
    const std::vector<u8> p1 = pattern(512 * KB, 10), c1 = pattern(128 * KB, 14), c2 = pattern(128 * KB, 15);
    write_file(set / "NAM_P1.ROM", p1); // letter case as a player's files may have it
    write_file(set / "001-s1.s1", pattern(128 * KB, 11));
    write_file(set / "001-m1.m1", pattern(128 * KB, 12));
    write_file(set / "001-v11.v11", pattern(512 * KB, 13));
    write_file(set / "001-c1.c1", c1);
    write_file(set / "001-c2.c2", c2);
    // A file whose name fits no role: it must neither appear in the list below nor stop the set
    // from loading.
    write_file(set / "notes.txt", pattern(20, 0));
    ASSERT_EQ(run("nam1975"), 0) << console;
    // Numbers are hexadecimal, so 80000 is the 512 KB of the program file. The game's files and
    // those of the BIOS archive stand side by side in one region, as in 89, where the 128 KB of
    // 001-s1.s1 are followed by ng-sfix.rom at 20000.
    const std::vector<std::string> expected = {
        "region 81 100000 0",
        "load NAM_P1.ROM 0 80000 +swap",
        "region 89 40000 0",
        "load 001-s1.s1 0 20000",
        "load ng-sfix.rom 20000 20000",
        "region 9a 20000 5",
        "load neo-geo.rom 0 20000 +swap",
        "region 82 40000 0",
        "load ng-sm1.rom 0 20000",
        "load 001-m1.m1 0 20000",
        "region 8b 10000 0",
        "load ng-lo.rom 0 10000",
        "region 92 80000 20",
        "load 001-v11.v11 0 80000",
        "region 8a 100000 0",
        "load 001-c1.c1 0 20000 +skip1",
        "load 001-c2.c2 1 20000 +skip1",
    };
    EXPECT_EQ(rom_list_text(neo_game_record("nam1975")->roms), expected);
    // The load is marked +swap in the list, yet the region reads back in the byte order of the
    // file.
    EXPECT_EQ(region(0x81, 0, 512 * KB), p1);
    const std::vector<u8> sprites = region(0x8a, 0, 256 * KB);
    // The two sprite files interleave byte by byte: byte 5 of c1 lands at 10 and byte 5 of c2 at
    // 11. The seeds 14 and 15 make the files differ at every offset, so exchanged halves would
    // show at the first, the sixth and the last byte alike.
    for (u32 i : {0u, 5u, 128 * KB - 1}) {
        EXPECT_EQ(sprites[2 * i], c1[i]);
        EXPECT_EQ(sprites[2 * i + 1], c2[i]);
    }
    EXPECT_EQ(region(0x9a, 0, 16), std::vector<u8>(pattern(16, 1))) << "the BIOS, from the BIOS archive";
}

TEST_F(NeoRomSetOnDisk, ZippedSetsOfACloneAndItsParent) {
    // The clone's program has seed 36 and the parent's has 30, so the contents of region 81 tell
    // which of the two was loaded.
    const std::vector<u8> own_p1 = pattern(512 * KB, 36), parent_v1 = pattern(512 * KB, 33);
    write_zip(root / "roms" / "ridhero.zip", {{"ridh_p1.rom", pattern(512 * KB, 30)},
                                              {"ridh_s1.rom", pattern(128 * KB, 31)},
                                              {"ridh_m1.rom", pattern(128 * KB, 32), true},
                                              {"ridh/ridh_v1.rom", parent_v1, true},
                                              {"ridh_c1.rom", pattern(256 * KB, 34)},
                                              {"ridh_c2.rom", pattern(256 * KB, 35)}});
    write_zip(root / "roms" / "ridheroh.zip", {{"ridhh_p1.rom", own_p1, true}});
    // The same set again in a later path entry, as a directory: each name counts once, from the first form.
    write_file(root / "more" / "ridheroh" / "RIDHH_P1.ROM", pattern(100, 0));
    int names = 0;
    EXPECT_EQ(osd_rom_set_files(
                  "ridheroh", [](const char*, u32, void* n) { ++*static_cast<int*>(n); }, &names),
              1);
    EXPECT_EQ(names, 1);
    // A set that is nowhere on the path gives -1, which keeps it apart from a count of files.
    EXPECT_EQ(osd_rom_set_files("nosuchset", nullptr, nullptr), -1);

    ASSERT_EQ(run("ridheroh"), 0) << console;
    const std::vector<std::string> list = rom_list_text(neo_game_record("ridheroh")->roms);
    EXPECT_EQ(list[1], "load ridhh_p1.rom 0 80000 +swap");
    EXPECT_EQ(list[13], "load ridh_v1.rom 0 80000");
    EXPECT_EQ(region(0x81, 0, 512 * KB), own_p1);
    EXPECT_EQ(region(0x92, 0, 512 * KB), parent_v1);
}

TEST_F(NeoRomSetOnDisk, AnEmptyFileInAnArchiveIsNamedAndNothingLoads) {
    write_zip(root / "roms" / "nam1975.zip", {{"n_p1.rom", pattern(512 * KB, 1)},
                                              {"n_m1.rom", {}},
                                              {"n_c1.rom", pattern(1024, 2)},
                                              {"n_c2.rom", pattern(1024, 3)}});
    EXPECT_EQ(run("nam1975"), 1);
    EXPECT_NE(console.find("ERROR: n_m1.rom is empty"), std::string::npos) << console;
    // The program file itself is good, but the empty file stops the load and region 81 does not
    // exist afterwards.
    EXPECT_EQ(region_base(0x81), nullptr);
}

// What a check of the sets calls good plays, and what cannot load is bad.
TEST_F(NeoRomSetOnDisk, VerificationAgreesWithLoading) {
    const fs::path parent = root / "roms" / "ridhero";
    write_file(parent / "ridh_p1.rom", pattern(512 * KB, 30));
    write_file(parent / "ridh_s1.rom", pattern(128 * KB, 31));
    write_file(parent / "ridh_m1.rom", pattern(128 * KB, 32));
    write_file(parent / "ridh_v1.rom", pattern(512 * KB, 33));
    write_file(parent / "ridh_c1.rom", pattern(256 * KB, 34));
    write_file(parent / "ridh_c2.rom", pattern(256 * KB, 35));

    // Only the parent's set: the clone, whose program is its own, is not found and does not start.
    Verification v = verify_roms("ridhero*");
    EXPECT_EQ(v.result, 0) << v.text;
    EXPECT_NE(v.text.find("romset ridhero is best available\n1 romsets found, 1 were OK.\n"),
              std::string::npos)
        << v.text;
    EXPECT_EQ(v.text.find("ridheroh"), std::string::npos) << v.text;
    EXPECT_EQ(run("ridhero"), 0) << console;
    region_free_all();
    EXPECT_EQ(run("ridheroh"), 1);
    // With no program file to fit, the message names one after the set. The file written below is
    // called ridhh_p1.rom and is accepted all the same.
    EXPECT_NE(console.find("ridheroh_p1.rom"), std::string::npos) << console;
    region_free_all();

    // With its program the clone is found; fix tiles and a sound program too large for their regions make
    // both sets bad, and each file is reported once.
    write_file(root / "roms" / "ridheroh" / "ridhh_p1.rom", pattern(512 * KB, 36));
    // 256 KB are 262144 bytes against the 131072 allowed, and 300 KB are 307200 against 262144;
    // these are the numbers in the messages below.
    write_file(parent / "ridh_s1.rom", pattern(256 * KB, 31));
    write_file(parent / "ridh_m1.rom", pattern(300 * KB, 32));
    // The files changed after the layer had looked at them, so it is reset before the second
    // check. The search path stays in force, since the sets are still found.
    file_layer_reset();
    v = verify_roms("ridhero*");
    EXPECT_EQ(v.result, 2) << v.text;
    // The clone takes both files from its parent, so they spoil two sets, but the complaint about
    // each is printed only once.
    EXPECT_EQ(
        count_of(v.text, "ERROR: ridh_s1.rom is too large for its region (262144 bytes, at most 131072)\n"),
        1u)
        << v.text;
    EXPECT_EQ(
        count_of(v.text, "ERROR: ridh_m1.rom is too large for its region (307200 bytes, at most 262144)\n"),
        1u)
        << v.text;
    EXPECT_NE(v.text.find("romset ridhero is bad\n"), std::string::npos) << v.text;
    EXPECT_NE(v.text.find("romset ridheroh [ridhero] is bad\n2 romsets found, 0 were OK.\n"),
              std::string::npos)
        << v.text;
    EXPECT_EQ(run("ridhero"), 1);
    EXPECT_EQ(run("ridheroh"), 1);
}

} // namespace
