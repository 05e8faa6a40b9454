// The bus accessors of the 8-bit, 16-address-bit layout over the flat RAM of z80_flat_ram.h.
#include "cpu/z80_flat_ram.h"

#include <cstring>

#include "core/memory/memory.h"
#include "cpu/z80/z80.h"

namespace z80_flat {

FlatRam& flat() {
    static FlatRam m;
    return m;
}

namespace {

u8* backing(u32 address) {
    FlatRam& m = flat();
    if (!m.split || address < BANK_START) return &m.ram[address];
    return address < HANDLER_START ? &m.bank[address] : nullptr;
}

} // namespace

void reset(bool split) {
    FlatRam& m = flat();
    std::memset(m.ram, 0, sizeof m.ram);
    std::memset(m.bank, 0, sizeof m.bank);
    m.split = split;
    m.set_opbase_calls = 0;
    m.port_writes.clear();
    opcode_window() = OpcodeWindow{};
    z80_reset(nullptr);
}

} // namespace z80_flat

using namespace z80_flat;

u8 mem8_a16_read_byte(u32 address) {
    const u8* p = backing(address & 0xFFFF);
    return p ? *p : flat().ram[address & 0xFFFF];
}

void mem8_a16_write_byte(u32 address, u32 data) {
    u8* p = backing(address & 0xFFFF);
    (p ? *p : flat().ram[address & 0xFFFF]) = static_cast<u8>(data);
}

u8 port8_a16_read_byte(u32 address) { return static_cast<u8>(address >> 8); }

void port8_a16_write_byte(u32 address, u32 data) {
    flat().port_writes.emplace_back(static_cast<u16>(address), static_cast<u8>(data));
}

// The window covers the memory behind the range that holds pc; the handler range has none.
void mem8_a16_set_opbase(u32 pc) {
    FlatRam& m = flat();
    m.set_opbase_calls++;
    pc &= 0xFFFF;
    OpcodeWindow& w = opcode_window();
    if (!m.split) {
        w.opcode_fetch_base = w.operand_fetch_base = m.ram;
        w.start = 0, w.size = SPACE;
    } else if (pc < BANK_START) {
        w.opcode_fetch_base = w.operand_fetch_base = m.ram;
        w.start = 0, w.size = BANK_START;
    } else if (pc < HANDLER_START) {
        w.opcode_fetch_base = w.operand_fetch_base = m.bank;
        w.start = BANK_START, w.size = HANDLER_START - BANK_START;
    } else {
        w.opcode_fetch_base = w.operand_fetch_base = nullptr;
        w.start = 0, w.size = 0;
    }
}
