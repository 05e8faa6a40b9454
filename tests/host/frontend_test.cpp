// The front-end commands: ROM identification and checks, the game lists and the listing.
#include "host/frontend.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/cpu_interface.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/rom/rom.h"
#include "core/rom/zip_builder.h"
#include "drivers/game_list.h"
#include "host/file_layer.h"
#include "host/option_registry.h"

namespace fs = std::filesystem;

namespace {

// Runs fn with a stream and gives back what it wrote.
std::string capture(const std::function<void(std::FILE*)>& fn) {
    std::FILE* f = std::tmpfile();
    fn(f);
    // A stream that was written to must be flushed or repositioned before it is read, and reading
    // has to start at the beginning.
    std::fflush(f);
    std::rewind(f);
    std::string s;
    // The character is held in an int so that EOF stays distinct from every byte value, 0xff
    // included.
    for (int c; (c = std::fgetc(f)) != EOF;) s.push_back(static_cast<char>(c));
    std::fclose(f);
    return s;
}

// Repeatable test data: byte i is seed + 7i + i/256, modulo 256. With seed 1, byte 0 is 1 and byte
// 256 is 1 + 1792 + 1 = 1794, which wraps to 2. Without the last term the pattern would repeat
// every 256 bytes. Different seeds give different contents.
std::vector<u8> bytes(size_t n, u8 seed) {
    std::vector<u8> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<u8>(seed + i * 7 + (i >> 8));
    return v;
}

// Makes the directories above the file as needed and replaces a file that is already there.
void write_file(const fs::path& path, const std::vector<u8>& data) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Eight lower-case digits with leading zeros, the form in which the reports print a CRC: 0xbeef
// becomes 0000beef.
std::string hex(u32 v) {
    char b[16];
    std::snprintf(b, sizeof b, "%08x", v);
    return b;
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// These values come back in the expected listing. The visible area includes both ends, giving 311
// - 8 + 1 = 304 by 239 - 16 + 1 = 224 pixels, and the float nearest to 59.185 prints as 59.185001.
const MachineSpec test_machine = [] {
    MachineSpec m;
    m.cpu[0] = {CPU_Z80, 12000000};
    m.cpu[1] = {CPU_Z80 | CPU_IS_AUDIO, 4000000};
    m.frame_rate = 59.185f;
    m.visible_area = {8, 311, 16, 239};
    m.total_colors = 4096;
    m.sound_flags = SOUND_STEREO;
    return m;
}();

// The listing reports the highest number used, not how many inputs there are: the single button
// entry is button 3 of player 2, giving "players 2" and "buttons 3". The switch defaults to 0x02,
// which is the value of the setting "3".
const InputPortDef test_ports[] = {
    port_start(),
    port_bit(0x01, 0, IPT_JOYSTICK_UP | IPF_4WAY),
    port_bit(0x02, 0, IPT_BUTTON3 | IPF_PLAYER2),
    port_bit(0x04, 0, IPT_COIN2),
    port_bit(0x08, 0, IPT_SERVICE),
    port_start(),
    port_bit(0x03, 0x02, IPT_DIPSWITCH_NAME, "Lives"),
    port_bit(0x03, 0x03, IPT_DIPSWITCH_SETTING, "2"),
    port_bit(0x03, 0x02, IPT_DIPSWITCH_SETTING, "3"),
    port_end(),
};

// A board BIOS, a game that uses it, a clone of that game and a game with a file whose CRC was never
// recorded; the test writes their sets into a temporary ROM path.
class Frontend : public ::testing::Test {
  protected:
    // The process number keeps test processes that run at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("vorn_frontend_" + std::to_string(::getpid()));
    // Each file has its own seed, so a CRC found in the wrong place cannot pass for the right one.
    // Tests that need further contents take seeds not used here.
    std::vector<u8> bios = bytes(1024, 1), prog = bytes(1024, 2), gfx = bytes(2048, 3),
                    prog2 = bytes(1024, 4), freefile = bytes(1024, 5), fix = bytes(1024, 8);
    // These vectors own the ROM lists, and the game entries hold bare pointers into them. A test
    // that makes a vector grow must set the entry's roms pointer again.
    std::vector<RomModule> bios_roms, game_roms, clone_roms, nocrc_roms;
    // Linked by their parent pointers: clone to game, game and nocrc to board, board to root.
    GameEntry root{}, board{}, game{}, clone{}, nocrc{};
    // Ends with a null pointer, which is how the front end finds the end. A test may replace the
    // whole list before calling run.
    std::vector<const GameEntry*> list;
    FileLayerSettings saved;

    void SetUp() override {
        bios_roms = {rom_region(0x400, REGION_USER1), rom_load("bios.bin", 0, rom_length(1024), crc_of(bios)),
                     rom_end()};
        // The last file is the board's own bios.bin with the same CRC, so a set for this game is
        // complete without it as long as the board's set is there.
        game_roms = {rom_region(0x800, REGION_CPU1),
                     rom_load("prog.bin", 0, rom_length(1024), crc_of(prog)),
                     rom_region(0x800, REGION_GFX1, ROMREGION_DISPOSE),
                     rom_load("gfx.bin", 0, rom_length(2048), crc_of(gfx)),
                     rom_region(0x400, REGION_USER1),
                     rom_load("bios.bin", 0, rom_length(1024), crc_of(bios)),
                     rom_end()};
        // gfxc.bin has the CRC of the parent's gfx.bin and can be found in the parent's set. Only
        // prog2.bin belongs to the clone alone.
        clone_roms = {rom_region(0x800, REGION_CPU1),
                      rom_load("prog2.bin", 0, rom_length(1024), crc_of(prog2)),
                      rom_region(0x800, REGION_GFX1, ROMREGION_DISPOSE),
                      rom_load("gfxc.bin", 0, rom_length(2048), crc_of(gfx)), rom_end()};
        // free.bin carries no CRC to compare with, while fix.bin, loaded right behind it at 0x400,
        // is checked as usual.
        nocrc_roms = {rom_region(0x800, REGION_CPU1), rom_load_unchecked("free.bin", 0, rom_length(1024)),
                      rom_load("fix.bin", 0x400, rom_length(1024), crc_of(fix)), rom_end()};
        root = {"src/drivers/test",   nullptr, "", "", "", "", nullptr, nullptr, nullptr, nullptr,
                GAMEFLAG_NOT_PLAYABLE};
        board = {"src/drivers/test",
                 &root,
                 "tbios",
                 "Test BIOS",
                 "1990",
                 "Maker",
                 &test_machine,
                 nullptr,
                 nullptr,
                 bios_roms.data(),
                 GAMEFLAG_NOT_PLAYABLE};
        // The quotes, the leading "The", the bracketed version and the byte outside ASCII are
        // there for the listings, which escape, reorder or cut such text.
        game = {"src/drivers/test", &board,     "tgame", "The \"Test\" Game (v1)", "1991", "Maker \xe9",
                &test_machine,      test_ports, nullptr, game_roms.data(),         0};
        clone = {"src/drivers/test",
                 &game,
                 "tgamec",
                 "The \"Test\" Game (v2)",
                 "199?",
                 "Maker",
                 &test_machine,
                 test_ports,
                 nullptr,
                 clone_roms.data(),
                 GAMEFLAG_DOES_NOT_WORK};
        nocrc = {"src/drivers/test", &board,     "tnocrc", "Unchecked Game",  "1992", "Maker",
                 &test_machine,      test_ports, nullptr,  nocrc_roms.data(), 0};
        // The board is left out of the list, so commands that mention it have to reach it through
        // the parent pointers.
        list = {&game, &clone, &nocrc, nullptr};

        // An interrupted run with the same process number may have left files here, and they would
        // change what the checks find.
        fs::remove_all(dir);
        // The board's set is present in every test of this fixture; the other sets are written by
        // the tests that want them.
        write_file(dir / "roms" / "tbios" / "bios.bin", bios);
        file_layer_reset();
        saved = file_layer_settings();
        // Changing the setting is not enough by itself: rompath_option_changed has to follow, so
        // that the file layer takes up the new path.
        file_layer_settings().rompath = (dir / "roms").string();
        rompath_option_changed();
    }
    void TearDown() override {
        file_layer_settings() = saved;
        file_layer_reset();
        fs::remove_all(dir);
    }
    // Adds a set as an archive to the ROM path, then resets the file layer so that the next check
    // looks at the path afresh. The reset leaves the rompath setting alone, so it need not be
    // assigned again.
    void write_zip(const std::string& set, const std::vector<ZipMember>& members) {
        write_file(dir / "roms" / (set + ".zip"), build_zip(members));
        file_layer_reset();
        rompath_option_changed();
    }
    // Returns the text of the command and hands its result code out through the pointer when one
    // is given. Error output goes to a temporary file that is thrown away, so it does not mix with
    // the text compared. The list is read at the time of the call.
    std::string run(FrontendOptions o, const char* word, int* result = nullptr) {
        return capture([&](std::FILE* out) {
            std::FILE* err = std::tmpfile();
            const int r = frontend_run(o, word, list.data(), out, err);
            std::fclose(err);
            if (result) *result = r;
        });
    }
    static FrontendOptions verify(int bits) {
        FrontendOptions o;
        o.verify_bits = bits;
        return o;
    }
};

TEST_F(Frontend, ArchiveMemberUnderAnotherNameIsFoundByItsCrc) {
    // The game asks for prog.bin, but the archive holds those bytes as renamed.bin. The third
    // file, bios.bin, comes from the board's directory.
    write_zip("tgame", {{"renamed.bin", prog}, {"gfx.bin", gfx, true}});
    int result = -1;
    EXPECT_EQ(run(verify(VERIFY_ROMS | VERIFY_REPORT_GOOD), "tgame", &result),
              "romset tgame is good\n1 romsets found, 1 were OK.\n");
    EXPECT_EQ(result, 0);
    // Only the problem sets without the report bit: nothing but the summary.
    EXPECT_EQ(run(verify(VERIFY_ROMS), "tgame"), "1 romsets found, 1 were OK.\n");
}

TEST_F(Frontend, DirectorySetWithAWrongChecksumIsBad) {
    std::vector<u8> damaged = gfx;
    // One flipped bit changes the CRC and leaves the length at 2048, so the checksum is the only
    // thing wrong.
    damaged[100] ^= 0x40;
    write_file(dir / "roms" / "tgame" / "prog.bin", prog);
    write_file(dir / "roms" / "tgame" / "gfx.bin", damaged);
    int result = -1;
    char line[160];
    // The CRC that the game records comes first, the one found in the file last.
    std::snprintf(line, sizeof line, "tgame   : gfx.bin         2048 bytes %08x INCORRECT CHECKSUM: %08x\n",
                  crc_of(gfx), crc_of(damaged));
    EXPECT_EQ(run(verify(VERIFY_ROMS), "tgame", &result),
              std::string(line) + "romset tgame is bad\n1 romsets found, 0 were OK.\n");
    // A set that is found but bad gives 2, while a set that is not found gives 1.
    EXPECT_EQ(result, 2);
}

TEST_F(Frontend, CheckRowsGiveEachProblemItsStatus) {
    // Another length, a known bad dump (CRC inverted) and a missing file.
    std::vector<RomModule> roms = {rom_region(0x2000, REGION_CPU1),
                                   rom_load("short.bin", 0, rom_length(2048), crc_of(prog)),
                                   rom_load("redump.bin", 0, rom_length(1024), ~crc_of(prog)),
                                   rom_load("gone.bin", 0, rom_length(1024), 0x12345678),
                                   rom_load("nodump.bin", 0, rom_length(1024), 0),
                                   rom_end()};
    // A copy under its own short name, so its files are looked for in a directory of their own.
    // Its roms pointer refers to the local vector, which must outlive it.
    GameEntry g = game;
    g.short_name = "tcheck";
    g.roms = roms.data();
    write_file(dir / "roms" / "tcheck" / "short.bin", prog);
    write_file(dir / "roms" / "tcheck" / "redump.bin", prog);
    write_file(dir / "roms" / "tcheck" / "nodump.bin", prog);
    HeapArray<RomCheckResult> table;
    // One row for each file in list order; the region and end entries have none.
    ASSERT_EQ(romset_check_files(g, table), 4);
    EXPECT_STREQ(table[2].name, "gone.bin");
    EXPECT_EQ(table[0].status, ROM_STATUS_BAD_LENGTH);
    EXPECT_EQ(table[0].found_length, 1024u);
    EXPECT_EQ(table[1].status, ROM_STATUS_NEEDS_REDUMP);
    EXPECT_EQ(table[2].status, ROM_STATUS_NOT_FOUND);
    EXPECT_EQ(table[3].status, ROM_STATUS_NO_GOOD_DUMP);
    EXPECT_EQ(
        capture([&](std::FILE* f) { EXPECT_EQ(romset_verify_report(g, print_to_stream, f), ROMSET_BAD); }),
        "tcheck  : short.bin       2048 bytes " + hex(crc_of(prog)) +
            " INCORRECT LENGTH:     1024\n"
            "tcheck  : redump.bin      1024 bytes ROM NEEDS REDUMP\n"
            "tcheck  : gone.bin        1024 bytes 12345678 NOT FOUND\n"
            "tcheck  : nodump.bin      1024 bytes NO GOOD DUMP KNOWN\n");
    // Without the missing file the set is the best there is; a quiet report prints nothing.
    roms.erase(roms.begin() + 3);
    // The file of the wrong length has to go too, since it also makes the set bad. Removing the
    // later entry first keeps index 1 valid, and erasing moves the entries within the same
    // storage, so g.roms still points at them.
    roms.erase(roms.begin() + 1);
    EXPECT_EQ(capture([&](std::FILE* f) {
                  EXPECT_EQ(romset_verify_report(g, print_discard, f), ROMSET_BEST_AVAILABLE);
              }),
              "");
}

TEST_F(Frontend, ACheckWhoseTableCannotBeHadFindsNoSet) {
    write_zip("tgame", {{"prog.bin", prog}, {"gfx.bin", gfx, true}});
    HeapArray<RomCheckResult> table;
    // Every request fails from here on. The results are kept in variables, so the normal allocator
    // is back before anything is checked.
    heap_set_allocator([](void*, size_t) -> void* { return nullptr; });
    const int rows = romset_check_files(game, table);
    const int verdict = romset_verify_report(game, print_discard, stdout);
    heap_set_allocator(nullptr);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(verdict, ROMSET_NOT_FOUND);
    // The same table object is used again, which shows that the failed attempt left it fit for
    // use. The three files are prog.bin, gfx.bin and bios.bin.
    EXPECT_EQ(romset_check_files(game, table), 3); // its list names three files
}

TEST_F(Frontend, UnrecordedChecksumIsBestAvailableAtBestAndBadWhenMissing) {
    write_file(dir / "roms" / "tnocrc" / "fix.bin", fix);
    // A file without a recorded CRC is printed with zeros when it is missing. fix.bin is present
    // and correct, so it gets no line.
    EXPECT_EQ(run(verify(VERIFY_ROMS), "tnocrc"),
              "tnocrc  : free.bin        1024 bytes 00000000 NOT FOUND\nromset tnocrc is bad\n"
              "1 romsets found, 0 were OK.\n");
    write_file(dir / "roms" / "tnocrc" / "free.bin", freefile);
    // The directory has changed since the last check, so the layer is reset before looking again.
    file_layer_reset();
    rompath_option_changed();
    int result = -1;
    // Best available counts as OK in the summary, and the command returns 0 although one file
    // could not be verified.
    EXPECT_EQ(run(verify(VERIFY_ROMS), "tnocrc", &result),
              "tnocrc  : free.bin        1024 bytes NO GOOD DUMP KNOWN\nromset tnocrc is best available\n"
              "1 romsets found, 1 were OK.\n");
    EXPECT_EQ(result, 0);
}

TEST_F(Frontend, MissingSetsAndClonesWithoutTheirOwnFiles) {
    int result = -1;
    // Names are set right-aligned in eight columns, hence three spaces before "tgame" and two
    // before "nosuch". The board's bios.bin is there, but a shared file alone does not make the
    // game's set count as found.
    EXPECT_EQ(run(verify(VERIFY_ROMS), "tgame", &result), "romset \"   tgame\" not found!\n");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(run(verify(VERIFY_ROMS), "nosuch", &result), "romset \"  nosuch\" not supported!\n");
    EXPECT_EQ(result, 1);
    // The parent is complete; the clone's own file is missing, so its set counts as not there.
    write_zip("tgame", {{"prog.bin", prog}, {"gfx.bin", gfx}});
    // The clone's graphics are found in the parent's archive by their CRC, which is not enough:
    // prog2.bin is what the verdict depends on.
    EXPECT_EQ(romset_verify_report(clone, print_discard, nullptr), ROMSET_CLONE_MISSING);
    EXPECT_EQ(romset_is_missing(clone), 1);
    EXPECT_EQ(romset_is_missing(game), 0);
    // The list of missing sets (a mode no option selects) names each game's parent, the BIOS too.
    FrontendOptions missing;
    missing.list_mode = 7;
    EXPECT_EQ(run(missing, nullptr), "game      clone of  description\n--------  --------  -----------\n"
                                     "tgamec    tgame     The \"Test\" Game (v2)\n"
                                     "tnocrc    tbios     Unchecked Game\n");
    write_zip("tgamec", {{"prog2.bin", prog2}});
    // The pattern picks both the game and its clone. A clone's line names its parent in brackets,
    // and the clone's set is good with just prog2.bin in its own archive.
    EXPECT_EQ(run(verify(VERIFY_ROMS | VERIFY_REPORT_GOOD), "tgame*"),
              "romset tgame is good\nromset tgamec [tgame] is good\n2 romsets found, 2 were OK.\n");
}

TEST_F(Frontend, IdentifiesFilesArchiveMembersAndDirectories) {
    // One content seen in two ways: "Other" records its inverted CRC, which marks a known bad
    // dump, and "Good" records the CRC itself. So d.bin matches twice, once as bad.
    std::vector<u8> bad_of_other = bytes(1024, 9);
    std::vector<RomModule> other_roms = {rom_region(0x800, REGION_CPU1),
                                         rom_load("o1.bin", 0, rom_length(1024), ~crc_of(bad_of_other)),
                                         rom_load("o2.bin", 0, rom_length(1024), 0), rom_end()};
    std::vector<RomModule> good_roms = {rom_region(0x800, REGION_CPU1),
                                        rom_load("g1.bin", 0, rom_length(1024), crc_of(bad_of_other)),
                                        rom_end()};
    GameEntry other = game, good = game;
    other.full_name = "Other";
    other.roms = other_roms.data();
    good.full_name = "Good";
    good.roms = good_roms.data();
    std::vector<const GameEntry*> games = {&game, &other, &good, &nocrc, nullptr};

    const fs::path files = dir / "files";
    write_file(files / "a.bin", prog);
    // This file and c.bin are both unknown, but 1000 bytes gives NOT A ROM and 1024 bytes gives NO
    // MATCH, so the length is judged before the contents are looked up.
    write_file(files / "b.bin", bytes(1000, 6));
    write_file(files / "c.bin", bytes(1024, 7));
    write_file(files / "d.bin", bad_of_other);
    write_file(files / "e.bin", freefile); // its ROM's CRC was never recorded
    // The hidden file and the one in the subdirectory hold a known ROM, yet neither appears in the
    // expected text: the walk passes over both.
    write_file(files / ".hidden", prog);
    write_file(files / "sub" / "x.bin", prog);
    // The members of an archive are identified one by one under their own names, and the empty
    // member gets no line.
    write_file(files / "set.zip", build_zip({{"m.bin", gfx}, {"empty.bin", {}}}));
    RomIdentifier id;
    id.games = games.data();
    const std::string text = capture([&](std::FILE* f) {
        id.out = f;
        romident_path(id, files.string().c_str(), true);
    });
    EXPECT_EQ(text, "a.bin        = prog.bin      The \"Test\" Game (v1)\n"
                    "b.bin        NOT A ROM\n"
                    "c.bin        NO MATCH\n"
                    "d.bin        = (BAD) o1.bin        Other\n"
                    "             = g1.bin        Good\n"
                    "e.bin        NO MATCH\n"
                    "m.bin        = gfx.bin       The \"Test\" Game (v1)\n");
    // Counts the files recognised, not the lines printed: a.bin, d.bin and m.bin, with d.bin
    // counted once for its two matches.
    EXPECT_EQ(id.tally, 3);
    EXPECT_FALSE(id.error);

    FrontendOptions o;
    // This mode prints a single verdict with the path as it was given, in place of the matching
    // ROMs.
    o.identify_mode = 2;
    list = {&game, nullptr};
    EXPECT_EQ(run(o, (files / "a.bin").string().c_str()), "KNOWN     " + (files / "a.bin").string() + "\n");
    EXPECT_EQ(run(o, (files / "c.bin").string().c_str()), "UNKNOWN   " + (files / "c.bin").string() + "\n");
    int result = -1;
    const std::string missing = (files / "none.bin").string();
    const std::string out = run(o, missing.c_str(), &result);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The reason that follows comes from the system and is not compared.
    EXPECT_EQ(out.rfind(missing + ": ", 0), 0u) << out;
    EXPECT_NE(out.find("ERROR     " + missing), std::string::npos);
    EXPECT_EQ(result, 1);
}

// A named pipe would make the read wait for a writer for ever: it is named and passed over.
TEST_F(Frontend, IdentificationPassesOverWhatIsNotAFile) {
    const fs::path files = dir / "files";
    write_file(files / "a.bin", prog);
    ASSERT_EQ(mkfifo((files / "pipe").c_str(), 0600), 0);
    std::vector<const GameEntry*> games = {&game, nullptr};
    RomIdentifier id;
    id.games = games.data();
    const std::string text = capture([&](std::FILE* f) {
        id.out = f;
        romident_path(id, files.string().c_str(), true);
        // The pipe is met twice, once while walking the directory and once when named directly, so
        // its message is expected twice.
        romident_path(id, (files / "pipe").string().c_str(), false);
    });
    const std::string skipped = (files / "pipe").string() + ": not a regular file, skipped\n";
    EXPECT_EQ(text, "a.bin        = prog.bin      The \"Test\" Game (v1)\n" + skipped + skipped);
    // The pipe is left out of the tally.
    EXPECT_EQ(id.tally, 1);
}

// The comparison returns 0 for a match. An empty pattern matches any name, letter case does not
// matter, and a question mark also accepts the end of the name, so "mslug?" fits both mslug and
// mslugx. A ten-letter pattern fits an eight-letter name when the first eight agree.
TEST(FrontendWildcard, MatchesOnTheFirstEightCharacters) {
    struct Case {
        const char *pattern, *name;
        bool match;
    } cases[] = {
        {"*", "anything", true},          {"", "mslug", true},        {"ms*", "mslug", true},
        {"ms*", "kof94", false},          {"ms?ug", "mslug", true},   {"mslug?", "mslug", true},
        {"mslug?", "mslugx", true},       {"mslug", "mslugx", false}, {"MSLUG", "mslug", true},
        {"abcdefghij", "abcdefgh", true}, {"m*x", "mslugx", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gamename_wildcard_compare(c.pattern, c.name) == 0, c.match) << c.pattern << " " << c.name;
}

TEST_F(Frontend, ListsNamesDescriptionsAndClones) {
    std::vector<GameEntry> many(19, nocrc);
    std::vector<std::string> names;
    // Runs from g100 down to g82, the reverse of the order expected. Names sort as text, so g100
    // comes before g82 because '1' is less than '8'.
    for (int i = 0; i < 19; ++i) names.push_back(std::string("g").append(std::to_string(100 - i)));
    // The pointers are taken only after all names are in place, since a growing vector would move
    // the strings they refer to.
    for (int i = 0; i < 19; ++i)
        many[static_cast<size_t>(i)].short_name = names[static_cast<size_t>(i)].c_str();
    list.clear();
    for (GameEntry& g : many) list.push_back(&g);
    // Does not fit the pattern "g*", so 19 sets are displayed out of 20 supported. At eight to a
    // row, the 19 names fill rows of 8, 8 and 3.
    list.push_back(&game);
    list.push_back(nullptr);
    FrontendOptions o;
    o.list_mode = 1;
    o.sort_mode = 2;
    const std::string text = run(o, "g*");
    EXPECT_EQ(text, "\nVORN currently supports the following games:\n\n"
                    "g100      g82       g83       g84       g85       g86       g87       g88     \n"
                    "g89       g90       g91       g92       g93       g94       g95       g96     \n"
                    "g97       g98       g99       \n\n"
                    "Total ROM sets displayed:   19 - Total ROM sets supported:   20\n");

    list = {&game, &clone, &nocrc, nullptr};
    o = {};
    o.list_mode = 3;
    // A leading "The" moves behind the title but stays before the version: The "Test" Game (v1)
    // becomes "Test" Game, The (v1).
    EXPECT_EQ(run(o, nullptr), "Name:     Description:\n"
                               "tgame     \"\"Test\" Game, The (v1)\"\n"
                               "tgamec    \"\"Test\" Game, The (v2)\"\n"
                               "tnocrc    \"Unchecked Game\"\n");
    // Without clones the version in brackets is dropped as well. tnocrc stays in the list although
    // it has a parent, because that parent is only the board.
    o.clones = 0;
    EXPECT_EQ(run(o, nullptr),
              "Name:     Description:\ntgame     \"\"Test\" Game, The\"\ntnocrc    \"Unchecked Game\"\n");
    o = {};
    o.list_mode = 11;
    // The word names the parent here, and the line printed is that of its clone.
    EXPECT_EQ(run(o, "tgame"), "Name:    Clone of:\ntgamec   tgame   \n");
    o.list_mode = 5;
    int result = -1;
    EXPECT_EQ(run(o, "nosuch", &result), "Game \"nosuch\" not supported!\n");
    EXPECT_EQ(result, 1);
    o = {};
    // With no command selected, a game name prints nothing and tells the caller to run the game.
    // With no word either, the help text is printed and the result is 0.
    EXPECT_EQ(run(o, "tgame", &result), "");
    EXPECT_EQ(result, FRONTEND_RUN_GAME);
    const std::string help = run(o, nullptr, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(help.rfind("VORN 0.1 - arcade board emulator\n\n", 0), 0u);
    EXPECT_NE(help.find("See README.md for a complete list of options.\n"), std::string::npos);
}

TEST_F(Frontend, ListingWritesOneBalancedBlockPerGameAndTheBios) {
    std::vector<RomModule> roms = clone_roms;
    // Entry 3 is gfxc.bin, after two regions and prog2.bin. Giving it the parent's file name makes
    // it a file that the listing marks as merged.
    roms[3] = rom_load("gfx.bin", 0, rom_length(2048), crc_of(gfx));
    clone.roms = roms.data();
    const std::string text = capture([&](std::FILE* f) { listinfo_all(f, list.data()); });
    EXPECT_EQ(count_of(text, "game (\n"), 3u);
    // The board is not in the list and two games hang on it, yet it gets exactly one block.
    EXPECT_EQ(count_of(text, "resource (\n"), 1u);
    EXPECT_EQ(count_of(text, "("), count_of(text, ")")); // the quoted descriptions hold a pair each
    // The first closing bracket followed by an empty line ends the first block; the 3 takes in
    // those three characters.
    const std::string game_block = text.substr(0, text.find(")\n\n") + 3);
    // The core table of this build may leave a CPU type without a name.
    const std::string cpu_word = *cputype_name(CPU_Z80) ? cputype_name(CPU_Z80) : "null";
    char rom_line[200];
    std::snprintf(rom_line, sizeof rom_line,
                  "\trom ( name gfx.bin size 2048 crc %08x region gfx1 flags dispose offs 0 )\n",
                  crc_of(gfx));
    // Compared as a whole, so the order of the lines counts too. bios.bin is marked as merged
    // because the board holds the same file, and gfx.bin carries the flag of its disposable
    // region.
    EXPECT_EQ(game_block,
              std::string("game (\n"
                          "\tname tgame\n"
                          "\tdescription \"The \\\"Test\\\" Game (v1)\"\n"
                          "\tyear 1991\n"
                          "\tmanufacturer \"Maker \\xe9\"\n"
                          "\tromof tbios\n") +
                  capture([&](std::FILE* f) {
                      std::fprintf(f, "\trom ( name prog.bin size 1024 crc %08x region cpu1 offs 0 )\n",
                                   crc_of(prog));
                  }) +
                  rom_line + capture([&](std::FILE* f) {
                      std::fprintf(
                          f,
                          "\trom ( name bios.bin merge bios.bin size 1024 crc %08x region user1 offs 0 )\n",
                          crc_of(bios));
                  }) +
                  "\tchip ( type cpu name " + cpu_word +
                  " clock 12000000 )\n"
                  "\tchip ( type cpu flags audio name " +
                  cpu_word +
                  " clock 4000000 )\n"
                  "\tvideo ( screen raster orientation horizontal x 304 y 224 aspectx 4 aspecty 3 "
                  "freq 59.185001 )\n"
                  "\tsound ( channels 2 )\n"
                  "\tinput ( players 2 control joy4way buttons 3 coins 2 service yes )\n"
                  "\tdipswitch ( name \"Lives\" entry \"2\" entry \"3\" default \"3\" )\n"
                  "\tdriver ( status good color good sound good palettesize 4096 blit plain )\n"
                  ")\n\n");
    // The clone names its parent both ways, merges the file the parent holds and leaves out its year.
    const size_t clone_at = text.find("\tname tgamec\n");
    // Cut down to the clone's own block, so that the searches below cannot succeed on text from
    // another game.
    const std::string clone_block = text.substr(clone_at, text.find(")\n\n", clone_at) - clone_at);
    EXPECT_NE(clone_block.find("\tcloneof tgame\n\tromof tgame\n"), std::string::npos);
    EXPECT_NE(clone_block.find(" name gfx.bin merge gfx.bin size 2048"), std::string::npos);
    // The clone's year is "199?", which is not a full number.
    EXPECT_EQ(clone_block.find("\tyear"), std::string::npos);
    EXPECT_NE(clone_block.find("status preliminary"), std::string::npos);
    EXPECT_NE(text.find("resource (\n\tname tbios\n\tdescription \"Test BIOS\"\n\tyear 1990\n"
                        "\tmanufacturer \"Maker\"\n\trom ( name bios.bin"),
              std::string::npos);
}

TEST(FrontendOptionTable, CommandLineSelectsTheCommand) {
    auto registry = rc_struct_alloc();
    ASSERT_EQ(rc_register_option(registry.get(), frontend_option_table), 0);
    ASSERT_EQ(rc_apply_defaults(frontend_option_table), 0);
    // The first word is the program name. "-isknown" takes no value of its own, so "mslug" is left
    // over as a plain word.
    std::vector<const char*> args = {"vorn", "-lc", "-noclones", "-vset", "-sortdriver", "-isknown", "mslug"};
    ASSERT_EQ(rc_parse_commadline(registry.get(), static_cast<int>(args.size()),
                                  const_cast<char**>(args.data()), RC_PRIORITY_COMMAND_LINE, nullptr),
              0);
    const FrontendOptions& o = frontend_options();
    EXPECT_EQ(o.list_mode, 11);
    EXPECT_EQ(o.clones, 0);
    EXPECT_EQ(o.verify_bits, VERIFY_ROMS | VERIFY_REPORT_GOOD);
    EXPECT_EQ(o.sort_mode, 2);
    EXPECT_EQ(o.identify_mode, 2);
    EXPECT_EQ(rc_non_option_words(registry.get()), std::vector<std::string>{"mslug"});
    // The option table writes into one shared object, so it is set back to its defaults for the
    // tests that follow.
    frontend_options() = {};
    rc_struct_free(std::move(registry));
}

TEST_F(Frontend, ListsOfChecksumsSizesAndStatus) {
    // The clone keeps its parent's graphics under another name, and carries a file of the parent's name with
    // another CRC.
    clone_roms.insert(clone_roms.end() - 1, rom_load("prog.bin", 0x400, rom_length(1024), 0xdeadbeef));
    // The insertion may have moved the vector's storage, so the entry needs the new address.
    clone.roms = clone_roms.data();
    FrontendOptions o;
    const std::string p = hex(crc_of(prog)), g = hex(crc_of(gfx));
    // Mode 17 agrees with the file lengths added up, 1024 + 1024 = 2048 for tnocrc, while mode 18
    // shows the 4096 colours of the shared machine for all three. Mode 15 pairs equal contents
    // under different names, and mode 16 adds equal names with different contents.
    struct Case {
        int mode;
        std::string expected;
    } cases[] = {
        {20, "tgame    src/drivers/test\ntgamec   src/drivers/test\ntnocrc   src/drivers/test\n"},
        {17, "tgame   \t1991 \t4096\ntgamec  \t199? \t4096\ntnocrc  \t1992 \t2048\n"},
        {18, "tgame   \t1991 \t4096\ntgamec  \t199? \t4096\ntnocrc  \t1992 \t4096\n"},
        {15, g + " gfx.bin      tgame    <-> gfxc.bin     tgamec  \n"},
        {16, "prog.bin     " + p + " tgame    <-> deadbeef tgamec  \n" + g +
                 " gfx.bin      tgame    <-> gfxc.bin     tgamec  \n"},
    };
    for (const Case& c : cases) {
        o.list_mode = c.mode;
        EXPECT_EQ(run(o, nullptr), c.expected) << c.mode;
    }
    o.list_mode = 9;
    const std::string table = run(o, nullptr);
    EXPECT_NE(
        table.find("| \"Test\" Game, The (v1)            |  Yes  |  Yes  |  Yes  |  Yes  | tgame    |\n"),
        std::string::npos)
        << table;
    // The clone does not work, but its parent does.
    EXPECT_NE(table.find("| \"Test\" Game, The (v2)            | No(1) |"), std::string::npos);
    EXPECT_NE(table.find("(1) There are variants of the game (usually bootlegs) that work correctly\n"),
              std::string::npos);
}

// Uses the program's own game list instead of the made-up one, so the totals here have to follow
// when a game is added to or taken from that list.
TEST(FrontendRecords, ListsTheBoardsGamesAndClones) {
    std::vector<const GameEntry*> games;
    for (const GameEntry** g = game_list; *g; ++g) games.push_back(*g);
    games.push_back(nullptr);
    FrontendOptions o;
    o.list_mode = 1;
    const std::string text =
        capture([&](std::FILE* f) { frontend_run(o, "mslug*", games.data(), f, stderr); });
    EXPECT_NE(text.find("\nmslug     mslug2    mslugx    \n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Total ROM sets displayed:    3 - Total ROM sets supported:  141\n"),
              std::string::npos);
    o.list_mode = 11;
    const std::string clones =
        capture([&](std::FILE* f) { frontend_run(o, nullptr, games.data(), f, stderr); });
    // One heading line and twelve clones.
    EXPECT_EQ(count_of(clones, "\n"), 13u) << clones;
    o.list_mode = 2;
    const std::string info =
        capture([&](std::FILE* f) { frontend_run(o, nullptr, games.data(), f, stderr); });
    EXPECT_EQ(count_of(info, "game (\n"), 141u);
    EXPECT_EQ(count_of(info, "resource (\n\tname neogeo\n"), 1u);
    // Each block ends this way: 141 games and the one board BIOS make 142.
    EXPECT_EQ(count_of(info, ")\n\n"), 142u);
}

} // namespace
