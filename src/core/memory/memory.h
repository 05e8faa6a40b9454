// The memory system as the CPU cores see it: the bus layouts, their accessors and opcode-base setters, the
// lookup state of the selected CPU, and the bounded opcode window through which every core fetches.
#pragma once

#include <cstring>

#include "base/types.h"

// Static handler ids; every handler value above 31 is a handler function.
enum : u32 {
    HANDLER_BANK1 = 1,
    HANDLER_BANK24 = 24,
    HANDLER_RAM = 25,
    HANDLER_ROM = 26,
    HANDLER_RAMROM = 27,
    HANDLER_NOP = 28,
    HANDLER_UNMAPPED = 31,
};

// 8-bit buses pass byte offsets; 16- and 32-bit buses pass unit offsets and a keep mask whose set bits are
// the bits of the unit that the access leaves alone (0 for a whole-unit access).
using read8_handler = u32 (*)(u32 offset);
using write8_handler = void (*)(u32 offset, u32 data);
using read16_handler = u32 (*)(u32 offset, u32 keep_mask);
using write16_handler = void (*)(u32 offset, u32 data, u32 keep_mask);
using read32_handler = u32 (*)(u32 offset, u32 keep_mask);
using write32_handler = void (*)(u32 offset, u32 data, u32 keep_mask);

enum class Space : u8 { memory = 0, port = 1 };
enum class ByteOrder : u8 { big, little };
enum class Direction : u8 { read = 0, write = 1 };

// One bus layout: space, data width and byte order, address bits. The lookup constants follow from them.
struct BusLayout {
    Space space;
    int data_bits;
    ByteOrder order;
    int address_bits;

    constexpr int unit_shift() const { return data_bits == 32 ? 2 : data_bits == 16 ? 1 : 0; }
    constexpr int effective_bits() const { return address_bits - unit_shift(); }
    constexpr int l1_bits() const { return effective_bits() <= 19 ? 12 : (effective_bits() + 4) / 2; }
    constexpr int l2_bits() const { return effective_bits() - l1_bits(); }
};

constexpr int level1_bits(int effective_bits) { return effective_bits <= 19 ? 12 : (effective_bits + 4) / 2; }

// clang-format off
inline constexpr BusLayout mem8_a16   {Space::memory, 8,  ByteOrder::little, 16};
inline constexpr BusLayout mem8_a20   {Space::memory, 8,  ByteOrder::little, 20};
inline constexpr BusLayout mem8_a21   {Space::memory, 8,  ByteOrder::little, 21};
inline constexpr BusLayout mem8_a24   {Space::memory, 8,  ByteOrder::little, 24};
inline constexpr BusLayout mem16be_a16{Space::memory, 16, ByteOrder::big,    16};
inline constexpr BusLayout mem16be_a24{Space::memory, 16, ByteOrder::big,    24};
inline constexpr BusLayout mem16be_a32{Space::memory, 16, ByteOrder::big,    32};
inline constexpr BusLayout mem16le_a16{Space::memory, 16, ByteOrder::little, 16};
inline constexpr BusLayout mem16le_a17{Space::memory, 16, ByteOrder::little, 17};
inline constexpr BusLayout mem16le_a24{Space::memory, 16, ByteOrder::little, 24};
inline constexpr BusLayout mem16le_a29{Space::memory, 16, ByteOrder::little, 29};
inline constexpr BusLayout mem16le_a32{Space::memory, 16, ByteOrder::little, 32};
inline constexpr BusLayout mem32be_a18{Space::memory, 32, ByteOrder::big,    18};
inline constexpr BusLayout mem32be_a24{Space::memory, 32, ByteOrder::big,    24};
inline constexpr BusLayout mem32be_a29{Space::memory, 32, ByteOrder::big,    29};
inline constexpr BusLayout mem32be_a32{Space::memory, 32, ByteOrder::big,    32};
inline constexpr BusLayout mem32le_a26{Space::memory, 32, ByteOrder::little, 26};
inline constexpr BusLayout mem32le_a29{Space::memory, 32, ByteOrder::little, 29};
inline constexpr BusLayout mem32le_a32{Space::memory, 32, ByteOrder::little, 32};

inline constexpr BusLayout port8_a16   {Space::port, 8,  ByteOrder::little, 16};
inline constexpr BusLayout port16be_a16{Space::port, 16, ByteOrder::big,    16};
inline constexpr BusLayout port16le_a16{Space::port, 16, ByteOrder::little, 16};
inline constexpr BusLayout port16le_a24{Space::port, 16, ByteOrder::little, 24};
inline constexpr BusLayout port32be_a16{Space::port, 32, ByteOrder::big,    16};
inline constexpr BusLayout port32le_a16{Space::port, 32, ByteOrder::little, 16};
inline constexpr BusLayout port32le_a24{Space::port, 32, ByteOrder::little, 24};
// clang-format on

constexpr int HANDLER_SLOTS = 192;
constexpr int FIRST_DYNAMIC_SLOT = 32;
constexpr u32 SUBTABLE_CELL = 192; // a cell of 192 or more refers to subtable (cell - 192)
constexpr int MAX_SUBTABLES = 64;
constexpr int BANK_BASE_ENTRIES = 26; // 1-24 the banks, 25 the selected CPU's RAM
constexpr u8 NO_FETCH_SLOT = 0xFF;

template <typename Fn>
struct HandlerSlot {
    Fn function = nullptr;
    u32 offset = 0; // subtracted from the masked address before a bank or function is reached
};

template <typename Fn>
using HandlerTable = HandlerSlot<Fn>[HANDLER_SLOTS];

// The twelve handler tables, by space; all CPUs whose spaces have one width share a table.
struct HandlerTables {
    HandlerTable<read8_handler> read8[2];
    HandlerTable<write8_handler> write8[2];
    HandlerTable<read16_handler> read16[2];
    HandlerTable<write16_handler> write16[2];
    HandlerTable<read32_handler> read32[2];
    HandlerTable<write32_handler> write32[2];
};

using opbase_hook = u32 (*)(u32 pc);

// The tables of the selected CPU, by space and direction (0 read, 1 write).
struct MemorySelection {
    const u8* cells[2][2] = {};
    u32 address_mask[2] = {};
    opbase_hook hook = nullptr;
    u32 pcrel_window_start = 0;
    u32 pcrel_window_end = 0;
};

// The selected CPU's fetch bases. Opcodes are read at opcode_fetch_base + pc and operands at
// operand_fetch_base + address, but only for addresses inside [start, start + size): the extent of the host
// memory that backs the current range. A handler or unmapped range publishes size 0. A core tests a fetch of
// n bytes with fetch_in_window and otherwise calls its layout's setter, and when the window is still empty
// reads through the bus accessor. Addresses are masked CPU addresses.
struct OpcodeWindow {
    const u8* opcode_fetch_base = nullptr;
    const u8* operand_fetch_base = nullptr;
    u32 start = 0;
    u32 size = 0;
    u8 opcode_fetch_slot = 0;
};

// What every accessor reads, in one place.
struct MemoryBus {
    OpcodeWindow window;
    MemorySelection selection;
    u8* bank_base[BANK_BASE_ENTRIES] = {};
    HandlerTables handlers;
};

namespace memory_detail {
inline MemoryBus bus;
}

inline OpcodeWindow& opcode_window() { return memory_detail::bus.window; }
inline u8** bank_base() { return memory_detail::bus.bank_base; }

inline bool fetch_in_window(u32 address, u32 n) {
    const OpcodeWindow& w = memory_detail::bus.window;
    return u64{static_cast<u32>(address - w.start)} + n <= w.size;
}

// The 68020 core reads PC-relative operands in [pcrel_window_start, pcrel_window_end) from the opcode fetch
// base.
inline bool in_pcrel_window(u32 address) {
    const MemorySelection& s = memory_detail::bus.selection;
    return address >= s.pcrel_window_start && address < s.pcrel_window_end;
}

namespace memory_detail {

template <BusLayout L>
inline u32 lookup(const u8* cells, u32 a) {
    constexpr int s = L.unit_shift(), l1 = L.l1_bits(), l2 = L.l2_bits();
    u32 slot = cells[a >> (l2 + s)];
    if (slot >= SUBTABLE_CELL) [[unlikely]]
        slot = cells[(1u << l1) + ((slot & 63) << l2) + ((a >> s) & ((1u << l2) - 1))];
    return slot;
}

template <BusLayout L>
inline auto& read_table() {
    constexpr int sp = static_cast<int>(L.space);
    if constexpr (L.data_bits == 8)
        return bus.handlers.read8[sp];
    else if constexpr (L.data_bits == 16)
        return bus.handlers.read16[sp];
    else
        return bus.handlers.read32[sp];
}

template <BusLayout L>
inline auto& write_table() {
    constexpr int sp = static_cast<int>(L.space);
    if constexpr (L.data_bits == 8)
        return bus.handlers.write8[sp];
    else if constexpr (L.data_bits == 16)
        return bus.handlers.write16[sp];
    else
        return bus.handlers.write32[sp];
}

template <BusLayout L, int Dir>
inline u32 slot_of(u32& a) {
    constexpr int sp = static_cast<int>(L.space);
    a &= bus.selection.address_mask[sp];
    return lookup<L>(bus.selection.cells[sp][Dir], a);
}

// Position of a unit's byte or word lane, counted in bits from the unit's low end.
template <BusLayout L, int Bytes>
constexpr u32 lane_shift(u32 o) {
    constexpr u32 units = L.data_bits / 8 / Bytes;
    const u32 lane = (o / Bytes) & (units - 1);
    return 8 * Bytes * (L.order == ByteOrder::big ? units - 1 - lane : lane);
}

// Host memory holds each unit in host (little-endian) order, so a big-endian bus flips the lane address.
template <BusLayout L, int Bytes>
constexpr u32 host_lane(u32 o) {
    if constexpr (L.order == ByteOrder::big)
        return o ^ ((L.data_bits / 8 - 1) & ~(Bytes - 1));
    else
        return o;
}

template <BusLayout L, typename T>
inline T read_lane(u32 address) {
    constexpr int bytes = sizeof(T);
    const u32 slot = slot_of<L, 0>(address);
    if constexpr (L.data_bits == 8) {
        if constexpr (L.space == Space::memory)
            if (slot == HANDLER_RAM) return bus.bank_base[HANDLER_RAM][address];
        const auto& h = read_table<L>()[slot];
        return static_cast<T>(h.function(address - h.offset));
    } else {
        const auto& h = read_table<L>()[slot];
        const u32 o = address - h.offset;
        if (slot <= HANDLER_RAM) {
            T v;
            std::memcpy(&v, bus.bank_base[slot] + host_lane<L, bytes>(o), bytes);
            return v;
        }
        constexpr u32 unit_bits = L.data_bits;
        if constexpr (bytes * 8 == unit_bits) {
            return static_cast<T>(h.function(o >> L.unit_shift(), 0));
        } else {
            constexpr u32 unit_mask = unit_bits == 32 ? 0xFFFFFFFFu : (1u << unit_bits) - 1;
            constexpr u32 lane_mask = (1u << (8 * bytes)) - 1;
            const u32 shift = lane_shift<L, bytes>(o);
            const u32 keep = ~(lane_mask << shift) & unit_mask;
            return static_cast<T>(((h.function(o >> L.unit_shift(), keep) & unit_mask) >> shift) & lane_mask);
        }
    }
}

template <BusLayout L, typename T>
inline void write_lane(u32 address, u32 data) {
    constexpr int bytes = sizeof(T);
    const u32 slot = slot_of<L, 1>(address);
    if constexpr (L.data_bits == 8) {
        if constexpr (L.space == Space::memory)
            if (slot == HANDLER_RAM) {
                bus.bank_base[HANDLER_RAM][address] = static_cast<u8>(data);
                return;
            }
        const auto& h = write_table<L>()[slot];
        h.function(address - h.offset, data & 0xFF);
    } else {
        const auto& h = write_table<L>()[slot];
        const u32 o = address - h.offset;
        if (slot <= HANDLER_RAM) {
            const T v = static_cast<T>(data);
            std::memcpy(bus.bank_base[slot] + host_lane<L, bytes>(o), &v, bytes);
            return;
        }
        constexpr u32 unit_bits = L.data_bits;
        if constexpr (bytes * 8 == unit_bits) {
            h.function(o >> L.unit_shift(), static_cast<T>(data), 0);
        } else {
            constexpr u32 unit_mask = unit_bits == 32 ? 0xFFFFFFFFu : (1u << unit_bits) - 1;
            constexpr u32 lane_mask = (1u << (8 * bytes)) - 1;
            const u32 shift = lane_shift<L, bytes>(o);
            const u32 keep = ~(lane_mask << shift) & unit_mask;
            h.function(o >> L.unit_shift(), ((data & lane_mask) << shift) & unit_mask, keep);
        }
    }
}

} // namespace memory_detail

// The accessors of a layout. The address is a CPU byte address; values travel in the low bits.
template <BusLayout L>
inline u8 read_byte(u32 address) {
    return memory_detail::read_lane<L, u8>(address);
}

template <BusLayout L>
inline u16 read_word(u32 address) {
    static_assert(L.data_bits >= 16);
    return memory_detail::read_lane<L, u16>(address);
}

template <BusLayout L>
inline u32 read_dword(u32 address) {
    static_assert(L.data_bits == 32);
    return memory_detail::read_lane<L, u32>(address);
}

template <BusLayout L>
inline void write_byte(u32 address, u32 data) {
    memory_detail::write_lane<L, u8>(address, data);
}

template <BusLayout L>
inline void write_word(u32 address, u32 data) {
    static_assert(L.data_bits >= 16);
    memory_detail::write_lane<L, u16>(address, data);
}

template <BusLayout L>
inline void write_dword(u32 address, u32 data) {
    static_assert(L.data_bits == 32);
    memory_detail::write_lane<L, u32>(address, data);
}

// Looks the PC up in the selected CPU's memory read table and moves the fetch bases and window to the RAM or
// bank that holds it; a PC in a handler range logs a warning and leaves the window empty.
template <BusLayout L>
void set_opbase(u32 pc);

// One row per memory layout: its address bits and its byte reader, by which a CPU type's row is recognised.
struct ReadmemToBits {
    int address_bits;
    u8 (*read_byte)(u32 address);
};
extern const ReadmemToBits readmem_to_bits[19];

// Makes a CPU's lookup tables and fetch bases the current ones; the CPU interface calls it on every switch.
void memory_select_cpu(int cpu);
