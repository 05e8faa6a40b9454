// The handlers behind the static ids: banks and RAM of byte buses, the loggers of ROM writes and unmapped
// accesses, no-ops, and RAM writes mirrored into the opcode copy.
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "base/log.h"
#include "core/cpu_interface.h"
#include "core/memory/memory_system.h"

namespace {

// The selected CPU's RAM (its program region), or none.
struct Ram {
    u8* base = nullptr;
    u32 length = 0;
    bool small_space = false; // at most 20 address bits: unmapped accesses reach the region

    // A unit of `bytes` at offset lies inside the region.
    bool holds(u64 offset, u32 bytes) const { return base && offset + bytes <= length; }
};

Ram selected_ram() {
    const MemorySystem& st = memory_system();
    if (st.selected < 0) return {};
    const CpuMemoryState& c = st.cpu[st.selected];
    return {memory_detail::bus.bank_base[HANDLER_RAM], c.region_length, c.memory.address_bits <= 20};
}

int cpu_number() { return activecpu(); }
u32 cpu_pc() { return activecpu_get_reg(REG_PC); }

template <int Bits>
using unit_t = std::conditional_t<Bits == 16, u16, u32>;

template <int Bits>
constexpr u32 unit_mask = Bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;

template <int Bits>
void masked_store(u8* p, u32 data, u32 keep) {
    unit_t<Bits> unit;
    std::memcpy(&unit, p, sizeof unit);
    unit = static_cast<unit_t<Bits>>((unit & keep) | (data & ~keep));
    std::memcpy(p, &unit, sizeof unit);
}

// The opcode copy lies as far from RAM as the opcode base lies from the operand base.
u8* opcode_copy_of(u8* ram) {
    const OpcodeWindow& w = memory_detail::bus.window;
    const auto distance = reinterpret_cast<std::uintptr_t>(w.opcode_fetch_base) -
                          reinterpret_cast<std::uintptr_t>(w.operand_fetch_base);
    return reinterpret_cast<u8*>(reinterpret_cast<std::uintptr_t>(ram) + distance);
}

template <Space S>
u32 unmapped_read_byte(u32 offset) {
    if constexpr (S == Space::memory) {
        LOG("cpu #%d (PC=%08X): unmapped memory byte read from %08X\n", cpu_number(), cpu_pc(), offset);
        const Ram ram = selected_ram();
        return ram.small_space && ram.holds(offset, 1) ? ram.base[offset] : 0;
    } else {
        LOG("cpu #%d (PC=%08X): unmapped port byte read from %08X\n", cpu_number(), cpu_pc(), offset);
        return 0;
    }
}

template <Space S>
void unmapped_write_byte(u32 offset, u32 data) {
    if constexpr (S == Space::memory) {
        LOG("cpu #%d (PC=%08X): unmapped memory byte write to %08X = %02X\n", cpu_number(), cpu_pc(), offset,
            data & 0xFF);
        const Ram ram = selected_ram();
        if (ram.small_space && ram.holds(offset, 1)) ram.base[offset] = static_cast<u8>(data);
    } else {
        LOG("cpu #%d (PC=%08X): unmapped port byte write to %08X = %02X\n", cpu_number(), cpu_pc(), offset,
            data & 0xFF);
    }
}

template <Space S, int Bits>
u32 unmapped_read_unit(u32 offset, u32 keep) {
    const u64 address = u64{offset} * (Bits / 8);
    const u32 access = ~keep & unit_mask<Bits>;
    constexpr const char* space = S == Space::memory ? "memory" : "port";
    if constexpr (Bits == 16)
        LOG("cpu #%d (PC=%08X): unmapped %s word read from %08X & %04X\n", cpu_number(), cpu_pc(), space,
            static_cast<u32>(address), access);
    else
        LOG("cpu #%d (PC=%08X): unmapped %s dword read from %08X & %08X\n", cpu_number(), cpu_pc(), space,
            static_cast<u32>(address), access);
    if constexpr (S == Space::memory) {
        const Ram ram = selected_ram();
        if (ram.small_space && ram.holds(address, Bits / 8)) {
            unit_t<Bits> unit;
            std::memcpy(&unit, ram.base + address, sizeof unit);
            return unit;
        }
    }
    return 0;
}

template <Space S, int Bits>
void unmapped_write_unit(u32 offset, u32 data, u32 keep) {
    const u64 address = u64{offset} * (Bits / 8);
    const u32 access = ~keep & unit_mask<Bits>;
    constexpr const char* space = S == Space::memory ? "memory" : "port";
    if constexpr (Bits == 16)
        LOG("cpu #%d (PC=%08X): unmapped %s word write to %08X = %04X & %04X\n", cpu_number(), cpu_pc(),
            space, static_cast<u32>(address), data & 0xFFFF, access);
    else
        LOG("cpu #%d (PC=%08X): unmapped %s dword write to %08X = %08X & %08X\n", cpu_number(), cpu_pc(),
            space, static_cast<u32>(address), data, access);
    if constexpr (S == Space::memory) {
        const Ram ram = selected_ram();
        if (ram.small_space && ram.holds(address, Bits / 8))
            masked_store<Bits>(ram.base + address, data, keep);
    }
}

void rom_write_byte(u32 offset, u32 data) {
    LOG("cpu #%d (PC=%08X): byte write to ROM %08X = %02X\n", cpu_number(), cpu_pc(), offset, data & 0xFF);
}

template <int Bits>
void rom_write_unit(u32 offset, u32 data, u32 keep) {
    const u32 address = offset * (Bits / 8);
    if constexpr (Bits == 16)
        LOG("cpu #%d (PC=%08X): word write to %08X = %04X & %04X\n", cpu_number(), cpu_pc(), address,
            data & 0xFFFF, ~keep & 0xFFFF);
    else
        LOG("cpu #%d (PC=%08X): dword write to %08X = %08X & %08X\n", cpu_number(), cpu_pc(), address, data,
            ~keep);
}

u32 nop_read_byte(u32) { return 0; }
void nop_write_byte(u32, u32) {}
u32 nop_read_unit(u32, u32) { return 0; }
void nop_write_unit(u32, u32, u32) {}

u32 ram_read_byte(u32 offset) {
    const Ram ram = selected_ram();
    return ram.holds(offset, 1) ? ram.base[offset] : 0;
}

void ram_write_byte(u32 offset, u32 data) {
    const Ram ram = selected_ram();
    if (ram.holds(offset, 1)) ram.base[offset] = static_cast<u8>(data);
}

void ramrom_write_byte(u32 offset, u32 data) {
    const Ram ram = selected_ram();
    if (!ram.holds(offset, 1)) return;
    ram.base[offset] = static_cast<u8>(data);
    opcode_copy_of(ram.base)[offset] = static_cast<u8>(data);
}

template <int Bits>
void ramrom_write_unit(u32 offset, u32 data, u32 keep) {
    const Ram ram = selected_ram();
    const u64 address = u64{offset} * (Bits / 8);
    if (!ram.holds(address, Bits / 8)) return;
    masked_store<Bits>(ram.base + address, data, keep);
    masked_store<Bits>(opcode_copy_of(ram.base) + address, data, keep);
}

template <int N>
u32 bank_read_byte(u32 offset) {
    return memory_detail::bus.bank_base[N][offset];
}

template <int N>
void bank_write_byte(u32 offset, u32 data) {
    memory_detail::bus.bank_base[N][offset] = static_cast<u8>(data);
}

template <typename Fn, template <int> typename Bank>
constexpr std::array<Fn, 32> bank_list(Fn ram, Fn rom, Fn ramrom, Fn nop, Fn unmapped) {
    std::array<Fn, 32> list{};
    [&]<int... N>(std::integer_sequence<int, N...>) { ((list[N + 1] = Bank<N + 1>::function), ...); }
    (std::make_integer_sequence<int, BANK_COUNT>{});
    list[HANDLER_RAM] = ram;
    list[HANDLER_ROM] = rom;
    list[HANDLER_RAMROM] = ramrom;
    list[HANDLER_NOP] = nop;
    list[HANDLER_UNMAPPED] = unmapped;
    return list;
}

template <int N>
struct BankReader {
    static constexpr read8_handler function = bank_read_byte<N>;
};
template <int N>
struct BankWriter {
    static constexpr write8_handler function = bank_write_byte<N>;
};

} // namespace

const std::array<read8_handler, 32> bank_read_list = bank_list<read8_handler, BankReader>(
    ram_read_byte, nullptr, nullptr, nop_read_byte, unmapped_read_byte<Space::memory>);
const std::array<write8_handler, 32> bank_write_list = bank_list<write8_handler, BankWriter>(
    ram_write_byte, rom_write_byte, ramrom_write_byte, nop_write_byte, unmapped_write_byte<Space::memory>);

namespace {

template <typename Fn>
void clear(HandlerTable<Fn>& t) {
    for (auto& slot : t) slot = {};
}

template <Space S>
void fill_space() {
    HandlerTables& h = memory_detail::bus.handlers;
    constexpr int i = static_cast<int>(S);
    clear(h.read8[i]), clear(h.write8[i]), clear(h.read16[i]), clear(h.write16[i]), clear(h.read32[i]),
        clear(h.write32[i]);
    for (int id = 1; id < 32; ++id) {
        h.read8[i][id].function = bank_read_list[id];
        h.write8[i][id].function = bank_write_list[id];
    }
    h.read8[i][HANDLER_UNMAPPED].function = unmapped_read_byte<S>;
    h.write8[i][HANDLER_UNMAPPED].function = unmapped_write_byte<S>;

    h.read16[i][HANDLER_NOP].function = nop_read_unit;
    h.read32[i][HANDLER_NOP].function = nop_read_unit;
    h.write16[i][HANDLER_NOP].function = nop_write_unit;
    h.write32[i][HANDLER_NOP].function = nop_write_unit;
    h.write16[i][HANDLER_ROM].function = rom_write_unit<16>;
    h.write32[i][HANDLER_ROM].function = rom_write_unit<32>;
    h.write16[i][HANDLER_RAMROM].function = ramrom_write_unit<16>;
    h.write32[i][HANDLER_RAMROM].function = ramrom_write_unit<32>;
    h.read16[i][HANDLER_UNMAPPED].function = unmapped_read_unit<S, 16>;
    h.read32[i][HANDLER_UNMAPPED].function = unmapped_read_unit<S, 32>;
    h.write16[i][HANDLER_UNMAPPED].function = unmapped_write_unit<S, 16>;
    h.write32[i][HANDLER_UNMAPPED].function = unmapped_write_unit<S, 32>;
}

} // namespace

void memory_handlers_init() {
    fill_space<Space::memory>();
    fill_space<Space::port>();
}
