// The report printed when the process meets a fault that nothing handles: the faulting address, the function
// it lies in (read from the linker map beside the program) and the kind of fault.
#pragma once

#include <cstdio>
#include <string>

#include "base/types.h"

// Kinds of fault, by the codes the report names them with.
enum CrashCode : u32 {
    CRASH_ACCESS_VIOLATION = 0xC0000005,
    CRASH_MISALIGNMENT = 0x80000002,
    CRASH_BREAKPOINT = 0x80000003,
    CRASH_SINGLE_STEP = 0x80000004,
    CRASH_FLOAT_DIVIDE_BY_ZERO = 0xC000008E,
    CRASH_FLOAT_INVALID = 0xC0000090,
    CRASH_FLOAT_OVERFLOW = 0xC0000091,
    CRASH_FLOAT_UNDERFLOW = 0xC0000093,
    CRASH_FLOAT_INEXACT = 0xC000008F,
    CRASH_INTEGER_DIVIDE_BY_ZERO = 0xC0000094,
    CRASH_INTEGER_OVERFLOW = 0xC0000095,
    CRASH_PRIVILEGED_INSTRUCTION = 0xC0000096,
    CRASH_ILLEGAL_INSTRUCTION = 0xC000001D,
    CRASH_STACK_OVERFLOW = 0xC00000FD,
};

const char* crash_exception_name(u32 code);

// The map file of a program path: the extension of its last component replaced by ".map", or ".map" appended.
std::string crash_map_name(const char* program_path);

// " (name+0x%04x)" for the map symbol at or below address, when within 0x10000 bytes; else "".
std::string crash_symbol_lookup(const char* map_path, u64 address);

struct CrashInfo {
    u32 code;
    u64 address;        // the faulting instruction
    bool access_write;  // for access violations
    u64 access_address; // for access violations
};

// Prints the report's lines on the stream.
void crash_print_report(std::FILE* stream, const char* map_path, const CrashInfo& info);

// Installs the handler of the platform layer for the process; does nothing in sanitizer builds.
void crash_report_install(const char* program_path);
