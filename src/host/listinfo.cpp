// The machine-readable listing: one "game (" block per game of the list and one "resource (" block for the
// BIOS set that the board's games share, read from the constant records, for ROM managers and front ends.
#include "host/frontend.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/cpu_interface.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/rom/rom.h"
#include "core/services.h"
#include "host/game_records.h"
#include "soundchips/sound_interface.h"

namespace {

// Prints game records to a stream as blocks of keywords and values. listinfo_all walks the games
// and has listinfo_game write one block for each, which calls the section writers in a fixed
// order; on the way it remembers the first BIOS parent it meets and prints that one last. Free
// text passes through listinfo_quoted_string and chip names through chip_word, so that neither can
// break the parenthesised layout. The writers of chips, video and driver status depend on the
// machine record, and the functions keep no state between games.
constexpr int HISTORY_BUFFER_SIZE = 16384;

// A year such as "198?" fails the test, and name_lines then leaves out the whole year line.
bool year_is_digits(const char* year) {
    if (!year) return false;
    for (const char* p = year; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

// Chip names go into the listing as single words.
std::string chip_word(const char* name) {
    // A chip without a name still needs a word after the "name" keyword, so "null" stands in for
    // it.
    if (!name || !*name) return "null";
    std::string word;
    // Spaces, quotes and parentheses are dropped rather than escaped: "Chip (fast)" becomes
    // "Chipfast".
    for (const char* p = name; *p; ++p)
        if (!std::strchr(" \"()", *p)) word += *p;
    // A name made up of dropped characters alone, such as "()", has nothing left by now.
    return word.empty() ? "null" : word;
}

// The result points into the caller's buffer and lasts as long as that does. The text begins with
// a space because it is appended straight after the CRC. Regions of a kind are numbered from 1, so
// REGION_GFX1 + 2 gives " region gfx3"; a number outside the named ranges is printed in
// hexadecimal.
const char* region_text(u32 number, char (&buffer)[32]) {
    if (number >= REGION_CPU1 && number <= REGION_CPU8)
        std::snprintf(buffer, sizeof buffer, " region cpu%u", number - REGION_CPU1 + 1);
    else if (number >= REGION_GFX1 && number <= REGION_GFX8)
        std::snprintf(buffer, sizeof buffer, " region gfx%u", number - REGION_GFX1 + 1);
    else if (number == COLOR_PROM_REGION)
        std::snprintf(buffer, sizeof buffer, " region proms");
    else if (number >= REGION_SOUND1 && number <= REGION_SOUND8)
        std::snprintf(buffer, sizeof buffer, " region sound%u", number - REGION_SOUND1 + 1);
    else if (number >= REGION_USER1 && number <= REGION_USER8)
        std::snprintf(buffer, sizeof buffer, " region user%u", number - REGION_USER1 + 1);
    else
        std::snprintf(buffer, sizeof buffer, " region 0x%x", number);
    return buffer;
}

// The name under which the parent holds a ROM of this CRC, preferring one of the same name.
const char* merge_name(const RomModule& file, const GameEntry* parent) {
    // A CRC of zero or one not marked as recorded identifies no data, and comparing it would pair
    // unrelated files.
    if (file.value == 0 || file.checksum != RomChecksum::recorded || is_placeholder_record(parent))
        return nullptr;
    // Kept as the fallback while the search goes on for a file that agrees in name as well. If the
    // parent holds "a.bin" and then "b.bin" with the same CRC, a file "b.bin" merges with "b.bin",
    // and a file "c.bin" merges with "a.bin".
    const char* first = nullptr;
    for (const RomModule* region = romlist_region_first(parent); region; region = romlist_region_next(region))
        for (const RomModule* f = romlist_file_first(region); f; f = romlist_file_next(f)) {
            if (f->checksum != RomChecksum::recorded || f->value != file.value) continue;
            if (file.name && f->name && std::strcmp(file.name, f->name) == 0) return f->name;
            if (!first) first = f->name;
        }
    return first;
}

// Shared by the game and resource blocks, so both open with the same lines. The short name is
// printed unquoted and must be present; the other lines are left out when their text is missing.
void name_lines(std::FILE* out, const GameEntry& game) {
    std::fprintf(out, "\tname %s\n", game.short_name);
    if (game.full_name) {
        std::fprintf(out, "\tdescription ");
        listinfo_quoted_string(out, game.full_name);
        std::fprintf(out, "\n");
    }
    if (year_is_digits(game.year)) std::fprintf(out, "\tyear %s\n", game.year);
    if (game.maker) {
        std::fprintf(out, "\tmanufacturer ");
        listinfo_quoted_string(out, game.maker);
        std::fprintf(out, "\n");
    }
}

// Looks at the first sound slot alone, so a board's sound chips are expected to fill the slots
// from the front. A board without sound chips still counts when one of its CPUs is marked as an
// audio CPU.
bool has_sound(const MachineSpec& spec) {
    if (spec.sound[0].chip_type != 0) return true;
    for (const CpuSpec& cpu : spec.cpu)
        if (cpu.cpu_type & CPU_IS_AUDIO) return true;
    return false;
}

} // namespace

void listinfo_quoted_string(std::FILE* out, const char* text) {
    std::fputc('"', out);
    // A null text is written as an empty pair of quotes, so the keyword before it keeps its value.
    for (const char* p = text ? text : ""; *p; ++p) {
        // Where char is signed, a byte such as 0xE9 would be negative and print as more than two
        // hexadecimal digits; as unsigned char it comes out as \xe9.
        const unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
        case '\a': std::fputs("\\a", out); break;
        case '\b': std::fputs("\\b", out); break;
        case '\t': std::fputs("\\t", out); break;
        case '\n': std::fputs("\\n", out); break;
        case '\v': std::fputs("\\v", out); break;
        case '\f': std::fputs("\\f", out); break;
        case '\r': std::fputs("\\r", out); break;
        case '"': std::fputs("\\\"", out); break;
        case '\\': std::fputs("\\\\", out); break;
        default:
            if (c < 32 || c > 126)
                std::fprintf(out, "\\x%02x", c);
            else
                std::fputc(c, out);
        }
    }
    std::fputc('"', out);
}

void listinfo_roms(std::FILE* out, const GameEntry& game) {
    // Depends on the parent alone, whereas the cloneof line in listinfo_game has its own test.
    if (!is_placeholder_record(game.parent)) std::fprintf(out, "\tromof %s\n", game.parent->short_name);
    for (const RomModule* region = romlist_region_first(&game); region;
         region = romlist_region_next(region)) {
        // The region's text is made once and reused for each of its files, so the buffer has to
        // outlive the inner loop.
        char region_buffer[32];
        const char* region_name = region_text(region->value, region_buffer);
        for (const RomModule* file = romlist_file_first(region); file; file = romlist_file_next(file)) {
            std::fprintf(out, "\trom (");
            if (file->name && *file->name) std::fprintf(out, " name %s", file->name);
            if (const char* merge = merge_name(*file, game.parent)) std::fprintf(out, " merge %s", merge);
            std::fprintf(out, " size %u crc %08x%s", rom_file_size(file), file->value, region_name);
            // The fields of a region's record have other meanings than those of a file's: value
            // holds the region number and offset the flags, while a file keeps its CRC and its
            // position there. The flags are compared as a whole, so a combination of two is
            // printed in hexadecimal instead of by name.
            const u32 flags = region->offset;
            if (flags == ROMREGION_DISPOSE)
                std::fprintf(out, " flags dispose");
            else if (flags == ROMREGION_SOUNDONLY)
                std::fprintf(out, " flags soundonly");
            else if (flags != 0)
                std::fprintf(out, " flags 0x%x", flags);
            std::fprintf(out, " offs %x )\n", file->offset);
        }
    }
}

void listinfo_chips(std::FILE* out, const GameEntry& game) {
    if (!game.spec) return;
    for (const CpuSpec& cpu : game.spec->cpu) {
        // A type of zero marks an unused slot; the walk goes on, so a gap does not hide the CPUs
        // behind it.
        if (cpu.cpu_type == 0) continue;
        std::fprintf(out, "\tchip (%s name %s clock %d )\n",
                     cpu.cpu_type & CPU_IS_AUDIO ? " type cpu flags audio" : " type cpu",
                     chip_word(cputype_name(cpu_type_of(cpu.cpu_type))).c_str(), cpu.cpu_clock);
    }
    for (const SoundChipSpec& chip : game.spec->sound) {
        if (chip.chip_type == 0) continue;
        // A chip whose count is reported as zero still gets one line, and a count of 2 gives two
        // identical lines.
        const int count = std::max(1, sound_chip_count_of(chip));
        const std::string name = chip_word(sound_chip_name_of(chip));
        const int clock = sound_chip_clock_of(chip);
        for (int i = 0; i < count; ++i) {
            std::fprintf(out, "\tchip ( type audio name %s", name.c_str());
            // A clock of zero means that there is none to report, so the keyword is left out.
            if (clock) std::fprintf(out, " clock %d", clock);
            std::fprintf(out, " )\n");
        }
    }
}

void listinfo_video(std::FILE* out, const GameEntry& game) {
    // Reads the machine record without a test; listinfo_game calls this only when the game has
    // one.
    const MachineSpec& spec = *game.spec;
    const bool vector = spec.video_flags & VIDEO_VECTOR_SCREEN;
    const bool vertical = game.flags & ORIENT_SWAP_XY;
    std::fprintf(out, "\tvideo ( screen %s orientation %s", vector ? "vector" : "raster",
                 vertical ? "vertical" : "horizontal");
    if (!vector) {
        // Both edges belong to the visible area, hence the + 1: columns 0 to 255 give 256. The
        // record holds the size before the screen is turned, so a vertical game of 256 by 224 is
        // listed as x 224 y 256.
        const int w = spec.visible_area.max_x - spec.visible_area.min_x + 1;
        const int h = spec.visible_area.max_y - spec.visible_area.min_y + 1;
        std::fprintf(out, " x %d y %d", vertical ? h : w, vertical ? w : h);
    }
    // The aspect ratio sits in the upper half of the video flags, one byte for each number. Both
    // bytes at zero mean that the record gives none, and 4 to 3 is taken; a vertical game then
    // prints 3 and 4.
    int numerator = static_cast<int>((spec.video_flags >> 24) & 0xff);
    int denominator = static_cast<int>((spec.video_flags >> 16) & 0xff);
    if (numerator == 0 && denominator == 0) numerator = 4, denominator = 3;
    std::fprintf(out, " aspectx %d aspecty %d freq %f )\n", vertical ? denominator : numerator,
                 vertical ? numerator : denominator, static_cast<double>(spec.frame_rate));
}

void listinfo_input(std::FILE* out, const GameEntry& game) {
    int players = 0, buttons = 0, coins = 0;
    const char* control = nullptr;
    bool service = false, tilt = false;
    for (const InputPortDef* e = game.port_defs; e && (e->type & IPT_TYPE_MASK) != IPT_END; ++e) {
        const u32 type = e->type & IPT_TYPE_MASK;
        // Passed over before the player is worked out, so that the bits of these rows do not raise
        // the player count.
        if (type == IPT_EXTENSION || type == PORT_START) continue;
        players = std::max(players, static_cast<int>(port_player(e->type)) + 1);
        const bool four_way = e->type & IPF_4WAY;
        // Each later match overwrites the control, so the last kind in the table is the one
        // printed: a joystick row followed by a dial row gives "dial".
        if (type >= 3 && type <= 6) control = four_way ? "joy4way" : "joy8way";
        if (type >= 7 && type <= 14) control = four_way ? "doublejoy4way" : "doublejoy8way";
        if (type == 26) control = "paddle";
        if (type == 28) control = "dial";
        if (type == 30 || type == 31) control = "trackball";
        if (type == 32 || type == 33) control = "stick";
        // Keeps the highest button rather than counting rows, so a button listed for two players
        // counts once. Type 15 is button 1 and type 17 is button 3; the coins below work alike,
        // with type 40 as coin 1.
        if (type >= 15 && type <= 22) buttons = std::max(buttons, static_cast<int>(type) - 14);
        if (type >= 40 && type <= 43) coins = std::max(coins, static_cast<int>(type) - 39);
        if (type == IPT_SERVICE) service = true;
        if (type == IPT_TILT) tilt = true;
    }
    std::fprintf(out, "\tinput ( players %d", players);
    if (control) std::fprintf(out, " control %s", control);
    if (buttons) std::fprintf(out, " buttons %d", buttons);
    if (coins) std::fprintf(out, " coins %d", coins);
    if (service) std::fprintf(out, " service yes");
    if (tilt) std::fprintf(out, " tilt yes");
    std::fprintf(out, " )\n");
}

void listinfo_dipswitches(std::FILE* out, const GameEntry& game) {
    for (const InputPortDef* e = game.port_defs; e && (e->type & IPT_TYPE_MASK) != IPT_END; ++e) {
        if ((e->type & IPT_TYPE_MASK) != IPT_DIPSWITCH_NAME) continue;
        std::fprintf(out, "\tdipswitch ( name ");
        listinfo_quoted_string(out, e->name);
        const char* default_name = nullptr;
        // The settings of a switch must follow its name row directly, as the first row of another
        // type closes the entry.
        const InputPortDef* s = e + 1;
        for (; (s->type & IPT_TYPE_MASK) == IPT_DIPSWITCH_SETTING; ++s) {
            std::fprintf(out, " entry ");
            listinfo_quoted_string(out, s->name);
            // The name row carries the default as a value; the first setting with that value lends
            // its name. Without a match the default is left out.
            if (!default_name && s->default_value == e->default_value) default_name = s->name;
        }
        if (default_name) {
            std::fprintf(out, " default ");
            listinfo_quoted_string(out, default_name);
        }
        std::fprintf(out, " )\n");
        // Steps back by one because the outer loop adds one: the row after the settings may be the
        // next switch or the end mark, and must not be skipped.
        e = s - 1;
    }
}

void listinfo_driver_status(std::FILE* out, const GameEntry& game) {
    const u32 f = game.flags;
    // The more serious flag of each pair is tested first, so a game with both colour flags is
    // "preliminary" and not "imperfect". The machine record has to be present.
    std::fprintf(out, "\tdriver ( status %s color %s sound %s palettesize %d blit %s )\n",
                 f & GAMEFLAG_DOES_NOT_WORK ? "preliminary" : "good",
                 f & GAMEFLAG_COLORS_WRONG     ? "preliminary"
                 : f & GAMEFLAG_COLORS_INEXACT ? "imperfect"
                                               : "good",
                 f & GAMEFLAG_SOUND_MISSING   ? "preliminary"
                 : f & GAMEFLAG_SOUND_INEXACT ? "imperfect"
                                              : "good",
                 game.spec->total_colors, game.spec->video_flags & VIDEO_DIRTY_MARKING ? "dirty" : "plain");
}

void listinfo_game(std::FILE* out, const GameEntry& game) {
    std::fprintf(out, "game (\n");
    name_lines(out, game);
    std::vector<char> history(HISTORY_BUFFER_SIZE);
    if (collect_game_texts(&game, history.data(), HISTORY_BUFFER_SIZE) == 0) {
        // Ends the text inside the buffer even if it filled all of it, since the quoting below
        // reads up to a zero byte.
        history.back() = 0;
        std::fprintf(out, "\thistory ");
        listinfo_quoted_string(out, history.data());
        std::fprintf(out, "\n");
    }
    if (game_is_clone(game)) std::fprintf(out, "\tcloneof %s\n", game.parent->short_name);
    if (game.roms) listinfo_roms(out, game);
    if (game.spec) {
        listinfo_chips(out, game);
        listinfo_video(out, game);
        // Stereo is looked at only once there is sound at all, so a silent board with the stereo
        // flag still reports 0 channels.
        std::fprintf(out, "\tsound ( channels %d )\n",
                     !has_sound(*game.spec)                  ? 0
                     : game.spec->sound_flags & SOUND_STEREO ? 2
                                                             : 1);
    }
    // Input and switches come from the port table and not from the machine record, so they are
    // listed for a game without one too.
    listinfo_input(out, game);
    listinfo_dipswitches(out, game);
    if (game.spec) listinfo_driver_status(out, game);
    std::fprintf(out, ")\n\n");
}

void listinfo_resource(std::FILE* out, const GameEntry& bios) {
    std::fprintf(out, "resource (\n");
    name_lines(out, bios);
    if (bios.roms) listinfo_roms(out, bios);
    std::fprintf(out, ")\n\n");
}

void listinfo_all(std::FILE* out, const GameEntry* const* games) {
    const GameEntry* bios = nullptr;
    for (const GameEntry* const* g = games; g && *g; ++g) {
        listinfo_game(out, **g);
        const GameEntry* parent = (*g)->parent;
        // Only the direct parent is examined, and the first one flagged as not playable is kept
        // for the rest of the walk. A list whose games share several such parents therefore ends
        // in a single resource block.
        if (!bios && !is_placeholder_record(parent) && (parent->flags & GAMEFLAG_NOT_PLAYABLE)) bios = parent;
    }
    if (bios) listinfo_resource(out, *bios);
}
