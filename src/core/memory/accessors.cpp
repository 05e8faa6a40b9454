// The accessors that CPU rows and cores call by address, and the table by which a CPU type's byte reader
// tells its address width.
#include "core/memory/memory.h"

u8 mem8_a16_read_byte(u32 address) { return read_byte<mem8_a16>(address); }
void mem8_a16_write_byte(u32 address, u32 data) { write_byte<mem8_a16>(address, data); }
u8 port8_a16_read_byte(u32 address) { return read_byte<port8_a16>(address); }
void port8_a16_write_byte(u32 address, u32 data) { write_byte<port8_a16>(address, data); }
void mem8_a16_set_opbase(u32 pc) { set_opbase<mem8_a16>(pc); }

u8 mem16be_a24_read_byte(u32 address) { return read_byte<mem16be_a24>(address); }
u16 mem16be_a24_read_word(u32 address) { return read_word<mem16be_a24>(address); }
void mem16be_a24_write_byte(u32 address, u32 data) { write_byte<mem16be_a24>(address, data); }
void mem16be_a24_write_word(u32 address, u32 data) { write_word<mem16be_a24>(address, data); }
void mem16be_a24_set_opbase(u32 pc) { set_opbase<mem16be_a24>(pc); }

u8 mem32be_a32_read_byte(u32 address) { return read_byte<mem32be_a32>(address); }
u16 mem32be_a32_read_word(u32 address) { return read_word<mem32be_a32>(address); }
u32 mem32be_a32_read_dword(u32 address) { return read_dword<mem32be_a32>(address); }
void mem32be_a32_write_byte(u32 address, u32 data) { write_byte<mem32be_a32>(address, data); }
void mem32be_a32_write_word(u32 address, u32 data) { write_word<mem32be_a32>(address, data); }
void mem32be_a32_write_dword(u32 address, u32 data) { write_dword<mem32be_a32>(address, data); }
void mem32be_a32_set_opbase(u32 pc) { set_opbase<mem32be_a32>(pc); }

u8 mem32be_a24_read_byte(u32 address) { return read_byte<mem32be_a24>(address); }
u16 mem32be_a24_read_word(u32 address) { return read_word<mem32be_a24>(address); }
u32 mem32be_a24_read_dword(u32 address) { return read_dword<mem32be_a24>(address); }
void mem32be_a24_write_byte(u32 address, u32 data) { write_byte<mem32be_a24>(address, data); }
void mem32be_a24_write_word(u32 address, u32 data) { write_word<mem32be_a24>(address, data); }
void mem32be_a24_write_dword(u32 address, u32 data) { write_dword<mem32be_a24>(address, data); }
void mem32be_a24_set_opbase(u32 pc) { set_opbase<mem32be_a24>(pc); }

// The layouts that a core uses are known by the readers above, the others by their template instances.
// clang-format off
const ReadmemToBits readmem_to_bits[19] = {
    {16, mem8_a16_read_byte},     {20, read_byte<mem8_a20>},    {21, read_byte<mem8_a21>},
    {24, read_byte<mem8_a24>},    {16, read_byte<mem16be_a16>}, {24, mem16be_a24_read_byte},
    {32, read_byte<mem16be_a32>}, {16, read_byte<mem16le_a16>}, {17, read_byte<mem16le_a17>},
    {24, read_byte<mem16le_a24>}, {29, read_byte<mem16le_a29>}, {32, read_byte<mem16le_a32>},
    {24, mem32be_a24_read_byte},  {29, read_byte<mem32be_a29>}, {32, mem32be_a32_read_byte},
    {26, read_byte<mem32le_a26>}, {29, read_byte<mem32le_a29>}, {32, read_byte<mem32le_a32>},
    {18, read_byte<mem32be_a18>},
};
// clang-format on
