// The CPU interface layer: CPU slots with their context buffers, the context stack that makes a CPU active,
// and the calls that run, reset and reach a CPU by number. CPUs whose cores share a source share the core's
// live state; it is saved into the owner's buffer before another CPU's is loaded.
#include "core/cpu_interface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/heap.h"
#include "base/log.h"
#include "core/cpu_slots.h"
#include "core/machine.h"
#include "core/memory/memory.h"

// Calls into the memory system and the 68000-family cores, which a program may leave out.
#pragma weak memory_select_cpu
#pragma weak m68000_set_reset_callback
#pragma weak m68k_core_set_reset_callback

using namespace cpu_detail;

namespace {

// Makes cpu the active CPU; a CPU of the same family that owns the live state saves it first.
void switch_to(int cpu) {
    // Switching to the CPU already active moves nothing. Switching to -1 only clears the active
    // number; the family keeps its owner, so coming back to that CPU needs no copy.
    if (cpu != iface.active && cpu != -1) {
        CpuSlot& slot = iface.slots[cpu];
        int owner = iface.family_owner[slot.family];
        // With CPUs 0 and 1 in one family and 0 the owner, a switch to 1 saves 0's state here and
        // loads 1's below. A CPU of another family leaves both alone.
        if (owner != cpu && owner != -1) {
            CpuSlot& holder = iface.slots[owner];
            // Must come before set_context, which overwrites the live state.
            if (holder.row.get_context) holder.row.get_context(holder.context.get());
        }
        // Set before the calls below, so code they reach that asks for the active CPU sees the new
        // one.
        iface.active = cpu;
        // The symbol is weak, so its address is null in a program without the memory system.
        if (memory_select_cpu) memory_select_cpu(cpu);
        if (owner != cpu) {
            if (slot.row.set_context) slot.row.set_context(slot.context.get());
            iface.family_owner[slot.family] = cpu;
        }
    }
    iface.active = cpu;
}

} // namespace

void cpu_core_row_override(int type, const CpuCoreEntry* row) {
    // Keeps the pointer, not a copy, so the row must live as long as the override. Slots already
    // set up keep the row they copied.
    if (type >= 0 && type < CPU_COUNT) iface.overrides[type] = row;
}

// An out-of-range type falls back to the dummy row, so the reference is valid for any number.
const CpuCoreEntry& cputype_row(int type) { return row_of(type >= 0 && type < CPU_COUNT ? type : CPU_NONE); }

int cpu_interface_start() {
    for (int type = 0; type < CPU_COUNT; ++type) {
        // Types serve as indexes, so a row in the wrong place would run the wrong core. An
        // override is held to the same test.
        if (row_of(type).cpu_id != type) {
            std::printf("CPU #%d [%s] wrong ID %d: check enum CPU_... in src/cpu_interface!\n", type,
                        cputype_name(type), row_of(type).cpu_id);
            std::exit(1);
        }
        iface.family_owner[type] = -1;
    }
    // Assigning a fresh slot frees its old context buffer but does not call the core's exit; that
    // belongs to cpunum_shutdown.
    for (CpuSlot& slot : iface.slots) slot = CpuSlot{};
    iface.total_cpu = 0;
    iface.active = -1;
    iface.stack.clear();
    iface.stack.reserve(8);
    return 0;
}

int cpunum_setup(int cpu, int type) {
    if (cpu < 0 || cpu >= MAX_CPU || type < 0 || type >= CPU_COUNT) {
        LOG("cpunum_setup() called for invalid cpu num!\n");
        return 1;
    }
    CpuSlot& slot = iface.slots[cpu];
    slot = CpuSlot{};
    slot.row = row_of(type);
    slot.type = type;
    slot.family = type;
    // Finds the lowest type with the same core file. If types 2 and 3 report one file, both get
    // family 2; a type with no match keeps its own number.
    for (int t = 0; t < type; ++t) {
        if (std::strcmp(cputype_core_file(t), cputype_core_file(type)) == 0) {
            slot.family = t;
            break;
        }
    }
    // A null buffer makes get_context report the size it needs without saving.
    unsigned size = slot.row.get_context ? slot.row.get_context(nullptr) : 0;
    if (size == 0) {
        LOG("CPU #%d claims to need no context buffer!\n", cpu);
        return 1;
    }
    slot.context.reset(static_cast<u8*>(heap_allocate(nullptr, size)));
    if (slot.context) std::memset(slot.context.get(), 0, size);
    if (!slot.context) {
        LOG("CPU #%d failed to allocate context buffer (%d bytes)!\n", cpu, static_cast<int>(size));
        return 1;
    }
    slot.context_size = size;
    // Set directly, not through switch_to: init is about to build the live state, so there is
    // nothing to load.
    iface.active = cpu;
    if (slot.row.init) slot.row.init();
    // Stores the state init left behind as this CPU's first context.
    slot.row.get_context(slot.context.get());
    // Nobody owns the live state after setup, since init of the next CPU in the family may
    // overwrite it. The first switch to each CPU therefore loads from its buffer.
    iface.family_owner[slot.family] = -1;
    iface.active = -1;
    // CPUs must be set up in rising order from 0, because valid_cpu accepts every number below
    // this total.
    iface.total_cpu = cpu + 1;
    return 0;
}

void cpunum_shutdown(int cpu) {
    if (cpu < 0 || cpu >= MAX_CPU) return;
    CpuSlot& slot = iface.slots[cpu];
    if (slot.row.exit) slot.row.exit();
    slot.context.reset();
    slot.context_size = 0;
    // Otherwise switch_to would later try to save the live state into the buffer just released.
    if (iface.family_owner[slot.family] == cpu) iface.family_owner[slot.family] = -1;
}

int cpu_total_count() { return iface.total_cpu; }
int activecpu() { return iface.active; }
bool valid_cpu(int cpu) { return cpu >= 0 && cpu < iface.total_cpu; }

int active_or_log(const char* name) {
    if (iface.active < 0) LOG("%s() called with no active cpu!\n", name);
    return iface.active;
}

void cpu_context_push(int cpu) {
    // Pushed before the number is checked, so even a refused push has an entry for its matching
    // pop.
    iface.stack.push_back({iface.active, opcode_window()});
    if (cpu != -1 && !valid_cpu(cpu)) {
        LOG("cpu_context_push() called for invalid cpu num!\n");
        return;
    }
    switch_to(cpu);
}

void cpu_context_pop() {
    if (iface.stack.empty()) {
        LOG("cpu_context_pop() called with an empty context stack!\n");
        return;
    }
    StackEntry entry = iface.stack.back();
    iface.stack.pop_back();
    // Worked out before switch_to changes the active number. When the CPU does not change, its
    // present window stays, so a jump made in between is kept.
    bool returning = entry.cpu != -1 && entry.cpu != iface.active;
    switch_to(entry.cpu);
    // A slice interrupted by work on another CPU goes on fetching where it was, even inside a bank.
    if (returning) opcode_window() = entry.window;
}

int cpunum_execute(int cpu, int cycles) {
    return on_cpu(__func__, cpu, 0, [&] {
        activecpu_reset_banking();
        const CpuCoreEntry& row = iface.slots[cpu].row;
        return row.execute ? row.execute(cycles) : 0;
    });
}

void cpunum_reset(int cpu, void* argument, irq_ack_callback callback) {
    on_cpu(__func__, cpu, [&] {
        const CpuCoreEntry& row = iface.slots[cpu].row;
        // The callback goes in after the reset, so a reset that clears the core's state cannot
        // drop it. A null callback leaves the core's own setting.
        if (row.reset) row.reset(argument);
        if (callback && row.set_irq_callback) row.set_irq_callback(callback);
    });
}

int cpunum_read_byte(int cpu, u32 address) {
    return on_cpu(__func__, cpu, 0, [&] {
        const CpuCoreEntry& row = iface.slots[cpu].row;
        return row.read_byte ? static_cast<int>(row.read_byte(address) & 0xFF) : 0;
    });
}

void cpunum_write_byte(int cpu, u32 address, int data) {
    on_cpu(__func__, cpu, [&] {
        const CpuCoreEntry& row = iface.slots[cpu].row;
        if (row.write_byte) row.write_byte(address, static_cast<u32>(data));
    });
}

void cpunum_set_m68k_reset_callback(int cpu, void (*callback)()) {
    if (!valid_cpu(cpu)) {
        LOG("cpunum_set_m68k_reset_callback() called for invalid cpu num!\n");
        return;
    }
    int type = iface.slots[cpu].type;
    if (type != CPU_M68000 && type != CPU_M68020) {
        LOG("Trying to set m68k reset vector on non-68k cpu\n");
        std::exit(1);
    }
    // Makes the CPU active so that the callback is installed while its own state is live in the
    // core.
    cpu_context_push(cpu);
    if (type == CPU_M68000) {
        if (m68000_set_reset_callback) m68000_set_reset_callback(callback);
    } else if (m68k_core_set_reset_callback) {
        m68k_core_set_reset_callback(callback);
    }
    cpu_context_pop();
}

int cpu_irq_to_line_vector(int cpu, int value, int* vector) {
    if (!valid_cpu(cpu)) {
        LOG("cpu_irq_to_line_vector() called for invalid cpu num!\n");
        *vector = 0;
        return 0;
    }
    switch (iface.slots[cpu].type) {
    case CPU_Z80: *vector = value; return 0;
    case CPU_M68000:
    case CPU_M68020: *vector = -1; return value;
    default: *vector = value; return value;
    }
}

void cpu_dump_all_states() {
    // Each dump is printed before the next is asked for, because all of them share one string.
    for (int cpu = 0; cpu < iface.total_cpu; ++cpu) std::puts(cpunum_dump_state(cpu));
    std::fflush(stdout);
}
