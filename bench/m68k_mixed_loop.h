// The mixed instruction loop that the 68000-family benchmarks run: word and long moves through (An), (An)+,
// (d16,An) and the stack, additions, an exclusive or, shifts, a compare with a conditional branch, a call
// and return, DBF and a branch back; no loop that the core could skip.
#pragma once

#include "base/types.h"

namespace m68k_bench {

constexpr u32 CODE = 0x1000, STACK = 0x8000;

// clang-format off
constexpr u16 mixed_loop[] = {
    0x41F9, 0x0000, 0x4000, // 1000 start: LEA 0x4000,A0
    0x7E3F,                 // 1006 MOVEQ #63,D7
    0x223C, 0x0001, 0x2345, // 1008 MOVE.L #0x12345,D1
    0x3010,                 // 100E loop: MOVE.W (A0),D0
    0xD041,                 // 1010 ADD.W D1,D0
    0x30C0,                 // 1012 MOVE.W D0,(A0)+
    0xE789,                 // 1014 LSL.L #3,D1
    0xB181,                 // 1016 EOR.L D0,D1
    0x6110,                 // 1018 BSR.S sub
    0x2428, 0x0004,         // 101A MOVE.L 4(A0),D2
    0x5282,                 // 101E ADDQ.L #1,D2
    0x2142, 0x0008,         // 1020 MOVE.L D2,8(A0)
    0x51CF, 0xFFE8,         // 1024 DBF D7,loop
    0x60D6,                 // 1028 BRA.S start
    0x2F01,                 // 102A sub: MOVE.L D1,-(A7)
    0xD680,                 // 102C ADD.L D0,D3
    0xE243,                 // 102E ASR.W #1,D3
    0xB67C, 0x0040,         // 1030 CMP.W #0x40,D3
    0x6402,                 // 1034 BCC.S skip
    0x5244,                 // 1036 ADDQ.W #1,D4
    0x221F,                 // 1038 skip: MOVE.L (A7)+,D1
    0x4E75,                 // 103A RTS
};
// clang-format on

} // namespace m68k_bench
