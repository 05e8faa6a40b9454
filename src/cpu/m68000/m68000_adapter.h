// The 68000 as the CPU interface sees it: the operations of its row of cpu_core_table and the slot
// functions of its memory record that the memory system does not provide.
#pragma once

#include "core/cpu_interface.h"
#include "cpu/m68000/memory_slots.h"

void m68000_init();
void m68000_reset(void* argument);
void m68000_exit();
int m68000_execute(int cycles);
unsigned m68000_get_context(void* destination);
void m68000_set_context(const void* source);
unsigned m68000_get_reg(int number);
void m68000_set_reg(int number, unsigned value);
void m68000_set_irq_line(int line, int state);
void m68000_set_irq_callback(irq_ack_callback callback);
const char* m68000_info(const void* context, int number);
unsigned m68000_dasm(char* buffer, unsigned pc);
void m68000_register_state(const char* module);

u32 m68000_bus_read32(u32 address);
void m68000_bus_write32(u32 address, u32 value);
void m68000_bus_change_pc(u32 pc);

// The live memory record; tests and tools may point its slots elsewhere after a reset.
M68kMemorySlots& m68000_memory_slots();

// Register numbers of get_reg, set_reg and info beyond the common PC numbers.
enum M68000Register : int {
    M68K_PC = 1,
    M68K_ISP = 3,
    M68K_USP = 4,
    M68K_SR = 6,
    M68K_VBR = 7,
    M68K_SFC = 8,
    M68K_DFC = 9,
    M68K_D0 = 14,
    M68K_A0 = 22,
    M68K_A7 = 29,
    M68K_SP = -3,
};

// Operations of the core that the CPU interface does not use.
void m68000_raise_irq(int level);
void m68000_clear_irq();
// RESET calls it; nothing in this system installs one.
void m68000_set_reset_callback(void (*callback)());
