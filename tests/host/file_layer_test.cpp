// The file layer: search order, path options, reads, replacing writes, state and recording files, sets.
#include "host/file_layer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/log_capture.h"
#include "core/machine.h"
#include "core/rom/rom.h"
#include "core/rom/zip_builder.h"
#include "core/run_options.h"
#include "host/file_contents.h"
#include "host/frontend.h"

namespace fs = std::filesystem;

namespace {

// The vector is cut to the count the read returns, so a short read shows up as missing bytes in a
// comparison. Reading starts at the handle's current position, and the handle stays open for the
// caller to close.
std::vector<u8> read_all(FakeFileHandle* f) {
    std::vector<u8> out(static_cast<size_t>(osd_file_size(f)));
    out.resize(static_cast<size_t>(osd_file_read(f, out.data(), static_cast<int>(out.size()))));
    return out;
}

// Points every directory setting the tests use into the test's own temporary directory, and puts
// the process-wide settings back afterwards, so that tests do not see each other's files or paths.
class FileLayer : public ::testing::Test {
  protected:
    void SetUp() override {
        file_layer_reset();
        saved = file_layer_settings();
        FileLayerSettings& s = file_layer_settings();
        s.rompath = dir / "roms";
        s.samplepath = dir / "samples";
        s.cfg_directory = dir / "cfg";
        s.nvram_directory = dir / "nvram";
        s.state_directory = dir / "sta";
        s.input_directory = dir / "inp";
        s.snapshot_directory = dir / "snap";
        s.memcard_directory = dir / "memcard";
        // The settings are assigned directly, not through the option table, so the layer has to be
        // told that its split copies of the two search paths are out of date.
        rompath_option_changed();
        samplepath_option_changed();
    }
    void TearDown() override {
        // The settings go back first and the reset follows, so no state built from this test's
        // paths is carried into the next test.
        file_layer_settings() = saved;
        file_layer_reset();
    }
    FakeFileHandle* open_rom(const char* game, const char* name) {
        return osd_fopen(game, name, OSDF_ROM, 0);
    }

    TempDir dir;
    FileLayerSettings saved;
};

TEST_F(FileLayer, SetFormsAreSearchedInOneOrder) {
    // The same file in four forms, each with its own contents: the directory wins, then the archive, then the
    // directory named like an archive, then the ".zif" directory.
    write_bytes(dir / "roms/g/a.bin", bytes_of("directory"));
    // The last value of a member says whether it is deflated (true) or stored (false). The name
    // a.bin is also in the directory form, so only b.bin can show that the archive is searched.
    write_bytes(dir / "roms/g.zip",
                build_zip({{"a.bin", bytes_of("archive"), true}, {"b.bin", bytes_of("b"), false}}));
    write_bytes(dir / "roms/h.zip/a.bin", bytes_of("zip directory"));
    write_bytes(dir / "roms/h.zif/a.bin", bytes_of("zif directory"));
    write_bytes(dir / "roms/h.zif/z.bin", bytes_of("only in zif"));
    write_bytes(dir / "roms/k.zif/a.bin", bytes_of("zif"));
    struct Case {
        const char* game;
        const char* name;
        const char* expected; // null: not found
        // Files from the directory forms are held whole in memory (LOADED), even where the
        // directory is called "h.zip"; only a file inside a real archive is a MEMBER. The kind is
        // not compared where the expected text is null.
        FakeFileKind kind;
    } cases[] = {
        {"g", "a.bin", "directory", FILE_KIND_LOADED},   {"g", "b.bin", "b", FILE_KIND_MEMBER},
        {"G", "A.BIN", "directory", FILE_KIND_LOADED},   {"h", "a.bin", "zip directory", FILE_KIND_LOADED},
        {"h", "z.bin", "only in zif", FILE_KIND_LOADED}, {"k", "a.bin", "zif", FILE_KIND_LOADED},
        {"g", "c.bin", nullptr, FILE_KIND_LOADED},       {"none", "a.bin", nullptr, FILE_KIND_LOADED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + "/" + c.name);
        FakeFileHandle* f = open_rom(c.game, c.name);
        if (!c.expected) {
            EXPECT_EQ(f, nullptr);
            continue;
        }
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->kind, c.kind);
        const auto data = read_all(f);
        EXPECT_EQ(std::string(data.begin(), data.end()), c.expected);
        // The handle's CRC is that of the file's contents, for loaded files and archive members
        // alike.
        EXPECT_EQ(osd_file_crc(f), crc_of(data));
        osd_file_close(f);
    }
    // The result is the place of the hit in the search path, counted from 1, so that 0 can mean
    // that no entry has the set.
    EXPECT_EQ(osd_locate_set("h", OSDF_ROM), 1);
    EXPECT_EQ(osd_locate_set("none", OSDF_ROM), 0);
}

// On POSIX systems fopen can open a directory for reading and fail only at the first read, so a
// successful open does not prove that there is a file. The layer has to refuse directories itself.
TEST_F(FileLayer, OnlyRegularFilesOpen) {
    fs::create_directories(dir / "roms/g/a.bin");
    fs::create_directories(dir / "cfg/demo.cfg");
    EXPECT_EQ(open_rom("g", "a.bin"), nullptr);
    EXPECT_EQ(osd_fopen("demo", nullptr, OSDF_CONFIG, 0), nullptr);
    EXPECT_EQ(osd_fopen("demo", nullptr, OSDF_CONFIG, 1), nullptr); // never written over a directory
}

TEST_F(FileLayer, AMemberNamedWithABackslashIsListedAndLoadedUnderItsWholeName) {
    write_bytes(dir / "roms/g.zip", build_zip({{"sub\\a.bin", bytes_of("x"), true}}));
    std::vector<std::string> listed;
    // A lambda without captures converts to the plain function pointer the listing takes; the
    // vector travels through the untyped context argument instead.
    const auto note = [](const char* name, u32, void* out) {
        static_cast<std::vector<std::string>*>(out)->push_back(name);
    };
    EXPECT_EQ(osd_rom_set_files("g", note, &listed), 1);
    EXPECT_EQ(listed, std::vector<std::string>{"sub\\a.bin"});
    // The backslash is part of the member's name and not a separator, so the part after it does
    // not find the member.
    EXPECT_EQ(open_rom("g", "a.bin"), nullptr);
    FakeFileHandle* f = open_rom("g", "sub\\a.bin");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), bytes_of("x"));
    osd_file_close(f);
}

TEST_F(FileLayer, ALargeSetIsListedOnceByName) {
    // Twenty thousand members and, last, one whose name differs from the first only in case: every name is
    // listed once, the duplicate not at all, and the first member's length is the one given.
    constexpr int members = 20000;
    std::vector<ZipMember> files;
    for (int i = 0; i < members; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "m%d.bin", i);
        files.push_back({name, {1}, false});
    }
    // This member is two bytes long and the others one, so the length listed for "m0.bin" tells
    // which of the two was kept.
    files.push_back({"M0.BIN", {2, 3}, false});
    write_bytes(dir / "roms/large.zip", build_zip(files));
    std::map<std::string, u32> listed;
    // Calls are counted apart from the map, because the map would fold a name reported twice into
    // one entry and hide the repeat.
    int calls = 0;
    struct Listing {
        std::map<std::string, u32>* names;
        int* calls;
    } listing{&listed, &calls};
    const auto note = [](const char* name, u32 length, void* context) {
        auto* l = static_cast<Listing*>(context);
        (*l->names)[name] = length;
        ++*l->calls;
    };
    EXPECT_EQ(osd_rom_set_files("large", note, &listing), members);
    EXPECT_EQ(calls, members);
    ASSERT_EQ(listed.size(), size_t{members});
    EXPECT_EQ(listed.count("M0.BIN"), 0u);
    EXPECT_EQ(listed["m0.bin"], 1u);
    EXPECT_EQ(listed.count("m19999.bin"), 1u);
}

TEST_F(FileLayer, SearchPathsSplitAndTheGameDirectoryComesFirst) {
    // The doubled semicolon encloses an empty entry, which the split drops. The game directory is
    // a setting of its own and goes in front, giving three entries: sets, roms, more.
    file_layer_settings().rompath = "roms;;" + dir / "more";
    file_layer_settings().game_directory = dir / "sets/";
    rompath_option_changed();
    EXPECT_EQ(rom_path_entries(), (std::vector<std::string>{dir / "sets/", "roms", dir / "more"}));
    write_bytes(dir / "more/m/x.bin", bytes_of("x"));
    write_bytes(dir / "sets/m.zip", build_zip({{"x.bin", bytes_of("y"), false}}));
    EXPECT_EQ(osd_locate_set("m", OSDF_ROM), 1);
    // Entry 1 (sets/m.zip) was the last hit, so the search resumes at 2, where "roms" has no such
    // set, and hits the directory more/m at 3. Once the list is used up, further calls keep
    // answering 0.
    EXPECT_EQ(osd_locate_set(nullptr, OSDF_ROM), 3); // continues after the last hit
    EXPECT_EQ(osd_locate_set(nullptr, OSDF_ROM), 0);
    EXPECT_EQ(osd_locate_set(nullptr, OSDF_ROM), 0);
    u32 length = 0, crc = 0;
    // A lookup returns 0 on success and ignores case. Both x.bin files are one byte long, so it is
    // the CRC that proves the first entry's file, "y", was taken.
    EXPECT_EQ(osd_rom_crc_lookup("m", "X.BIN", length, crc), 0);
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(crc, crc_of(bytes_of("y")));
}

TEST_F(FileLayer, ASearchWithoutANameGoesOnWithTheLastNameInTheListAsked) {
    // The search state is a name and the index of the last hit: a search of the sample list without a name
    // after a hit in the ROM list's entry 1 looks for that name from the sample list's entry 2 on.
    file_layer_settings().samplepath = dir / "s1;" + dir / "s2";
    samplepath_option_changed();
    write_bytes(dir / "roms/m/x.bin", bytes_of("x"));
    write_bytes(dir / "s2/m/x.wav", bytes_of("w"));
    EXPECT_EQ(osd_locate_set("m", OSDF_ROM), 1);
    EXPECT_EQ(osd_locate_set(nullptr, OSDF_SAMPLE), 2);
    // The sample hit moved the shared index to 2, so this search would start at entry 3, past the
    // end of the ROM list's single entry.
    EXPECT_EQ(osd_locate_set(nullptr, OSDF_ROM), 0);
}

TEST_F(FileLayer, LoadedFilesReadSeekAndRefuseWrites) {
    write_bytes(dir / "roms/g/a.bin", {1, 2, 3, 4, 5});
    FakeFileHandle* f = open_rom("g", "a.bin");
    ASSERT_NE(f, nullptr);
    u8 buffer[8] = {};
    EXPECT_EQ(osd_file_read(f, buffer, 3), 3);
    // After three of five bytes only two are left: a read past the end returns the count it got,
    // and the next one returns 0.
    EXPECT_EQ(osd_file_read(f, buffer, 8), 2);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(osd_file_read(f, buffer, 8), 0);
    // Seeking past the end is no error; the next read simply finds nothing.
    EXPECT_EQ(osd_file_seek(f, 100, 0), 0);
    EXPECT_EQ(osd_file_read(f, buffer, 1), 0);
    EXPECT_EQ(osd_file_seek(f, -2, 2), 0);
    // Two bytes before the end the file holds 4, 5; the swapped read exchanges the bytes of each
    // pair, so the buffer gets 5, 4.
    EXPECT_EQ(osd_file_read_swapped(f, buffer, 2), 2);
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(buffer[1], 4);
    EXPECT_EQ(osd_file_write(f, buffer, 2), 0);
    EXPECT_EQ(osd_file_getc(f), -1);
    EXPECT_EQ(osd_file_eof(f), 1);
    osd_file_seek(f, 0, 0);
    u8 spread[10] = {};
    // Five bytes at a step of 2 land at 0, 2, 4, 6 and 8. The bytes between are left as they were,
    // which lets interleaved ROM halves share one buffer.
    EXPECT_EQ(osd_file_read_strided(f, spread, 5, 2), 5);
    EXPECT_EQ(spread[8], 5);
    EXPECT_EQ(spread[1], 0);
    osd_file_close(f);

    LogCapture log;
    // The order of this list matters: the log is compared as one text, with each type in
    // hexadecimal in the order it was tried. Plain 15 at the end is the unknown type 0f.
    for (int type : {OSDF_ROM, OSDF_SAMPLE, OSDF_HISCORE_LIST, OSDF_ARTWORK, OSDF_INFO_DB, OSDF_LANGUAGE})
        EXPECT_EQ(osd_fopen("g", "a.bin", type, 1), nullptr);
    EXPECT_EQ(osd_fopen("g", "a", OSDF_SNAPSHOT, 0), nullptr);
    EXPECT_EQ(osd_fopen("g", "a", 15, 0), nullptr);
    EXPECT_EQ(log.text(), "osd_fopen: type 01 write not supported\nosd_fopen: type 02 write not supported\n"
                          "osd_fopen: type 05 write not supported\nosd_fopen: type 09 write not supported\n"
                          "osd_fopen: type 0c write not supported\nosd_fopen: type 0e write not supported\n"
                          "osd_fopen: type 0b read not supported\nosd_fopen(): unknown filetype 0f\n");
}

TEST_F(FileLayer, WritesGoThroughATemporaryFileAndCreateMissingDirectories) {
    // The directory does not exist yet: it is created.
    FakeFileHandle* f = osd_fopen("demo", nullptr, OSDF_NVRAM, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(osd_file_write(f, "first", 5), 5);
    EXPECT_EQ(osd_file_close(f), 0);
    EXPECT_EQ(contents(dir / "nvram/demo.nv"), "first");

    // Until the handle closes, the old file stays; a failed write leaves it for good.
    f = osd_fopen("demo", nullptr, OSDF_NVRAM, 1);
    osd_file_write(f, "second", 6);
    EXPECT_EQ(contents(dir / "nvram/demo.nv"), "first");
    // Sets the handle's failure mark by hand, as if a write had gone wrong. The close then has to
    // return -1, drop the new data and leave the old file in place.
    f->write_failed = true;
    LogCapture log;
    EXPECT_EQ(osd_file_close(f), -1);
    EXPECT_EQ(contents(dir / "nvram/demo.nv"), "first");
    EXPECT_NE(log.text().find("could not be written"), std::string::npos);
    // One directory entry, the old file itself, means the temporary file of the failed write was
    // removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "nvram"), fs::directory_iterator{}), 1);

    f = osd_fopen("demo", nullptr, OSDF_NVRAM, 1);
    osd_file_write(f, "third", 5);
    EXPECT_EQ(osd_file_close(f), 0);
    FakeFileHandle* r = osd_fopen("demo", nullptr, OSDF_NVRAM, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(osd_file_size(r), 5);
    char text[8] = {};
    // The file has no line end, so the text stops at the end of the file and still counts as a
    // line read.
    EXPECT_NE(osd_file_gets(text, sizeof text, r), nullptr);
    EXPECT_STREQ(text, "third");
    osd_file_close(r);
}

TEST_F(FileLayer, EveryStatePositionHasItsOwnFile) {
    for (const char* position : {"a", "b"}) {
        FakeFileHandle* f = osd_fopen("demo", position, OSDF_STATE, 1);
        ASSERT_NE(f, nullptr);
        // Each file receives its own position letter, so two positions sharing a file would show
        // as a wrong letter in one of them.
        osd_file_write(f, position, 1);
        osd_file_close(f);
    }
    EXPECT_EQ(contents(dir / "sta/demo-a.sta"), "a");
    EXPECT_EQ(contents(dir / "sta/demo-b.sta"), "b");
}

TEST_F(FileLayer, RecordingsAreAlsoReadFromAnArchive) {
    write_bytes(dir / "inp/demo.zip", build_zip({{"demo.inp", bytes_of("recorded"), true}}));
    FakeFileHandle* f = osd_fopen("demo", nullptr, OSDF_INPUT_LOG, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->kind, FILE_KIND_MEMBER);
    // A recording opened from an archive reports 0 as its CRC, unlike ROM members, whose CRC is
    // that of their contents.
    EXPECT_EQ(osd_file_crc(f), 0u);
    osd_file_close(f);
}

TEST_F(FileLayer, PathOptionsFeedTheSettings) {
    rc_entry* table = path_option_table();
    // The defaults overwrite the temporary directories set by the fixture; TearDown restores the
    // saved settings.
    ASSERT_EQ(rc_apply_defaults(table), 0);
    EXPECT_EQ(file_layer_settings().rompath, "roms");
    EXPECT_EQ(file_layer_settings().vorninfo_file, "vorninfo.dat");
    EXPECT_EQ(rom_path_entries(), (std::vector<std::string>{"roms"}));
    // "rp" is the short name of rompath. The path was already split for the check above, so the
    // new entries below also show that setting the option makes the layer split again.
    EXPECT_EQ(rc_set_in_table(table, "rp", "a;b", RC_PRIORITY_COMMAND_LINE), 0);
    EXPECT_EQ(rc_set_in_table(table, "state_directory", "states", RC_PRIORITY_INI), 0);
    // A value of lower priority is passed over without an error: the call returns 0 and the
    // command line's path stays.
    EXPECT_EQ(rc_set_in_table(table, "rompath", "ignored", RC_PRIORITY_INI),
              0); // lower than the command line
    EXPECT_EQ(rom_path_entries(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(file_layer_settings().state_directory, "states");
    EXPECT_EQ(rc_priority_in_table(table, "rompath"), RC_PRIORITY_COMMAND_LINE);
    rc_free_values(table);
}

TEST(PathHelpers, SplitNames) {
    EXPECT_STREQ(osd_leafname("c:\\roms\\mslug.zip"), "mslug.zip");
    EXPECT_STREQ(osd_leafname("mslug"), "mslug");
    EXPECT_EQ(osd_leafname(nullptr), nullptr);
    EXPECT_EQ(osd_dirname("c:/sets/mslug"), "c:/sets/");
    EXPECT_EQ(osd_dirname("mslug"), "");
    // osd_newname cuts at the first dot after the last slash, so "neogeo.ini.bak" loses both
    // extensions while the dot in "dir.d" is kept. osd_dirname keeps the trailing slash.
    EXPECT_EQ(osd_newname("vorn.exe"), "vorn");
    EXPECT_EQ(osd_newname("dir.d/neogeo.ini.bak"), "dir.d/neogeo");
}

namespace {

// With 0 the very next allocation fails. The count then drops to -1, so later ones succeed until a
// test sets it again: one setting gives exactly one failure.
int allocations_left = 0; // before the first that fails
void* failing_allocator(void* old, size_t bytes) {
    return allocations_left-- == 0 ? nullptr : std::realloc(old, bytes);
}

} // namespace

TEST_F(FileLayer, AFailedAllocationIsReportedAndAnswered) {
    write_bytes(dir / "nvram/demo.nv", bytes_of("kept"));
    rom_path_entries(); // the paths are split before the opening allocates
    heap_set_allocator(failing_allocator);
    allocations_left = 0;
    {
        LogCapture log;
        EXPECT_EQ(osd_fopen("demo", nullptr, OSDF_NVRAM, 0), nullptr);
        // The first failure used up the count, so it is set again for the opening that writes.
        allocations_left = 0;
        EXPECT_EQ(osd_fopen("demo", nullptr, OSDF_NVRAM, 1), nullptr);
        EXPECT_EQ(log.text(), "osd_fopen: failed to malloc FakeFileHandle!\n"
                              "osd_fopen: failed to malloc FakeFileHandle!\n");
    }
    // The opening for writing failed before it could touch the file it was to replace.
    EXPECT_EQ(contents(dir / "nvram/demo.nv"), "kept");
    EXPECT_FALSE(fs::exists(dir / "nvram.zip"));

    allocations_left = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(osd_dirname("c:/sets/mslug"), "");
    allocations_left = 0;
    EXPECT_EQ(osd_newname("vorn.exe"), "");
    // These two helpers report to stderr and not to the log, so their messages are captured
    // separately.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "error: malloc failed in osd_dirname\nerror: malloc failed in osd_newname\n");
    // A null allocator brings back the default one. The opening after it shows that the failures
    // left nothing behind that blocks a later one.
    heap_set_allocator(nullptr);

    FakeFileHandle* f = osd_fopen("demo", nullptr, OSDF_NVRAM, 0);
    ASSERT_NE(f, nullptr);
    osd_file_close(f);
}

namespace {

// Refuses only requests above 1,000 bytes: handles and path strings still fit, while the 4,096
// bytes of the test's file do not.
void* small_blocks_only(void* old, size_t bytes) { return bytes > 1000 ? nullptr : std::realloc(old, bytes); }

} // namespace

TEST_F(FileLayer, AFileTooLargeToHoldIsNotFoundAndTheSearchPathKeepsWhatFits) {
    const auto rom = bytes_of(std::string(4096, 'r'));
    write_bytes(dir / "roms/g/a.bin", rom);
    const std::string path = dir / "roms/g/a.bin";
    rom_path_entries();
    heap_set_allocator(small_blocks_only);
    u32 length = 0, crc = 0;
    EXPECT_EQ(load_file_crc(path.c_str(), nullptr, length, crc), -1);
    EXPECT_EQ(open_rom("g", "a.bin"), nullptr);
    // Identification skips it as it skips a file it cannot read.
    char* said = nullptr;
    size_t said_size = 0;
    RomIdentifier id;
    // The memory stream takes its buffer from the C library directly, so the limited allocator
    // does not affect it.
    id.out = open_memstream(&said, &said_size);
    romident_plain_file(id, path.c_str());
    heap_set_allocator(nullptr);
    std::fclose(id.out);
    EXPECT_EQ(std::string(said, said_size), "");
    EXPECT_EQ(id.tally, 0);
    std::free(said);
    // The same call on the same file succeeds once memory is available, so the earlier -1 came
    // from the allocation and not from the file.
    EXPECT_EQ(load_file_crc(path.c_str(), nullptr, length, crc), 0);
    EXPECT_EQ(length, 4096u);
    EXPECT_EQ(crc, crc_of(rom));

    // The private copy of the path, then room for one entry: the entries after it are left out.
    file_layer_reset();
    file_layer_settings().rompath = "a;b;c";
    heap_set_allocator(failing_allocator);
    // The copy of the path and entry "a" use up the two, and "b" fails. The allocator would serve
    // "c" again, so its absence shows that splitting stops at the first failure.
    allocations_left = 2;
    // Called directly so that the split happens while the allocator is limited; the entries are
    // read back after the default allocator has returned.
    decompose_rom_path();
    heap_set_allocator(nullptr);
    EXPECT_EQ(rom_path_entries(), (std::vector<std::string>{"a"}));
}

TEST_F(FileLayer, AFailedCopyOfASearchPathEndsTheProcess) {
    // Searching on with a path of nothing would only hide the cause, so the process ends after the log
    // line.
    struct Case {
        void (*split)();
        const char* message;
    } cases[] = {
        {decompose_rom_path, "decompose_rom_path: failed to malloc!"},
        {decompose_sample_path, "decompose_sample_path: failed to malloc!"},
    };
    for (const Case& c : cases) {
        // The statement runs in a child process, so the attached log and the failing allocator do
        // not reach this process and need no undoing.
        EXPECT_DEATH(
            {
                log_attach(stderr);
                allocations_left = 0;
                heap_set_allocator(failing_allocator);
                c.split();
            },
            c.message);
        // The log is a file, written in blocks: the line is in it when the process has ended.
        const std::string log_file = dir / "error.log";
        // Here the line goes to a file, so it is checked after the child has ended. Buffered text
        // reaches the file only if it is flushed before the process ends. Opening with "w" empties
        // the file for each case, so exactly one line is expected.
        EXPECT_DEATH(
            {
                log_attach(std::fopen(log_file.c_str(), "w"));
                allocations_left = 0;
                heap_set_allocator(failing_allocator);
                c.split();
            },
            "");
        EXPECT_EQ(contents(log_file), std::string(c.message) + "\n");
    }
}

// The ROM loader over the real file layer.
class RomSets : public FileLayer {
  protected:
    void SetUp() override {
        FileLayer::SetUp();
        region_free_all();
        // The loader takes the game from the machine, and the child's parent pointer leads it on
        // to the parent's set.
        Machine->game_entry = &child;
        Machine->sample_rate = 0;
        run_options.skip_key_wait = 1;
    }
    void TearDown() override {
        region_free_all();
        // The game entry is a member of this fixture and is destroyed with it, so the global
        // pointer is cleared first.
        Machine->game_entry = nullptr;
        FileLayer::TearDown();
    }
    // The loader reports missing files and damaged archives on standard output; the text is kept
    // in console for the test to search, whatever the result.
    int load(const RomModule* list) {
        testing::internal::CaptureStdout();
        const int result = load_rom_regions(list);
        console = testing::internal::GetCapturedStdout();
        return result;
    }

    GameEntry parent{.short_name = "parent"};
    GameEntry child{.parent = &parent, .short_name = "child"};
    std::string console;
};

// Makes recognisable contents: with seed 1 the bytes begin 1, 12, 27. Blocks of different seeds
// differ at every position, so a file loaded in another's place cannot pass the comparison.
std::vector<u8> block(size_t n, u8 seed) {
    std::vector<u8> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<u8>(seed ^ (i * 13));
    return v;
}

TEST_F(RomSets, LoadFromDirectoriesArchivesByCrcAndFromTheParent) {
    const auto p = block(0x100, 1), s = block(0x200, 2), d = block(0x400, 3), q = block(0x80, 4);
    write_bytes(dir / "roms/child/prog.bin", p);
    write_bytes(dir / "roms/parent.zip",
                build_zip({{"stored.bin", s, false}, {"deflated.bin", d, true}, {"renamed.bin", q, true}}));
    // The files lie end to end: 0x000, 0x100, 0x300 and 0x700, the last ending at 0x780 of 0x800.
    // No set holds "wanted.bin"; the loader finds "renamed.bin" by its CRC instead.
    static RomModule list[] = {
        rom_region(0x800, REGION_USER1),
        rom_load("prog.bin", 0x000, rom_length(0x100), 0),
        rom_load("stored.bin", 0x100, rom_length(0x200), 0),
        rom_load("deflated.bin", 0x300, rom_length(0x400), 0),
        rom_load("wanted.bin", 0x700, rom_length(0x80), 0),
        rom_end(),
    };
    // The CRCs are known only at run time, so they are filled in here. Entry 0 is the region
    // itself, so the files start at index 1.
    list[1].value = crc_of(p), list[2].value = crc_of(s), list[3].value = crc_of(d),
    list[4].value = crc_of(q);
    ASSERT_EQ(load(list), 0) << console;
    EXPECT_EQ(console.find("NOT FOUND"), std::string::npos) << console;
    const u8* r = region_base(REGION_USER1);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(std::equal(p.begin(), p.end(), r));
    EXPECT_TRUE(std::equal(s.begin(), s.end(), r + 0x100));
    EXPECT_TRUE(std::equal(d.begin(), d.end(), r + 0x300));
    EXPECT_TRUE(std::equal(q.begin(), q.end(), r + 0x700));
}

TEST_F(RomSets, ADamagedArchiveGivesItsErrorAndTheFileIsMissing) {
    const auto d = block(0x400, 3);
    ZipLayout layout;
    auto bytes = build_zip({{"deflated.bin", d, true}}, {}, &layout);
    // Inverts one byte inside the compressed data. The archive's directory stays intact, so the
    // member is still found by name and the damage shows only when it is unpacked.
    bytes[layout.member_data[0] + 10] ^= 0xff;
    write_bytes(dir / "roms/child.zip", bytes);
    static RomModule list[] = {rom_region(0x400, REGION_USER1),
                               rom_load("deflated.bin", 0, rom_length(0x400), 0), rom_end()};
    list[1].value = crc_of(d);
    EXPECT_EQ(load(list), 1);
    EXPECT_NE(console.find("Error in zipfile " + dir / "roms/child.zip" +
                           "\nThe zipfile seems to be corrupt, please check it\n"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find("deflated.bin NOT FOUND\n"), std::string::npos);
    // A failed load leaves no half-filled region behind.
    EXPECT_EQ(region_base(REGION_USER1), nullptr);
}

} // namespace
