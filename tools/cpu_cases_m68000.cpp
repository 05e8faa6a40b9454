// The 68000's cases on the 68000 core.
#include "cpu/m68000_flat_memory.h"
#include "cpu_cases_m68k.h"

namespace {

struct Fixture {
    static constexpr u32 space = m68000_flat::SPACE;
    static constexpr int execute_cycles = 0;
    static m68000_flat::FlatMemory& flat() { return m68000_flat::flat(); }
    static u8 peek(u32 a) { return m68000_flat::peek(a); }
    static void poke(u32 a, u8 v) { m68000_flat::poke(a, v); }
    static void reset() { m68000_flat::reset_cpu(); }
    static const CpuCoreEntry& row() { return m68000_core_entry; }
};

const CpuCaseRunner m68000_runner = m68k_cases::runner<Fixture>("68000");
const CpuCaseMode m68000_mode(m68000_runner);

} // namespace
