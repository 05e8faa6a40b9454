// The 68000's cases on the 68020 core set up as a 68000.
#include "cpu/m68020_flat_memory.h"
#include "cpu_cases_m68k.h"

namespace {

struct Fixture : M68020FlatRam {
    static constexpr int execute_cycles = 1;
    static void reset() { reset_cpu(1); }
    static const CpuCoreEntry& row() { return m68020_core_entry; }
};

const CpuCaseRunner m68020_runner = m68k_cases::runner<Fixture>("68020");
const CpuCaseMode m68020_mode(m68020_runner);

} // namespace
