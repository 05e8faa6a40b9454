// The 68020 engine's interface: what the CPU-interface entry and the tools call.
#pragma once

#include "cpu/m68000/core020/m68020.h"

namespace m68020 {

void m68k_core_init();
int m68k_core_set_type(int type);
void m68k_core_reset();
int m68k_core_execute(int cycles);
void m68k_core_set_irq_level(int level);
unsigned m68k_core_get_reg(const M68kContext* context, int index);
void m68k_core_set_reg(int index, unsigned value);
unsigned m68k_core_get_context(void* destination);
void m68k_core_set_context(const void* source);
void m68k_core_register_state(const char* module);
void m68k_core_pre_save();
void m68k_core_post_load();
void m68k_core_set_irq_callback(int (*callback)(int));
// Setters of the spare hooks; null restores the default, which does nothing.
void m68k_core_set_callback2(void (*callback)(void*));
void m68k_core_set_callback4(void (*callback)(int));
void m68k_core_set_callback5(void (*callback)(int));
void m68k_core_set_callback6(void (*callback)());
int m68k_core_cycles_used();
int m68k_core_cycles_left();
void m68k_core_add_cycles(int n);
int m68k_core_end_slice();
void m68k_core_halt();
unsigned m68k_core_context_bytes();

// The records in the builder's order, and the builder.
std::vector<M68kOpcodeRecord> m68k_opcode_records();
void m68k_build_dispatch();

} // namespace m68020

// Installs the hook that RESET calls; null restores the default, which does nothing.
void m68k_core_set_reset_callback(void (*callback)());
