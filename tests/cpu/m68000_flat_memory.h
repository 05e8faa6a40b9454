// The 68000 core on flat RAM, over its 16-bit bus.
#pragma once

#include "cpu/m68000/m68000_adapter.h"
#include "cpu/m68k_flat_memory.h"

struct M68000FlatRam : FlatRam<1> {
    static void install_slots() {
        M68kMemorySlots& s = m68000_memory_slots();
        install_memory_slots(s);
        s.read8_pc = read8;
        s.read16_pc = s.read16_spare = read16;
        s.read32_pc = s.read32_spare = read32;
    }

    // Resets the CPU from the vectors at 0 and points its slots at the flat RAM.
    static void reset_cpu() {
        open_window();
        m68000_reset(nullptr);
        install_slots();
    }
};
