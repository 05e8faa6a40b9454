// The memory system as the CPU cores see it: bus accessors by layout, the handler signatures, the static
// handler ids and the bounded opcode window through which every core fetches its instructions.
#pragma once

#include "base/types.h"

// Static handler ids; every handler value above 31 is a handler function.
enum : u32 {
    HANDLER_BANK1 = 1,
    HANDLER_BANK24 = 24,
    HANDLER_RAM = 25,
    HANDLER_ROM = 26,
    HANDLER_RAMROM = 27,
    HANDLER_NOP = 28,
    HANDLER_UNMAPPED = 31,
};

// 8-bit buses pass byte offsets; 16- and 32-bit buses pass unit offsets and a keep mask whose set bits are
// the bits of the unit that the access leaves alone (0 for a whole-unit access).
using read8_handler = u32 (*)(u32 offset);
using write8_handler = void (*)(u32 offset, u32 data);
using read16_handler = u32 (*)(u32 offset, u32 keep_mask);
using write16_handler = void (*)(u32 offset, u32 data, u32 keep_mask);
using read32_handler = u32 (*)(u32 offset, u32 keep_mask);
using write32_handler = void (*)(u32 offset, u32 data, u32 keep_mask);

// The selected CPU's fetch bases. Opcodes are read at opcode_fetch_base + pc and operands at
// operand_fetch_base + address, but only for addresses inside [start, start + size): the extent of the host
// memory that backs the current range. A handler or unmapped range publishes size 0. A core tests a fetch of
// n bytes with fetch_in_window and otherwise calls its layout's setter, and when the window is still empty
// reads through the bus accessor.
struct OpcodeWindow {
    const u8* opcode_fetch_base = nullptr;
    const u8* operand_fetch_base = nullptr;
    u32 start = 0;
    u32 size = 0;
    u8 opcode_fetch_slot = 0;
};

namespace memory_detail {
inline OpcodeWindow window;
}

inline OpcodeWindow& opcode_window() { return memory_detail::window; }

inline bool fetch_in_window(u32 address, u32 n) {
    const OpcodeWindow& w = memory_detail::window;
    return u64{static_cast<u32>(address - w.start)} + n <= w.size;
}

// Bus accessors, by space, data width and byte order, address bits and access.
u8 mem8_a16_read_byte(u32 address);
void mem8_a16_write_byte(u32 address, u32 data);
u8 port8_a16_read_byte(u32 address);
void port8_a16_write_byte(u32 address, u32 data);
void mem8_a16_set_opbase(u32 pc);

u8 mem16be_a24_read_byte(u32 address);
u16 mem16be_a24_read_word(u32 address);
void mem16be_a24_write_byte(u32 address, u32 data);
void mem16be_a24_write_word(u32 address, u32 data);
void mem16be_a24_set_opbase(u32 pc);

u8 mem32be_a32_read_byte(u32 address);
u16 mem32be_a32_read_word(u32 address);
u32 mem32be_a32_read_dword(u32 address);
void mem32be_a32_write_byte(u32 address, u32 data);
void mem32be_a32_write_word(u32 address, u32 data);
void mem32be_a32_write_dword(u32 address, u32 data);
void mem32be_a32_set_opbase(u32 pc);

u8 mem32be_a24_read_byte(u32 address);
u16 mem32be_a24_read_word(u32 address);
u32 mem32be_a24_read_dword(u32 address);
void mem32be_a24_write_byte(u32 address, u32 data);
void mem32be_a24_write_word(u32 address, u32 data);
void mem32be_a24_write_dword(u32 address, u32 data);
void mem32be_a24_set_opbase(u32 pc);

// Makes a CPU's lookup tables and fetch bases the current ones; the CPU interface calls it on every switch.
void memory_select_cpu(int cpu);

// Builds every table of the machine's CPUs from their maps; 1 on success, 0 after a step printed why.
int memory_init();
void memory_shutdown();
