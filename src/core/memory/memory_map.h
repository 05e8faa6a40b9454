// The address maps a driver writes for each CPU: constant arrays of ranges, each reaching a static handler
// (a bank, RAM, ROM, no-op) or a handler function, with markers that state a map's direction, space, width
// and address bits. memory_init turns them into lookup tables.
#pragma once

#include "core/memory/memory.h"

constexpr u32 HANDLER_BANK(int n) { return HANDLER_BANK1 + static_cast<u32>(n) - 1; }

// What a range reaches: a static id, or a function for a byte bus or for a 16- or 32-bit bus (whose
// signatures are the same).
template <typename ByteFn, typename UnitFn>
struct MapHandler {
    enum class Kind : u8 { id, byte_function, unit_function };
    Kind kind = Kind::id;
    u32 id = 0;
    ByteFn byte_function = nullptr;
    UnitFn unit_function = nullptr;

    constexpr MapHandler(u32 static_id) : id(static_id) {}
    constexpr MapHandler(ByteFn f) : kind(Kind::byte_function), byte_function(f) {}
    constexpr MapHandler(UnitFn f) : kind(Kind::unit_function), unit_function(f) {}

    constexpr bool is_function() const { return kind != Kind::id; }
};

using ReadHandler = MapHandler<read8_handler, read16_handler>;
using WriteHandler = MapHandler<write8_handler, write16_handler>;

// Marker flags, in the end word of an entry whose start word is MAP_MARKER_START.
enum : u32 {
    MARKER_READ = 1u << 30,
    MARKER_WRITE = 2u << 30,
    MARKER_MEMORY = 1u << 28,
    MARKER_PORT = 2u << 28,
    MARKER_ADDRESS_BITS = 1u << 27, // the low byte is a number of address bits, 1-32
    MARKER_WIDTH_8 = 1,
    MARKER_WIDTH_16 = 2,
    MARKER_WIDTH_32 = 3,
};

constexpr u32 MAP_MARKER_START = 0xFFFFFFFF;

constexpr u32 marker_direction(u32 flags) { return flags >> 30; }
constexpr u32 marker_space(u32 flags) { return (flags >> 28) & 3; }
constexpr u32 marker_width(u32 flags) { return flags & 3; }

// A head or address-bits marker; flags 0 ends the map.
struct MapMarker {
    u32 flags;
};

constexpr MapMarker MAP_END{0};
constexpr MapMarker map_address_bits(int bits) { return {MARKER_ADDRESS_BITS | static_cast<u32>(bits)}; }

template <typename Handler>
struct MapRange {
    u32 start;
    u32 end; // inclusive
    Handler handler;

    constexpr MapRange(u32 first, u32 last, Handler h) : start(first), end(last), handler(h) {}
    constexpr MapRange(MapMarker m) : start(MAP_MARKER_START), end(m.flags), handler(0u) {}

    constexpr bool is_end() const { return start == MAP_MARKER_START && end == 0; }
    // An entry over the single address 0xFFFFFFFF is an ordinary range, not a marker.
    constexpr bool is_marker() const { return start == MAP_MARKER_START && end != 0 && end != 0xFFFFFFFF; }
    constexpr u32 marker_flags() const { return end; }
};

struct MemoryReadEntry : MapRange<ReadHandler> {
    using MapRange::MapRange;
};

struct MemoryWriteEntry : MapRange<WriteHandler> {
    // After memory_init, the host pointer of start and the range's length in bytes, when asked for.
    u8** base_out = nullptr;
    u32* size_out = nullptr;

    using MapRange::MapRange;
    constexpr MemoryWriteEntry(u32 first, u32 last, WriteHandler h, u8** base, u32* size = nullptr)
        : MapRange(first, last, h), base_out(base), size_out(size) {}
};

struct PortReadEntry : MapRange<ReadHandler> {
    using MapRange::MapRange;
};

struct PortWriteEntry : MapRange<WriteHandler> {
    using MapRange::MapRange;
};
