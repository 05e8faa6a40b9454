// ROM definition lists and the loader that fills the machine's memory regions from them. A game's list names
// each region the board needs and the image files that fill it, with the way each file's bytes are spread
// over the region; the loader reads them through the host file layer, checks lengths and CRCs and reports the
// rest.
#pragma once

#include <string>

#include "base/types.h"

struct GameEntry;
struct MemoryRegion;

enum class RomEntryType : u8 {
    region = 1,    // opens a region
    end = 2,       // ends the list
    reload = 3,    // the previous file again, at another offset
    continue_ = 4, // the previous file's next bytes, at another offset
    fill = 5,
    copy = 6,
    load = 7, // a file
};

// Whether a file entry's CRC is known. A recorded CRC of 0 means no good dump is known; a file whose CRC was
// never recorded is still required, checked by length only and never searched for by CRC.
enum class RomChecksum : u8 { recorded, not_recorded };

// One entry of a ROM definition list.
//   region:    offset = region flags, length = region length in bytes, value = region number
//   load:      name = file name, offset in the region, length word, value = expected CRC-32
//   reload/continue_: offset in the region, length word
//   fill:      offset, length word (length bits only), value = fill byte
//   copy:      offset, length word with the source region in bits 24-31, value = offset in the source
struct RomModule {
    RomEntryType type;
    const char* name;
    u32 offset;
    u32 length;
    u32 value;
    RomChecksum checksum = RomChecksum::recorded;
};

// Length word fields.
constexpr u32 ROM_LENGTH_MASK = 0x7ff; // mantissa in bits 0-7, exponent in bits 8-10; 0x7ff is length 0
constexpr u32 ROM_OPTIONAL = 1u << 11;
constexpr u32 ROM_REVERSE = 1u << 20;
constexpr u32 ROM_INHERIT = 1u << 27;
constexpr u32 ROM_ATTRIBUTE_MASK =
    0x07fff000; // bits 12-26, the ones ROM_INHERIT takes from the previous chunk
constexpr u32 rom_groupsize(u32 n) { return (n - 1) << 12; } // 1-16 bytes per group
constexpr u32 rom_skip(u32 n) { return n << 16; }            // 0-15 bytes left out after each group
constexpr u32 rom_bits(u32 n) { return (n & 7) << 21; }      // low bits of each file byte that are stored
constexpr u32 rom_shift(u32 n) { return n << 24; }           // stored bits shifted left by 0-7

constexpr u32 rom_length_of(u32 word) {
    return (word & ROM_LENGTH_MASK) == ROM_LENGTH_MASK ? 0 : (word & 0xff) << (4 * ((word >> 8) & 7));
}
constexpr u32 rom_groupsize_of(u32 word) { return ((word >> 12) & 15) + 1; }
constexpr u32 rom_skip_of(u32 word) { return (word >> 16) & 15; }
constexpr u32 rom_bits_of(u32 word) { return (word >> 21) & 7 ? (word >> 21) & 7 : 8; }
constexpr u32 rom_shift_of(u32 word) { return (word >> 24) & 7; }

void rom_length_not_encodable(); // never defined: makes an unencodable length a compile-time error
// Encodes a byte count as mantissa and exponent; at compile time only.
consteval u32 rom_length(u32 bytes) {
    for (u32 e = 0; e < 8; ++e) {
        const u32 m = bytes >> (4 * e);
        if (m <= 0xff && (m << (4 * e)) == bytes) return e << 8 | m;
    }
    rom_length_not_encodable();
    return 0;
}

// Region flags.
constexpr u32 ROMREGION_WIDTH8 = 0, ROMREGION_WIDTH16 = 1, ROMREGION_WIDTH32 = 2, ROMREGION_WIDTH64 = 3;
constexpr u32 ROMREGION_WIDTH_MASK = 3;
constexpr u32 ROMREGION_BE = 1u << 2;
constexpr u32 ROMREGION_INVERT = 1u << 3;
constexpr u32 ROMREGION_DISPOSE = 1u << 4;
constexpr u32 ROMREGION_SOUNDONLY = 1u << 5;
constexpr u32 ROMREGION_ERASE = 1u << 7;
constexpr u32 romregion_erase_value(u8 value) { return ROMREGION_ERASE | u32{value} << 8; }

// Region numbers above 31 are types, each held in the first free slot.
constexpr u32 REGION_CPU1 = 129, REGION_CPU2 = 130, REGION_CPU3 = 131, REGION_CPU4 = 132, REGION_CPU5 = 133,
              REGION_CPU6 = 134, REGION_CPU7 = 135, REGION_CPU8 = 136;
constexpr u32 REGION_GFX1 = 137, REGION_GFX2 = 138, REGION_GFX3 = 139, REGION_GFX4 = 140, REGION_GFX5 = 141,
              REGION_GFX6 = 142, REGION_GFX7 = 143, REGION_GFX8 = 144;
constexpr u32 COLOR_PROM_REGION = 145;
constexpr u32 REGION_SOUND1 = 146, REGION_SOUND2 = 147, REGION_SOUND3 = 148, REGION_SOUND4 = 149,
              REGION_SOUND5 = 150, REGION_SOUND6 = 151, REGION_SOUND7 = 152, REGION_SOUND8 = 153;
constexpr u32 REGION_USER1 = 154, REGION_USER2 = 155, REGION_USER3 = 156, REGION_USER4 = 157,
              REGION_USER5 = 158, REGION_USER6 = 159, REGION_USER7 = 160, REGION_USER8 = 161;
constexpr u32 REGION_MAX = 162;

// Builders for the entries of a constant list.
constexpr RomModule rom_region(u32 length, u32 number, u32 flags = 0) {
    return {RomEntryType::region, nullptr, flags, length, number};
}
constexpr RomModule rom_end() { return {RomEntryType::end, nullptr, 0, 0, 0}; }
constexpr RomModule rom_load(const char* name, u32 offset, u32 length, u32 crc) {
    return {RomEntryType::load, name, offset, length, crc};
}
// A file whose CRC was never recorded.
constexpr RomModule rom_load_unchecked(const char* name, u32 offset, u32 length) {
    return {RomEntryType::load, name, offset, length, 0, RomChecksum::not_recorded};
}
constexpr RomModule rom_continue(u32 offset, u32 length) {
    return {RomEntryType::continue_, nullptr, offset, length, 0};
}
constexpr RomModule rom_reload(u32 offset, u32 length) {
    return {RomEntryType::reload, nullptr, offset, length, 0};
}
constexpr RomModule rom_fill(u32 offset, u32 length, u8 value) {
    return {RomEntryType::fill, nullptr, offset, length, value};
}
constexpr RomModule rom_copy(u32 source_region, u32 source_offset, u32 offset, u32 length) {
    return {RomEntryType::copy, nullptr, offset, (length & 0x00ffffff) | source_region << 24, source_offset};
}

// Loading, at machine preparation. 0 success, 1 failure (required files missing, a broken list, or the user
// abandoned the run at the warning prompt).
int readroms();
int load_rom_regions(const RomModule* list);

int rom_count_total(const RomModule* list);
u32 rom_file_size(const RomModule* file); // the sum of its chunks
void rom_list_print(const RomModule* list, const char* short_name);
void disclaimer_print();

// Walking a list (the front end's listings and verification).
const RomModule* romlist_region_first(const GameEntry* game);
const RomModule* romlist_region_next(const RomModule* region);
const RomModule* romlist_file_first(const RomModule* region);
const RomModule* romlist_file_next(const RomModule* file);
const RomModule* romlist_chunk_first(const RomModule* file);
const RomModule* romlist_chunk_next(const RomModule* chunk);

// The 32 region slots of the running machine. Numbers 0-31 address a slot; larger numbers are searched for.
u8* region_base(u32 number);
u32 region_length(u32 number);
int region_allocate(u32 number, u32 length, u32 flags);
void region_free(u32 number);
void region_free_all();
