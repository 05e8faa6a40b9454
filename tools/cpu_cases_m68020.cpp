// The 68020 core on the 68000's line format: set up as a 68000 for the 68000's cases ("68020"), and as a
// 68020 for cases of its own ("68020-native"), where a byte written that a case does not list is a fault.
#include "cpu/m68020_flat_memory.h"
#include "cpu_cases_m68k.h"

namespace {

template <int Type, bool Strict>
struct Fixture : M68020FlatRam {
    static constexpr int execute_cycles = 1;
    static constexpr bool report_unlisted_writes = Strict;
    static void reset() { reset_cpu(Type); }
    static const CpuCoreEntry& row() { return m68020_core_entry; }
};

// The types as the CPU-type setter numbers them.
constexpr int AS_68000 = 1, AS_68020 = 4;

const CpuCaseRunner m68020_runner = m68k_cases::runner<Fixture<AS_68000, false>>("68020");
const CpuCaseMode m68020_mode(m68020_runner);
const CpuCaseRunner m68020_native_runner = m68k_cases::runner<Fixture<AS_68020, true>>("68020-native");
const CpuCaseMode m68020_native_mode(m68020_native_runner);

} // namespace
