// The CPU interface layer: one row of cpu_core_table per CPU type, and the accessors on the active CPU, on a
// CPU by number and on a CPU type. The machine core reaches a CPU core only through its row.
#pragma once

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

// Each core defines its own row; the table in cpu_interface.cpp gathers them by type.
extern const CpuCoreEntry z80_core_entry;
extern const CpuCoreEntry m68000_core_entry;
extern const CpuCoreEntry m68020_core_entry;
