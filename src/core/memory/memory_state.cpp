// Save-state registration of the memory: each CPU's ranges that are RAM in at least one direction, and every
// bank that a map names. Works from the constant maps through a sorted list of ranges and their kinds.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/memory/memory_control.h"
#include "core/memory/memory_system.h"
#include "core/state.h"

namespace {

// The low byte holds the read kind and the next byte the write kind, so one node carries both and
// each direction can be replaced without touching the other.
constexpr u32 READ_RAM = 0x001, READ_OTHER = 0x002, WRITE_RAM = 0x100, WRITE_OTHER = 0x200;

// Nodes in a list are sorted by start and never overlap. Neighbours with equal kinds are not
// merged.
struct RamRangeNode {
    u32 start;
    u32 end; // inclusive
    u32 kinds;
};

// Indexed by bank number and gathered over the maps of all CPUs, since CPUs may share a bank.
struct BankUse {
    u64 length = 0; // the largest range named for the bank
    int cpu = -1;   // the last CPU whose map named it
    bool written = false;
};

} // namespace

// Merges one range into the sorted list: the new kind replaces the old one over its addresses.
void memory_range_list_add(std::vector<RamRangeNode>& list, u32 start, u32 end, u32 kinds) {
    // 64 bits wide, so that a range ending at 0xFFFFFFFF moves this to 0x100000000 and ends the
    // loop instead of wrapping to 0.
    u64 at = start;
    size_t i = 0;
    while (i < list.size() && list[i].end < at) ++i;
    while (at <= end) {
        // A gap before the next node, or after the last, gets a node of its own. Adding 80-17F to
        // a list holding 0-FF splits it into 0-7F and 80-FF, gives 80-FF the new kind, then
        // inserts 100-17F here.
        if (i == list.size() || list[i].start > at) {
            const u64 next = i == list.size() ? u64{end} + 1 : list[i].start;
            const u32 last = static_cast<u32>(std::min<u64>(end, next - 1));
            list.insert(list.begin() + i, RamRangeNode{static_cast<u32>(at), last, kinds});
            at = u64{last} + 1, ++i;
            continue;
        }
        if (list[i].start < at) {
            RamRangeNode head = list[i];
            head.end = static_cast<u32>(at - 1);
            list[i].start = static_cast<u32>(at);
            list.insert(list.begin() + i, head);
            ++i;
        }
        // The part past the new range keeps its old kinds. end + 1 cannot wrap, because this node
        // reaches beyond end.
        if (list[i].end > end) {
            RamRangeNode tail = list[i];
            tail.start = end + 1;
            list[i].end = end;
            list.insert(list.begin() + i + 1, tail);
        }
        // A zero byte in kinds means that direction is not being set, so the node keeps what it
        // had.
        if (kinds & 0xFF) list[i].kinds = (list[i].kinds & ~0xFFu) | (kinds & 0xFF);
        if (kinds & 0xFF00) list[i].kinds = (list[i].kinds & ~0xFF00u) | (kinds & 0xFF00);
        at = u64{list[i].end} + 1, ++i;
    }
}

namespace {

template <typename T>
void register_units(const char* module, int instance, const char* name, u8* data, u64 bytes) {
    state_register(module, instance, name, reinterpret_cast<T*>(data), static_cast<int>(bytes / sizeof(T)));
}

// The element type follows the bus width, and bytes that do not fill a last unit are left out. Any
// other width registers nothing.
void register_bytes(int data_bits, const char* module, int instance, const char* name, u8* data, u64 bytes) {
    if (data_bits == 8)
        register_units<u8>(module, instance, name, data, bytes);
    else if (data_bits == 16)
        register_units<u16>(module, instance, name, data, bytes);
    else if (data_bits == 32)
        register_units<u32>(module, instance, name, data, bytes);
}

} // namespace

// The range must lie in one piece of host memory, since only the address of its first byte is
// looked up. The name takes 17 characters and the terminator.
void memory_register_range_state(int cpu, u32 first, u32 last) {
    char name[20];
    std::snprintf(name, sizeof name, "%08x-%08x", first, last);
    u8* data = memory_find_base(cpu, first);
    if (!data) return;
    register_bytes(memory_system().cpu[cpu].memory.data_bits, "memory", cpu, name, data,
                   u64{last} - first + 1);
}

namespace {

// A run of RAM is saved block by block, since the region and each RAM block are separate memory.
void register_run(int cpu, u64 first, u64 last) {
    const CpuMemoryState& c = memory_system().cpu[cpu];
    // With a region of 0x10000 bytes and a block at 10000-1FFFF, the run 0-1FFFF is registered as
    // 0-FFFF and 10000-1FFFF.
    while (first <= last) {
        u64 end = last;
        if (c.ram_base && first < c.region_length)
            end = std::min<u64>(last, c.region_length - 1);
        else if (const RamBlock* b = memory_block_for(cpu, static_cast<u32>(first)))
            end = std::min<u64>(last, b->end);
        else {
            // Nothing backs this address; skip to the next block that does.
            u64 next = last + 1;
            // Blocks that back only a bank also stop the skip, but memory_block_for ignores them,
            // so the next pass skips on. The strict comparison guarantees progress.
            for (const RamBlock& b : memory_system().blocks)
                if (b.cpu == cpu && b.start > first) next = std::min<u64>(next, b.start);
            first = next;
            continue;
        }
        memory_register_range_state(cpu, static_cast<u32>(first), static_cast<u32>(end));
        first = end + 1;
    }
}

// Walks the map from its last entry to its first. A later add replaces an earlier one, so where
// ranges overlap the entry nearest the top of the map decides.
template <typename Entry, typename Kind>
void walk_map(const Entry* map, int cpu, std::vector<RamRangeNode>& list, BankUse* banks, bool write,
              Kind kind_of) {
    if (!map) return;
    const Entry* e = map;
    while (!e->is_end()) ++e;
    while (e-- != map) {
        if (e->is_marker()) continue;
        // A function handler counts as id 0, which is no bank.
        const u32 id = e->handler.is_function() ? 0 : e->handler.id;
        if (id >= HANDLER_BANK1 && id <= HANDLER_BANK24) {
            BankUse& b = banks[id];
            b.length = std::max<u64>(b.length, u64{e->end} - e->start + 1);
            b.cpu = cpu;
            b.written |= write;
        }
        memory_range_list_add(list, e->start, e->end, kind_of(*e));
    }
}

} // namespace

// Looks up host pointers, so the RAM blocks and bank bases must already be in place.
int memory_register_state() {
    MemorySystem& st = memory_system();
    BankUse banks[BANK_COUNT + 1];
    for (int cpu = 0; cpu < st.cpu_count; ++cpu) {
        const CpuMemoryState& c = st.cpu[cpu];
        std::vector<RamRangeNode> list;
        // In these smaller spaces the region counts as RAM until a map says otherwise. A range
        // read as ROM but absent from the write map keeps WRITE_RAM and is still saved; both maps
        // must replace the kind to leave it out.
        if (c.memory.address_bits <= 20) {
            const u64 length = std::min<u64>(c.region_length, u64{1} << c.memory.address_bits);
            if (length) memory_range_list_add(list, 0, static_cast<u32>(length - 1), READ_RAM | WRITE_RAM);
        }
        walk_map(c.memory_read, cpu, list, banks, false, [](const MemoryReadEntry& e) {
            const u32 id = e.handler.is_function() ? 0 : e.handler.id;
            return id == HANDLER_RAM || id == HANDLER_RAMROM ? READ_RAM : READ_OTHER;
        });
        walk_map(c.memory_write, cpu, list, banks, true, [](const MemoryWriteEntry& e) {
            const u32 id = e.handler.is_function() ? 0 : e.handler.id;
            // A function range with base_out counts as RAM, because the driver is given a host
            // pointer to the memory behind it.
            const bool ram =
                id == HANDLER_RAM || id == HANDLER_RAMROM || (e.handler.is_function() && e.base_out);
            return ram ? WRITE_RAM : WRITE_OTHER;
        });
        for (size_t i = 0; i < list.size();) {
            if (!(list[i].kinds & (READ_RAM | WRITE_RAM))) {
                ++i;
                continue;
            }
            // Touching nodes with RAM in either direction form one run, even if their kinds
            // differ: 0-7FF writable only and 800-FFF RAM both ways become 0-FFF.
            size_t j = i;
            while (j + 1 < list.size() && u64{list[j].end} + 1 == list[j + 1].start &&
                   (list[j + 1].kinds & (READ_RAM | WRITE_RAM)))
                ++j;
            register_run(cpu, list[i].start, list[j].end);
            i = j + 1;
        }
    }
    for (int n = 1; n <= BANK_COUNT; ++n) {
        const BankUse& b = banks[n];
        if (b.length == 0) continue;
        // When CPUs of different widths share a bank, the last one that named it sets the unit
        // size.
        const int bits = st.cpu[b.cpu].memory.data_bits;
        const int unit = bits / 8;
        if (unit == 0) continue;
        // A 0x2000-byte bank on a 16-bit bus gives 0x1000 units.
        const int count = static_cast<int>(b.length / unit);
        // The address of the base pointer, not its value, so that the indirect registration can
        // follow later changes.
        u8* const* base = &memory_detail::bus.bank_base[n];
        // A bank that is written to may be moved by the driver; it is saved from wherever it points then.
        if (b.written) {
            if (bits == 8)
                state_register_indirect<u8>("bank", n, "ram", base, count);
            else if (bits == 16)
                state_register_indirect<u16>("bank", n, "ram", base, count);
            else if (bits == 32)
                state_register_indirect<u32>("bank", n, "ram", base, count);
        } else {
            // A bank that no write map names is registered at its present address, so later moves
            // are not followed; one without memory is skipped.
            if (*base) register_bytes(bits, "bank", n, "ram", *base, b.length);
        }
    }
    return 1;
}
