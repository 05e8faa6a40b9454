// Building, selecting and changing the memory system: what the machine preparation, the CPU interface and
// the drivers call. The CPU cores' side is memory.h.
#pragma once

#include <type_traits>

#include "core/memory/memory.h"
#include "core/memory/memory_map.h"

// Builds every table of the machine's CPUs from their maps; 1 on success, 0 after a step printed why.
int memory_init();
void memory_shutdown();
// The host pointer of a CPU address: in the RAM block that holds it, else in the program region; null when
// neither does.
u8* memory_find_base(int cpu, u32 address);
// The address bits of a CPU type, found by its byte reader; a type without a readmem_to_bits row ends the
// program.
int memory_address_bits_for_type(int type, int cpu);
constexpr int port_address_bits() { return 16; }

// Run-time installation into one space and direction of a CPU whose data width is Bits; a CPU of another
// width, or a range that cannot be installed, ends the program. The memory forms return the host pointer of
// start.
template <Space S, Direction D, int Bits>
u8* install_handler(int cpu, u32 start, u32 end,
                    std::conditional_t<static_cast<int>(D) == 0, ReadHandler, WriteHandler> handler);

// Points bank 1-24 at new memory; when the active CPU fetches from that bank, its fetch bases follow.
void set_bank_base(int bank, u8* base);

// Re-point a bank's slot of the 8-bit memory table so that its ranges reach another target, shifted.
void memory_set_bank_read_handler(int bank, u32 offset, ReadHandler handler);
void memory_set_bank_write_handler(int bank, u32 offset, WriteHandler handler);

opbase_hook memory_set_opbase_handler(int cpu, opbase_hook hook);
// For CPUs whose opcodes come from a separate copy of the program; taken up at the next selection.
void memory_set_opcode_base(int cpu, u8* base);
void memory_set_pcrel_window(int cpu, u32 start, u32 end);
