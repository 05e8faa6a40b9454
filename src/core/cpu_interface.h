// The CPU interface layer: one row of cpu_core_table per CPU type, and the accessors on the active CPU, on a
// CPU by number and on a CPU type. The machine core reaches a CPU core only through its row.
#pragma once

#include <cstdlib>
#include <memory>

#include "base/types.h"

enum CpuType : int { CPU_NONE = 0, CPU_Z80 = 1, CPU_M68000 = 2, CPU_M68020 = 3, CPU_COUNT = 4 };

constexpr int NMI_LINE_ID = 127;
constexpr int IRQ_CORE_CLEAR = 100;
constexpr int IRQ_CORE_ASSERT = 101;
// Register number of the program counter in get_reg and set_reg; -1 is the previous program counter.
constexpr int REG_PC = -2;
constexpr int REG_PREVIOUSPC = -1;

// Info numbers 128 and above.
enum CpuInfo : int {
    CPU_INFO_FLAGS = 128,
    CPU_INFO_NAME,
    CPU_INFO_FAMILY,
    CPU_INFO_VERSION,
    CPU_INFO_FILE,
    CPU_INFO_CREDITS,
    CPU_INFO_REG_LAYOUT,
    CPU_INFO_WIN_LAYOUT,
};

// The texts of a row's info operation: each call takes the next of 32 buffers, emptied, so a caller can hold
// several texts at once (a debugger line of registers).
struct CpuInfoTexts {
    static constexpr int COUNT = 32, SIZE = 48;
    char buffers[COUNT][SIZE] = {};
    int next = 0;

    char* take() {
        char* text = buffers[next];
        next = (next + 1) % COUNT;
        text[0] = 0;
        return text;
    }
};

using irq_ack_callback = int (*)(int line);

struct CpuCoreEntry {
    int cpu_id;
    void (*init)();
    void (*reset)(void* argument);
    void (*exit)();
    int (*execute)(int cycles);
    void (*burn)(int cycles);
    unsigned (*get_context)(void* buffer);
    void (*set_context)(const void* buffer);
    const void* (*get_cycle_table)(int which);
    void (*set_cycle_table)(int which, const void* table);
    unsigned (*get_reg)(int number);
    void (*set_reg)(int number, unsigned value);
    void (*set_irq_line)(int line, int state);
    void (*set_irq_callback)(irq_ack_callback callback);
    const char* (*info)(const void* context, int number);
    unsigned (*dasm)(char* buffer, unsigned pc);
    int irq_lines;
    int default_irq_vector;
    int* icount;
    double clock_multiplier;
    int default_irq_line;
    int databus_width;
    u8 (*read_byte)(u32 address);
    void (*write_byte)(u32 address, u32 data);
    int pc_base;
    void (*set_op_base)(u32 pc);
    int address_shift;
    int address_bits;
    int endianess;
    int align_unit;
    int max_inst_len;
};

// Each core defines its own row; cpu_core_table (src/run) gathers them by type. Row 0 is the dummy core.
extern const CpuCoreEntry dummy_core_entry;
extern const CpuCoreEntry z80_core_entry;
extern const CpuCoreEntry m68000_core_entry;
extern const CpuCoreEntry m68020_core_entry;

// The row of a CPU type 0-3, defined beside the table.
const CpuCoreEntry& cpu_core_row(int type);
// Puts a row in place of a type's own (tests run scripted cores this way); null restores the table's row.
void cpu_core_row_override(int type, const CpuCoreEntry* row);
// The row that a CPU of this type gets: the override when one is in place, else the table's.
const CpuCoreEntry& cputype_row(int type);

// One CPU of the machine.
struct CpuSlot {
    CpuCoreEntry row{};
    int type = 0;
    int family = 0; // the lowest type whose core shares this one's source: CPUs of a family share live state
    struct FreeBlock {
        void operator()(u8* p) const { std::free(p); }
    };
    std::unique_ptr<u8[], FreeBlock> context; // had from the replaceable allocation function
    unsigned context_size = 0;
};

int cpu_interface_start();
int cpunum_setup(int cpu, int type);
void cpunum_shutdown(int cpu);
int cpu_total_count();
// The row copy of a set-up CPU (its counter, burn and clock multiplier), or null for another number.
const CpuCoreEntry* cpunum_core_row(int cpu);
// The active CPU, -1 when none.
int activecpu();
// Whether cpu names a CPU that has been set up.
bool valid_cpu(int cpu);
// The active CPU, or -1 after logging the caller's name followed by "() called with no active cpu!".
int active_or_log(const char* name);

void cpu_context_push(int cpu);
void cpu_context_pop();

int cpunum_execute(int cpu, int cycles);
void cpunum_reset(int cpu, void* argument, irq_ack_callback callback);
int cpunum_read_byte(int cpu, u32 address);
void cpunum_write_byte(int cpu, u32 address, int data);
void cpunum_set_m68k_reset_callback(int cpu, void (*callback)());
int cpu_irq_to_line_vector(int cpu, int value, int* vector);
void cpu_dump_all_states();

void activecpu_adjust_icount(int delta);
int activecpu_get_icount();
void activecpu_reset_banking();
void activecpu_set_irq_line(int line, int state);
const void* activecpu_get_cycle_table(int which);
void activecpu_set_cycle_tbl(int which, const void* table);
unsigned activecpu_get_reg(int number);
void activecpu_set_reg(int number, unsigned value);
u32 activecpu_get_pc_byte();
void activecpu_set_op_base(u32 address);
unsigned activecpu_dasm(char* buffer, unsigned pc);
const char* activecpu_flags();
const char* activecpu_dump_reg(int number);
const char* activecpu_dump_state();
int activecpu_default_irq_line();
int activecpu_default_irq_vector();
int activecpu_address_bits();
u32 activecpu_address_mask();
int activecpu_address_shift();
int activecpu_endianess();
int activecpu_databus_width();
int activecpu_align_unit();
int activecpu_max_inst_len();
const char* activecpu_name();
const char* activecpu_core_family();
const char* activecpu_core_version();
const char* activecpu_core_file();
const char* activecpu_core_credits();
const char* activecpu_reg_layout();
const char* activecpu_win_layout();

const void* cpunum_get_cycle_table(int cpu, int which);
void cpunum_set_cycle_tbl(int cpu, int which, const void* table);
unsigned cpunum_get_reg(int cpu, int number);
void cpunum_set_reg(int cpu, int number, unsigned value);
u32 cpunum_get_pc_byte(int cpu);
void cpunum_set_op_base(int cpu, u32 address);
unsigned cpunum_dasm(int cpu, char* buffer, unsigned pc);
const char* cpunum_flags(int cpu);
const char* cpunum_dump_reg(int cpu, int number);
const char* cpunum_dump_state(int cpu);
int cpunum_default_irq_line(int cpu);
int cpunum_default_irq_vector(int cpu);
int cpunum_address_bits(int cpu);
u32 cpunum_address_mask(int cpu);
int cpunum_address_shift(int cpu);
int cpunum_endianess(int cpu);
int cpunum_databus_width(int cpu);
int cpunum_align_unit(int cpu);
int cpunum_max_inst_len(int cpu);
const char* cpunum_name(int cpu);
const char* cpunum_core_family(int cpu);
const char* cpunum_core_version(int cpu);
const char* cpunum_core_file(int cpu);
const char* cpunum_core_credits(int cpu);
const char* cpunum_reg_layout(int cpu);
const char* cpunum_win_layout(int cpu);
// Null while the CPU's state is the live one of its core.
void* cpunum_get_context_ptr(int cpu);

int cputype_default_irq_line(int type);
int cputype_default_irq_vector(int type);
int cputype_address_bits(int type);
u32 cputype_address_mask(int type);
int cputype_address_shift(int type);
int cputype_endianess(int type);
int cputype_databus_width(int type);
int cputype_align_unit(int type);
int cputype_max_inst_len(int type);
const char* cputype_name(int type);
const char* cputype_core_family(int type);
const char* cputype_core_version(int type);
const char* cputype_core_file(int type);
const char* cputype_core_credits(int type);
const char* cputype_reg_layout(int type);
const char* cputype_win_layout(int type);

// Installed by the 68000-family cores; reached only through cpunum_set_m68k_reset_callback.
void m68000_set_reset_callback(void (*callback)());
void m68k_core_set_reset_callback(void (*callback)());
