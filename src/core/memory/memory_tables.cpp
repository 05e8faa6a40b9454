// Filling the two-level lookup tables: ranges into cells and subtables, handler functions into dynamic
// slots, RAM beyond a CPU's program region into sparse banks over zeroed blocks.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/heap.h"
#include "core/machine.h"
#include "core/memory/memory_system.h"

bool memory_error_print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
    return false;
}

void memory_refresh_selection() {
    MemorySystem& st = memory_system();
    if (st.selected < 0) return;
    CpuMemoryState& c = st.cpu[st.selected];
    MemorySelection& sel = memory_detail::bus.selection;
    sel.cells[0][0] = c.memory.read.cells.get();
    sel.cells[0][1] = c.memory.write.cells.get();
    sel.cells[1][0] = c.port.read.cells.get();
    sel.cells[1][1] = c.port.write.cells.get();
    sel.address_mask[0] = c.memory.address_mask;
    sel.address_mask[1] = c.port.address_mask;
    sel.hook = c.hook;
    sel.pcrel_window_start = c.pcrel_window_start;
    sel.pcrel_window_end = c.pcrel_window_end;
}

// The newest block wins: a range that outgrew its block got a larger one, which the accessors now reach.
RamBlock* memory_block_for(int cpu, u32 address) {
    RamBlockTable& blocks = memory_system().blocks;
    for (int i = blocks.size() - 1; i >= 0; --i) {
        RamBlock& b = blocks[i];
        if (b.cpu == cpu && b.bank == 0 && address >= b.start && address <= b.end) return &b;
    }
    return nullptr;
}

u8* memory_find_base(int cpu, u32 address) {
    MemorySystem& st = memory_system();
    if (cpu < 0 || cpu >= MEMORY_MAX_CPU) return nullptr;
    if (RamBlock* b = memory_block_for(cpu, address)) return b->data.get() + (address - b->start);
    const CpuMemoryState& c = st.cpu[cpu];
    // Beyond the region there is no memory of this CPU's to point at.
    if (c.ram_base && address < c.region_length) return c.ram_base + address;
    return nullptr;
}

namespace {

// Makes first-level cell l1 refer to a subtable whose cells all hold the slot it held. The last subtable
// that a cell can name is still made after the warning; there is none beyond it.
bool make_subtable(AddressSpaceTables& sp, LookupTable& t, u32 l1) {
    if (t.cells.get()[l1] >= SUBTABLE_CELL) return true;
    if (t.subtables_used >= MAX_SUBTABLES - 1) {
        memory_error_print("error: ran out of memory subtables\n");
        if (t.subtables_used == MAX_SUBTABLES) return false;
    }
    const size_t level1 = size_t{1} << sp.l1, sub = size_t{1} << sp.l2;
    if (t.subtables_used == t.subtables_allocated) {
        const int allocated = t.subtables_allocated + SUBTABLE_GROWTH;
        u8* grown = static_cast<u8*>(heap_allocate(t.cells.get(), level1 + allocated * sub));
        if (!grown) return memory_error_print("error: ran out of memory allocating memory subtable\n");
        (void)t.cells.release(); // realloc has freed or kept it
        t.cells.reset(grown);
        t.subtables_allocated = allocated;
        memory_refresh_selection();
    }
    u8* cells = t.cells.get();
    std::memset(cells + level1 + t.subtables_used * sub, cells[l1], sub);
    cells[l1] = static_cast<u8>(SUBTABLE_CELL + t.subtables_used++);
    return true;
}

u8* subtable_of(AddressSpaceTables& sp, LookupTable& t, u32 l1) {
    u8* cells = t.cells.get();
    return cells + (size_t{1} << sp.l1) + ((cells[l1] & 63u) << sp.l2);
}

} // namespace

bool memory_cells_allocate(LookupTable& t, int l1) {
    const size_t size = size_t{1} << l1;
    u8* cells = static_cast<u8*>(heap_allocate(nullptr, size));
    if (!cells) return false;
    std::memset(cells, HANDLER_UNMAPPED, size);
    t.cells.reset(cells);
    t.subtables_used = 0;
    t.subtables_allocated = 0;
    return true;
}

// The range [start, end] of the space gets the slot; a range that begins or ends inside a first-level cell
// puts that cell's rest into a subtable with its old slot. The installs have checked that the range lies
// inside the space.
bool memory_table_fill_range(int cpu, Space space, Direction d, u32 start, u32 end, u32 slot) {
    MemorySystem& st = memory_system();
    AddressSpaceTables& sp = st.cpu[cpu].space(space);
    LookupTable& t = sp.table(d);
    if (start > end) return true;

    const int s = sp.unit_shift();
    if (slot != HANDLER_RAM && slot != HANDLER_ROM && slot != HANDLER_RAMROM) {
        HandlerTables& h = memory_detail::bus.handlers;
        const int i = static_cast<int>(space);
        const bool rd = d == Direction::read;
        if (sp.data_bits == 8)
            (rd ? h.read8[i][slot].offset : h.write8[i][slot].offset) = start;
        else if (sp.data_bits == 16)
            (rd ? h.read16[i][slot].offset : h.write16[i][slot].offset) = start;
        else
            (rd ? h.read32[i][slot].offset : h.write32[i][slot].offset) = start;
        if (slot >= HANDLER_BANK1 && slot <= HANDLER_BANK24 && space == Space::memory) {
            BankInfo& b = st.banks[slot];
            (rd ? b.read_start : b.write_start) = start;
            (rd ? b.read_end : b.write_end) = end;
        }
    }

    // The fetch window was cut from these cells; the next fetch looks the PC up again.
    if (space == Space::memory && d == Direction::read) {
        st.cpu[cpu].fetch_run_first = 1;
        st.cpu[cpu].fetch_run_last = 0;
        if (cpu == st.selected) memory_detail::bus.window.size = 0;
    }

    const u32 m = (1u << sp.l2) - 1;
    u32 l1s = start >> (sp.l2 + s), l2s = (start >> s) & m;
    const u32 l1e = end >> (sp.l2 + s), l2e = (end >> s) & m;
    const u8 cell = static_cast<u8>(slot);
    bool ok = true;

    if (l2s != 0) {
        if (!make_subtable(sp, t, l1s)) return false;
        u8* sub = subtable_of(sp, t, l1s);
        if (l1s == l1e) {
            for (u32 i = l2s; i <= l2e; ++i) sub[i] = cell;
            memory_refresh_selection();
            return true;
        }
        for (u32 i = l2s; i <= m; ++i) sub[i] = cell;
        ++l1s;
    }
    s64 last = l1e;
    if (l2e != m) {
        ok = make_subtable(sp, t, l1e);
        if (ok) {
            u8* sub = subtable_of(sp, t, l1e);
            for (u32 i = 0; i <= l2e; ++i) sub[i] = cell;
        }
        last = s64{l1e} - 1;
    }
    for (s64 i = l1s; i <= last; ++i) t.cells.get()[i] = cell;
    memory_refresh_selection();
    return ok;
}

namespace {

template <typename Fn>
bool claim_slot(HandlerTable<Fn>& table, Fn function, u32 start, u32& slot) {
    for (int i = FIRST_DYNAMIC_SLOT; i < HANDLER_SLOTS; ++i) {
        if (!table[i].function) {
            table[i] = {function, start};
            slot = i;
            return true;
        }
        if (table[i].function == function && table[i].offset == start) {
            slot = i;
            return true;
        }
    }
    return false;
}

// The dynamic slot of a handler function in the table of the space's width and the direction.
bool dynamic_slot(int cpu, Space space, u32 start, const ReadHandler* read, const WriteHandler* write,
                  u32& slot) {
    AddressSpaceTables& sp = memory_system().cpu[cpu].space(space);
    HandlerTables& h = memory_detail::bus.handlers;
    const int i = static_cast<int>(space);
    const bool byte_bus = sp.data_bits == 8;
    const bool byte_fn = read ? read->kind == ReadHandler::Kind::byte_function
                              : write->kind == WriteHandler::Kind::byte_function;
    if (byte_bus != byte_fn)
        return memory_error_print("cpu #%d: a %s handler at %08x does not suit its %d-bit bus\n", cpu,
                                  byte_fn ? "byte" : "unit", start, sp.data_bits);
    bool ok;
    if (read) {
        if (sp.data_bits == 8)
            ok = claim_slot(h.read8[i], read->byte_function, start, slot);
        else if (sp.data_bits == 16)
            ok = claim_slot(h.read16[i], read->unit_function, start, slot);
        else
            ok = claim_slot(h.read32[i], read->unit_function, start, slot);
    } else {
        if (sp.data_bits == 8)
            ok = claim_slot(h.write8[i], write->byte_function, start, slot);
        else if (sp.data_bits == 16)
            ok = claim_slot(h.write16[i], write->unit_function, start, slot);
        else
            ok = claim_slot(h.write32[i], write->unit_function, start, slot);
    }
    if (!ok)
        return memory_error_print("cpu #%d: ran out of handler slots for the range at %08x\n", cpu, start);
    return true;
}

// Zeroed memory, padded by one unit so that an unaligned unit at the last byte stays inside.
RamBlock* add_block(int cpu, u64 start, u64 end, int bank = 0) {
    MemorySystem& st = memory_system();
    if (st.blocks.full()) {
        memory_error_print("cpu #%d: ran out of RAM blocks (lowest: %x - end: %x)\n", cpu,
                           static_cast<u32>(start), static_cast<u32>(end));
        return nullptr;
    }
    const u64 size = end - start + 1;
    u8* data = size + 4 <= SIZE_MAX ? static_cast<u8*>(heap_allocate(nullptr, static_cast<size_t>(size + 4)))
                                    : nullptr;
    if (!data) {
        memory_error_print("malloc(%llu) failed (lowest: %x - end: %x)\n",
                           static_cast<unsigned long long>(size), static_cast<u32>(start),
                           static_cast<u32>(end));
        return nullptr;
    }
    std::memset(data, 0, static_cast<size_t>(size + 4));
    RamBlock& b = st.blocks.add();
    b.start = static_cast<u32>(start);
    b.end = static_cast<u32>(end);
    b.cpu = cpu;
    b.bank = bank;
    b.data.reset(data);
    return &b;
}

// A free bank for RAM at start, or the one this CPU took for it before.
bool sparse_bank(int cpu, u32 start, u32& bank) {
    MemorySystem& st = memory_system();
    for (u32 n = HANDLER_BANK1; n <= HANDLER_BANK24; ++n) {
        BankInfo& b = st.banks[n];
        if (!b.used || (b.owner == cpu && b.sparse_start == start)) {
            b.used = true;
            b.owner = static_cast<u8>(cpu);
            b.sparse_start = start;
            bank = n;
            return true;
        }
    }
    return memory_error_print("cpu #%d: ran out of banks for sparse memory regions!\n", cpu);
}

// Every range of a bank must begin where its first one began: the bank's slot offsets and its base serve
// one range start, and another start would reach memory outside the bank's. CPUs may share a bank.
bool claim_bank_range(int cpu, u32 bank, u32 start, u32 end) {
    BankInfo& b = memory_system().banks[bank];
    if (!b.range_named) {
        b.range_named = true;
        b.range_start = start;
        b.range_end = end;
        return true;
    }
    if (b.range_start != start)
        return memory_error_print("cpu #%d: bank %u at %08x, but the bank already serves the range at %08x\n",
                                  cpu, bank, start, b.range_start);
    b.range_end = std::max(b.range_end, end);
    return true;
}

} // namespace

namespace {

// Static ids that a range may name: banks, RAM, ROM, RAM+ROM and no-op; ports may also name unmapped.
bool valid_static_id(int cpu, u32 id, u32 start, bool port) {
    if ((id >= HANDLER_BANK1 && id <= HANDLER_NOP) || (port && id == HANDLER_UNMAPPED)) return true;
    return memory_error_print("cpu #%d: handler id %u in the map at %08x is not valid\n", cpu, id, start);
}

bool fits_space(int cpu, Space space, u32 start, u32 end) {
    const AddressSpaceTables& sp = memory_system().cpu[cpu].space(space);
    if (start > end || end <= sp.space_mask()) return true;
    return memory_error_print("cpu #%d: range %08x-%08x lies beyond its %d-bit address space\n", cpu, start,
                              end, sp.address_bits);
}

} // namespace

bool memory_install_entry(int cpu, Direction d, u32 start, u32 end, const ReadHandler* read,
                          const WriteHandler* write) {
    MemorySystem& st = memory_system();
    CpuMemoryState& c = st.cpu[cpu];
    const bool is_fn = read ? read->is_function() : write->is_function();
    u32 slot = read ? read->id : write->id;
    if (start > end) return true;
    if (!is_fn && !valid_static_id(cpu, slot, start, false)) return false;
    if (!fits_space(cpu, Space::memory, start, end)) return false;

    if (is_fn) {
        if (!dynamic_slot(cpu, Space::memory, start, read, write, slot)) return false;
        return memory_table_fill_range(cpu, Space::memory, d, start, end, slot);
    }
    if (d == Direction::read && (slot == HANDLER_ROM || slot == HANDLER_RAMROM)) slot = HANDLER_RAM;

    // RAM is the program region; whatever of a RAM range lies beyond it is a sparse bank over its own memory.
    if ((slot == HANDLER_RAM || slot == HANDLER_RAMROM) && u64{end} >= c.region_length) {
        const u32 from = start > c.region_length ? start : c.region_length;
        if (start < from && !memory_table_fill_range(cpu, Space::memory, d, start, from - 1, slot))
            return false;
        u32 bank = 0;
        if (!sparse_bank(cpu, from, bank) || !claim_bank_range(cpu, bank, from, end)) return false;
        if (!memory_table_fill_range(cpu, Space::memory, d, from, end, bank)) return false;
        const u32 last = st.banks[bank].range_end;
        RamBlock* b = memory_block_for(cpu, from);
        if (!b || b->end < last) b = add_block(cpu, from, last);
        if (!b) return false;
        memory_detail::bus.bank_base[bank] = b->data.get() + (from - b->start);
        return true;
    }
    const bool is_bank = slot >= HANDLER_BANK1 && slot <= HANDLER_BANK24;
    if (is_bank && !claim_bank_range(cpu, slot, start, end)) return false;
    if (!memory_table_fill_range(cpu, Space::memory, d, start, end, slot)) return false;
    if (is_bank) {
        // A bank is reached as one piece of memory from its range start, so the piece must hold every range
        // of the bank; one that leaves the region or its block (or is installed at run time where there is
        // no memory) gets zeroed memory of its own until the driver points it elsewhere.
        const u32 last = st.banks[slot].range_end;
        const RamBlock* b = memory_block_for(cpu, start);
        const bool backed = b ? b->end >= last : c.ram_base && u64{last} < c.region_length;
        if (!backed) {
            b = nullptr;
            for (const RamBlock& own : st.blocks)
                if (own.cpu == cpu && own.bank == static_cast<int>(slot) && own.start == start &&
                    own.end >= last)
                    b = &own;
            if (!b) b = add_block(cpu, start, last, static_cast<int>(slot));
            if (!b) return false;
        }
        memory_detail::bus.bank_base[slot] = b ? b->data.get() + (start - b->start) : c.ram_base + start;
    }
    return true;
}

bool port_install_entry(int cpu, Direction d, u32 start, u32 end, const ReadHandler* read,
                        const WriteHandler* write) {
    const bool is_fn = read ? read->is_function() : write->is_function();
    u32 slot = read ? read->id : write->id;
    if (start > end) return true;
    if (!is_fn && !valid_static_id(cpu, slot, start, true)) return false;
    if (!fits_space(cpu, Space::port, start, end)) return false;
    if (is_fn && !dynamic_slot(cpu, Space::port, start, read, write, slot)) return false;
    // Ports take no ROM-to-RAM rule, so a ROM or RAM+ROM read range would reach a slot without a function.
    if (!is_fn && d == Direction::read && (slot == HANDLER_ROM || slot == HANDLER_RAMROM))
        return memory_error_print(
            "cpu #%d: port read range at %08x names handler id %u, which cannot be read\n", cpu, start, slot);
    return memory_table_fill_range(cpu, Space::port, d, start, end, slot);
}

// Blocks behind every range at or beyond the end of the program region that the accessors reach directly
// or whose host pointer a driver asks for.
bool memory_allocate_ram_blocks() {
    MemorySystem& st = memory_system();
    if (!Machine->game_entry || !Machine->game_entry->roms) return true;
    for (int cpu = 0; cpu < st.cpu_count; ++cpu) {
        CpuMemoryState& c = st.cpu[cpu];
        const bool wide = c.memory.address_bits > 20;
        auto qualifies = [&](u32 id, bool fn, bool base_out) {
            return base_out || (!fn && id >= 1 && id <= HANDLER_RAMROM) ||
                   (wide && (fn || id != HANDLER_NOP));
        };
        // Calls f(start, end) for every qualifying range of both maps.
        auto each = [&](auto&& f) {
            if (c.memory_read)
                for (const MemoryReadEntry* e = c.memory_read; !e->is_end(); ++e)
                    if (!e->is_marker() && qualifies(e->handler.id, e->handler.is_function(), false))
                        f(u64{e->start}, u64{e->end});
            if (c.memory_write)
                for (const MemoryWriteEntry* e = c.memory_write; !e->is_end(); ++e)
                    if (!e->is_marker() && qualifies(e->handler.id, e->handler.is_function(), e->base_out))
                        f(u64{e->start}, u64{e->end});
        };
        u64 floor = c.region_length;
        while (floor <= 0xFFFFFFFFu) {
            u64 lowest = ~u64{0};
            each([&](u64 s, u64 e) {
                if (e >= floor && s <= e) lowest = std::min(lowest, std::max(s, floor));
            });
            if (lowest == ~u64{0}) break;
            u64 end = lowest;
            for (bool grew = true; grew;) {
                grew = false;
                each([&](u64 s, u64 e) {
                    if (s <= end + 1 && e > end) end = e, grew = true;
                });
            }
            if (!add_block(cpu, lowest, end)) return false;
            floor = end + 1;
        }
    }
    return true;
}
