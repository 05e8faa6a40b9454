// The 68000's cases on the 68000 core.
#include "cpu/m68000_flat_memory.h"
#include "cpu_cases_m68k.h"

namespace {

// Binds the shared 68000-family case templates to the 68000 core, leaving writes that a case does
// not list unreported.
struct Fixture : M68000FlatRam {
    static constexpr int execute_cycles = 0;
    static constexpr bool report_unlisted_writes = false;
    static void reset() { reset_cpu(); }
    static const CpuCoreEntry& row() { return m68000_core_entry; }
};

const CpuCaseRunner m68000_runner = m68k_cases::runner<Fixture>("68000");
const CpuCaseMode m68000_mode(m68000_runner);

} // namespace
