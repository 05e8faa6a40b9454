// Idle-loop skipping: the main-page jumps and pair decrements that close a wait or delay loop charge as many
// whole iterations as the slice still holds, instead of running them.
#pragma once

#include "base/types.h"

// After JR e (op 18) or JP nn (op C3) at address_of_jump has set the new PC.
void z80_idle_jump(u16 address_of_jump, u8 op);
// After DEC BC, DEC DE or DEC HL (op 0B, 1B, 2B) has counted the pair down.
void z80_idle_delay_loop(u32& pair, u8 op);
