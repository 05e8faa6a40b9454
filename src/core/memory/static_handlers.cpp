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
    // Bytes in the region. holds() adds in 64 bits: offset 0xFFFFFFFF plus one byte gives
    // 0x100000000 and fails, where a 32-bit sum would wrap to 0 and pass.
    u32 length = 0;
    bool small_space = false; // at most 20 address bits: unmapped accesses reach the region

    // A unit of `bytes` at offset lies inside the region.
    bool holds(u64 offset, u32 bytes) const { return base && offset + bytes <= length; }
};

// Looked up anew at each access, so a handler follows whichever CPU is selected. With none
// selected the result is an empty Ram, for which holds() fails at every offset.
Ram selected_ram() {
    const MemorySystem& st = memory_system();
    if (st.selected < 0) return {};
    const CpuMemoryState& c = st.cpu[st.selected];
    return {memory_detail::bus.bank_base[HANDLER_RAM], c.region_length, c.memory.address_bits <= 20};
}

int cpu_number() { return activecpu(); }
u32 cpu_pc() { return activecpu_get_reg(REG_PC); }

// Any width other than 16 gives the 32-bit type, so the templates using it are meant for 16 and 32
// bits only.
template <int Bits>
using unit_t = std::conditional_t<Bits == 16, u16, u32>;

template <int Bits>
constexpr u32 unit_mask = Bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;

// Bits set in keep stay as they are in memory, the others come from data. With 16 bits, a stored
// 1234, data ABCD and keep FF00 the result is 12CD.
template <int Bits>
void masked_store(u8* p, u32 data, u32 keep) {
    unit_t<Bits> unit;
    // Copied through memcpy because p is a byte pointer that need not be aligned for the unit.
    std::memcpy(&unit, p, sizeof unit);
    // The cast drops what ~keep lets through above a 16-bit unit: for keep FF00 it is FFFF00FF.
    unit = static_cast<unit_t<Bits>>((unit & keep) | (data & ~keep));
    std::memcpy(p, &unit, sizeof unit);
}

// The opcode copy lies as far from RAM as the opcode base lies from the operand base.
u8* opcode_copy_of(u8* ram) {
    const OpcodeWindow& w = memory_detail::bus.window;
    // The subtraction is unsigned and wraps, so a copy that lies below RAM is reached as well.
    // When both bases are equal the distance is 0 and the copy is RAM itself.
    const auto distance = reinterpret_cast<std::uintptr_t>(w.opcode_fetch_base) -
                          reinterpret_cast<std::uintptr_t>(w.operand_fetch_base);
    return reinterpret_cast<u8*>(reinterpret_cast<std::uintptr_t>(ram) + distance);
}

// The byte reached by an unmapped access of a small space: inside the selected CPU's region, else none.
u8* unmapped_ram(u64 address, u32 bytes) {
    const Ram ram = selected_ram();
    return ram.small_space && ram.holds(address, bytes) ? ram.base + address : nullptr;
}

// The handlers come in pairs told apart by their constraint: the 8-bit form takes a byte offset
// and no mask, the wider form takes a unit offset and a keep mask. For a given Bits just one of
// them is viable.
template <int Bits>
requires(Bits == 8) u32 unmapped_mem_read(u32 offset) {
    LOG("cpu #%d (PC=%08X): unmapped memory byte read from %08X\n", cpu_number(), cpu_pc(), offset);
    const u8* p = unmapped_ram(offset, 1);
    // Outside the region, or in a space of more than 20 address bits, the read gives 0.
    return p ? *p : 0;
}

template <int Bits>
requires(Bits == 8) void unmapped_mem_write(u32 offset, u32 data) {
    LOG("cpu #%d (PC=%08X): unmapped memory byte write to %08X = %02X\n", cpu_number(), cpu_pc(), offset,
        data & 0xFF);
    if (u8* p = unmapped_ram(offset, 1)) *p = static_cast<u8>(data);
}

// Ports have no RAM behind them: the read is logged and gives 0, whatever the size of the space.
template <int Bits>
requires(Bits == 8) u32 unmapped_port_read(u32 offset) {
    LOG("cpu #%d (PC=%08X): unmapped port byte read from %08X\n", cpu_number(), cpu_pc(), offset);
    return 0;
}

template <int Bits>
requires(Bits == 8) void unmapped_port_write(u32 offset, u32 data) {
    LOG("cpu #%d (PC=%08X): unmapped port byte write to %08X = %02X\n", cpu_number(), cpu_pc(), offset,
        data & 0xFF);
}

// The log line of an unmapped unit access, which prints the access mask (the keep mask's complement).
template <int Bits>
void log_unmapped_read(const char* space, u64 address, u32 keep) {
    // ~keep also sets the bits above a 16-bit unit. For keep FF00 it is FFFF00FF, and the unit
    // mask cuts it to the 00FF that is logged.
    const u32 access = ~keep & unit_mask<Bits>;
    if constexpr (Bits == 16)
        LOG("cpu #%d (PC=%08X): unmapped %s word read from %08X & %04X\n", cpu_number(), cpu_pc(), space,
            static_cast<u32>(address), access);
    else
        LOG("cpu #%d (PC=%08X): unmapped %s dword read from %08X & %08X\n", cpu_number(), cpu_pc(), space,
            static_cast<u32>(address), access);
}

template <int Bits>
void log_unmapped_write(const char* space, u64 address, u32 data, u32 keep) {
    const u32 access = ~keep & unit_mask<Bits>;
    if constexpr (Bits == 16)
        LOG("cpu #%d (PC=%08X): unmapped %s word write to %08X = %04X & %04X\n", cpu_number(), cpu_pc(),
            space, static_cast<u32>(address), data & 0xFFFF, access);
    else
        LOG("cpu #%d (PC=%08X): unmapped %s dword write to %08X = %08X & %08X\n", cpu_number(), cpu_pc(),
            space, static_cast<u32>(address), data, access);
}

template <int Bits>
requires(Bits > 8) u32 unmapped_mem_read(u32 offset, u32 keep) {
    // The offset counts units, so 32-bit offset 0x100 is byte address 0x400. The product is taken
    // in 64 bits because a large offset times 4 does not fit in 32, and a wrapped address could
    // pass the region check.
    const u64 address = u64{offset} * (Bits / 8);
    log_unmapped_read<Bits>("memory", address, keep);
    unit_t<Bits> unit = 0;
    if (const u8* p = unmapped_ram(address, Bits / 8)) std::memcpy(&unit, p, sizeof unit);
    // The whole unit is returned; keep serves the log line alone and the caller picks out its
    // bits.
    return unit;
}

template <int Bits>
requires(Bits > 8) void unmapped_mem_write(u32 offset, u32 data, u32 keep) {
    const u64 address = u64{offset} * (Bits / 8);
    log_unmapped_write<Bits>("memory", address, data, keep);
    if (u8* p = unmapped_ram(address, Bits / 8)) masked_store<Bits>(p, data, keep);
}

template <int Bits>
requires(Bits > 8) u32 unmapped_port_read(u32 offset, u32 keep) {
    log_unmapped_read<Bits>("port", u64{offset} * (Bits / 8), keep);
    return 0;
}

template <int Bits>
requires(Bits > 8) void unmapped_port_write(u32 offset, u32 data, u32 keep) {
    log_unmapped_write<Bits>("port", u64{offset} * (Bits / 8), data, keep);
}

// The data goes to the log and nowhere else, so the ROM bytes stay unchanged.
template <int Bits>
requires(Bits == 8) void rom_write(u32 offset, u32 data) {
    LOG("cpu #%d (PC=%08X): byte write to ROM %08X = %02X\n", cpu_number(), cpu_pc(), offset, data & 0xFF);
}

template <int Bits>
requires(Bits > 8) void rom_write(u32 offset, u32 data, u32 keep) {
    const u32 address = offset * (Bits / 8);
    if constexpr (Bits == 16)
        LOG("cpu #%d (PC=%08X): word write to %08X = %04X & %04X\n", cpu_number(), cpu_pc(), address,
            data & 0xFFFF, ~keep & 0xFFFF);
    else
        LOG("cpu #%d (PC=%08X): dword write to %08X = %08X & %08X\n", cpu_number(), cpu_pc(), address, data,
            ~keep);
}

template <int Bits>
requires(Bits == 8) u32 nop_read(u32) { return 0; }

template <int Bits>
requires(Bits > 8) u32 nop_read(u32, u32) { return 0; }

template <int Bits>
requires(Bits == 8) void nop_write(u32, u32) {}

template <int Bits>
requires(Bits > 8) void nop_write(u32, u32, u32) {}

// Offsets past the end of the region read as 0, without a log line. ram_write_byte drops writes
// there in the same way.
u32 ram_read_byte(u32 offset) {
    const Ram ram = selected_ram();
    return ram.holds(offset, 1) ? ram.base[offset] : 0;
}

void ram_write_byte(u32 offset, u32 data) {
    const Ram ram = selected_ram();
    if (ram.holds(offset, 1)) ram.base[offset] = static_cast<u8>(data);
}

// Both stores use the same offset, so data reads and opcode fetches see the new byte. Where RAM
// and its copy coincide, the second store repeats the first.
template <int Bits>
requires(Bits == 8) void ramrom_write(u32 offset, u32 data) {
    const Ram ram = selected_ram();
    if (!ram.holds(offset, 1)) return;
    ram.base[offset] = static_cast<u8>(data);
    opcode_copy_of(ram.base)[offset] = static_cast<u8>(data);
}

template <int Bits>
requires(Bits > 8) void ramrom_write(u32 offset, u32 data, u32 keep) {
    const Ram ram = selected_ram();
    const u64 address = u64{offset} * (Bits / 8);
    if (!ram.holds(address, Bits / 8)) return;
    masked_store<Bits>(ram.base + address, data, keep);
    // The copy is merged with its own old contents, not overwritten with the unit from RAM: the
    // bits under keep may differ between the two and must stay so.
    masked_store<Bits>(opcode_copy_of(ram.base) + address, data, keep);
}

// The bank number is a template argument because a handler receives just an offset. The base is
// read at each call, so a new base from set_bank_base counts from the next access on.
template <int N>
u32 bank_read_byte(u32 offset) {
    return memory_detail::bus.bank_base[N][offset];
}

template <int N>
void bank_write_byte(u32 offset, u32 data) {
    memory_detail::bus.bank_base[N][offset] = static_cast<u8>(data);
}

// Builds a table indexed by static id. The bank handlers go in first and the fixed ids after them;
// an id given no handler stays null.
template <typename Fn, template <int> typename Bank>
constexpr std::array<Fn, 32> bank_list(Fn ram, Fn rom, Fn ramrom, Fn nop, Fn unmapped) {
    std::array<Fn, 32> list{};
    // Expands to one assignment per bank. N starts at 0 and bank ids at 1, hence N + 1, and entry
    // 0 stays null.
    [&]<int... N>(std::integer_sequence<int, N...>) { ((list[N + 1] = Bank<N + 1>::function), ...); }
    (std::make_integer_sequence<int, BANK_COUNT>{});
    list[HANDLER_RAM] = ram;
    list[HANDLER_ROM] = rom;
    list[HANDLER_RAMROM] = ramrom;
    list[HANDLER_NOP] = nop;
    list[HANDLER_UNMAPPED] = unmapped;
    return list;
}

// A function template cannot be passed as a template template argument, so these structs carry the
// bank functions into bank_list.
template <int N>
struct BankReader {
    static constexpr read8_handler function = bank_read_byte<N>;
};
template <int N>
struct BankWriter {
    static constexpr write8_handler function = bank_write_byte<N>;
};

} // namespace

// ROM and RAMROM have a null reader here, and fill_space copies that null into the byte read
// tables.
const std::array<read8_handler, 32> bank_read_list =
    bank_list<read8_handler, BankReader>(ram_read_byte, nullptr, nullptr, nop_read<8>, unmapped_mem_read<8>);
const std::array<write8_handler, 32> bank_write_list = bank_list<write8_handler, BankWriter>(
    ram_write_byte, rom_write<8>, ramrom_write<8>, nop_write<8>, unmapped_mem_write<8>);

namespace {

// Resets the whole slot, its offset along with its function, so nothing installed earlier
// survives.
template <typename Fn>
void clear(HandlerTable<Fn>& t) {
    for (auto& slot : t) slot = {};
}

// The unmapped handlers of a space, by width.
template <Space S, int Bits>
auto unmapped_read() {
    if constexpr (S == Space::memory)
        return unmapped_mem_read<Bits>;
    else
        return unmapped_port_read<Bits>;
}

template <Space S, int Bits>
auto unmapped_write() {
    if constexpr (S == Space::memory)
        return unmapped_mem_write<Bits>;
    else
        return unmapped_port_write<Bits>;
}

// The tables are cleared first, so slots given no handler below stay empty: id 0, and in the
// 16-bit and 32-bit tables the banks and RAM too.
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
    // The shared lists hold the memory loggers at this id. These two lines replace them, which
    // matters for ports: there an unmapped access must not reach RAM.
    h.read8[i][HANDLER_UNMAPPED].function = unmapped_read<S, 8>();
    h.write8[i][HANDLER_UNMAPPED].function = unmapped_write<S, 8>();

    // The wide read tables get a function for no-op and unmapped only, the wide write tables for
    // ROM and RAMROM as well.
    h.read16[i][HANDLER_NOP].function = nop_read<16>;
    h.read32[i][HANDLER_NOP].function = nop_read<32>;
    h.write16[i][HANDLER_NOP].function = nop_write<16>;
    h.write32[i][HANDLER_NOP].function = nop_write<32>;
    h.write16[i][HANDLER_ROM].function = rom_write<16>;
    h.write32[i][HANDLER_ROM].function = rom_write<32>;
    h.write16[i][HANDLER_RAMROM].function = ramrom_write<16>;
    h.write32[i][HANDLER_RAMROM].function = ramrom_write<32>;
    h.read16[i][HANDLER_UNMAPPED].function = unmapped_read<S, 16>();
    h.read32[i][HANDLER_UNMAPPED].function = unmapped_read<S, 32>();
    h.write16[i][HANDLER_UNMAPPED].function = unmapped_write<S, 16>();
    h.write32[i][HANDLER_UNMAPPED].function = unmapped_write<S, 32>();
}

} // namespace

// Must run before any other handler is installed, since it empties every slot of both spaces.
void memory_handlers_init() {
    fill_space<Space::memory>();
    fill_space<Space::port>();
}
