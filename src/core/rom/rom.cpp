// The ROM loader: allocates the regions of a game's list, places the bytes of every file as its entries say,
// checks lengths and CRCs, converts regions to host byte order and reports what was missing or wrong.
#include "core/rom/rom.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/bits.h"
#include "core/common.h"
#include "core/cpu_interface.h"
#include "core/host_memory.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/run_options.h"

// A program without the host, a test for one, runs without the hint.
#pragma weak host_large_block_hint

namespace {

constexpr u32 READ_PIECE = 65536;
constexpr u64 LARGE_BLOCK = 2u << 20;            // a region this large is offered large pages
constexpr u32 SLOT_NUMBERS = MAX_MEMORY_REGIONS; // numbers below this address a slot directly
// Missing files are replaced by pseudo-random bytes; the same seed every load keeps runs repeatable.
constexpr u32 RANDOM_SEED = 0x5eed;

// One load's working state, local to load_rom_regions, so counts, messages and the random sequence
// start afresh with each list.
struct RomLoadState {
    int warnings = 0;
    int errors = 0;
    int files_opened = 0;
    int files_total = 0;
    // Null stands for a file that was not found: read_source then makes up bytes, and the length
    // and CRC checks are left out.
    FakeFileHandle* file = nullptr;
    // The region being filled. load_rom_regions sets base and length before the entries of the
    // region are walked, and all bounds checks below use them.
    u8* region_base = nullptr;
    u32 region_length = 0;
    std::string message;
    std::array<u8, READ_PIECE> buffer; // a piece of an interleaved file on its way into the region
    std::minstd_rand random{RANDOM_SEED};
};

// The walks over a list stop here and have no other limit, so every list must finish with an end
// entry.
bool ends_region(const RomModule* e) {
    return e->type == RomEntryType::region || e->type == RomEntryType::end;
}

void append(RomLoadState& st, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append(RomLoadState& st, const char* format, ...) {
    // A line longer than 255 characters is cut by vsnprintf, which still terminates it.
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    st.message += line;
}

void close_file(RomLoadState& st) {
    if (st.file) osd_file_close(st.file);
    // Cleared because read_source takes any non-null handle for an open file.
    st.file = nullptr;
}

// Bytes of the open file, or pseudo-random bytes in place of a missing one.
int read_source(RomLoadState& st, u8* out, u32 length) {
    if (!st.file) {
        // A missing file reads at full length, so chunks and reloads go the same way as for a file
        // that is there.
        for (u32 i = 0; i < length; ++i) out[i] = static_cast<u8>(st.random());
        return static_cast<int>(length);
    }
    return osd_file_read(st.file, out, static_cast<int>(length));
}

// File bytes to the even places of twice as many region bytes, the odd places kept; returns how many were
// placed, a multiple of the block size (host order is little-endian).
u32 place_even_bytes(u8* region, const u8* file, u32 count) {
    // i counts the file bytes placed. For 23 bytes the SSE2 loop takes 16 and the loop after it 4;
    // 20 is returned and the caller places the last three.
    u32 i = 0;
#if defined(__SSE2__)
    // In a little-endian 16-bit lane the high byte is the odd address, so this mask keeps the
    // region's odd bytes.
    const __m128i odd = _mm_set1_epi16(static_cast<short>(0xff00));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16, region += 32) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(file + i));
        __m128i* out = reinterpret_cast<__m128i*>(region);
        // Unpacking with zero puts a file byte at each even place and 0 at each odd one, so the OR
        // leaves the kept bytes intact.
        _mm_storeu_si128(
            out, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(out), odd), _mm_unpacklo_epi8(bytes, zero)));
        _mm_storeu_si128(out + 1, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(out + 1), odd),
                                               _mm_unpackhi_epi8(bytes, zero)));
    }
#endif
    for (; i + 4 <= count; i += 4, region += 8) {
        // Spreads four bytes over eight: 44332211 becomes 0000443300002211, then 0044003300220011,
        // which lies in memory as 11 00 22 00 33 00 44 00.
        u64 spread = load_le32(file + i);
        spread = (spread | spread << 16) & 0x0000ffff0000ffffull;
        spread = (spread | spread << 8) & 0x00ff00ff00ff00ffull;
        u64 bytes;
        std::memcpy(&bytes, region, sizeof bytes);
        bytes = (bytes & 0xff00ff00ff00ff00ull) | spread;
        std::memcpy(region, &bytes, sizeof bytes);
    }
    return i;
}

MemoryRegion* find_slot(u32 number) {
    auto& regions = Machine->regions;
    // A low number gives its slot even when nothing is allocated there, so callers must test base
    // and not just the pointer.
    if (number < SLOT_NUMBERS) return &regions[number];
    for (MemoryRegion& r : regions)
        if (r.base && r.number == number) return &r;
    // Higher numbers are searched among the slots in use. Directly addressed slots store number 0
    // and so cannot match.
    return nullptr;
}

FakeFileHandle* open_in_sets(const char* name) {
    // The game's own set is tried before its parents', so a file found in both comes from the game
    // itself. An entry without a short name is passed over, but its parent is still tried.
    for (const GameEntry* g = Machine->game_entry; g; g = g->parent) {
        if (!g->short_name || !*g->short_name) continue;
        if (FakeFileHandle* f = osd_fopen(g->short_name, name, OSDF_ROM, 0)) return f;
    }
    return nullptr;
}

int rom_file_open(RomLoadState& st, const RomModule* file) {
    ++st.files_opened;
    // A nonzero answer leaves the file unopened, and the caller then reports it as not found.
    if (osd_loading_progress(file->name) != 0) return 0;
    st.file = open_in_sets(file->name);
    // The second try looks for a file named after its CRC: eight lower-case hex digits with
    // leading zeros, as 00001a2b for 0x1a2b.
    if (!st.file && file->checksum == RomChecksum::recorded) {
        char crc_name[9];
        std::snprintf(crc_name, sizeof crc_name, "%08x", file->value);
        st.file = open_in_sets(crc_name);
    }
    return st.file ? 1 : 0;
}

// Places one chunk: file bytes in groups, with skips, reversal and a bit mask. name is the file the chunk
// belongs to, for the messages.
int rom_load_data(RomLoadState& st, const RomModule& chunk, const char* name) {
    const u32 length = rom_length_of(chunk.length);
    const u32 group = rom_groupsize_of(chunk.length);
    const u32 skip = rom_skip_of(chunk.length);
    const bool reverse = (chunk.length & ROM_REVERSE) != 0;
    const u32 bits = rom_bits_of(chunk.length);
    const u32 shift = rom_shift_of(chunk.length);
    // The bits of a region byte that this chunk may change: 4 bits at shift 4 give F0, 8 bits at
    // shift 0 give FF.
    const u8 mask = static_cast<u8>(((1u << bits) - 1) << shift);

    if (length % group != 0) {
        std::printf("Error in RomModule definition: %s length not an even multiple of group size\n", name);
        return -1;
    }
    const u64 groups = (u64{length} + group - 1) / group;
    // Zero passes the group test above, so it is caught here, before groups - 1 would wrap in the
    // bounds check.
    if (length == 0) {
        std::printf("Error in RomModule definition: %s has an invalid length\n", name);
        return -1;
    }
    // The skip after the last group is not counted. For length 0x8000 with group 1 and skip 1 at
    // offset 1 the sum is 1 + 0x8000 + 0x7FFF = 0x10000, which just fits a region of that size.
    // The 64-bit sum cannot wrap round the limit.
    if (u64{chunk.offset} + groups * group + (groups - 1) * skip > st.region_length) {
        std::printf("Error in RomModule definition: %s out of memory region space\n", name);
        return -1;
    }
    u8* dest = st.region_base + chunk.offset;
    // Contiguous bytes go straight into the region. Reversal within a group of one changes
    // nothing, so it does not prevent this.
    if (mask == 0xff && skip == 0 && (group == 1 || !reverse)) return read_source(st, dest, length);

    // Rounded down to whole groups so that a full piece never splits one: for groups of 3 it is
    // 65535.
    const u32 piece_size = (READ_PIECE / group) * group;
    u32 remaining = length;
    u32 position = 0; // byte within the current group
    while (remaining > 0) {
        const u32 want = std::min(remaining, piece_size);
        const int got = read_source(st, st.buffer.data(), want);
        // A failed read counts as no bytes and ends the chunk below like a short one.
        const u32 have = got > 0 ? static_cast<u32>(got) : 0;
        u32 i = 0;
        if (group == 1 && mask == 0xff && skip == 1) { // two byte-wide files interleaved: graphics, mostly
            i = place_even_bytes(dest, st.buffer.data(), have);
            dest += 2 * size_t{i};
        }
        // Places what the block copy left over, or everything when skip is not 1. It brings i up
        // to have, so the general loop then finds nothing to do.
        if (group == 1 && mask == 0xff)
            for (; i < have; ++i, dest += 1 + skip) *dest = st.buffer[i];
        // Every byte that was read is placed, also when the read came short.
        for (; i < have; ++i) {
            // With reversal and a group of 2, the first file byte goes to dest[1] and the second
            // to dest[0].
            u8& target = dest[reverse ? group - 1 - position : position];
            const u8 byte = st.buffer[i];
            // With mask F0 and shift 4, file byte 03 over region byte 0A gives 3A: the low half
            // stays for another chunk to fill.
            target = mask == 0xff ? byte : static_cast<u8>((target & ~mask) | ((byte << shift) & mask));
            if (++position == group) {
                position = 0;
                dest += group + skip;
            }
        }
        // A short file is no definition error. load_chunks stops on negative results only, and
        // verify_file reports the wrong length.
        if (have < want) return 0;
        remaining -= want;
    }
    return static_cast<int>(length);
}

// Here value is the offset in the source region, and the top byte of length is that region's
// number: 0x02001000 names region 2 and passes 0x001000 on as the length.
int rom_copy_data(RomLoadState& st, const RomModule& entry) {
    const u32 length = rom_length_of(entry.length & 0x00ffffff);
    const u32 source_number = entry.length >> 24;
    if (u64{entry.offset} + length > st.region_length) {
        std::printf("Error in RomModule definition: COPY out of target memory region space\n");
        return 0;
    }
    if (length == 0) {
        std::printf("Error in RomModule definition: COPY has an invalid length\n");
        return 0;
    }
    // The source must have its memory by now, so it is this region or one allocated before it. Its
    // bytes are still as loaded, because inversion and byte swapping wait until all regions are
    // filled.
    const u8* source = region_base(source_number);
    if (!source) {
        std::printf("Error in RomModule definition: COPY from an invalid region\n");
        return 0;
    }
    if (u64{entry.value} + length > region_length(source_number)) {
        std::printf("Error in RomModule definition: COPY out of source memory region space\n");
        return 0;
    }
    // Source and target may overlap when a region copies within itself, which memcpy would not
    // allow.
    std::memmove(st.region_base + entry.offset, source + entry.value, length);
    return 1;
}

// The chunk loop of a file entry or a reload: the entry and the continue entries after it. Returns the entry
// after the last chunk, or null on a definition error; expected collects the chunk lengths.
const RomModule* load_chunks(RomLoadState& st, const RomModule* entry, const char* name, u32& attributes,
                             u64& expected) {
    // The first entry is taken whatever its type, since callers pass a load or a reload; after it
    // just continue entries are taken.
    do {
        RomModule chunk = *entry;
        // An inheriting chunk gets the attributes of the chunk before it. They live in the caller,
        // so they carry over into reloads and later files of the same region.
        if (chunk.length & ROM_INHERIT)
            chunk.length = (chunk.length & ~ROM_ATTRIBUTE_MASK) | attributes;
        else
            attributes = chunk.length & ROM_ATTRIBUTE_MASK;
        expected += rom_length_of(chunk.length);
        if (rom_load_data(st, chunk, name) < 0) return nullptr;
        ++entry;
    } while (entry->type == RomEntryType::continue_);
    return entry;
}

void verify_file(RomLoadState& st, const RomModule* file, u64 expected) {
    const u32 size = static_cast<u32>(osd_file_size(st.file));
    // expected is the sum of the load and its continue entries. A file longer than that is
    // reported too, not just a short one.
    if (size != expected) {
        append(st, "%-12s WRONG LENGTH (expected: %08x found: %08x)\n", file->name,
               static_cast<u32>(expected), size);
        ++st.warnings;
    }
    // From here on the CRC is compared. A file wrong in both length and CRC counts as two
    // warnings.
    if (file->checksum == RomChecksum::not_recorded) return;
    const u32 crc = osd_file_crc(st.file);
    if (crc == file->value) return;
    // A recorded 0 marks a file with no known good dump, and the complement of the CRC found marks
    // one to be dumped again: found 12345678 against recorded edcba987 gives the redump message.
    if (file->value == 0)
        append(st, "%-12s NO GOOD DUMP KNOWN\n", file->name);
    else if (file->value == ~crc)
        append(st, "%-12s ROM NEEDS REDUMP\n", file->name);
    else
        append(st, "%-12s WRONG CRC (expected: %08x found: %08x)\n", file->name, file->value, crc);
    ++st.warnings;
}

// Only a required file counts as an error, which ends the run in rom_load_report. The optional
// test comes first, so an optional file gets that message even with a recorded CRC of 0.
void report_missing(RomLoadState& st, const RomModule* file) {
    if (file->length & ROM_OPTIONAL) {
        append(st, "OPTIONAL %-12s NOT FOUND\n", file->name);
        ++st.warnings;
    } else if (file->checksum == RomChecksum::recorded && file->value == 0) {
        append(st, "%-12s NOT FOUND (NO GOOD DUMP KNOWN)\n", file->name);
        ++st.warnings;
    } else {
        append(st, "%-12s NOT FOUND\n", file->name);
        ++st.errors;
    }
}

// Gives 1 when all entries were carried out and 0 on a definition error, which stops the whole
// load.
int rom_load_region_entries(RomLoadState& st, const RomModule* entry) {
    u32 attributes = 0; // bits 12-26 of the previous chunk of this region
    while (!ends_region(entry)) {
        switch (entry->type) {
        // The load case below consumes the continue and reload entries that follow it, so one met
        // here has no load before it.
        case RomEntryType::continue_:
            std::printf("Error in RomModule definition: ROM_CONTINUE not preceded by ROM_LOAD\n");
            return 0;
        case RomEntryType::reload:
            std::printf("Error in RomModule definition: ROM_RELOAD not preceded by ROM_LOAD\n");
            return 0;
        case RomEntryType::fill: {
            const u32 length = rom_length_of(entry->length);
            if (u64{entry->offset} + length > st.region_length) {
                std::printf("Error in RomModule definition: FILL out of memory region space\n");
                return 0;
            }
            if (length == 0) {
                std::printf("Error in RomModule definition: FILL has an invalid length\n");
                return 0;
            }
            std::memset(st.region_base + entry->offset, static_cast<u8>(entry->value), length);
            ++entry;
            break;
        }
        case RomEntryType::copy:
            if (!rom_copy_data(st, *entry)) return 0;
            ++entry;
            break;
        case RomEntryType::load: {
            // Kept because entry moves past the chunks, while the checks and the reloads still
            // need the file's name and CRC.
            const RomModule* file = entry;
            // Loading goes on without the file, so one run names every missing file instead of
            // stopping at the first.
            if (!rom_file_open(st, file)) report_missing(st, file);
            u64 expected = 0;
            entry = load_chunks(st, file, file->name, attributes, expected);
            if (!entry) {
                close_file(st);
                return 0;
            }
            if (st.file) {
                verify_file(st, file, expected);
                // A reload reads the same file again from its start into another place.
                osd_file_seek(st.file, 0, 0);
            }
            while (entry->type == RomEntryType::reload) {
                // Counted apart and then dropped: the file's length was already checked against
                // its first load.
                u64 reloaded = 0;
                entry = load_chunks(st, entry, file->name, attributes, reloaded);
                if (!entry) {
                    close_file(st);
                    return 0;
                }
                if (st.file) osd_file_seek(st.file, 0, 0);
            }
            close_file(st);
            break;
        }
        default: // a region or the end, handled by the loop
            break;
        }
    }
    return 1;
}

void region_post_process(const RomModule* header) {
    const u32 number = header->value;
    u8* base = region_base(number);
    const u32 length = region_length(number);
    if (!base) return;
    // The header holds the width as a power of two: 0 is one byte, 1 two bytes, 2 four bytes.
    u32 width = 1u << (header->offset & ROMREGION_WIDTH_MASK);
    bool big_endian = (header->offset & ROMREGION_BE) != 0;
    const MachineSpec* spec = Machine->machine_spec;
    // For the region of a CPU that the machine has, the CPU type decides width and byte order, and
    // the header's settings for them are overridden.
    if (number >= REGION_CPU1 && number <= REGION_CPU8 && spec &&
        static_cast<int>(number - REGION_CPU1) < machine_cpu_count(*spec)) {
        const int type = cpu_type_of(spec->cpu[number - REGION_CPU1].cpu_type);
        // A bus of less than 8 bits would give 0, so the width is held at one byte or more.
        width = static_cast<u32>(std::max(cputype_databus_width(type) / 8, 1));
        big_endian = cputype_endianess(type) != 0;
    }
    if (header->offset & ROMREGION_INVERT)
        for (u32 i = 0; i < length; ++i) base[i] = static_cast<u8>(~base[i]);
    // Afterwards a host read of a unit gives the value the big-endian CPU would see: bytes 12 34
    // become 34 12, which a little-endian host reads as 1234. Bytes at the end that do not fill a
    // unit stay as they are.
    if (width > 1 && big_endian)
        for (u32 i = 0; i + width <= length; i += width) std::reverse(base + i, base + i + width);
}

int rom_load_report(RomLoadState& st) {
    osd_loading_progress(nullptr);
    if (st.warnings == 0 && st.errors == 0) return 0;
    if (st.errors) {
        st.message += "ERROR: required files are missing, the game cannot be run.\n";
        common_state().startup_message_shown = 1;
    } else
        st.message += "WARNING: the game might not run correctly.\n";
    std::fputs(st.message.c_str(), stdout);
    if (st.errors) {
        // The regions are given up because the run ends here; pointers into them are no longer
        // valid.
        region_free_all();
        return 1;
    }
    // Past this point there are only warnings, so the game may run, and without the wait it does
    // so at once.
    if (run_options.skip_key_wait) return 0;
    std::printf("Press any key to continue\n");
    // The prompt has no other reason to leave a buffered stdout before the wait begins.
    std::fflush(stdout);
    return osd_console_key_wait() ? 1 : 0;
}

// Gives back e itself when it is already a region or the end, so callers pass the entry after a
// header; with the header they would stay in place.
const RomModule* next_entry_of_region(const RomModule* e) {
    while (!ends_region(e)) ++e;
    return e;
}

} // namespace

int readroms() {
    const GameEntry* game = Machine->game_entry;
    return load_rom_regions(game ? game->roms : nullptr);
}

int load_rom_regions(const RomModule* list) {
    RomLoadState st;
    // Headers of the regions loaded, by region number, for the pass at the end. Skipped regions
    // stay null.
    std::array<const RomModule*, REGION_MAX> headers{};
    // A game without ROMs has nothing to load, and that counts as success.
    if (!list) return 0;
    st.files_total = rom_count_total(list);
    const RomModule* entry = list;
    while (entry->type != RomEntryType::end) {
        if (entry->type != RomEntryType::region) {
            std::printf("Error: missing ROM_REGION header\n");
            return 1;
        }
        const RomModule* header = entry;
        // A region header uses the entry fields in its own way: value is the region number and
        // offset holds the flags.
        const u32 number = header->value, length = header->length, flags = header->offset;
        // With sound off such a region gets no memory and its files are not looked for, so none of
        // them can be reported as missing.
        if (Machine->sample_rate == 0 && (flags & ROMREGION_SOUNDONLY)) {
            entry = next_entry_of_region(header + 1);
            continue;
        }
        if (region_allocate(number, length, flags) != 0) {
            std::printf("Error: unable to allocate memory for region %d\n", static_cast<int>(number));
            return 1;
        }
        st.region_base = region_base(number);
        st.region_length = region_length(number);
        // The region comes zeroed.
        if (flags & ROMREGION_ERASE)
            std::memset(st.region_base, static_cast<u8>(flags >> 8), st.region_length);
        if (!rom_load_region_entries(st, header + 1)) return 1;
        // Regions numbered REGION_MAX and above are loaded but get no inversion or byte swapping.
        if (number < REGION_MAX) headers[number] = header;
        entry = next_entry_of_region(header + 1);
    }
    // Done after every region is filled, because a COPY takes its source as loaded. From a source
    // already converted, the copied bytes would be converted a second time with their own region.
    for (u32 number = 0; number < REGION_MAX; ++number)
        if (headers[number]) region_post_process(headers[number]);
    return rom_load_report(st);
}

// Counts files, not chunks: continue, reload, fill and copy entries add nothing.
int rom_count_total(const RomModule* list) {
    int count = 0;
    for (const RomModule* e = list; e && e->type != RomEntryType::end; ++e)
        if (e->type == RomEntryType::load) ++count;
    return count;
}

// Bytes the entries take from the file. The walk stops at a reload, so data placed twice counts
// once; for an entry that is no load the result is 0.
u32 rom_file_size(const RomModule* file) {
    u32 size = 0;
    for (const RomModule* c = romlist_chunk_first(file); c; c = romlist_chunk_next(c))
        size += rom_length_of(c->length);
    return size;
}

void rom_list_print(const RomModule* list, const char* short_name) {
    if (!list) return;
    std::printf("This is the list of the ROMs required for driver \"%s\".\n", short_name ? short_name : "");
    std::printf("Name              Size       Checksum\n");
    for (const RomModule* region = list; region && region->type == RomEntryType::region;
         region = romlist_region_next(region)) {
        for (const RomModule* file = romlist_file_first(region); file; file = romlist_file_next(file)) {
            const int size = static_cast<int>(rom_file_size(file));
            if (file->value)
                std::printf("%-12s  %7d bytes  %08x\n", file->name, size, file->value);
            else
                std::printf("%-12s  %7d bytes  NO GOOD DUMP KNOWN\n", file->name, size);
        }
    }
}

void disclaimer_print() {
    std::printf("VORN is an emulator: it reproduces, in software, the behaviour of a number of\n"
                "arcade game boards.\n"
                "To do so it needs images of the ROM chips that hold each board's programs and data.\n"
                "Those ROMs are copyrighted software: you may use an image only if you own the board\n"
                "it was read from.\n"
                "No ROM images come with VORN, and none may be handed out together with it.\n"
                "If you come across VORN being offered together with ROM images, please report it\n"
                "to whoever distributes it, so the copies can be taken down.\n\n");
}

const RomModule* romlist_region_first(const GameEntry* game) {
    if (!game || !game->roms || game->roms->type != RomEntryType::region) return nullptr;
    return game->roms;
}

const RomModule* romlist_region_next(const RomModule* region) {
    if (!region) return nullptr;
    // The search starts one past the header, as next_entry_of_region would otherwise return the
    // same region.
    const RomModule* next = next_entry_of_region(region + 1);
    return next->type == RomEntryType::region ? next : nullptr;
}

const RomModule* romlist_file_first(const RomModule* region) {
    if (!region) return nullptr;
    for (const RomModule* e = region + 1; !ends_region(e); ++e)
        if (e->type == RomEntryType::load) return e;
    return nullptr;
}

// The search begins one past the entry it is given, so a file serves as starting point as well as
// a region does, and its continue and reload entries are passed over.
const RomModule* romlist_file_next(const RomModule* file) { return romlist_file_first(file); }

const RomModule* romlist_chunk_first(const RomModule* file) {
    return file && file->type == RomEntryType::load ? file : nullptr;
}

const RomModule* romlist_chunk_next(const RomModule* chunk) {
    // Looking one entry ahead stays within the list, since an end entry follows every chunk.
    return chunk && chunk[1].type == RomEntryType::continue_ ? chunk + 1 : nullptr;
}

u8* region_base(u32 number) {
    MemoryRegion* r = find_slot(number);
    return r ? r->base.get() : nullptr;
}

u32 region_length(u32 number) {
    MemoryRegion* r = find_slot(number);
    // A slot without memory gives length 0, so bounds checks against it fail for any non-empty
    // range.
    return r && r->base ? r->length : 0;
}

int region_allocate(u32 number, u32 length, u32 flags) {
    MemoryRegion* slot = nullptr;
    if (number < SLOT_NUMBERS) {
        // Allocating a low number again replaces its block, and pointers into the old one become
        // invalid.
        slot = &Machine->regions[number];
    } else {
        for (MemoryRegion& r : Machine->regions) {
            // A high number takes the first slot without memory; when all are in use the
            // allocation fails with 1.
            if (!r.base) {
                slot = &r;
                break;
            }
        }
    }
    if (!slot) return 1;
    // Four zeroed bytes past the end: an unaligned unit at the last byte reads no further.
    const u64 size = u64{length} + 4;
    // On failure 1 is returned instead of an exception, and the slot is still untouched. The block
    // comes uninitialised and is cleared below.
    std::unique_ptr<u8[]> block(new (std::nothrow) u8[size]);
    if (!block) return 1;
    // The hint comes before the memset, which is the first to touch the pages. Being a weak
    // symbol, the function has a null address in a program that does not define it.
    if (size >= LARGE_BLOCK && host_large_block_hint) host_large_block_hint(block.get(), size);
    std::memset(block.get(), 0, size);
    slot->base = std::move(block);
    slot->length = length;
    // Number 0 keeps a directly addressed slot out of the search by number in find_slot.
    slot->number = number < SLOT_NUMBERS ? 0 : number;
    slot->flags = number < SLOT_NUMBERS ? 0 : flags;
    return 0;
}

void region_free(u32 number) {
    MemoryRegion* r = find_slot(number);
    // Assigning an empty region releases the block; on a slot without memory it has no effect.
    if (r) *r = MemoryRegion{};
}

void region_free_all() {
    for (MemoryRegion& r : Machine->regions) r = MemoryRegion{};
}
