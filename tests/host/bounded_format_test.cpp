// Bounded formatting: the conversions, cutting at the buffer, and two-column console output.
#include "host/bounded_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

std::string fmt(const char* format, auto... args) {
    char buffer[128];
    bounded_snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

} // namespace

TEST(BoundedFormat, Conversions) {
    // Read through a volatile so that the compiler's own format check does not see the null.
    const char* volatile no_text = nullptr;
    EXPECT_EQ(fmt("%5s", no_text), "<NULL>");
    EXPECT_EQ(fmt("%-4d|", 7), "7   |");
    // The zero flag pads with zeros whatever the side; so does it for fixed point.
    EXPECT_EQ(fmt("%-05d|", 7), "00007|");
    EXPECT_EQ(fmt("%-08.2f|%7.1f|%-6.1f|", 1.5, -2.25, 0.25), "00001.50|   -2.3|0.3   |");
    EXPECT_EQ(fmt("%.3d %5.3d", 7, -7), "007  -007");
    EXPECT_EQ(fmt("%05d", -42), "-0042");
    EXPECT_EQ(fmt("%x %X %o %u", 255u, 255u, 8u, 42u), "ff FF 10 42");
    EXPECT_EQ(fmt("%.0f", 2.5), "3");
    EXPECT_EQ(fmt("%.2f", 1.05), "1.05");
    EXPECT_EQ(fmt("%.12f", 0.5), "0.500000000");
    EXPECT_EQ(fmt("%e%d", 1.0, 5), "5");
    EXPECT_EQ(fmt("%d", INT_MIN), "-2147483648");
    EXPECT_EQ(fmt("%+d % d %hd", 3, 4, 65537), "+3  4 1");
    EXPECT_EQ(fmt("%f", 5e9), "5000000000.000000");
    EXPECT_EQ(fmt("%wq%c%%", 'z'), "z%");
}

TEST(BoundedFormat, CutsAtTheBufferAndStoresNoCount) {
    char buffer[8];
    EXPECT_EQ(bounded_snprintf(buffer, sizeof buffer, "%s", "abcdefghijklmnopqrst"), 7);
    EXPECT_STREQ(buffer, "abcdefg");
    char untouched = 'x';
    EXPECT_EQ(bounded_snprintf(&untouched, 0, "abc"), 0);
    EXPECT_EQ(untouched, 'x');
    int count = 1234;
    short small = 99;
    // "%n" takes its argument and writes nothing through it.
    EXPECT_EQ(fmt("ab%n%d%hn", &count, 9, &small), "ab9");
    EXPECT_EQ(count, 1234);
    EXPECT_EQ(small, 99);
    // The scanner keeps to the buffer as well: "%s" of 30 characters into 5 bytes.
    EXPECT_EQ(bounded_snprintf(buffer, 5, "%s%d", "abcdefghijklmnopqrstuvwxyzabcd", 12345), 4);
    EXPECT_STREQ(buffer, "abcd");
}

TEST(BoundedFormat, TwoColumnsFitTheConsole) {
    setenv("COLUMNS", "80", 1);
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    print_two_columns(out, "-rompath / -rp <string>",
                      "a help text long enough to wrap onto a second row of the right-hand column, surely");
    std::fclose(out);
    const std::string s(text, size);
    std::free(text);
    const size_t first = s.find('\n');
    EXPECT_EQ(first, 79u);
    EXPECT_EQ(s.size(), 160u);
    EXPECT_EQ(s.substr(0, 23), "-rompath / -rp <string>");
    EXPECT_EQ(s[31], 'a');

    setenv("COLUMNS", "3", 1); // widened to 6: columns of 2 and 3
    out = open_memstream(&text, &size);
    print_two_columns(out, "ab", "cdefg");
    std::fclose(out);
    EXPECT_EQ(std::string(text, size), "a cd \nb ef \n  g  \n");
    std::free(text);

    // A text that opens with a line feed leaves its first row blank and reads nothing beyond its end.
    setenv("COLUMNS", "80", 1);
    out = open_memstream(&text, &size);
    print_two_columns(out, "\nab", "x");
    std::fclose(out);
    EXPECT_EQ(std::string(text, size),
              std::string(31, ' ') + "x" + std::string(47, ' ') + "\nab" + std::string(77, ' ') + "\n");
    std::free(text);
    unsetenv("COLUMNS");
}
