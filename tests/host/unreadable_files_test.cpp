// Files that exist and cannot be read: each is named once on the console, and none is written over in that
// run, so the memory card, the backup RAM, the high scores and the saved states survive a user who may not
// read them. Tests run as root, who may read any file, so the refusal of the system comes from an opener
// that fails for the chosen path, as fopen fails for a file of mode 0200 that belongs to another user.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/rom/zip_builder.h"
#include "host/file_contents.h"
#include "host/file_layer.h"

namespace fs = std::filesystem;

namespace {

std::string refused_path;

std::FILE* refusing_opener(const char* path, const char* mode) {
    if (path == refused_path) {
        errno = EACCES;
        return nullptr;
    }
    return std::fopen(path, mode);
}

class UnreadableFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        file_layer_reset();
        saved = file_layer_settings();
        FileLayerSettings& s = file_layer_settings();
        s.nvram_directory = dir / "nvram";
        s.memcard_directory = dir / "memcard";
        s.hiscore_directory = dir / "hi";
        s.state_directory = dir / "sta";
        s.snapshot_directory = dir / "snap";
    }
    void TearDown() override {
        file_layer_set_opener(nullptr);
        file_layer_settings() = saved;
        file_layer_reset();
    }

    TempDir dir;
    FileLayerSettings saved;
};

struct Consumer {
    const char* what;
    int type;
    const char* game;
    const char* name;
    const char* file; // below the test directory
};

// The four savers as they open their files: the Neo-Geo backup RAM and memory card, the high scores and a
// state position.
const Consumer consumers[] = {
    {"backup RAM", OSDF_NVRAM, "mslug", nullptr, "nvram/mslug.nv"},
    {"memory card", OSDF_MEMCARD, nullptr, "MEMCARD.001", "memcard/MEMCARD.001"},
    {"high scores", OSDF_HISCORE, "mslug", nullptr, "hi/mslug.hi"},
    {"saved state", OSDF_STATE, "mslug", "1", "sta/mslug-1.sta"},
};

} // namespace

TEST_F(UnreadableFiles, AFileThatCannotBeReadIsReportedOnceAndNeverReplaced) {
    file_layer_set_opener(refusing_opener);
    for (const Consumer& c : consumers) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / c.file;
        write_bytes(path, bytes_of("the user's own"));
        refused_path = path;

        testing::internal::CaptureStderr();
        EXPECT_EQ(osd_fopen(c.game, c.name, c.type, 0), nullptr);
        EXPECT_EQ(osd_fopen(c.game, c.name, c.type, 0), nullptr); // the second attempt says nothing new
        EXPECT_EQ(osd_fopen_unreadable(), 1) << "the caller can tell it from a missing file";
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "error: " + path + " could not be read: " + std::strerror(EACCES) + "\n");

        // The saver, having found nothing, writes its start values: the write is refused, once said.
        testing::internal::CaptureStderr();
        EXPECT_EQ(osd_fopen(c.game, c.name, c.type, 1), nullptr);
        EXPECT_EQ(osd_fopen(c.game, c.name, c.type, 1), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "error: " + path + " is kept as it was: it could not be read\n");
        EXPECT_EQ(contents(path), "the user's own");
        // Nor does the save land in a second form of the directory, where the next read would find it.
        EXPECT_FALSE(fs::exists(fs::path(path).parent_path().string() + ".zip"));
    }
}

TEST_F(UnreadableFiles, AMissingFileIsSilentAndCanBeCreated) {
    file_layer_set_opener(refusing_opener);
    refused_path = dir / "elsewhere";
    for (const Consumer& c : consumers) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        EXPECT_EQ(osd_fopen(c.game, c.name, c.type, 0), nullptr);
        EXPECT_EQ(osd_fopen_unreadable(), 0);
        FakeFileHandle* f = osd_fopen(c.game, c.name, c.type, 1);
        ASSERT_NE(f, nullptr);
        osd_file_write(f, "new", 3);
        EXPECT_EQ(osd_file_close(f), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(contents(dir / c.file), "new");
    }
}

TEST_F(UnreadableFiles, ADirectoryInPlaceOfTheFileIsReportedAndKept) {
    fs::create_directories(dir / "nvram/mslug.nv");
    testing::internal::CaptureStderr();
    EXPECT_EQ(osd_fopen("mslug", nullptr, OSDF_NVRAM, 0), nullptr);
    EXPECT_EQ(osd_fopen_unreadable(), 1);
    EXPECT_EQ(osd_fopen("mslug", nullptr, OSDF_NVRAM, 1), nullptr);
    const std::string path = dir / "nvram/mslug.nv";
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "error: " + path + " could not be read: " + std::strerror(EISDIR) + "\n" + "error: " + path +
                  " is kept as it was: it could not be read\n");
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(UnreadableFiles, ASnapshotNameIsTakenByAnyEntryOfThatName) {
    fs::create_directories(dir / "snap/digg0000.png");
    write_bytes(dir / "snap/digg0001.png", bytes_of("old picture"));
    fs::create_symlink(dir / "nowhere", dir / "snap/digg0002.png");
    // An unreadable picture is taken too: the search does not need to read it.
    refused_path = dir / "snap/digg0001.png";
    file_layer_set_opener(refusing_opener);
    EXPECT_EQ(osd_locate_set("digg0000", OSDF_SNAPSHOT), 1);
    EXPECT_EQ(osd_locate_set("digg0001", OSDF_SNAPSHOT), 1);
    EXPECT_EQ(osd_locate_set("digg0002", OSDF_SNAPSHOT), 1);
    EXPECT_EQ(osd_locate_set("digg0003", OSDF_SNAPSHOT), 0);
    FakeFileHandle* f = osd_fopen("digg", "digg0003", OSDF_SNAPSHOT, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(osd_file_close(f), 0);
    EXPECT_EQ(contents(dir / "snap/digg0001.png"), "old picture");
    EXPECT_TRUE(fs::is_regular_file(dir / "snap/digg0003.png"));
}
