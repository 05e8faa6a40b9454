// The report printed when the process meets a fault that nothing handles: the faulting address, the function
// it lies in (read from the linker map beside the program) and the kind of fault.
#pragma once

#include <cstdio>
#include <string>

#include "base/types.h"
#include "host/platform/crash_signals.h"

const char* crash_exception_name(u32 code);

// The map file of a program path: the extension of its last component replaced by ".map", or ".map" appended.
std::string crash_map_name(const char* program_path);

// " (name+0x%04x)" for the map symbol at or below address, when within 0x10000 bytes; else "".
std::string crash_symbol_lookup(const char* map_path, u64 address);

// Prints the report's lines on the stream.
void crash_print_report(std::FILE* stream, const char* map_path, const CrashInfo& info);

// The report of the process's first fatal fault on standard error; a fault met while reporting is not
// reported. Answers 1: the process ends after the report.
int crash_exception_filter(const CrashInfo& info);

// Has the platform layer report every fatal fault of the process; does nothing in sanitizer builds.
void crash_report_install(const char* program_path);
