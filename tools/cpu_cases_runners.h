// The CPUs that the case runner knows: each sets up its flat RAM once and runs one case.
#pragma once

#include <string>

#include "cpu_cases_format.h"

struct CpuCaseRunner {
    const char* cpu;
    size_t register_count;
    // False when the machine for the cases cannot be built.
    bool (*setup)();
    // Runs one case; false with every mismatch described in report.
    bool (*run)(const CpuCase& c, std::string& report);
};

extern const CpuCaseRunner z80_case_runner;
extern const CpuCaseRunner m68000_case_runner;
