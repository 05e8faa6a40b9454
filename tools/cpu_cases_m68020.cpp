// The 68000's cases on the 68020 core set up as a 68000.
#include "cpu/m68020_flat_memory.h"
#include "cpu_cases_m68k.h"

namespace {

struct Fixture {
    static constexpr u32 space = m68020_flat::SPACE;
    static constexpr int execute_cycles = 1;
    static m68020_flat::FlatMemory& flat() { return m68020_flat::flat(); }
    static u8 peek(u32 a) { return m68020_flat::peek(a); }
    static void poke(u32 a, u8 v) { m68020_flat::poke(a, v); }
    static void reset() { m68020_flat::reset_cpu(1); }
    static const CpuCoreEntry& row() { return m68020_core_entry; }
};

const CpuCaseRunner m68020_runner = m68k_cases::runner<Fixture>("68020");
const CpuCaseMode m68020_mode(m68020_runner);

} // namespace
