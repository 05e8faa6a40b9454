// The log: nothing evaluated while it is off, what it writes while on, and a fresh file on each open.
#include "base/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int evaluations = 0;
int counted() { return ++evaluations; }

TEST(Log, OffCostsNothingAndOnCountsWhatItWrites) {
    log_close();
    evaluations = 0;
    LOG("%d\n", counted());
    EXPECT_EQ(evaluations, 0);
    EXPECT_EQ(error_log_printf("lost %d\n", 1), 0);

    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    log_attach(stream);
    EXPECT_EQ(error_log_printf("cpu #%d\n", 12), 8);
    LOG("%d\n", counted());
    EXPECT_EQ(evaluations, 1);

    // Turning the flag off silences the log but keeps the stream.
    vorn_log::enabled = 0;
    EXPECT_EQ(error_log_printf("silent\n"), 0);
    vorn_log::enabled = 1;
    error_log_printf("again\n");
    std::fflush(stream);
    EXPECT_EQ(std::string(buffer, size), "cpu #12\n1\nagain\n");
    log_attach(nullptr);
    EXPECT_FALSE(log_active());
    std::fclose(stream);
    std::free(buffer);
}

TEST(Log, OpenReplacesAnOldLog) {
    std::string path = testing::TempDir() + "vorn_log_test.log";
    ASSERT_TRUE(log_open(path.c_str()));
    error_log_printf("first run, a longer line\n");
    log_close();
    ASSERT_TRUE(log_open(path.c_str()));
    error_log_printf("second\n");
    log_close();
    std::FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char text[64] = {};
    size_t got = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(text, got), "second\n");
    std::remove(path.c_str());
}

} // namespace
