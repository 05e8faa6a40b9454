// The opcode-base setters: the PC is looked up in the selected CPU's memory read table and the fetch bases
// and window move to the RAM or bank that holds it. Also the bank switch that keeps a running CPU's bases.
#include <algorithm>
#include <cstdint>

#include "base/log.h"
#include "core/cpu_interface.h"
#include "core/memory/memory_control.h"
#include "core/memory/memory_system.h"

namespace {

struct Extent {
    u64 first;
    u64 last;
};

// The run of addresses around a whose cells hold slot, found in the cells themselves.
Extent slot_run(const AddressSpaceTables& sp, u32 a, u32 slot) {
    const u8* cells = sp.read.cells.get();
    const int s = sp.unit_shift();
    const u32 level1 = 1u << sp.l1, sub = 1u << sp.l2;
    const u64 unit = u64{1} << s, cell_bytes = u64{sub} << s;
    auto sub_of = [&](u32 k) { return cells + level1 + (u32{cells[k]} & 63u) * sub; };

    const u32 i = a >> (sp.l2 + s);
    u32 lo = 0, hi = sub - 1;
    if (cells[i] >= SUBTABLE_CELL) {
        const u8* t = sub_of(i);
        lo = hi = (a >> s) & (sub - 1);
        while (lo > 0 && t[lo - 1] == slot) --lo;
        while (hi + 1 < sub && t[hi + 1] == slot) ++hi;
    }
    Extent run{i * cell_bytes + lo * unit, i * cell_bytes + (hi + 1) * unit - 1};
    // A run that reaches the edge of its cell goes on into the neighbouring cells.
    if (hi + 1 == sub)
        for (u32 k = i + 1; k < level1; ++k) {
            if (cells[k] == slot) {
                run.last += cell_bytes;
                continue;
            }
            if (cells[k] >= SUBTABLE_CELL)
                for (const u8* n = sub_of(k); n < sub_of(k) + sub && *n == slot; ++n) run.last += unit;
            break;
        }
    if (lo == 0)
        for (u32 k = i; k-- > 0;) {
            if (cells[k] == slot) {
                run.first -= cell_bytes;
                continue;
            }
            if (cells[k] >= SUBTABLE_CELL)
                for (const u8* n = sub_of(k) + sub; n-- > sub_of(k) && *n == slot;) run.first -= unit;
            break;
        }
    return run;
}

std::uintptr_t address_of(const u8* p) { return reinterpret_cast<std::uintptr_t>(p); }

} // namespace

// Steps 3 to 7 of a setter, for the slot of masked address a, whose read-table offset is given.
void memory_publish_window(u32 a, u32 slot, u32 slot_offset) {
    MemorySystem& st = memory_system();
    MemoryBus& bus = memory_detail::bus;
    OpcodeWindow& w = bus.window;
    w.opcode_fetch_slot = static_cast<u8>(slot);

    const u8* base = nullptr;
    Extent backing{0, 0};
    if (st.selected >= 0) {
        const CpuMemoryState& c = st.cpu[st.selected];
        if (slot == HANDLER_RAM || slot == HANDLER_ROM || slot == HANDLER_RAMROM) {
            base = bus.bank_base[HANDLER_RAM];
            backing = {0, u64{c.region_length} - 1};
            if (c.region_length == 0) base = nullptr;
        } else if (slot >= HANDLER_BANK1 && slot <= HANDLER_BANK24) {
            base = bus.bank_base[slot];
            backing = {st.banks[slot].read_start, st.banks[slot].read_end};
        }
    }
    if (!base) {
        LOG("cpu #%d (PC=%08X): warning - op-code execute on mapped I/O\n", activecpu(),
            activecpu_get_reg(REG_PC));
        w.start = a;
        w.size = 0;
        return;
    }
    const std::uintptr_t operand = address_of(base) - slot_offset;
    // The run is cut from the cells once and kept while the PC stays inside it: the CPU interface sets the
    // fetch bases before every slice, mostly at a PC of the run it already has.
    CpuMemoryState& c = st.cpu[st.selected];
    if (c.fetch_run_slot != slot || a < c.fetch_run_first || a > c.fetch_run_last) {
        const Extent found = slot_run(c.memory, a, slot);
        c.fetch_run_slot = slot;
        c.fetch_run_first = found.first;
        c.fetch_run_last = found.last;
    }
    const Extent run{c.fetch_run_first, c.fetch_run_last};
    const u64 first = std::max(run.first, backing.first), last = std::min(run.last, backing.last);

    const std::uintptr_t opcode =
        address_of(w.opcode_fetch_base) - address_of(w.operand_fetch_base) + operand;
    w.operand_fetch_base = reinterpret_cast<const u8*>(operand);
    w.opcode_fetch_base = reinterpret_cast<const u8*>(opcode);
    if (first > a || last < a) {
        w.start = a, w.size = 0;
        return;
    }
    w.start = static_cast<u32>(first);
    w.size = static_cast<u32>(std::min<u64>(last - first + 1, 0xFFFFFFFFu));
}

template <BusLayout L>
void set_opbase(u32 pc) {
    static_assert(L.space == Space::memory);
    MemoryBus& bus = memory_detail::bus;
    if (bus.selection.hook) {
        pc = bus.selection.hook(pc);
        if (pc == 0xFFFFFFFF) return;
    }
    if (!bus.selection.cells[0][0]) return; // no memory installed for this CPU
    const u32 a = pc & bus.selection.address_mask[0];
    const u32 slot = memory_detail::lookup<L>(bus.selection.cells[0][0], a);
    memory_publish_window(a, slot, memory_detail::read_table<L>()[slot].offset);
}

template void set_opbase<mem8_a16>(u32);
template void set_opbase<mem8_a20>(u32);
template void set_opbase<mem8_a21>(u32);
template void set_opbase<mem8_a24>(u32);
template void set_opbase<mem16be_a16>(u32);
template void set_opbase<mem16be_a24>(u32);
template void set_opbase<mem16be_a32>(u32);
template void set_opbase<mem16le_a16>(u32);
template void set_opbase<mem16le_a17>(u32);
template void set_opbase<mem16le_a24>(u32);
template void set_opbase<mem16le_a29>(u32);
template void set_opbase<mem16le_a32>(u32);
template void set_opbase<mem32be_a18>(u32);
template void set_opbase<mem32be_a24>(u32);
template void set_opbase<mem32be_a29>(u32);
template void set_opbase<mem32be_a32>(u32);
template void set_opbase<mem32le_a26>(u32);
template void set_opbase<mem32le_a29>(u32);
template void set_opbase<mem32le_a32>(u32);

void set_bank_base(int bank, u8* base) {
    if (bank < 1 || bank > BANK_COUNT) return;
    MemoryBus& bus = memory_detail::bus;
    bus.bank_base[bank] = base;
    if (bus.window.opcode_fetch_slot == bank && activecpu() >= 0) {
        bus.window.opcode_fetch_slot = NO_FETCH_SLOT;
        activecpu_set_op_base(activecpu_get_pc_byte());
    }
}
