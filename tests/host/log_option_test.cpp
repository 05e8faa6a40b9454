// The log option: turning the log on and off, and a log that cannot be created.
#include "host/log_option.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Runs in a fresh directory, since the log is "error.log" in the working directory.
class LogOption : public ::testing::Test {
  protected:
    std::string old_dir;
    std::string dir;
    // The tests hand this entry straight to rc_assign_value, with no registry in between, so the
    // "0" in it takes effect only when a test assigns it.
    rc_entry entry{"log", nullptr, RC_BOOL, log_flag(), "0", 0, 0, log_option_changed, "generate error.log"};

    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_dir = cwd;
        char templ[] = "/tmp/vorn_log_option_XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        log_close();
    }
    void TearDown() override {
        log_close();
        std::remove("error.log");
        // error.log is a file in one test and a directory in the other. Both forms must be gone
        // before the last rmdir, which removes only an empty directory.
        rmdir("error.log");
        // Step out of the directory before it is removed, or getcwd in the next SetUp would fail.
        EXPECT_EQ(chdir(old_dir.c_str()), 0);
        rmdir(dir.c_str());
    }
    static bool exists(const char* path) {
        struct stat st;
        return stat(path, &st) == 0;
    }
};

TEST_F(LogOption, OpensTheLogWhenTurnedOnAndOnlySilencesItWhenTurnedOff) {
    ASSERT_EQ(rc_assign_value(&entry, "0", RC_PRIORITY_DEFAULT), 0);
    EXPECT_FALSE(exists("error.log"));
    EXPECT_EQ(error_log(), nullptr);
    EXPECT_EQ(error_log_printf("x"), 0);

    ASSERT_EQ(rc_assign_value(&entry, "1", RC_PRIORITY_COMMAND_LINE), 0);
    EXPECT_TRUE(exists("error.log"));
    EXPECT_NE(error_log(), nullptr);
    EXPECT_EQ(entry.priority, RC_PRIORITY_COMMAND_LINE);
    EXPECT_EQ(error_log_printf("kept\n"), 5);

    ASSERT_EQ(rc_assign_value(&entry, "0", RC_PRIORITY_COMMAND_LINE), 0);
    EXPECT_EQ(error_log_printf("dropped\n"), 0);
    ASSERT_EQ(rc_assign_value(&entry, "1", RC_PRIORITY_COMMAND_LINE), 0);
    // The return value counts characters, 6 for "again\n", while a silenced call gives 0. Closing
    // the log afterwards gets both kept lines onto disk before they are read.
    EXPECT_EQ(error_log_printf("again\n"), 6) << "the same stream, not a new file";
    log_close();

    std::FILE* f = std::fopen("error.log", "r");
    ASSERT_NE(f, nullptr);
    char text[64] = {};
    size_t got = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(text, got), "kept\nagain\n");
}

TEST_F(LogOption, LogThatCannotBeCreatedEndsTheProgram) {
    ASSERT_EQ(mkdir("error.log", 0700), 0);
    // The assignment runs in a child process, so its exit leaves the test program running. The
    // child finds a directory where the log should be created.
    EXPECT_EXIT(rc_assign_value(&entry, "1", RC_PRIORITY_COMMAND_LINE), testing::ExitedWithCode(1),
                "unable to open log file");
}

} // namespace
