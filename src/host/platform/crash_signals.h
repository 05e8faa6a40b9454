// Catching the faults that end the process: the record of one fault, and the installation of the handler that
// hands it to the report.
#pragma once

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

struct CrashInfo {
    u32 code;
    u64 address;        // the faulting instruction
    bool access_write;  // for access violations
    u64 access_address; // for access violations
};

// Runs report once, on a stack of its own, for the first fatal fault; then the fault ends the process.
void crash_signals_install(void (*report)(const CrashInfo& info));

// Closing the terminal (a hang-up) ends the program as a termination request does: a running game stops at
// the end of its frame and saves its backup RAM and memory card, as when its window is closed.
void hangup_signal_install();
