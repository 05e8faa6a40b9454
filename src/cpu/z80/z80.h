// The Z80 interpreter as the CPU interface drives it: the register record of one Z80, its interrupt daisy
// chain and the operations of its row of cpu_core_table.
#pragma once

#include "base/types.h"

// One interrupting device of a daisy chain; a list of them ends with an entry whose param is -1.
struct Z80DaisyEntry {
    void (*reset)(int param);
    int (*acknowledge)(int param);
    void (*reti)(int param);
    int param;
};

// The whole state of one Z80. Each pair holds its 16-bit value in the low half, low register first.
struct Z80Context {
    u32 prev_pc;
    u32 PC, SP, AF, BC, DE, HL, IX, IY;
    u32 AF2, BC2, DE2, HL2;
    u8 R, R2, IFF1, IFF2, HALT, IM, I;
    u8 irq_max;
    s8 request_irq, service_irq;
    u8 nmi_state, irq_state;
    u8 int_state[4];
    Z80DaisyEntry daisy[4];
    int (*irq_callback)(int line);
    int extra_cycles;
    // Devices copied at reset; a state file cannot widen the chain beyond them.
    u8 daisy_installed;
};

// Cycle tables, in the order of z80_set_cycle_table's index.
enum Z80CycleTable : int {
    Z80_TABLE_MAIN = 0,
    Z80_TABLE_CB,
    Z80_TABLE_ED,
    Z80_TABLE_IDX,
    Z80_TABLE_IDXCB,
    Z80_TABLE_EXTRA,
    Z80_TABLE_COUNT
};

// Register numbers of z80_get_reg and z80_set_reg.
enum Z80Register : int {
    Z80_PC = 1,
    Z80_SP,
    Z80_AF,
    Z80_BC,
    Z80_DE,
    Z80_HL,
    Z80_IX,
    Z80_IY,
    Z80_AF2,
    Z80_BC2,
    Z80_DE2,
    Z80_HL2,
    Z80_R,
    Z80_I,
    Z80_IM,
    Z80_IFF1,
    Z80_IFF2,
    Z80_HALT,
    Z80_NMI_STATE,
    Z80_IRQ_STATE,
    Z80_DC0,
    Z80_DC1,
    Z80_DC2,
    Z80_DC3,
};

void z80_init();
void z80_reset(void* param);
void z80_exit();
int z80_execute(int cycles);
void z80_burn(int cycles);
unsigned z80_get_context(void* destination);
void z80_set_context(const void* source);
const void* z80_get_cycle_table(int which);
void z80_set_cycle_table(int which, const void* table);
unsigned z80_get_reg(int number);
void z80_set_reg(int number, unsigned value);
void z80_set_irq_line(int line, int state);
void z80_set_irq_callback(int (*callback)(int line));
const char* z80_info(const void* context, int number);
unsigned z80_dasm(char* buffer, unsigned pc);
