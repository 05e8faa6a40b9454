// Row 3 of cpu_core_table and the 32-bit bus adapters of the 68020 core.
#pragma once

#include "core/cpu_interface.h"
#include "cpu/m68000/memory_slots.h"

u16 m68k_bus32_read16(u32 address);
void m68k_bus32_write16(u32 address, u32 value);
u32 m68k_bus32_read32(u32 address);
void m68k_bus32_write32(u32 address, u32 value);
void m68k_bus32_change_pc(u32 address);

// The live bus record; tests and tools may point its slots elsewhere after init.
M68kMemorySlots& m68020_memory_slots();
