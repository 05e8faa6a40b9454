// Formatted printing into a buffer of given size that never writes beyond it, and the two-column help printer
// of the usage text.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <ctime>

// A caller's buffer of `size` bytes and the characters stored in it so far.
struct BoundedBuffer {
    char* buffer;
    size_t size;
    size_t stored = 0;
};
// Stores one character while there is room for it and the final NUL.
void bounded_put_char(BoundedBuffer& out, char c);
// The scanner of the format: stops at the end of the format or when the buffer is full, and ends the text
// with a NUL. Returns the number of characters stored.
int bounded_format(char* buffer, size_t size, const char* format, va_list args);

// Formats into buffer (at most size bytes, NUL included) and returns the length of the text stored.
int bounded_snprintf(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int bounded_vsnprintf(char* buffer, size_t size, const char* format, va_list args);

// Prints left and right side by side in columns fitted to the console width ($COLUMNS, else 80).
int print_two_columns(std::FILE* stream, const char* left, const char* right);
int print_two_columns_stdout(const char* left, const char* right);

// The C runtime's processor clock, scaled by 1000.
inline long clock_scaled() { return static_cast<long>(std::clock()) * 1000; }
