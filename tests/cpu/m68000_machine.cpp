// The 68000 machine: one 68000 on its 16-bit bus with its program region mapped as RAM.
#include "cpu/m68000_machine.h"

#include "cpu/m68k_machine.h"

namespace m68000_machine {

bool build() { return m68k_machine::build<CPU_M68000, mem16be_a24, RAM_SIZE>(12000000); }

u8* ram() { return m68k_machine::Board<CPU_M68000, RAM_SIZE>::ram; }

} // namespace m68000_machine
