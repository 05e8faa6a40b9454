// The accessors of the CPU interface: on the active CPU, on a CPU by number (which pushes it first, or reads
// its slot copy) and on a CPU type. Each logs its name and gives a neutral value when there is no such CPU.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/cpu_slots.h"

using namespace cpu_detail;

// Accessors on the active CPU.

void activecpu_adjust_icount(int delta) {
    // The row points at the core's own cycle counter, so the delta takes effect in the live count
    // at once. A row with a null pointer ignores the call.
    on_active(__func__, [&](CpuSlot& s) {
        if (s.row.icount) *s.row.icount += delta;
    });
}
int activecpu_get_icount() {
    // Zero has three possible meanings here: no active CPU, a row without a counter, or a counter
    // that stands at zero.
    return on_active(__func__, 0, [](CpuSlot& s) { return s.row.icount ? *s.row.icount : 0; });
}
void activecpu_reset_banking() {
    on_active(__func__, [](CpuSlot& s) {
        // Hands the core its own current program counter again as a byte address, so its opcode
        // base is worked out afresh. cpunum_execute does this before each slice it runs.
        if (s.row.set_op_base) s.row.set_op_base(activecpu_get_pc_byte());
    });
}
void activecpu_set_irq_line(int line, int state) {
    on_active(__func__, [&](CpuSlot& s) {
        // Only the two IRQ_CORE states pass this test; a plain 0 or 1 is logged and dropped.
        if (state != IRQ_CORE_CLEAR && state != IRQ_CORE_ASSERT) {
            LOG("activecpu_set_irq_line called when cpu_set_irq_line should have been used!\n");
            return;
        }
        // Subtracting IRQ_CORE_CLEAR turns the interface's states into the core's: 100 - 100 = 0
        // for clear, 101 - 100 = 1 for assert.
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
    // A row without get_reg reads as 0, which a caller cannot tell from a register that holds 0.
    return on_active(__func__, 0u, [&](CpuSlot& s) { return s.row.get_reg ? s.row.get_reg(number) : 0u; });
}
void activecpu_set_reg(int number, unsigned value) {
    on_active(__func__, [&](CpuSlot& s) {
        if (s.row.set_reg) s.row.set_reg(number, value);
    });
}
u32 activecpu_get_pc_byte() {
    return on_active(__func__, 0u, [](CpuSlot& s) {
        // REG_PC is negative, so it stays apart from the register numbers a layout can list. A row
        // without get_reg counts as a program counter of 0.
        u32 pc = s.row.get_reg ? s.row.get_reg(REG_PC) : 0;
        int shift = s.row.address_shift;
        // The program counter is in the core's own address units. A shift of zero or more moves it
        // right and a negative one moves it left: shift -1 turns 0x1000 into 0x2000, shift 3 turns
        // 0x80 into 0x10. The mask keeps the count below 32, since a wider shift of a 32-bit value
        // is undefined.
        u32 bytes = shift >= 0 ? pc >> (shift & 31) : pc << (-shift & 31);
        // pc_base is added after the shift, so it counts in bytes. The unsigned cast lets a
        // negative base subtract by wrapping around.
        return bytes + static_cast<u32>(s.row.pc_base);
    });
}
void activecpu_set_op_base(u32 address) {
    on_active(__func__, [&](CpuSlot& s) {
        // The address goes to the core as given, with neither the shift nor pc_base applied, so it
        // must already be a byte address like the one activecpu_get_pc_byte returns.
        if (s.row.set_op_base) s.row.set_op_base(address);
    });
}
unsigned activecpu_dasm(char* buffer, unsigned pc) {
    // With no disassembler the length is 1, not 0, so a caller that steps by the result still
    // moves forward. The buffer is not written in that case.
    return on_active(__func__, 1u, [&](CpuSlot& s) { return s.row.dasm ? s.row.dasm(buffer, pc) : 1u; });
}
const char* activecpu_flags() {
    return on_active(__func__, "", [](CpuSlot& s) { return row_info(s.row, CPU_INFO_FLAGS); });
}
const char* activecpu_dump_reg(int number) {
    // Register numbers share one number space with the CPU_INFO values, which start at 128, so a
    // number from there up asks for a description and not a register.
    return on_active(__func__, "", [&](CpuSlot& s) { return row_info(s.row, number); });
}

const char* activecpu_dump_state() {
    return on_active(__func__, "", [](CpuSlot& s) {
        // The text is built in a string that outlives the call, so the returned pointer holds
        // until the next dump of the active CPU rewrites it.
        std::string& out = iface.dump;
        char line[64];
        // snprintf cuts the heading to the 64-byte line, so an overlong name loses its tail, the
        // bracket and the newline instead of overrunning.
        std::snprintf(line, sizeof line, "CPU #%d [%s]\n", iface.active, row_info(s.row, CPU_INFO_NAME));
        out = line;
        int column = 0;
        // The layout is a string of register numbers ended by a zero byte, so register 0 cannot be
        // listed. It is read as unsigned bytes because with a signed char the 0xFF below would
        // compare as -1 and never match.
        for (const u8* b = reinterpret_cast<const u8*>(row_info(s.row, CPU_INFO_REG_LAYOUT)); *b; ++b) {
            // 0xFF is a line break within the layout, not a register.
            if (*b == 0xFF) {
                out += '\n';
                column = 0;
                continue;
            }
            const char* text = row_info(s.row, *b);
            int length = static_cast<int>(std::strlen(text));
            // A register without text takes no space and leaves no stray blank.
            if (length == 0) continue;
            // Wraps before a text that would pass 79 columns, its trailing space included. At
            // column 70 a text of 8 gives 79 and stays; a text of 9 gives 80 and starts a new
            // line.
            if (column + length + 1 > 79) {
                out += '\n';
                column = 0;
            }
            out += text;
            out += ' ';
            column += length + 1;
        }
        // The width is the number of hex digits that hold the address, rounded up: 16 bits give 4
        // digits, 18 bits give 21 / 4 = 5, 24 bits give 6.
        std::snprintf(line, sizeof line, "\n%0*X: ", (s.row.address_bits + 3) / 4, activecpu_get_pc_byte());
        out += line;
        // Zero-filled, so a row without a disassembler adds an empty string below.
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
    // The mask is worked out from the address width on each call, so it needs no field of its own
    // in the row.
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
// The public name comes in as an argument because __func__ taken in here would log activecpu_info
// for every caller. Info is a template argument, so the lambda needs no capture.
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
// This text is data, not prose: activecpu_dump_state walks its bytes as register numbers and line
// breaks.
const char* activecpu_reg_layout() { return activecpu_info<CPU_INFO_REG_LAYOUT>(__func__); }
const char* activecpu_win_layout() { return activecpu_info<CPU_INFO_WIN_LAYOUT>(__func__); }

// Accessors on a CPU by number: these switch to it.

const void* cpunum_get_cycle_table(int cpu, int which) {
    // The row operations take no CPU number and work on whatever state is live in the core, so cpu
    // has to be made active before the call.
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
    // The value lands in the core's live state. It reaches the CPU's context buffer only when
    // switch_to saves that state to make room for another CPU of the family.
    on_cpu(__func__, cpu, [&] { activecpu_set_reg(number, value); });
}
u32 cpunum_get_pc_byte(int cpu) {
    return on_cpu(__func__, cpu, 0u, [] { return activecpu_get_pc_byte(); });
}
void cpunum_set_op_base(int cpu, u32 address) {
    on_cpu(__func__, cpu, [&] { activecpu_set_op_base(address); });
}
unsigned cpunum_dasm(int cpu, char* buffer, unsigned pc) {
    // The fallback of 1 matches activecpu_dasm, so an invalid CPU number also gives a length that
    // moves forward.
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
        // The copy has a string of its own, so a later activecpu_dump_state leaves it alone. The
        // next cpunum_dump_state, for whatever CPU, replaces it.
        iface.cpunum_dump = activecpu_dump_state();
        return iface.cpunum_dump.c_str();
    });
}

// Accessors on a CPU by number that read its slot copy.

int cpunum_default_irq_line(int cpu) {
    // These values are fixed in the row, so nothing is switched: no context is saved or loaded and
    // the active CPU stays as it is. cpunum_setup made the copy, so an override put in place later
    // does not show here.
    return of_slot(__func__, cpu, 0, [](const CpuCoreEntry& r) { return r.default_irq_line; });
}
int cpunum_default_irq_vector(int cpu) {
    return of_slot(__func__, cpu, 0, [](const CpuCoreEntry& r) { return r.default_irq_vector; });
}
int cpunum_address_bits(int cpu) {
    return of_slot(__func__, cpu, 0, [](const CpuCoreEntry& r) { return r.address_bits; });
}
u32 cpunum_address_mask(int cpu) {
    // Uses the same helper as the active CPU's mask, so both agree for one slot.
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
    // Takes the text through the slot's row without making the CPU active, so it suits
    // descriptions that do not depend on live registers.
    return of_slot(who, cpu, "", [](const CpuCoreEntry& r) { return row_info(r, Info); });
}
template <int Info>
const char* cputype_info(const char* who, int type) {
    // Needs only a type, so it works before any CPU is set up; cpu_interface_start and
    // cpunum_setup rely on that.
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
    // The family owner's registers live in the core and its buffer is out of date, so it gets
    // null. For the others the buffer is the real state. The slot keeps ownership: cpunum_shutdown
    // frees the buffer, and the pointer must not be used after that.
    return iface.family_owner[slot.family] == cpu ? nullptr : slot.context.get();
}

// Accessors on a CPU type.

int cputype_default_irq_line(int type) {
    // Reads the row of the type itself, not a slot's copy, so the answer does not depend on which
    // CPUs the machine has.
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
// More than a label: cpunum_setup compares these texts, and types that report the same file are
// treated as sharing one live state.
const char* cputype_core_file(int type) { return cputype_info<CPU_INFO_FILE>(__func__, type); }
const char* cputype_core_credits(int type) { return cputype_info<CPU_INFO_CREDITS>(__func__, type); }
const char* cputype_reg_layout(int type) { return cputype_info<CPU_INFO_REG_LAYOUT>(__func__, type); }
const char* cputype_win_layout(int type) { return cputype_info<CPU_INFO_WIN_LAYOUT>(__func__, type); }

// Points into the slot, so the address stays good, but a new cpunum_setup or cpu_interface_start
// rewrites what it shows.
const CpuCoreEntry* cpunum_core_row(int cpu) { return valid_cpu(cpu) ? &iface.slots[cpu].row : nullptr; }
