// The ZIP reader: stored and deflated members, look-up by name or CRC, the archive cache and damaged files.
#include "core/rom/zip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/stdio_file.h"
#include "core/log_capture.h"
#include "core/rom/zip_builder.h"
#include "failing_heap.h"

namespace {

// Writes small archives to a scratch directory, often with damaged fields, and checks the reader's
// result, data, console text and log. The fixture's load() goes through load_zipped_file, which
// gives -1 for damage of different kinds. Where the kind matters, tests use zip_archive_open,
// zip_next_entry and zip_read_member in that order to see the exact code. The inflate tests call
// zip_inflate_member on bare streams with no archive around them. The archive cache is shared by
// the tests, so it is cleared around each one and before a file is rewritten under the same name.
std::vector<u8> bytes_of(const HeapArray<u8>& block) { return {block.begin(), block.end()}; }

std::vector<u8> pattern(size_t n, u8 seed) {
    std::vector<u8> v(n);
    // The shifted term keeps the bytes from repeating every 256: the sequence starts again only
    // after 8192. pattern(10, 1) begins 1, 8, 15, 22.
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<u8>(seed + i * 7 + (i >> 5));
    return v;
}

class ZipReader : public ::testing::Test {
  protected:
    void SetUp() override { zip_cache_clear(); }
    // Runs before the dir member is destroyed, so the cache lets go of its archives while their
    // files still exist.
    void TearDown() override { zip_cache_clear(); }

    // Replaces a file of the same name, which lets the loops below reuse one path.
    std::string write(const std::string& name, const std::vector<u8>& bytes) {
        const std::string path = dir / name;
        write_bytes(path, bytes);
        return path;
    }
    // Loads a member, capturing the console text.
    int load(const std::string& path, const char* name, std::vector<u8>& data) {
        // A fresh block for each call, so that bytes from an earlier load cannot pass for this
        // one's.
        HeapArray<u8> block;
        testing::internal::CaptureStdout();
        const int result = load_zipped_file(path.c_str(), name, block);
        // Replaces the text of the previous load; a test sees only what the latest call printed.
        console = testing::internal::GetCapturedStdout();
        data = bytes_of(block);
        return result;
    }

    TempDir dir;
    std::string console;
};

TEST_F(ZipReader, LoadsStoredAndDeflatedMembersByNameWithoutCaseOrByCrc) {
    const auto stored = pattern(300, 1), deflated = pattern(40000, 9);
    const std::string path = write(
        "set.zip",
        build_zip({{"ROMS/ABC.ROM", stored, false}, {"big.bin", deflated, true}, {"empty.bin", {}, false}}));
    std::vector<u8> data;
    // The member is stored as ROMS/ABC.ROM, so the match ignores both the folder and the case.
    EXPECT_EQ(load(path, "abc.rom", data), 0);
    EXPECT_EQ(data, stored);
    EXPECT_EQ(load(path, "BIG.BIN", data), 0);
    EXPECT_EQ(data, deflated);
    // Eight hex digits and the terminator. The format pads with zeros, so that a small CRC also
    // gives eight digits.
    char crc_name[9];
    std::snprintf(crc_name, sizeof crc_name, "%08x", crc_of(deflated));
    EXPECT_EQ(load(path, crc_name, data), 0);
    EXPECT_EQ(data, deflated);
    // Success with no data: only the result tells an empty member from a missing one.
    EXPECT_EQ(load(path, "empty.bin", data), 0);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(load(path, "missing.bin", data), -1);
    // The CRC of an empty member is 0, which never names a member.
    EXPECT_EQ(load(path, "00000000", data), -1);
    EXPECT_EQ(console, "");
}

TEST_F(ZipReader, MemberInfoByNameThenByCrc) {
    const auto a = pattern(123, 3);
    const std::string path = write("info.zip", build_zip({{"dir/a.bin", a, true}}));
    u32 length = 0, crc = 0;
    EXPECT_EQ(zip_member_info(path.c_str(), "A.BIN", length, crc), 0);
    EXPECT_EQ(length, 123u);
    EXPECT_EQ(crc, crc_of(a));
    // crc is both input and output. The name is unknown here, so the CRC passed in finds the
    // member, and the zeroed length shows that this call filled it.
    length = 0, crc = crc_of(a);
    EXPECT_EQ(zip_member_info(path.c_str(), "other.bin", length, crc), 0);
    EXPECT_EQ(length, 123u);
    // The earlier calls left the member's CRC in the variable; without this reset the look-up
    // would succeed again.
    crc = 0;
    EXPECT_EQ(zip_member_info(path.c_str(), "other.bin", length, crc), -1);
}

TEST_F(ZipReader, FindsTheEndRecordBehindALongComment) {
    const auto a = pattern(64, 5);
    LogCapture log;
    // The file has 3172 bytes: 99 for the member, 51 for the directory, 22 for the end record and
    // 3000 of comment. The end record starts 3022 bytes before the end, so a 2048-byte window
    // misses it and the search must widen to the whole file.
    const std::string path = write("comment.zip", build_zip({{"a.bin", a, false}}, std::string(3000, 'c')));
    std::vector<u8> data;
    EXPECT_EQ(load(path, "a.bin", data), 0);
    EXPECT_EQ(data, a);
    EXPECT_NE(log.text().find("Retry reading of zip ecd for 2048 bytes\n"), std::string::npos);
    // The last window is the whole file.
    const std::string last =
        "Retry reading of zip ecd for " + std::to_string(std::filesystem::file_size(path)) + " bytes\n";
    EXPECT_NE(log.text().find(last), std::string::npos);
}

TEST_F(ZipReader, CacheKeepsFiveArchivesAndEvictsTheOldest) {
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "c%d.zip", i);
        paths.push_back(write(name, build_zip({{"m.bin", pattern(10, u8(i)), false}})));
    }
    ZipArchive* first = zip_cache_open(paths[0].c_str());
    ASSERT_NE(first, nullptr);
    // From newest to oldest the cache now holds c4, c3, c2, c1, c0. Reopening c0 below makes that
    // c0, c4, c3, c2, c1.
    for (int i = 1; i < 5; ++i) ASSERT_NE(zip_cache_open(paths[i].c_str()), nullptr);
    // Reopening a cached archive moves it to the front without reading the file again.
    std::filesystem::remove(paths[0]);
    EXPECT_EQ(zip_cache_open(paths[0].c_str()), first);
    // The sixth evicts the least recently used one, which is now c1.
    ASSERT_NE(zip_cache_open(paths[5].c_str()), nullptr);
    // With its file gone, c1 could open only from the cache, so the null below proves that it was
    // evicted.
    std::filesystem::remove(paths[1]);
    testing::internal::CaptureStdout();
    EXPECT_EQ(zip_cache_open(paths[1].c_str()), nullptr);
    // c0 has no file either; getting the same pointer shows that it survived both the eviction and
    // the failed open.
    EXPECT_EQ(zip_cache_open(paths[0].c_str()), first);
    testing::internal::GetCapturedStdout();
}

// The window searched for the end record, the end record's copy and the directory: an archive opens only
// when all three can be had.
TEST_F(ZipReader, AnArchiveWhoseBlocksCannotBeHadDoesNotOpen) {
    const std::string path = write("set.zip", build_zip({{"a.bin", pattern(8, 1), false}}));
    // One round for each of the three blocks, so that each in turn is the one that fails.
    for (int granted : {0, 1, 2}) {
        SCOPED_TRACE(granted);
        LogCapture log;
        testing::internal::CaptureStdout();
        {
            // The inner scope ends the shortage before the captured text is fetched and compared.
            auto out_of_memory = FailingHeap::from(granted);
            EXPECT_EQ(zip_archive_open(path.c_str()), nullptr);
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Error in zipfile " + path + "\nThe zipfile seems to be corrupt, please check it\n");
    }
    // The same file opens once memory is back, so the failures above came from the heap and not
    // from the archive.
    EXPECT_NE(zip_archive_open(path.c_str()), nullptr);
}

// A member whose block cannot be had is not loaded, and its archive leaves the cache.
TEST_F(ZipReader, AMemberWhoseBlockCannotBeHadIsNotLoaded) {
    const std::string path = write("set.zip", build_zip({{"a.bin", pattern(300, 1), true}}));
    // Cached beforehand, so that the load below needs no blocks for opening and the first one
    // refused is the member's own.
    ZipArchive* cached = zip_cache_open(path.c_str());
    ASSERT_NE(cached, nullptr);
    zip_file_close(*cached);
    HeapArray<u8> data;
    testing::internal::CaptureStdout();
    {
        auto out_of_memory = FailingHeap::from(0);
        EXPECT_EQ(load_zipped_file(path.c_str(), "a.bin", data), -1);
    }
    // The 300 bytes are the unpacked size, although the member is stored deflated.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "load_zipped_file(): Unable to allocate 300 bytes of RAM\n");
    EXPECT_TRUE(data.empty());
    // Released: with the file gone, the archive can no longer be had from the cache.
    std::filesystem::remove(path);
    testing::internal::CaptureStdout();
    EXPECT_EQ(zip_cache_open(path.c_str()), nullptr);
    testing::internal::GetCapturedStdout();
}

TEST_F(ZipReader, DirectoryWalkStopsAtAnEntryRunningPastTheDirectory) {
    ZipLayout layout;
    auto bytes = build_zip({{"a.bin", pattern(8, 1), false}, {"b.bin", pattern(8, 2), false}}, {}, &layout);
    // Offset 28 of a directory entry is the name length. The entry then claims 46 + 500 bytes
    // where only 51 remain in the directory.
    set16(bytes, layout.directory_entry[1] + 28, 500); // b's name length
    auto archive = zip_archive_open(write("walk.zip", bytes).c_str());
    ASSERT_NE(archive, nullptr);
    testing::internal::CaptureStdout();
    // The intact first entry is still delivered; the error comes only when the walk reaches the
    // second.
    const ZipEntry* e = zip_next_entry(*archive);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, "a.bin");
    EXPECT_EQ(zip_next_entry(*archive), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error in zipfile " + dir / "walk.zip" +
                  "\nThe zipfile seems to be corrupt, please check it\n");
}

// Each damage gives its step's error on the console and in the log, and no data.
struct Damage {
    const char* what;
    // A plain function pointer, which the lambdas in the table convert to because they capture
    // nothing.
    void (*apply)(std::vector<u8>& bytes, const ZipLayout& l);
    // Appears only in the log; the console gets the more general text of the next field.
    const char* step;
    const char* console;
    // 0 marks damage that already stops the archive from opening, so no member read is tried.
    int read_result; // of zip_read_member, when the archive opens
};

constexpr const char* CORRUPT = "The zipfile seems to be corrupt, please check it";
constexpr const char* UNSUPPORTED = "The format of this zipfile is not supported, please recompress it";

// Offsets follow the records that build_zip writes. In a directory entry 10 is the method, 20 the
// compressed size, 24 the uncompressed size and 42 the local header's offset. In the end record 4
// is the disk number, 12 the directory's size and 16 its offset. In a local header 28 is the
// length of the extra field.
const Damage DAMAGES[] = {
    {"no end record", [](std::vector<u8>& b, const ZipLayout& l) { b[l.end_record] = 'X'; },
     "Reading ECD (end of central directory)", CORRUPT, 0},
    {"end record cut short", [](std::vector<u8>& b, const ZipLayout& l) { b.resize(l.end_record + 12); },
     "Reading ECD (end of central directory)", CORRUPT, 0},
    {"two disks", [](std::vector<u8>& b, const ZipLayout& l) { set16(b, l.end_record + 4, 1); },
     "Cannot span disks", UNSUPPORTED, 0},
    {"directory past the file",
     [](std::vector<u8>& b, const ZipLayout& l) { set32(b, l.end_record + 12, 0x7fffffff); },
     "Seeking to central directory", CORRUPT, 0},
    {"directory offset wraps",
     [](std::vector<u8>& b, const ZipLayout& l) { set32(b, l.end_record + 16, 0xfffffff0); },
     "Seeking to central directory", CORRUPT, 0},
    {"stored sizes differ",
     [](std::vector<u8>& b, const ZipLayout& l) { set32(b, l.directory_entry[0] + 24, 11); },
     "Wrong uncompressed size in store compression", CORRUPT, ZIP_CORRUPT},
    {"data past the file",
     [](std::vector<u8>& b, const ZipLayout& l) {
         // Both sizes change together: if they differed, the check on stored sizes would fail
         // first and the seek would not be reached.
         set32(b, l.directory_entry[0] + 20, 0x10000000);
         set32(b, l.directory_entry[0] + 24, 0x10000000);
     },
     "Seeking to compressed data", CORRUPT, ZIP_READ_ERROR},
    {"local header past the file",
     [](std::vector<u8>& b, const ZipLayout& l) { set32(b, l.directory_entry[0] + 42, 0xffffff00); },
     "Seeking to header", CORRUPT, ZIP_READ_ERROR},
    {"local extra field runs away",
     [](std::vector<u8>& b, const ZipLayout& l) { set16(b, l.local_header[0] + 28, 0xffff); },
     "Seeking to compressed data", CORRUPT, ZIP_READ_ERROR},
    {"damaged data", [](std::vector<u8>& b, const ZipLayout& l) { b[l.member_data[0] + 3] ^= 0x40; },
     "Checking the CRC of the data", CORRUPT, ZIP_CORRUPT},
    {"unknown method",
     [](std::vector<u8>& b, const ZipLayout& l) { set16(b, l.directory_entry[0] + 10, 12); },
     "Compression method unsupported", UNSUPPORTED, ZIP_UNSUPPORTED},
};

TEST_F(ZipReader, DamagedStoredArchivesGiveTheirErrors) {
    for (const Damage& d : DAMAGES) {
        SCOPED_TRACE(d.what);
        // Each round writes damaged.zip anew, and a cached archive from the round before would
        // hide the new damage.
        zip_cache_clear();
        ZipLayout layout;
        // The case that states an uncompressed size of 11 relies on this member having 10 bytes.
        auto bytes = build_zip({{"a.bin", pattern(10, 1), false}}, {}, &layout);
        d.apply(bytes, layout);
        const std::string path = write("damaged.zip", bytes);
        LogCapture log;
        std::vector<u8> data;
        EXPECT_EQ(load(path, "a.bin", data), -1);
        EXPECT_TRUE(data.empty());
        EXPECT_EQ(console, "Error in zipfile " + path + "\n" + d.console + "\n");
        EXPECT_NE(log.text().find("Error in zipfile " + path + ": " + d.step + "\n"), std::string::npos)
            << log.text();
        if (d.read_result) {
            // Opened again outside the cache, because load() gives -1 whatever the cause.
            auto archive = zip_archive_open(path.c_str());
            ASSERT_NE(archive, nullptr);
            const ZipEntry entry = *zip_next_entry(*archive);
            HeapArray<u8> block;
            testing::internal::CaptureStdout();
            EXPECT_EQ(zip_read_member(*archive, entry, block), d.read_result);
            testing::internal::GetCapturedStdout();
        }
    }
}

TEST_F(ZipReader, DamagedDeflatedMembersAreRefused) {
    const auto a = pattern(5000, 4);
    const auto packed = raw_deflate(a);
    struct Case {
        const char* what;
        // Written over the directory entry's sizes. The ratio case states 4 bytes for 5000, while
        // deflate reaches about 1032 to 1, which would be 4128 at most.
        u32 compressed, uncompressed;
        u8 version_needed, system_needed;
        int result;
        // A null means no fixed text: either the member loads or the message is computed below. A
        // % stands for the archive's path.
        const char* log;
    } cases[] = {
        {"one byte short", u32(packed.size() - 1), 5000, 20, 0, ZIP_CORRUPT,
         "inflate error: compressed size too small\n"},
        // The stream ends one byte before the member does: every byte was read, so the member is whole.
        {"one byte long", u32(packed.size() + 1), 5000, 20, 0, ZIP_OK, nullptr},
        // The stream ends in the first 16 KiB piece; the rest of the stated size was never read.
        {"a piece and more long", u32(packed.size() + 20000), 5000, 20, 0, ZIP_CORRUPT, nullptr},
        // The output is full before the stream ends: inflate can make no more progress.
        {"more output than stated", u32(packed.size()), 4000, 20, 0, ZIP_CORRUPT, "inflate error: -5\n"},
        {"less output than stated", u32(packed.size()), 5001, 20, 0, ZIP_CORRUPT, "zip size mismatch. 0\n"},
        {"beyond any deflate ratio", 4, 5000, 20, 0, ZIP_CORRUPT,
         "Error in zipfile %: Inflating compressed data\n"},
        {"version too new", u32(packed.size()), 5000, 45, 0, ZIP_UNSUPPORTED, ": Version too new\n"},
        {"foreign system", u32(packed.size()), 5000, 20, 3, ZIP_UNSUPPORTED, ": OS not supported\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zip_cache_clear();
        ZipLayout layout;
        // The 30000 bytes of pad.bin keep a compressed size overstated by 20000 inside the file.
        // Without them that case would fail on the seek and never reach inflate.
        auto bytes = build_zip({{"a.bin", a, true}, {"pad.bin", pattern(30000, 2), false}}, {}, &layout);
        const size_t e = layout.directory_entry[0];
        // Only the directory entry changes and the local header keeps the true values, so the
        // results show that the reader goes by the directory.
        set32(bytes, e + 20, c.compressed);
        set32(bytes, e + 24, c.uncompressed);
        // The version needed is split in two: the low byte holds the version, 20 for 2.0, and the
        // high byte the system.
        bytes[e + 6] = c.version_needed;
        bytes[e + 7] = c.system_needed;
        const std::string path = write("deflated.zip", bytes);
        auto archive = zip_archive_open(path.c_str());
        ASSERT_NE(archive, nullptr);
        const ZipEntry entry = *zip_next_entry(*archive);
        HeapArray<u8> data;
        LogCapture log;
        testing::internal::CaptureStdout();
        EXPECT_EQ(zip_read_member(*archive, entry, data), c.result);
        testing::internal::GetCapturedStdout();
        if (c.result == ZIP_OK) {
            EXPECT_EQ(bytes_of(data), a);
            EXPECT_EQ(log.text().find("zip size mismatch"), std::string::npos) << log.text();
            continue;
        }
        // One failing case has no fixed text, the one overstated by 20000. Only the first 16384
        // bytes were read, so the number logged is the stated size less that piece.
        std::string expected =
            c.log ? c.log : "zip size mismatch. " + std::to_string(c.compressed - 16384) + "\n";
        const size_t star = expected.find('%');
        if (star != std::string::npos) expected.replace(star, 1, path);
        EXPECT_NE(log.text().find(expected), std::string::npos) << log.text();
    }
}

// Data that deflate can only store, so that its compressed size is at least its own.
std::vector<u8> noise(size_t n) {
    std::vector<u8> v(n);
    u32 x = 12345;
    // The arithmetic wraps at 32 bits, and the fixed start gives the same bytes on each run. Bits
    // 16 to 23 are taken because the low bits of such a generator repeat quickly.
    for (u8& b : v) b = static_cast<u8>((x = x * 1103515245 + 12345) >> 16);
    return v;
}

TEST_F(ZipReader, InflateReadsItsInputInPiecesOf16KiB) {
    const auto data = noise(40000);
    auto packed = raw_deflate(data);
    // More than two full pieces, so the stream needs at least three reads.
    ASSERT_GT(packed.size(), 2 * 16384u);
    const std::string path = write("raw.bin", packed);
    std::vector<u8> out(data.size());
    {
        FilePtr file(std::fopen(path.c_str(), "rb"));
        ASSERT_EQ(zip_inflate_member(file.get(), u32(packed.size()), out.data(), u32(out.size())), 0);
        EXPECT_EQ(out, data);
    }
    // A first block of the reserved type stops inflate in the first piece: the file stands where that piece
    // ended.
    packed[0] = 0x07;
    // 0x07 sets the final-block bit and both type bits, and type 3 is reserved. One size is larger
    // than a piece and one smaller, so the file must stop at 16384 and at 10000.
    for (u32 size : {u32(packed.size()), 10000u}) {
        SCOPED_TRACE(size);
        write("raw.bin", packed);
        FilePtr file(std::fopen(path.c_str(), "rb"));
        LogCapture log;
        EXPECT_EQ(zip_inflate_member(file.get(), size, out.data(), u32(out.size())), -1);
        EXPECT_EQ(std::ftell(file.get()), std::min<long>(size, 16384));
        // -3 is zlib's Z_DATA_ERROR.
        EXPECT_EQ(log.text(), "inflate error: -3\n");
    }
}

// A stream whose last stored byte is 0, stated one byte short: inflate gets only what was read, so no
// made-up byte completes the stream.
TEST_F(ZipReader, InflateIsOfferedOnlyTheBytesRead) {
    auto data = noise(3000);
    data.back() = 0;
    const auto packed = raw_deflate(data);
    // Holds because noise ends up in stored blocks, which carry the data unchanged, so the
    // stream's last byte is the data's last byte.
    ASSERT_EQ(packed.back(), 0);
    const std::string path = write("raw.bin", packed);
    std::vector<u8> out(data.size());
    FilePtr file(std::fopen(path.c_str(), "rb"));
    LogCapture log;
    // The file still contains the final byte; only the stated size withholds it. A zero left in
    // the buffer behind the input would equal that byte and wrongly complete the stream.
    EXPECT_EQ(zip_inflate_member(file.get(), u32(packed.size() - 1), out.data(), u32(out.size())), -1);
    EXPECT_EQ(log.text(), "inflate error: compressed size too small\n");
}

TEST_F(ZipReader, ArchivesCutAtAnyLengthNeverCrash) {
    ZipLayout layout;
    const auto whole =
        build_zip({{"a.bin", pattern(700, 1), true}, {"b.bin", pattern(90, 2), false}}, {}, &layout);
    // One capture spans the whole loop, since the failing loads print their errors.
    testing::internal::CaptureStdout();
    // Runs from an empty file to one that lacks just its last byte; the whole archive is not
    // tried.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        zip_cache_clear();
        const std::string path = write("cut.zip", {whole.begin(), whole.begin() + static_cast<long>(cut)});
        HeapArray<u8> data;
        // Every cut loses the end record or part of what it points at.
        EXPECT_EQ(load_zipped_file(path.c_str(), "a.bin", data), -1) << cut;
        EXPECT_EQ(load_zipped_file(path.c_str(), "b.bin", data), -1) << cut;
    }
    testing::internal::GetCapturedStdout();
}

TEST_F(ZipReader, ADamagedByteNeverGivesWrongData) {
    const auto a = pattern(700, 1), b = pattern(90, 2);
    const auto whole = build_zip({{"a.bin", a, true}, {"b.bin", b, false}});
    testing::internal::CaptureStdout();
    for (size_t at = 0; at < whole.size(); ++at) {
        // Flips the lowest bit, the highest bit and then the whole byte.
        for (u8 flip : {0x01, 0x80, 0xff}) {
            zip_cache_clear();
            auto bytes = whole;
            bytes[at] ^= flip;
            const std::string path = write("flipped.zip", bytes);
            HeapArray<u8> data;
            // Success is allowed, since the damage may lie in the other member. What counts is
            // that a load reported as good gives the original bytes.
            if (load_zipped_file(path.c_str(), "a.bin", data) == 0) {
                EXPECT_EQ(bytes_of(data), a) << at;
            }
            if (load_zipped_file(path.c_str(), "b.bin", data) == 0) {
                EXPECT_EQ(bytes_of(data), b) << at;
            }
        }
    }
    testing::internal::GetCapturedStdout();
}

TEST_F(ZipReader, MissingAndEmptyFilesAreFilesystemAndCorruptErrors) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(zip_archive_open((dir / "none.zip").c_str()), nullptr);
    // This file exists but has no bytes, so it counts as a corrupt archive, while the missing one
    // above is blamed on the filesystem.
    const std::string empty = write("empty.zip", {});
    EXPECT_EQ(zip_archive_open(empty.c_str()), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error in zipfile " + dir / "none.zip" +
                  "\nYour filesystem seems to be corrupt, please check it\n" + "Error in zipfile " + empty +
                  "\nThe zipfile seems to be corrupt, please check it\n");
}

} // namespace
