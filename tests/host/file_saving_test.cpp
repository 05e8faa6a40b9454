// Saving through the host file layer when the system refuses: a full disk, a directory that cannot be made,
// and a process killed in the middle of a save. Each time the earlier file must stay whole, and the user is
// told which file was not saved and why.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "core/log_capture.h"
#include "core/rom/zip_builder.h"
#include "host/file_contents.h"
#include "host/file_layer.h"
#include "host/option_registry.h"

namespace fs = std::filesystem;

namespace {

// Sorted because directory iteration has no fixed order. Temporary files show up here too, so
// comparing the result with an exact list also proves that a save left nothing beside its file.
std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// True only when the file could be opened and closing it returned 0. The result of the write is
// not looked at, so a write that the system refused has to come out again at the close for this to
// return false.
bool save(const char* game, const char* name, int type, const std::string& data) {
    FakeFileHandle* f = osd_fopen(game, name, type, 1);
    if (!f) return false;
    osd_file_write(f, data.data(), static_cast<int>(data.size()));
    return osd_file_close(f) == 0;
}

// Writes past this many bytes of any file fail as on a full disk (the system says "File too large").
class FileSizeLimit {
  public:
    // Exceeding the limit raises SIGXFSZ, which by default kills the process. With the signal
    // ignored, the write fails with an error instead, so the handler has to be in place before the
    // limit is lowered.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit goes down. The hard limit stays as it was, so the destructor can
        // raise the soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in the reverse order: the limit is lifted while the signal is still ignored. The
    // limit holds for the whole process, so an object of this class should live only as long as
    // the save under test.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }

  private:
    rlimit saved_{};
    void (*old_handler_)(int) = nullptr;
};

// One kind of saved file: the arguments for osd_fopen, where game or name may be null, and the
// place where the file is expected to appear.
struct SavedFile {
    int type;
    const char* game;
    const char* name;
    const char* path; // below the scratch directory
};

// The kinds that a save replaces as a whole. A state joins both words, so "demo" and "1" give
// sta/demo-1.sta, while a memory card has no game and uses its name unchanged. The cheat file is
// appended to and has a test of its own.
const SavedFile saved_files[] = {
    {OSDF_NVRAM, "demo", nullptr, "nvram/demo.nv"},
    {OSDF_STATE, "demo", "1", "sta/demo-1.sta"},
    {OSDF_CONFIG, "demo", nullptr, "cfg/demo.cfg"},
    {OSDF_HISCORE, "demo", nullptr, "hi/demo.hi"},
    {OSDF_INPUT_LOG, "demo", nullptr, "inp/demo.inp"},
    {OSDF_MEMCARD, nullptr, "MEMCARD.000", "memcard/MEMCARD.000"},
    {OSDF_SNAPSHOT, "demo", "demo", "snap/demo.png"},
};

class FileSaving : public ::testing::Test {
  protected:
    // The settings are one object shared by the whole process. They are copied before being
    // redirected, so that TearDown can put back what was there before the test.
    void SetUp() override {
        file_layer_reset();
        saved = file_layer_settings();
        point_directories_below(dir.path().string());
    }
    void TearDown() override {
        file_layer_settings() = saved;
        file_layer_reset();
    }
    // Sets the paths without making the directories; the first save of each kind has to create its
    // own. A test may call it again to move everything below another parent.
    void point_directories_below(const std::string& top) {
        FileLayerSettings& s = file_layer_settings();
        s.cfg_directory = top + "/cfg";
        s.nvram_directory = top + "/nvram";
        s.state_directory = top + "/sta";
        s.input_directory = top + "/inp";
        s.hiscore_directory = top + "/hi";
        s.snapshot_directory = top + "/snap";
        s.memcard_directory = top + "/memcard";
    }

    TempDir dir;
    FileLayerSettings saved;
};

TEST_F(FileSaving, AFullDiskKeepsTheEarlierFileAndNamesTheFile) {
    // 256 KiB against a limit of 64 KiB: the save fails partway, after a good part of the data
    // would already have fitted.
    const std::string big(256 * 1024, 'n');
    for (const SavedFile& file : saved_files) {
        SCOPED_TRACE(file.path);
        const std::string path = dir / file.path;
        ASSERT_TRUE(save(file.game, file.name, file.type, "earlier"));
        // Started after the successful save, so the captured text belongs to the failing one
        // alone.
        LogCapture log;
        {
            FileSizeLimit limit(64 * 1024);
            EXPECT_FALSE(save(file.game, file.name, file.type, big));
        }
        EXPECT_EQ(contents(path), "earlier");
        EXPECT_EQ(names_in(fs::path(path).parent_path()),
                  (std::vector<std::string>{fs::path(path).filename()}));
        // The whole log is compared, so a second message about the same failure would break the
        // test as well.
        EXPECT_EQ(log.text(), path + " could not be written: File too large\n");
    }
}

// Opening the cheat file for writing adds to its end instead of replacing it, and the name is used
// as a full path without a configured directory.
TEST_F(FileSaving, AppendingToTheCheatFileIsAllOrNothing) {
    const std::string cheats = dir / "cheat.dat";
    write_bytes(cheats, bytes_of("game:0:0100:01:000:first\n"));
    EXPECT_TRUE(save(nullptr, cheats.c_str(), OSDF_CHEAT, "game:0:0200:02:000:second\n"));
    EXPECT_EQ(contents(cheats), "game:0:0100:01:000:first\ngame:0:0200:02:000:second\n");
    {
        FileSizeLimit limit(64 * 1024);
        // The file holds 51 bytes by now, so under the 65536 byte limit a plain append could still
        // add 65485 of the 131072 new bytes before failing. The check below demands that none of
        // them stay.
        EXPECT_FALSE(save(nullptr, cheats.c_str(), OSDF_CHEAT, std::string(128 * 1024, 'x')));
    }
    EXPECT_EQ(contents(cheats), "game:0:0100:01:000:first\ngame:0:0200:02:000:second\n");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"cheat.dat"}));
}

TEST_F(FileSaving, ADirectoryThatCannotBeMadeIsReported) {
    // A regular file where the directories' parent should be: not even root can make them.
    write_bytes(dir / "blocked", bytes_of("a file"));
    // Replaces the directories chosen in SetUp, so each kind now needs a directory below a regular
    // file.
    point_directories_below(dir / "blocked");
    for (const SavedFile& file : saved_files) {
        SCOPED_TRACE(file.path);
        LogCapture log;
        // Here the open itself fails, unlike on a full disk, where the failure shows at the close.
        // With no handle returned there is nothing to close.
        EXPECT_EQ(osd_fopen(file.game, file.name, file.type, 1), nullptr);
        EXPECT_EQ(log.text(), dir / "blocked/" + file.path + " could not be created: Not a directory\n");
    }
    EXPECT_EQ(contents(dir / "blocked"), "a file");
}

TEST_F(FileSaving, AKilledSaveLeavesTheEarlierFileWhole) {
    const std::string path = dir / "nvram/demo.nv";
    ASSERT_TRUE(save("demo", nullptr, OSDF_NVRAM, "earlier"));
    // The pipe tells the parent when the child's write has returned. Killing the child without
    // waiting for that could hit it before the save had even begun.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Half a save, partly on the disk already, then the child waits to be killed.
        FakeFileHandle* f = osd_fopen("demo", nullptr, OSDF_NVRAM, 1);
        const std::string part(200 * 1024, 'p');
        const bool written =
            f && osd_file_write(f, part.data(), static_cast<int>(part.size())) == int(part.size());
        // The child is a separate process and its test failures would not reach the parent, so it
        // reports the outcome of its write as one letter.
        const char signal_byte = written ? 'w' : 'f';
        // Leaves without running exit handlers or flushing stream buffers copied from the parent,
        // which would otherwise act a second time.
        if (write(ready[1], &signal_byte, 1) != 1) _exit(2);
        // A handled signal ends pause, hence the loop. The child must not return from here, or it
        // would go on running the tests as a second copy.
        for (;;) pause();
    }
    // With the parent's own write end closed, a child that dies early makes the read return 0
    // instead of blocking for ever.
    close(ready[1]);
    char got = 0;
    ASSERT_EQ(read(ready[0], &got, 1), 1);
    close(ready[0]);
    EXPECT_EQ(got, 'w');
    // SIGKILL cannot be caught, so the child gets no chance to close the file or tidy up.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(contents(path), "earlier");
    FakeFileHandle* r = osd_fopen("demo", nullptr, OSDF_NVRAM, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(osd_file_size(r), 7);
    osd_file_close(r);
    // The next save takes over what the killed one left.
    EXPECT_TRUE(save("demo", nullptr, OSDF_NVRAM, "later"));
    EXPECT_EQ(contents(path), "later");
    // Checked only after a further save: a killed save may leave something behind, but the next
    // one has to clear it away.
    EXPECT_EQ(names_in(dir / "nvram"), (std::vector<std::string>{"demo.nv"}));
}

TEST_F(FileSaving, TheIniFileIsReplacedWholeOrNotAtAll) {
    std::unique_ptr<rc_struct> registry = rc_struct_alloc();
    ASSERT_EQ(rc_register_option(registry.get(), path_option_table()), 0);
    ASSERT_EQ(rc_apply_defaults(path_option_table()), 0);
    const std::string ini = dir / "vorn.ini";
    write_bytes(ini, bytes_of("earlier"));
    {
        // An ini file is short, so the limit is just 16 bytes; the options written must need more
        // than that for the first attempt to fail.
        FileSizeLimit limit(16);
        EXPECT_EQ(rc_write_ini_file(registry.get(), ini.c_str(), false), -1);
    }
    EXPECT_EQ(contents(ini), "earlier");
    EXPECT_EQ(rc_write_ini_file(registry.get(), ini.c_str(), false), 0);
    EXPECT_NE(contents(ini).find("rompath"), std::string::npos);
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"vorn.ini"}));
    rc_free_values(path_option_table());
    rc_struct_free(std::move(registry));
}

// Both handles are open at once and their writes are interleaved, so each needs storage of its
// own. The file holds what the last successful close put there: first the 64 KiB of one writer,
// then the 48 KiB of the other.
TEST_F(FileSaving, TwoSavesOfOneFileAtOnceLeaveOneWritersWholeFile) {
    const std::string path = dir / "nvram/demo.nv";
    ASSERT_TRUE(save("demo", nullptr, OSDF_NVRAM, "earlier"));
    // The second text is shorter on purpose. Written over the first in place, it would leave 16
    // KiB of 'a' at the end.
    const std::string first(64 * 1024, 'a'), second(48 * 1024, 'b');
    FakeFileHandle* a = osd_fopen("demo", nullptr, OSDF_NVRAM, 1);
    ASSERT_NE(a, nullptr);
    osd_file_write(a, first.data(), 32 * 1024);
    FakeFileHandle* b = osd_fopen("demo", nullptr, OSDF_NVRAM, 1);
    ASSERT_NE(b, nullptr);
    osd_file_write(b, second.data(), static_cast<int>(second.size()));
    osd_file_write(a, first.data() + 32 * 1024, 32 * 1024);
    EXPECT_EQ(osd_file_close(a), 0);
    EXPECT_EQ(contents(path), first);
    EXPECT_EQ(osd_file_close(b), 0);
    EXPECT_EQ(contents(path), second);
    EXPECT_EQ(names_in(dir / "nvram"), (std::vector<std::string>{"demo.nv"}));
}

TEST_F(FileSaving, ASaveThroughALinkUpdatesItsTargetAndKeepsTheModeAndGroup) {
    const std::string real = dir / "elsewhere/demo.cfg";
    fs::create_directories(dir / "elsewhere");
    fs::create_directories(dir / "cfg");
    write_bytes(real, bytes_of("earlier"));
    // Set explicitly, because the mode of a newly made file depends on the umask of whoever runs
    // the test.
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    const gid_t group = getgid() == 0 ? 1 : getgid(); // root may give the file any group
    if (getuid() == 0) {
        // An owner of -1 leaves the owner unchanged, so only the group is altered.
        ASSERT_EQ(chown(real.c_str(), static_cast<uid_t>(-1), group), 0);
    }
    fs::create_symlink("../elsewhere/demo.cfg", dir / "cfg/demo.cfg");

    EXPECT_TRUE(save("demo", nullptr, OSDF_CONFIG, "later"));
    // Renaming a new file over the link's own name would turn the link into a regular file and
    // leave the target with its old text.
    EXPECT_TRUE(fs::is_symlink(dir / "cfg/demo.cfg"));
    EXPECT_EQ(contents(real), "later");
    struct stat st {};
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (getuid() == 0) {
        EXPECT_EQ(st.st_gid, group);
    }
    EXPECT_EQ(names_in(dir / "elsewhere"), (std::vector<std::string>{"demo.cfg"}));
}

TEST_F(FileSaving, EmptyDirectoryOptionsMeanTheWorkingDirectory) {
    // A name that nothing else uses, so that a file written at the root by mistake is this test's own.
    const char* game = "vorn_working_dir_probe";
    const std::string g = game;
    struct Case {
        int type;
        const char* game;
        const char* name;
        std::string file;
    } cases[] = {
        {OSDF_NVRAM, game, nullptr, g + ".nv"},
        {OSDF_CONFIG, game, nullptr, g + ".cfg"},
        {OSDF_STATE, game, nullptr, g + ".sta"},
        {OSDF_INPUT_LOG, game, nullptr, g + ".inp"},
        {OSDF_SNAPSHOT, game, game, g + ".png"},
        {OSDF_HISCORE, game, nullptr, g + ".hi"},
        {OSDF_MEMCARD, nullptr, "vorn_probe.card", "vorn_probe.card"},
    };
    FileLayerSettings& s = file_layer_settings();
    s.cfg_directory = s.nvram_directory = s.memcard_directory = s.input_directory = "";
    s.hiscore_directory = s.state_directory = s.snapshot_directory = "";
    // The member is initialised before the constructor body changes directory, so it holds the old
    // one. The destructor returns there even when a failed ASSERT leaves the test early.
    struct InDirectory {
        fs::path previous = fs::current_path();
        explicit InDirectory(const fs::path& to) { fs::current_path(to); }
        ~InDirectory() { fs::current_path(previous); }
    } here(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_TRUE(save(c.game, c.name, c.type, "here"));
        EXPECT_EQ(contents(dir / c.file), "here");
        // Joining an empty directory and a name with a slash would give "/" and the name, a file
        // at the root. The removal below does nothing when no such file exists.
        EXPECT_FALSE(fs::exists("/" + c.file));
        fs::remove("/" + c.file);
        if (c.type == OSDF_SNAPSHOT) continue; // snapshots are only written
        FakeFileHandle* f = osd_fopen(c.game, c.name, c.type, 0);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(osd_file_size(f), 4);
        osd_file_close(f);
    }
}

// The extension is still added to an absolute name, but the recording directory is not put before
// it, nor even created.
TEST_F(FileSaving, ARecordingNamedByAnAbsolutePathIsThatFile) {
    const std::string name = dir / "elsewhere/take1";
    fs::create_directories(dir / "elsewhere");
    EXPECT_TRUE(save(name.c_str(), nullptr, OSDF_INPUT_LOG, "frames"));
    EXPECT_EQ(contents(name + ".inp"), "frames");
    FakeFileHandle* f = osd_fopen(name.c_str(), nullptr, OSDF_INPUT_LOG, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(osd_file_size(f), 6);
    osd_file_close(f);
    EXPECT_FALSE(fs::exists(dir / "inp"));
}

TEST_F(FileSaving, ADiscardedSaveKeepsTheEarlierFile) {
    ASSERT_TRUE(save("demo", nullptr, OSDF_INPUT_LOG, "earlier"));
    FakeFileHandle* f = osd_fopen("demo", nullptr, OSDF_INPUT_LOG, 1);
    ASSERT_NE(f, nullptr);
    osd_file_write(f, "header", 6);
    // Discarding takes the place of closing: the handle is given up and the six bytes written do
    // not replace the earlier recording.
    osd_file_discard(f);
    EXPECT_EQ(contents(dir / "inp/demo.inp"), "earlier");
    EXPECT_EQ(names_in(dir / "inp"), (std::vector<std::string>{"demo.inp"}));
}

} // namespace
