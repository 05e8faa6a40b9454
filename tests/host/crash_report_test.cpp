// The crash report: map file names and the fault named with its nearest symbol.
#include "host/crash_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The stream's buffer pointer and size are sure to be current only after a flush or close, so the
// text is copied after fclose. The buffer is the caller's to free.
std::string report(const char* map, const CrashInfo& info) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* f = open_memstream(&text, &size);
    crash_print_report(f, map, info);
    std::fclose(f);
    std::string s(text, size);
    std::free(text);
    return s;
}

} // namespace

// Only a dot after the last slash counts as the start of an extension: the dots in "./vorn" and
// "emu.dir" stay, and those names simply get ".map" added.
TEST(CrashReport, MapNamesReplaceOnlyTheLastExtension) {
    EXPECT_EQ(crash_map_name("vorn.exe"), "vorn.map");
    EXPECT_EQ(crash_map_name("./vorn"), "./vorn.map");
    EXPECT_EQ(crash_map_name("/opt/emu.dir/vorn"), "/opt/emu.dir/vorn.map");
}

TEST(CrashReport, NamesTheFaultAndTheNearestSymbol) {
    const std::string map = testing::TempDir() + "crash_test.map";
    std::FILE* f = std::fopen(map.c_str(), "w");
    // The symbols are not in address order: draw_row lies below run_frame but comes after it. The
    // lookup therefore has to compare distances over the whole map: for 0x401900 the nearest
    // symbol at or below is 0x401800, 0x100 away.
    std::fputs(" .text          0x0000000000401000     0x2000 main.o\n"
               "                0x0000000000401000                main\n"
               "                0x0000000000402000                run_frame\n"
               "                0x0000000000401800                draw_row\n",
               f);
    std::fclose(f);

    EXPECT_EQ(crash_symbol_lookup(map.c_str(), 0x402010), " (run_frame+0x0010)");
    EXPECT_EQ(crash_symbol_lookup(map.c_str(), 0x401900), " (draw_row+0x0100)");
    // The greatest distance still named is 0x10000, which is 0x412000 - 0x402000; one byte further
    // no symbol is given.
    EXPECT_EQ(crash_symbol_lookup(map.c_str(), 0x412000), " (run_frame+0x10000)");
    EXPECT_EQ(crash_symbol_lookup(map.c_str(), 0x412001), "");
    EXPECT_EQ(crash_symbol_lookup("/nonexistent.map", 0x402010), "");

    EXPECT_EQ(report(map.c_str(), {CRASH_ACCESS_VIOLATION, 0x402010, true, 0x1c}),
              "\n-----------------------------------------------------\n"
              "Exception at EIP=00402010 (run_frame+0x0010): ACCESS VIOLATION\n"
              "While attempting to write memory at 0000001C\n");
    EXPECT_EQ(report("/nonexistent.map", {0x12345678, 0x402010, false, 0}),
              "\n-----------------------------------------------------\n"
              "Exception at EIP=00402010: UNKNOWN EXCEPTION\n");
}

TEST(CrashReport, TheFilterReportsTheFirstFaultOnlyAndLetsTheProcessEnd) {
    testing::internal::CaptureStderr();
    // The filter remembers between calls that it has reported, so this must be its first use in
    // the process. Both calls return 1, but only the divide fault is printed.
    EXPECT_EQ(crash_exception_filter({CRASH_INTEGER_DIVIDE_BY_ZERO, 0x1234, false, 0}), 1);
    EXPECT_EQ(crash_exception_filter({CRASH_ACCESS_VIOLATION, 0x5678, false, 0}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\n-----------------------------------------------------\n"
              "Exception at EIP=00001234: INTEGER DIVIDE BY ZERO\n");
}

TEST(CrashReport, TheMapIsReadInPiecesOfAtMost1022Characters) {
    // A line of 1,022 characters and then a symbol line's text without a line end between them: the map is
    // read in pieces of at most 1,022 characters, so the second piece is a symbol line of its own.
    const std::string map = testing::TempDir() + "crash_pieces.map";
    std::FILE* f = std::fopen(map.c_str(), "w");
    // The run of x fills the first piece exactly, so the second piece begins with the symbol
    // line's own leading spaces.
    std::fputs(
        (std::string(1022, 'x') + "                0x0000000000401000                long_line\n").c_str(),
        f);
    std::fclose(f);
    EXPECT_EQ(crash_symbol_lookup(map.c_str(), 0x401010), " (long_line+0x0010)");
}
