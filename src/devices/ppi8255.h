// Up to four 8255 port chips in mode 0: ports A and B, port C in two nibbles of their own direction, and
// the control register's mode word and port C bit set/reset.
#pragma once

#include "base/types.h"

constexpr int PPI_COUNT = 4;

using PpiRead = u32 (*)(u32 offset);
using PpiWrite = void (*)(u32 offset, u32 data);

struct PpiConfig {
    int count;
    PpiRead port_a_read[PPI_COUNT];
    PpiRead port_b_read[PPI_COUNT];
    PpiRead port_c_read[PPI_COUNT];
    PpiWrite port_a_write[PPI_COUNT];
    PpiWrite port_b_write[PPI_COUNT];
    PpiWrite port_c_write[PPI_COUNT];
};

struct PpiChip {
    PpiRead read[3] = {};
    PpiWrite write[3] = {};
    int group_a_mode = 0;
    int group_b_mode = 0;
    u8 mask[3] = {0xff, 0xff, 0xff}; // set bits are inputs
    u8 latch[3] = {};
};

void ppi8255_init(const PpiConfig* config);
int ppi8255_read(int chip, int offset);
void ppi8255_write(int chip, int offset, int data);
void ppi8255_set_mode(int chip, int mode, int write_outputs);
void ppi8255_set_port_a_read(int chip, PpiRead callback);
void ppi8255_set_port_b_read(int chip, PpiRead callback);
void ppi8255_set_port_c_read(int chip, PpiRead callback);
void ppi8255_set_port_a_write(int chip, PpiWrite callback);
void ppi8255_set_port_b_write(int chip, PpiWrite callback);
void ppi8255_set_port_c_write(int chip, PpiWrite callback);

template <int Chip>
u32 ppi8255_chip_read(u32 offset) {
    return static_cast<u32>(ppi8255_read(Chip, static_cast<int>(offset))) & 0xff;
}
template <int Chip>
void ppi8255_chip_write(u32 offset, u32 data) {
    ppi8255_write(Chip, static_cast<int>(offset), static_cast<int>(data & 0xff));
}
