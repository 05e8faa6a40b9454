// Formatted printing into a buffer of given size that never writes beyond it, and the two-column help printer
// of the usage text.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <ctime>

// Formats into buffer (at most size bytes, NUL included) and returns the length of the text stored.
int bounded_snprintf(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int bounded_vsnprintf(char* buffer, size_t size, const char* format, va_list args);

// Prints left and right side by side in columns fitted to the console width ($COLUMNS, else 80).
int print_two_columns(std::FILE* stream, const char* left, const char* right);
int print_two_columns_stdout(const char* left, const char* right);

// The C runtime's processor clock, scaled by 1000.
inline long clock_scaled() { return static_cast<long>(std::clock()) * 1000; }
