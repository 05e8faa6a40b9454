// The 68020 core on flat RAM, over its 32-bit bus.
#pragma once

#include "cpu/m68000/core020/engine.h"
#include "cpu/m68000/m68020_entry.h"
#include "cpu/m68k_flat_memory.h"

struct M68020FlatRam : FlatRam<3> {
    static void install_slots() {
        M68kMemorySlots& s = m68020_memory_slots();
        s.reset_vector_address = 2;
        install_memory_slots(s);
    }

    // Sets the CPU up as the given type (1 68000, 2 68010, 3 68EC020, 4 68020) on the flat RAM and resets
    // it from the vectors at 0.
    static void reset_cpu(int type = 4) {
        open_window();
        m68020::m68k_core_init();
        m68020::m68k_core_set_type(type);
        install_slots();
        m68020::m68k_core_reset();
    }
};
