// The 68020 machine: one 68020 on its 32-bit bus with its program region mapped as RAM.
#include "cpu/m68020_machine.h"

#include "cpu/m68k_machine.h"

namespace m68020_machine {

bool build() { return m68k_machine::build<CPU_M68020, mem32be_a32, RAM_SIZE>(16000000); }

u8* ram() { return m68k_machine::Board<CPU_M68020, RAM_SIZE>::ram; }

} // namespace m68020_machine
