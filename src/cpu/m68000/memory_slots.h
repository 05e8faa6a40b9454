// The bus-access record through which a 68000-family core reaches memory, and the cycle counter that both
// 68000-family interpreters count down.
#pragma once

#include "base/types.h"

struct M68kMemorySlots {
    // Address of the reset vectors; each core reads it in its own way.
    u32 reset_vector_address = 0;
    u8 (*read8)(u32 address) = nullptr;
    u16 (*read16)(u32 address) = nullptr;
    u32 (*read32)(u32 address) = nullptr;
    void (*write8)(u32 address, u32 value) = nullptr;
    void (*write16)(u32 address, u32 value) = nullptr;
    void (*write32)(u32 address, u32 value) = nullptr;
    void (*change_pc)(u32 pc) = nullptr;
    u8 (*read8_pc)(u32 address) = nullptr;
    u16 (*read16_pc)(u32 address) = nullptr;
    u32 (*read32_pc)(u32 address) = nullptr;
    u16 (*read16_spare)(u32 address) = nullptr;
    u32 (*read32_spare)(u32 address) = nullptr;
};

// The five readers that a reset argument may put in place of the PC-relative and spare slots.
struct M68kPcRelativeReaders {
    u8 (*read8_pc)(u32 address);
    u16 (*read16_pc)(u32 address);
    u32 (*read32_pc)(u32 address);
    u16 (*read16_spare)(u32 address);
    u32 (*read32_spare)(u32 address);
};

// Cycles left in the running slice; negative once the slice is spent.
inline int m68k_icount = 0;
