// The CPU interface layer: CPU slots with their context buffers, the context stack that makes a CPU active,
// and the accessors on the active CPU and on a CPU by number. CPUs whose cores share a source share the
// core's live state; it is saved into the owner's buffer before another CPU's is loaded.
#include "core/cpu_interface.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "base/log.h"
#include "core/machine.h"
#include "core/memory/memory.h"

// Calls into the memory system and the 68000-family cores, which a program may leave out.
#pragma weak memory_select_cpu
#pragma weak m68000_set_reset_callback
#pragma weak m68k_core_set_reset_callback

namespace {

struct StackEntry {
    int cpu;
    OpcodeWindow window; // that CPU's fetch bases when another one was pushed over it
};

struct CpuInterfaceState {
    std::array<CpuSlot, MAX_CPU> slots;
    int active = -1;
    int total_cpu = 0;
    std::array<int, CPU_COUNT> family_owner{-1, -1, -1, -1};
    std::vector<StackEntry> stack;
    std::array<const CpuCoreEntry*, CPU_COUNT> overrides{};
    std::string dump;
    std::string cpunum_dump;
};

CpuInterfaceState iface;

const CpuCoreEntry& row_of(int type) {
    return iface.overrides[type] ? *iface.overrides[type] : cpu_core_row(type);
}

const char* text_of(const char* text) { return text ? text : ""; }

const char* row_info(const CpuCoreEntry& row, int number) {
    return row.info ? text_of(row.info(nullptr, number)) : "";
}

u32 address_mask_of(int bits) {
    if (bits <= 0) return 0;
    return bits >= 32 ? 0xFFFFFFFFu : 0xFFFFFFFFu >> (32 - bits);
}

bool valid_cpu(int cpu) { return cpu >= 0 && cpu < iface.total_cpu; }

// Makes cpu the active CPU; a CPU of the same family that owns the live state saves it first.
void switch_to(int cpu) {
    if (cpu != iface.active && cpu != -1) {
        CpuSlot& slot = iface.slots[cpu];
        int owner = iface.family_owner[slot.family];
        if (owner != cpu && owner != -1) {
            CpuSlot& holder = iface.slots[owner];
            if (holder.row.get_context) holder.row.get_context(holder.context.get());
        }
        iface.active = cpu;
        if (memory_select_cpu) memory_select_cpu(cpu);
        if (owner != cpu) {
            if (slot.row.set_context) slot.row.set_context(slot.context.get());
            iface.family_owner[slot.family] = cpu;
        }
    }
    iface.active = cpu;
}

// Runs f on the active CPU's slot, or logs the caller and gives none.
template <typename R, typename F>
R on_active(const char* who, R none, F f) {
    if (iface.active < 0) {
        LOG("%s() called with no active cpu!\n", who);
        return none;
    }
    return f(iface.slots[iface.active]);
}

template <typename F>
void on_active(const char* who, F f) {
    if (iface.active < 0) {
        LOG("%s() called with no active cpu!\n", who);
        return;
    }
    f(iface.slots[iface.active]);
}

// Runs f with cpu pushed, or logs the caller and gives none.
template <typename R, typename F>
R on_cpu(const char* who, int cpu, R none, F f) {
    if (!valid_cpu(cpu)) {
        LOG("%s() called for invalid cpu num!\n", who);
        return none;
    }
    cpu_context_push(cpu);
    R result = f();
    cpu_context_pop();
    return result;
}

template <typename F>
void on_cpu(const char* who, int cpu, F f) {
    if (!valid_cpu(cpu)) {
        LOG("%s() called for invalid cpu num!\n", who);
        return;
    }
    cpu_context_push(cpu);
    f();
    cpu_context_pop();
}

// Reads cpu's slot copy without a switch.
template <typename R, typename F>
R of_slot(const char* who, int cpu, R none, F f) {
    if (!valid_cpu(cpu)) {
        LOG("%s() called for invalid cpu num!\n", who);
        return none;
    }
    return f(iface.slots[cpu].row);
}

template <typename R, typename F>
R of_type(const char* who, int type, R none, F f) {
    type = cpu_type_of(static_cast<u32>(type));
    if (type < 0 || type >= CPU_COUNT) {
        LOG("%s() called with invalid cpu type!\n", who);
        return none;
    }
    return f(row_of(type));
}

} // namespace

void cpu_core_row_override(int type, const CpuCoreEntry* row) {
    if (type >= 0 && type < CPU_COUNT) iface.overrides[type] = row;
}

const CpuCoreEntry& cputype_row(int type) { return row_of(type >= 0 && type < CPU_COUNT ? type : CPU_NONE); }

int cpu_interface_start() {
    for (int type = 0; type < CPU_COUNT; ++type) {
        if (row_of(type).cpu_id != type) {
            std::printf("CPU #%d [%s] wrong ID %d: check enum CPU_... in src/cpu_interface!\n", type,
                        cputype_name(type), row_of(type).cpu_id);
            std::exit(1);
        }
        iface.family_owner[type] = -1;
    }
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
    for (int t = 0; t < type; ++t) {
        if (std::strcmp(cputype_core_file(t), cputype_core_file(type)) == 0) {
            slot.family = t;
            break;
        }
    }
    unsigned size = slot.row.get_context ? slot.row.get_context(nullptr) : 0;
    if (size == 0) {
        LOG("CPU #%d claims to need no context buffer!\n", cpu);
        return 1;
    }
    slot.context.reset(new (std::nothrow) u8[size]());
    if (!slot.context) {
        LOG("CPU #%d failed to allocate context buffer (%d bytes)!\n", cpu, static_cast<int>(size));
        return 1;
    }
    slot.context_size = size;
    iface.active = cpu;
    if (slot.row.init) slot.row.init();
    slot.row.get_context(slot.context.get());
    iface.family_owner[slot.family] = -1;
    iface.active = -1;
    iface.total_cpu = cpu + 1;
    return 0;
}

void cpunum_shutdown(int cpu) {
    if (cpu < 0 || cpu >= MAX_CPU) return;
    CpuSlot& slot = iface.slots[cpu];
    if (slot.row.exit) slot.row.exit();
    slot.context.reset();
    slot.context_size = 0;
    if (iface.family_owner[slot.family] == cpu) iface.family_owner[slot.family] = -1;
}

int cpu_total_count() { return iface.total_cpu; }
int activecpu() { return iface.active; }

void cpu_context_push(int cpu) {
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
    for (int cpu = 0; cpu < iface.total_cpu; ++cpu) std::puts(cpunum_dump_state(cpu));
    std::fflush(stdout);
}

// Accessors on the active CPU.

void activecpu_adjust_icount(int delta) {
    on_active(__func__, [&](CpuSlot& s) {
        if (s.row.icount) *s.row.icount += delta;
    });
}
int activecpu_get_icount() {
    return on_active(__func__, 0, [](CpuSlot& s) { return s.row.icount ? *s.row.icount : 0; });
}
void activecpu_reset_banking() {
    on_active(__func__, [](CpuSlot& s) {
        if (s.row.set_op_base) s.row.set_op_base(activecpu_get_pc_byte());
    });
}
void activecpu_set_irq_line(int line, int state) {
    on_active(__func__, [&](CpuSlot& s) {
        if (state != IRQ_CORE_CLEAR && state != IRQ_CORE_ASSERT) {
            LOG("activecpu_set_irq_line called when cpu_set_irq_line should have been used!\n");
            return;
        }
        if (s.row.set_irq_line) s.row.set_irq_line(line, state - IRQ_CORE_CLEAR);
    });
}
const void* activecpu_get_cycle_table(int which) {
    return on_active(__func__, static_cast<const void*>(nullptr), [&](CpuSlot& s) {
        return s.row.get_cycle_table ? s.row.get_cycle_table(which) : nullptr;
    });
}
void activecpu_set_cycle_tbl(int which, const void* table) {
    on_active(__func__, [&](CpuSlot& s) {
        if (s.row.set_cycle_table) s.row.set_cycle_table(which, table);
    });
}
unsigned activecpu_get_reg(int number) {
    return on_active(__func__, 0u, [&](CpuSlot& s) { return s.row.get_reg ? s.row.get_reg(number) : 0u; });
}
void activecpu_set_reg(int number, unsigned value) {
    on_active(__func__, [&](CpuSlot& s) {
        if (s.row.set_reg) s.row.set_reg(number, value);
    });
}
u32 activecpu_get_pc_byte() {
    return on_active(__func__, 0u, [](CpuSlot& s) {
        u32 pc = s.row.get_reg ? s.row.get_reg(REG_PC) : 0;
        int shift = s.row.address_shift;
        u32 bytes = shift >= 0 ? pc >> (shift & 31) : pc << (-shift & 31);
        return bytes + static_cast<u32>(s.row.pc_base);
    });
}
void activecpu_set_op_base(u32 address) {
    on_active(__func__, [&](CpuSlot& s) {
        if (s.row.set_op_base) s.row.set_op_base(address);
    });
}
unsigned activecpu_dasm(char* buffer, unsigned pc) {
    return on_active(__func__, 1u, [&](CpuSlot& s) { return s.row.dasm ? s.row.dasm(buffer, pc) : 1u; });
}
const char* activecpu_flags() {
    return on_active(__func__, "", [](CpuSlot& s) { return row_info(s.row, CPU_INFO_FLAGS); });
}
const char* activecpu_dump_reg(int number) {
    return on_active(__func__, "", [&](CpuSlot& s) { return row_info(s.row, number); });
}

const char* activecpu_dump_state() {
    return on_active(__func__, "", [](CpuSlot& s) {
        std::string& out = iface.dump;
        char line[64];
        std::snprintf(line, sizeof line, "CPU #%d [%s]\n", iface.active, row_info(s.row, CPU_INFO_NAME));
        out = line;
        int column = 0;
        for (const u8* b = reinterpret_cast<const u8*>(row_info(s.row, CPU_INFO_REG_LAYOUT)); *b; ++b) {
            if (*b == 0xFF) {
                out += '\n';
                column = 0;
                continue;
            }
            const char* text = row_info(s.row, *b);
            int length = static_cast<int>(std::strlen(text));
            if (length == 0) continue;
            if (column + length + 1 > 79) {
                out += '\n';
                column = 0;
            }
            out += text;
            out += ' ';
            column += length + 1;
        }
        std::snprintf(line, sizeof line, "\n%0*X: ", (s.row.address_bits + 3) / 4, activecpu_get_pc_byte());
        out += line;
        char dasm[256] = {};
        if (s.row.dasm) s.row.dasm(dasm, activecpu_get_pc_byte());
        out += dasm;
        out += "\n\n";
        return out.c_str();
    });
}

int activecpu_default_irq_line() {
    return on_active(__func__, 0, [](CpuSlot& s) { return s.row.default_irq_line; });
}
int activecpu_default_irq_vector() {
    return on_active(__func__, 0, [](CpuSlot& s) { return s.row.default_irq_vector; });
}
int activecpu_address_bits() {
    return on_active(__func__, 0, [](CpuSlot& s) { return s.row.address_bits; });
}
u32 activecpu_address_mask() {
    return on_active(__func__, 0u, [](CpuSlot& s) { return address_mask_of(s.row.address_bits); });
}
int activecpu_address_shift() {
    return on_active(__func__, 0, [](CpuSlot& s) { return s.row.address_shift; });
}
int activecpu_endianess() {
    return on_active(__func__, 0, [](CpuSlot& s) { return s.row.endianess; });
}
int activecpu_databus_width() {
    return on_active(__func__, 0, [](CpuSlot& s) { return s.row.databus_width; });
}
int activecpu_align_unit() {
    return on_active(__func__, 0, [](CpuSlot& s) { return s.row.align_unit; });
}
int activecpu_max_inst_len() {
    return on_active(__func__, 0, [](CpuSlot& s) { return s.row.max_inst_len; });
}

namespace {
template <int Info>
const char* activecpu_info(const char* who) {
    return on_active(who, "", [](CpuSlot& s) { return row_info(s.row, Info); });
}
} // namespace

const char* activecpu_name() { return activecpu_info<CPU_INFO_NAME>(__func__); }
const char* activecpu_core_family() { return activecpu_info<CPU_INFO_FAMILY>(__func__); }
const char* activecpu_core_version() { return activecpu_info<CPU_INFO_VERSION>(__func__); }
const char* activecpu_core_file() { return activecpu_info<CPU_INFO_FILE>(__func__); }
const char* activecpu_core_credits() { return activecpu_info<CPU_INFO_CREDITS>(__func__); }
const char* activecpu_reg_layout() { return activecpu_info<CPU_INFO_REG_LAYOUT>(__func__); }
const char* activecpu_win_layout() { return activecpu_info<CPU_INFO_WIN_LAYOUT>(__func__); }

// Accessors on a CPU by number: these switch to it.

const void* cpunum_get_cycle_table(int cpu, int which) {
    return on_cpu(__func__, cpu, static_cast<const void*>(nullptr),
                  [&] { return activecpu_get_cycle_table(which); });
}
void cpunum_set_cycle_tbl(int cpu, int which, const void* table) {
    on_cpu(__func__, cpu, [&] { activecpu_set_cycle_tbl(which, table); });
}
unsigned cpunum_get_reg(int cpu, int number) {
    return on_cpu(__func__, cpu, 0u, [&] { return activecpu_get_reg(number); });
}
void cpunum_set_reg(int cpu, int number, unsigned value) {
    on_cpu(__func__, cpu, [&] { activecpu_set_reg(number, value); });
}
u32 cpunum_get_pc_byte(int cpu) {
    return on_cpu(__func__, cpu, 0u, [] { return activecpu_get_pc_byte(); });
}
void cpunum_set_op_base(int cpu, u32 address) {
    on_cpu(__func__, cpu, [&] { activecpu_set_op_base(address); });
}
unsigned cpunum_dasm(int cpu, char* buffer, unsigned pc) {
    return on_cpu(__func__, cpu, 1u, [&] { return activecpu_dasm(buffer, pc); });
}
const char* cpunum_flags(int cpu) {
    return on_cpu(__func__, cpu, "", [] { return activecpu_flags(); });
}
const char* cpunum_dump_reg(int cpu, int number) {
    return on_cpu(__func__, cpu, "", [&] { return activecpu_dump_reg(number); });
}
const char* cpunum_dump_state(int cpu) {
    return on_cpu(__func__, cpu, "", [] {
        iface.cpunum_dump = activecpu_dump_state();
        return iface.cpunum_dump.c_str();
    });
}

// Accessors on a CPU by number that read its slot copy.

int cpunum_default_irq_line(int cpu) {
    return of_slot(__func__, cpu, 0, [](const CpuCoreEntry& r) { return r.default_irq_line; });
}
int cpunum_default_irq_vector(int cpu) {
    return of_slot(__func__, cpu, 0, [](const CpuCoreEntry& r) { return r.default_irq_vector; });
}
int cpunum_address_bits(int cpu) {
    return of_slot(__func__, cpu, 0, [](const CpuCoreEntry& r) { return r.address_bits; });
}
u32 cpunum_address_mask(int cpu) {
    return of_slot(__func__, cpu, 0u, [](const CpuCoreEntry& r) { return address_mask_of(r.address_bits); });
}
int cpunum_address_shift(int cpu) {
    return of_slot(__func__, cpu, 0, [](const CpuCoreEntry& r) { return r.address_shift; });
}
int cpunum_endianess(int cpu) {
    return of_slot(__func__, cpu, 0, [](const CpuCoreEntry& r) { return r.endianess; });
}
int cpunum_databus_width(int cpu) {
    return of_slot(__func__, cpu, 0, [](const CpuCoreEntry& r) { return r.databus_width; });
}
int cpunum_align_unit(int cpu) {
    return of_slot(__func__, cpu, 0, [](const CpuCoreEntry& r) { return r.align_unit; });
}
int cpunum_max_inst_len(int cpu) {
    return of_slot(__func__, cpu, 0, [](const CpuCoreEntry& r) { return r.max_inst_len; });
}

namespace {
template <int Info>
const char* cpunum_info(const char* who, int cpu) {
    return of_slot(who, cpu, "", [](const CpuCoreEntry& r) { return row_info(r, Info); });
}
template <int Info>
const char* cputype_info(const char* who, int type) {
    return of_type(who, type, "", [](const CpuCoreEntry& r) { return row_info(r, Info); });
}
} // namespace

const char* cpunum_name(int cpu) { return cpunum_info<CPU_INFO_NAME>(__func__, cpu); }
const char* cpunum_core_family(int cpu) { return cpunum_info<CPU_INFO_FAMILY>(__func__, cpu); }
const char* cpunum_core_version(int cpu) { return cpunum_info<CPU_INFO_VERSION>(__func__, cpu); }
const char* cpunum_core_file(int cpu) { return cpunum_info<CPU_INFO_FILE>(__func__, cpu); }
const char* cpunum_core_credits(int cpu) { return cpunum_info<CPU_INFO_CREDITS>(__func__, cpu); }
const char* cpunum_reg_layout(int cpu) { return cpunum_info<CPU_INFO_REG_LAYOUT>(__func__, cpu); }
const char* cpunum_win_layout(int cpu) { return cpunum_info<CPU_INFO_WIN_LAYOUT>(__func__, cpu); }

void* cpunum_get_context_ptr(int cpu) {
    if (!valid_cpu(cpu)) {
        LOG("cpunum_get_context_ptr() called for invalid cpu num!\n");
        return nullptr;
    }
    const CpuSlot& slot = iface.slots[cpu];
    return iface.family_owner[slot.family] == cpu ? nullptr : slot.context.get();
}

// Accessors on a CPU type.

int cputype_default_irq_line(int type) {
    return of_type(__func__, type, 0, [](const CpuCoreEntry& r) { return r.default_irq_line; });
}
int cputype_default_irq_vector(int type) {
    return of_type(__func__, type, 0, [](const CpuCoreEntry& r) { return r.default_irq_vector; });
}
int cputype_address_bits(int type) {
    return of_type(__func__, type, 0, [](const CpuCoreEntry& r) { return r.address_bits; });
}
u32 cputype_address_mask(int type) {
    return of_type(__func__, type, 0u, [](const CpuCoreEntry& r) { return address_mask_of(r.address_bits); });
}
int cputype_address_shift(int type) {
    return of_type(__func__, type, 0, [](const CpuCoreEntry& r) { return r.address_shift; });
}
int cputype_endianess(int type) {
    return of_type(__func__, type, 0, [](const CpuCoreEntry& r) { return r.endianess; });
}
int cputype_databus_width(int type) {
    return of_type(__func__, type, 0, [](const CpuCoreEntry& r) { return r.databus_width; });
}
int cputype_align_unit(int type) {
    return of_type(__func__, type, 0, [](const CpuCoreEntry& r) { return r.align_unit; });
}
int cputype_max_inst_len(int type) {
    return of_type(__func__, type, 0, [](const CpuCoreEntry& r) { return r.max_inst_len; });
}
const char* cputype_name(int type) { return cputype_info<CPU_INFO_NAME>(__func__, type); }
const char* cputype_core_family(int type) { return cputype_info<CPU_INFO_FAMILY>(__func__, type); }
const char* cputype_core_version(int type) { return cputype_info<CPU_INFO_VERSION>(__func__, type); }
const char* cputype_core_file(int type) { return cputype_info<CPU_INFO_FILE>(__func__, type); }
const char* cputype_core_credits(int type) { return cputype_info<CPU_INFO_CREDITS>(__func__, type); }
const char* cputype_reg_layout(int type) { return cputype_info<CPU_INFO_REG_LAYOUT>(__func__, type); }
const char* cputype_win_layout(int type) { return cputype_info<CPU_INFO_WIN_LAYOUT>(__func__, type); }

const CpuCoreEntry* cpunum_core_row(int cpu) { return valid_cpu(cpu) ? &iface.slots[cpu].row : nullptr; }
