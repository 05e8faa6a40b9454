// The table of CPU cores, one row per CPU type. It lives here because it names the cores, which sit above the
// machine core.
#include <array>

#include "core/cpu_interface.h"

namespace {

struct CpuCoreTable {
    std::array<CpuCoreEntry, CPU_COUNT> stand_ins;
    std::array<const CpuCoreEntry*, CPU_COUNT> rows;

    CpuCoreTable() {
        const CpuCoreEntry* linked[CPU_COUNT] = {&dummy_core_entry, &z80_core_entry, &m68000_core_entry,
                                                 &m68020_core_entry};
        for (int type = 0; type < CPU_COUNT; ++type) {
            stand_ins[type] = dummy_core_entry;
            stand_ins[type].cpu_id = type;
            rows[type] = linked[type] ? linked[type] : &stand_ins[type];
        }
    }
};

const CpuCoreTable& cpu_core_table() {
    static const CpuCoreTable table;
    return table;
}

} // namespace

const CpuCoreEntry& cpu_core_row(int type) {
    const CpuCoreTable& table = cpu_core_table();
    return *table.rows[type >= 0 && type < CPU_COUNT ? type : CPU_NONE];
}
