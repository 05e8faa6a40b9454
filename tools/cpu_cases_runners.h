// The CPUs that the case runner knows. Each mode file defines one CpuCaseRunner and registers it with a
// CpuCaseMode object at namespace scope, so a new CPU needs only its own file.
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

// The runner of a CPU name, null when no mode file registered one.
const CpuCaseRunner* find_cpu_case_runner(const char* cpu);

struct CpuCaseMode {
    explicit CpuCaseMode(const CpuCaseRunner& runner);
};
