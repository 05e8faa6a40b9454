// The table by which a CPU type's byte reader tells its address width.
#include "core/memory/memory.h"

// clang-format off
const ReadmemToBits readmem_to_bits[19] = {
    {16, read_byte<mem8_a16>},     {20, read_byte<mem8_a20>},     {21, read_byte<mem8_a21>},
    {24, read_byte<mem8_a24>},     {16, read_byte<mem16be_a16>},  {24, read_byte<mem16be_a24>},
    {32, read_byte<mem16be_a32>},  {16, read_byte<mem16le_a16>},  {17, read_byte<mem16le_a17>},
    {24, read_byte<mem16le_a24>},  {29, read_byte<mem16le_a29>},  {32, read_byte<mem16le_a32>},
    {24, read_byte<mem32be_a24>},  {29, read_byte<mem32be_a29>},  {32, read_byte<mem32be_a32>},
    {26, read_byte<mem32le_a26>},  {29, read_byte<mem32le_a29>},  {32, read_byte<mem32le_a32>},
    {18, read_byte<mem32be_a18>},
};
// clang-format on
