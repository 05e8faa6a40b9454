// The high-score saver: the description file names the memory areas of a game's score table and the bytes
// they hold once the game has set them up; then the saved table is written over them, and at the end of the
// pass the areas are saved to the game's file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/heap.h"
#include "core/cpu_interface.h"
#include "core/frame_step.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/services.h"

namespace {
struct ScoreArea {
    int cpu = 0;
    u32 address = 0;
    int length = 0;
    int first = 0;
    int last = 0;
};

struct HiscoreState {
    HeapArray<ScoreArea> score_areas;
    bool hiscore_loaded = false;
};

HiscoreState hs;

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A data line's first ':' is followed directly by a hexadecimal digit.
bool is_data_line(std::string_view line) {
    const size_t colon = line.find(':');
    return colon != std::string_view::npos && colon + 1 < line.size() && hex_value(line[colon + 1]) >= 0;
}

// Five numbers, each ending at its first non-digit; past the end of the text the rest are 0.
ScoreArea parse_area(std::string_view line) {
    u64 numbers[5] = {};
    size_t at = 0;
    for (u64& n : numbers) {
        if (at >= line.size()) break;
        for (; at < line.size() && hex_value(line[at]) >= 0; ++at)
            n = (n << 4 | u64(hex_value(line[at]))) & 0xFFFFFFFFFFull;
        ++at;
    }
    ScoreArea area;
    area.cpu = int(std::min<u64>(numbers[0], 0x7FFFFFFF));
    area.address = u32(numbers[1]);
    area.length = int(std::min<u64>(numbers[2], 0x7FFFFFFF));
    area.first = int(numbers[3] & 0xFF);
    area.last = int(numbers[4] & 0xFF);
    return area;
}

// An area the running machine cannot hold is left out with its whole section.
bool area_fits(const ScoreArea& a) {
    const int cpus = Machine->machine_spec ? machine_cpu_count(*Machine->machine_spec) : 0;
    if (a.cpu < 0 || a.cpu >= cpus || a.length <= 0) return false;
    const u64 space = u64(cpunum_address_mask(a.cpu)) + 1;
    return u64(a.address) + u64(a.length) <= space;
}

// Areas that together exceed what all the machine's CPUs can address describe no real table; each save and
// load would only walk and copy that much memory.
u64 machine_address_space() {
    const int cpus = Machine->machine_spec ? machine_cpu_count(*Machine->machine_spec) : 0;
    u64 space = 0;
    for (int cpu = 0; cpu < cpus; ++cpu) space += u64(cpunum_address_mask(cpu)) + 1;
    return space;
}

u32 last_address(const ScoreArea& a) { return a.address + u32(a.length) - 1; }

// A whole line, however long, without its line end.
bool read_line(FakeFileHandle* file, std::string& line) {
    line.clear();
    char piece[256];
    bool got = false;
    while (osd_file_gets(piece, sizeof piece, file)) {
        got = true;
        line += piece;
        if (!line.empty() && line.back() == '\n') break;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return got;
}

FakeFileHandle* open_game_file(int write) {
    const GameEntry* game = Machine->game_entry;
    if (!hiscore_file_allowed()) return nullptr;
    return game && game->short_name ? osd_fopen(game->short_name, nullptr, OSDF_HISCORE, write) : nullptr;
}
} // namespace

void score_table_parse(const char* short_name) {
    hs.score_areas.clear();
    if (!short_name) return;
    FakeFileHandle* file = osd_fopen(nullptr, "hiscore.dat", OSDF_HISCORE_LIST, 0);
    if (!file) return;
    const std::string section = std::string(short_name) + ":";
    bool started = false, has_data = false, valid = true;
    u64 total = 0;
    std::string line;
    while (read_line(file, line)) {
        if (!started) {
            started = line.compare(0, section.size(), section) == 0;
            continue;
        }
        if (!is_data_line(line)) {
            if (has_data) break;
            continue;
        }
        has_data = true;
        const ScoreArea area = parse_area(line);
        if (!area_fits(area)) valid = false;
        total += u64(std::max(area.length, 0));
        if (!hs.score_areas.push_back(area)) {
            // A list that cannot be had whole is no list: the game's table is left alone.
            hs.score_areas.clear();
            break;
        }
    }
    osd_file_close(file);
    if (!valid || total > machine_address_space()) hs.score_areas.clear();
}

void hiscore_reset() {
    hs.hiscore_loaded = false;
    for (const ScoreArea& a : hs.score_areas) {
        cpunum_write_byte(a.cpu, a.address, ~a.first & 0xFF);
        cpunum_write_byte(a.cpu, last_address(a), ~a.last & 0xFF);
    }
}

namespace {
// The area's bytes are moved through a buffer of its length; an area whose buffer cannot be had is skipped.
struct AreaBuffer {
    explicit AreaBuffer(const ScoreArea& a)
        : bytes(a.length > 0 ? static_cast<u8*>(heap_allocate(nullptr, size_t(a.length))) : nullptr) {}
    ~AreaBuffer() { std::free(bytes); }
    AreaBuffer(const AreaBuffer&) = delete;
    AreaBuffer& operator=(const AreaBuffer&) = delete;
    u8* bytes;
};

void hiscore_load() {
    hs.hiscore_loaded = true;
    FakeFileHandle* file = open_game_file(0);
    if (!file) return;
    // A short file gives the bytes it holds; the rest of the areas keep what the game put there. An area
    // without a buffer keeps what the game put there too, and its bytes in the file are passed over, so
    // that each later area still gets its own.
    for (const ScoreArea& a : hs.score_areas) {
        AreaBuffer buffer(a);
        if (!buffer.bytes) {
            if (osd_file_seek(file, a.length, SEEK_CUR) != 0) break;
            continue;
        }
        const int got = std::max(osd_file_read(file, buffer.bytes, a.length), 0);
        for (int i = 0; i < got; ++i) cpunum_write_byte(a.cpu, a.address + u32(i), buffer.bytes[i]);
        if (got < a.length) break;
    }
    osd_file_close(file);
}
} // namespace

void hiscore_frame_check() {
    if (hs.score_areas.empty() || hs.hiscore_loaded) return;
    for (const ScoreArea& a : hs.score_areas)
        if (cpunum_read_byte(a.cpu, a.address) != a.first ||
            cpunum_read_byte(a.cpu, last_address(a)) != a.last)
            return;
    hiscore_load();
}

void hiscore_save() {
    if (hs.hiscore_loaded) {
        if (FakeFileHandle* file = open_game_file(1)) {
            for (const ScoreArea& a : hs.score_areas) {
                AreaBuffer buffer(a);
                // The file holds every area in its place: one without a buffer goes a byte at a time, as
                // leaving it out would give each later area the bytes of another at the next load.
                if (!buffer.bytes) {
                    for (int i = 0; i < a.length; ++i) {
                        const u8 byte = u8(cpunum_read_byte(a.cpu, a.address + u32(i)));
                        osd_file_write(file, &byte, 1);
                    }
                    continue;
                }
                for (int i = 0; i < a.length; ++i)
                    buffer.bytes[i] = u8(cpunum_read_byte(a.cpu, a.address + u32(i)));
                osd_file_write(file, buffer.bytes, a.length);
            }
            osd_file_close(file);
        }
    }
    hs.score_areas.clear();
    hs.hiscore_loaded = false;
}
