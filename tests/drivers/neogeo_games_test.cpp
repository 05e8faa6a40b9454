// The Neo-Geo game records: list order, parents, machine descriptions, layouts and input ports.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/input/input_port.h"
#include "core/interrupts.h"
#include "core/machine.h"
#include "core/memory/memory_map.h"
#include "core/rom/rom.h"
#include "drivers/game_list.h"
#include "drivers/neogeo.h"
#include "soundchips/sound_interface.h"
#include "video/graphics_elements.h"

namespace {

// Walks game_list up to its null end and collects the short names in list order, so that the first
// test can compare the whole sequence at once.
std::vector<std::string> listed_names() {
    std::vector<std::string> names;
    for (const GameEntry* const* g = game_list; *g; ++g) names.emplace_back((*g)->short_name);
    return names;
}

// Looks a record up by name through neo_game_record, which also reaches records that game_list
// leaves out, such as neogeo and nitd. The name must be one that has a record; the failure message
// carries it, since the calls inside loops share one line.
const GameEntry& record(const char* name) {
    const GameEntry* g = neo_game_record(name);
    EXPECT_NE(g, nullptr) << name;
    return *g;
}

// Compares the list as a vector, so a missing game, an extra one and two games in swapped places
// all fail. Adding a game to game_list means adding its name here at the same position, and
// raising the total in MachinesFlagsAndPorts.
TEST(NeoGameRecords, TheListHoldsTheRunnableGamesInOrder) {
    const std::vector<std::string> expected = {
        "nam1975",  "bstars",   "tpgolf",   "mahretsu", "maglord",  "maglordh", "ridhero",  "ridheroh",
        "alpham2",  "ncombat",  "cyberlip", "superspy", "mutnat",   "kotm",     "sengoku",  "sengokh",
        "burningf", "burningh", "lbowling", "gpilots",  "joyjoy",   "bjourney", "quizdais", "lresort",
        "eightman", "minasan",  "legendos", "2020bb",   "2020bbh",  "socbrawl", "roboarmy", "fatfury1",
        "fbfrenzy", "bakatono", "crsword",  "trally",   "kotm2",    "sengoku2", "bstars2",  "quizdai2",
        "3countb",  "aof",      "samsho",   "tophuntr", "fatfury2", "janshin",  "androdun", "ncommand",
        "viewpoin", "ssideki",  "wh1",      "kof94",    "aof2",     "wh2",      "fatfursp", "savagere",
        "fightfev", "ssideki2", "spinmast", "samsho2",  "wh2j",     "wjammers", "karnovr",  "gururin",
        "pspikes2", "fatfury3", "panicbom", "aodk",     "sonicwi2", "zedblade", "galaxyfg", "strhoop",
        "quizkof",  "ssideki3", "doubledr", "pbobblen", "kof95",    "tws96",    "samsho3",  "stakwin",
        "pulstar",  "whp",      "kabukikl", "neobombe", "gowcaizr", "rbff1",    "aof3",     "sonicwi3",
        "turfmast", "mslug",    "puzzledp", "mosyougi", "marukodq", "neomrdo",  "sdodgeb",  "goalx3",
        "overtop",  "neodrift", "kof96",    "ssideki4", "kizuna",   "ninjamas", "ragnagrd", "pgoal",
        "magdrop2", "samsho4",  "rbffspec", "twinspri", "wakuwak7", "stakwin2", "breakers", "miexchng",
        "kof97",    "magdrop3", "lastblad", "puzzldpr", "irrmaze",  "popbounc", "shocktro", "shocktrj",
        "blazstar", "rbff2",    "mslug2",   "kof98",    "lastbld2", "neocup98", "breakrev", "shocktr2",
        "flipshot", "pbobbl2n", "ctomaday", "mslugx",   "kof99",    "kof99n",   "kof99p",   "ganryu",
        "garou",    "garouo",   "garoup",   "preisle2", "diggerma",
    };
    const std::vector<std::string> names = listed_names();
    EXPECT_EQ(names, expected);
    // A set drops repeated names, so equal sizes prove that each name occurs once. The comparison
    // above would accept a duplicate that stood in both the list and the expected table.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    // These six have records but no place in the list: a lookup by name must find them although a
    // walk over game_list does not.
    for (const char* kept_out : {"neogeo", "s1945p", "mslug3", "kof2000", "sengoku3", "nitd"}) {
        EXPECT_EQ(std::count(names.begin(), names.end(), kept_out), 0) << kept_out;
        EXPECT_NE(neo_game_record(kept_out), nullptr) << kept_out;
    }
    EXPECT_EQ(neo_game_record("nosuchgame"), nullptr);
}

// Follows the parent links upward. For kof99n the chain is kof99n, kof99, neogeo, then a record
// with an empty short name. An ordinary game such as kof99 also has a parent, the BIOS record, yet
// must not count as a clone, so game_is_clone cannot merely test for a non-null parent.
TEST(NeoGameRecords, ParentsEndAtTheBiosRecord) {
    const std::map<std::string, std::string> clones = {
        {"ridheroh", "ridhero"}, {"sengokh", "sengoku"},   {"burningh", "burningf"}, {"2020bbh", "2020bb"},
        {"kof99n", "kof99"},     {"kof99p", "kof99"},      {"garouo", "garou"},      {"garoup", "garou"},
        {"maglordh", "maglord"}, {"shocktrj", "shocktro"}, {"puzzldpr", "puzzledp"}, {"breakrev", "breakers"},
    };
    const GameEntry& bios = record("neogeo");
    EXPECT_EQ(bios.flags, GAMEFLAG_NOT_PLAYABLE);
    ASSERT_NE(bios.parent, nullptr);
    EXPECT_STREQ(bios.parent->short_name, "");
    EXPECT_EQ(bios.parent->flags, GAMEFLAG_NOT_PLAYABLE);
    EXPECT_EQ(bios.roms, neo_bios_roms);
    int clone_count = 0;
    for (const GameEntry* const* g = game_list; *g; ++g) {
        auto it = clones.find((*g)->short_name);
        if (it != clones.end()) {
            ++clone_count;
            ASSERT_NE((*g)->parent, nullptr);
            EXPECT_EQ((*g)->parent->short_name, it->second);
            EXPECT_TRUE(game_is_clone(**g));
            // Compares addresses, so a clone's parent must itself hang directly below the BIOS
            // record: a clone of a clone fails here.
            EXPECT_EQ((*g)->parent->parent, &bios) << (*g)->short_name;
        } else {
            EXPECT_EQ((*g)->parent, &bios) << (*g)->short_name;
            EXPECT_FALSE(game_is_clone(**g));
        }
        EXPECT_STREQ((*g)->source, "src/drivers/neogeo");
        EXPECT_EQ((*g)->init_hook, neo_driver_setup);
        // No orientation bit may be set on a listed game; the remaining flag bits are compared in
        // MachinesFlagsAndPorts.
        EXPECT_EQ((*g)->flags & ORIENT_MASK, 0u);
        EXPECT_NE((*g)->roms, nullptr);
    }
    // The loop visits only listed games, so a clone in the map that is absent from the list would
    // go unnoticed without this count of the map's 12 entries.
    EXPECT_EQ(clone_count, 12);
}

// Sorts all records into three machine descriptions: 40 names use the raster one, mosyougi alone
// the polling one, and the other 106 of the 147 the plain one. A game missing from the raster set
// is therefore expected to be plain.
TEST(NeoGameRecords, MachinesFlagsAndPorts) {
    const std::set<std::string> raster = {
        "tpgolf",   "ridhero",  "ridheroh", "sengoku",  "sengokh",  "eightman", "sengoku2", "aof",
        "tophuntr", "ssideki2", "fatfury3", "ssideki3", "samsho3",  "ssideki4", "mslug2",   "lastbld2",
        "neocup98", "kof99",    "kof99n",   "kof99p",   "garou",    "garouo",   "garoup",   "trally",
        "wh1",      "wh2",      "wh2j",     "aodk",     "pulstar",  "spinmast", "karnovr",  "strhoop",
        "turfmast", "zedblade", "viewpoin", "galaxyfg", "doubledr", "sdodgeb",  "pspikes2", "neodrift"};
    // Being kept out of the list and being marked as not working are separate: garou and garouo
    // are listed and carry the flag, while nitd is left out of the list and has no flag.
    const std::set<std::string> broken = {"garou", "garouo", "s1945p", "mslug3", "kof2000", "sengoku3"};
    // A name typed twice in the set above would vanish silently; the size check exposes it.
    ASSERT_EQ(raster.size(), 40u);
    std::vector<const GameEntry*> all;
    for (const GameEntry* const* g = game_list; *g; ++g) all.push_back(*g);
    for (const char* name : {"neogeo", "s1945p", "mslug3", "kof2000", "sengoku3", "nitd"})
        all.push_back(&record(name));
    // 141 listed games and the six added by name.
    ASSERT_EQ(all.size(), 147u);
    for (const GameEntry* g : all) {
        const std::string name = g->short_name;
        const MachineSpec* expected = name == "mosyougi"   ? &neo_machine_raster_poll
                                      : raster.count(name) ? &neo_machine_raster
                                                           : &neo_machine_plain;
        EXPECT_EQ(g->spec, expected) << name;
        // The BIOS record carries GAMEFLAG_NOT_PLAYABLE, which ParentsEndAtTheBiosRecord checks.
        // For the others the whole flag word is compared, so a stray bit fails too.
        if (name != "neogeo") {
            EXPECT_EQ(g->flags, broken.count(name) ? GAMEFLAG_DOES_NOT_WORK : 0u) << name;
        }
        // Only irrmaze has the trackball ports. The lists are compared by address, so an equal
        // copy of a list would not pass.
        EXPECT_EQ(g->port_defs, name == "irrmaze" ? neo_trackball_input_ports : neo_input_ports) << name;
    }
}

// Checks the texts of a few chosen records exactly, then asks of each listed record only that its
// texts are filled in.
TEST(NeoGameRecords, TellingRecordsInFull) {
    struct Row {
        const char *name, *title, *year, *maker;
    };
    const Row rows[] = {
        {"neogeo", "Neo-Geo", "1990", "SNK"},
        {"nam1975", "NAM-1975", "1990", "SNK"},
        {"ridheroh", "Riding Hero (set 2)", "1990", "SNK"},
        {"irrmaze", "The Irritating Maze / Ultra Denryu Iraira Bou", "1997", "SNK / Saurus"},
        {"mosyougi", "Syougi No Tatsujin - Master of Syougi", "1995", "ADK / SNK"},
        {"zedblade", "Zed Blade / Operation Ragnarok", "1994", "NMK"},
        {"garou", "Garou - Mark of the Wolves (set 1)", "1999", "SNK"},
        {"diggerma", "Diggerman", "199?", "Unknown"},
    };
    for (const Row& row : rows) {
        const GameEntry& g = record(row.name);
        EXPECT_STREQ(g.full_name, row.title);
        EXPECT_STREQ(g.year, row.year);
        EXPECT_STREQ(g.maker, row.maker);
    }
    for (const GameEntry* const* g = game_list; *g; ++g) {
        EXPECT_TRUE((*g)->full_name && *(*g)->full_name) << (*g)->short_name;
        // Checks the length only, because an uncertain year is written with a question mark:
        // diggerma's "199?" has four characters and passes.
        EXPECT_TRUE((*g)->year && std::strlen((*g)->year) == 4) << (*g)->short_name;
        EXPECT_TRUE((*g)->maker && *(*g)->maker) << (*g)->short_name;
    }
}

// Each row holds the three values that may differ between the descriptions: the 68000's interrupt
// hook, the video flags and the update hook. Everything else is compared with the same constants
// for all three, so a change meant for one machine must get a column in Row.
TEST(NeoMachines, DescriptionsDifferOnlyWhereTheBoardDraws) {
    struct Row {
        const MachineSpec* spec;
        int (*irq)();
        u32 video_flags;
        void (*update)(PixelBitmap*, int);
    };
    const Row rows[] = {
        {&neo_machine_plain, neo_frame_irq, 0, neo_screen_update},
        {&neo_machine_raster, neo_line_irq_std, VIDEO_RGB_DIRECT, neo_screen_update_none},
        {&neo_machine_raster_poll, neo_line_irq_poll, VIDEO_RGB_DIRECT, neo_screen_update_none},
    };
    for (const Row& row : rows) {
        const MachineSpec& m = *row.spec;
        EXPECT_EQ(machine_cpu_count(m), 2);
        // A literal instead of CPU_M68000 pins the number itself: renumbering the constant would
        // pass a comparison with its name but fails here.
        EXPECT_EQ(m.cpu[0].cpu_type, 2u);
        EXPECT_EQ(m.cpu[0].cpu_clock, 12000000);
        EXPECT_EQ(m.cpu[0].memory_read, neo_main_read_map);
        EXPECT_EQ(m.cpu[0].memory_write, neo_main_write_map);
        EXPECT_EQ(m.cpu[0].port_read, nullptr);
        EXPECT_EQ(m.cpu[0].frame_interrupt, row.irq);
        EXPECT_EQ(m.cpu[0].frame_interrupts, 262);
        EXPECT_EQ(m.cpu[0].periodic_interrupt, nullptr);
        EXPECT_EQ(m.cpu[1].cpu_type, 0xc001u);
        EXPECT_EQ(m.cpu[1].cpu_clock, 6000000);
        EXPECT_EQ(m.cpu[1].memory_read, neo_audio_read_map);
        EXPECT_EQ(m.cpu[1].memory_write, neo_audio_write_map);
        EXPECT_EQ(m.cpu[1].port_read, neo_audio_port_read_map);
        EXPECT_EQ(m.cpu[1].port_write, neo_audio_port_write_map);
        // The Z80 has no interrupts per frame, hence the count of 0 beside ignore_interrupt.
        EXPECT_EQ(m.cpu[1].frame_interrupt, ignore_interrupt);
        EXPECT_EQ(m.cpu[1].frame_interrupts, 0);
        EXPECT_EQ(m.frame_rate, 60.0f);
        EXPECT_EQ(m.vblank_duration, 0);
        EXPECT_EQ(m.slices_per_frame, 1);
        EXPECT_EQ(m.machine_reset_hook, neo_reset_machine);
        EXPECT_EQ(m.screen_width, 320);
        EXPECT_EQ(m.screen_height, 256);
        // The bounds are inclusive: 311 - 8 + 1 = 304 pixels across and 239 - 16 + 1 = 224 lines
        // down, inside the 320 by 256 bitmap.
        EXPECT_EQ(m.visible_area.min_x, 8);
        EXPECT_EQ(m.visible_area.max_x, 311);
        EXPECT_EQ(m.visible_area.min_y, 16);
        EXPECT_EQ(m.visible_area.max_y, 239);
        EXPECT_EQ(m.gfx_decode, neo_tile_decode_list);
        EXPECT_EQ(m.total_colors, 4096);
        EXPECT_EQ(m.color_table_len, 0);
        EXPECT_EQ(m.palette_init, nullptr);
        EXPECT_EQ(m.video_flags, row.video_flags);
        EXPECT_EQ(m.video_end_of_frame, nullptr);
        EXPECT_EQ(m.video_start, neo_video_start);
        EXPECT_EQ(m.video_stop, neo_video_stop);
        EXPECT_EQ(m.video_update, row.update);
        EXPECT_EQ(m.sound_flags, 1u);
        EXPECT_EQ(m.sound[0].chip_type, SOUND_YM2610);
        EXPECT_EQ(m.sound[0].chip_config, static_cast<const void*>(&neo_fm_config));
        EXPECT_EQ(m.sound[1].chip_type, 0);
        EXPECT_EQ(m.nvram_io, neo_nvram_io);
    }
}

// Pins the tile decode list and the bit positions in both layouts, where offsets and increments
// count bits, not bytes.
TEST(NeoMachines, DecodeListAndTileLayouts) {
    const TileDecodeEntry* d = neo_tile_decode_list;
    EXPECT_EQ(d[0].region, 0x89);
    EXPECT_EQ(d[0].start, 0);
    EXPECT_EQ(d[1].region, 0x89);
    // The second entry starts where the first ends: 4096 tiles of 256 bits are 4096 x 32 = 0x20000
    // bytes. Changing the layout's total or increment means moving this start as well.
    EXPECT_EQ(d[1].start, 0x20000);
    EXPECT_EQ(d[0].layout, &neo_fix_layout);
    EXPECT_EQ(d[1].layout, &neo_fix_layout);
    EXPECT_EQ(d[0].color_codes, 16);
    EXPECT_EQ(d[2].region, 0x8a);
    EXPECT_EQ(d[2].layout, &neo_sprite_layout);
    // Four planes give 16 colors a code, so 256 codes span 256 x 16 = 4096 colors, the machine's
    // total_colors.
    EXPECT_EQ(d[2].color_codes, 256);
    // Region -1 ends the list.
    EXPECT_EQ(d[3].region, -1);

    // Fix tile pixel x of row y sits at bit xoffset[x] + yoffset[y]: columns in byte pairs, 4 bytes a row.
    const TileLayout& fix = neo_fix_layout;
    EXPECT_EQ(fix.width, 8);
    EXPECT_EQ(fix.height, 8);
    EXPECT_EQ(fix.total, 4096u);
    EXPECT_EQ(fix.planes, 4);
    EXPECT_EQ(std::vector<u32>(fix.planeoffset, fix.planeoffset + 4), (std::vector<u32>{0, 1, 2, 3}));
    // For example, pixel 2 of row 3 starts at bit 196 + 24 = 220, which is bit 4 of byte 27, and
    // its four planes take bits 220 to 223. The right half of the tile comes first in memory:
    // pixels 4 and 5 lie in byte 0 of row 0, pixels 0 and 1 in byte 16.
    EXPECT_EQ(std::vector<u32>(fix.xoffset, fix.xoffset + 8),
              (std::vector<u32>{132, 128, 196, 192, 4, 0, 68, 64}));
    EXPECT_EQ(std::vector<u32>(fix.yoffset, fix.yoffset + 8),
              (std::vector<u32>{0, 8, 16, 24, 32, 40, 48, 56}));
    EXPECT_EQ(fix.increment, 256);

    const TileLayout& sprite = neo_sprite_layout;
    EXPECT_EQ(sprite.width, 16);
    EXPECT_EQ(sprite.height, 16);
    EXPECT_EQ(sprite.total, 0x88800000u);
    EXPECT_EQ(sprite.planes, 4);
    EXPECT_EQ(sprite.planeoffset[0], RAW_LAYOUT_MARKER);
    // A raw layout gives the row pitch here: 16 pixels of 4 bits are 64 bits, or 8 bytes. Sixteen
    // such rows make the increment of 1024 bits, 128 bytes a tile, the same form that
    // SpriteTileBecomesRowsOfNibbles expects after the set-up has converted the sprites.
    EXPECT_EQ(sprite.yoffset[0], 64u);
    EXPECT_EQ(sprite.increment, 1024);
}

// The word each port reads with nothing pressed, from the definition list alone; and which bits have entries.
struct PortDefaults {
    // Both vectors are indexed by port number. Covered tells a bit that rests at 0 from one
    // without an entry: the standard port 5 has value 0x02 and covered 0x03, so bit 0 is defined
    // and rests at 0.
    std::vector<u16> value, covered;
};

// Builds the words straight from the definitions, without expand_port_list, so a mistake in the
// expansion cannot hide one in the table. The list must end with IPT_END and open with a
// PORT_START, since the entries that follow are merged into the last port pushed.
PortDefaults port_defaults(const InputPortDef* defs) {
    PortDefaults out;
    for (const InputPortDef* d = defs; (d->type & IPT_TYPE_MASK) != IPT_END; ++d) {
        const u32 type = d->type & IPT_TYPE_MASK;
        if (type == PORT_START) {
            out.value.push_back(0);
            out.covered.push_back(0);
            continue;
        }
        // A setting only names one choice of a switch whose own entry already gives the default,
        // and an extension holds parameters of the entry before it. Merging either would mix
        // numbers that are not resting levels into the port.
        if (type == IPT_DIPSWITCH_SETTING || type == IPT_EXTENSION) continue;
        out.value.back() |= d->default_value & d->mask;
        out.covered.back() |= d->mask;
    }
    return out;
}

// The trackball list differs in more than its extra port 7: port 4 lacks bit 0x20, and bit 0x40 of
// port 6 is defined but rests at 0. Ports 0 and 7 rest at 0x7f, the default that
// TrackballAxesAreReversed expects of an axis.
TEST(NeoInputPorts, ActiveLowBitsAndDipDefaults) {
    const PortDefaults standard = port_defaults(neo_input_ports);
    // Port 4 leaves 0x40 and 0x80 to the calendar; port 6 has its six low bits active high.
    EXPECT_EQ(standard.value, (std::vector<u16>{0xff, 0xff, 0xff, 0xff, 0x27, 0x02, 0xc0}));
    EXPECT_EQ(standard.covered, (std::vector<u16>{0xff, 0xff, 0xff, 0xff, 0x27, 0x03, 0xff}));
    const PortDefaults trackball = port_defaults(neo_trackball_input_ports);
    EXPECT_EQ(trackball.value, (std::vector<u16>{0x7f, 0xff, 0xff, 0xff, 0x07, 0x02, 0x80, 0x7f}));
    EXPECT_EQ(trackball.covered, (std::vector<u16>{0xff, 0xff, 0xff, 0xff, 0x07, 0x03, 0xff, 0xff}));

    const std::vector<InputPort> ports = expand_port_list(neo_input_ports);
    ASSERT_FALSE(ports.empty());
    std::vector<std::string> names;
    // Settings are skipped because their names are choices, not controls. The null test must come
    // before the name is read or made into a string.
    for (const InputPort& p : ports)
        if (p.name && *p.name && (p.type & IPT_TYPE_MASK) != IPT_DIPSWITCH_SETTING)
            names.emplace_back(p.name);
    for (const char* name : {"SELECT 1", "SELECT 2", "Test Switch", "Coin Chutes?",
                             "Autofire (in some games)", "COMM Setting", "Free Play", "Freeze", "Territory"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

// Keeps pointers into the definition array rather than copies, because each axis is checked
// together with the entry that follows it.
TEST(NeoInputPorts, TrackballAxesAreReversed) {
    std::vector<const InputPortDef*> axes;
    for (const InputPortDef* d = neo_trackball_input_ports; (d->type & IPT_TYPE_MASK) != IPT_END; ++d) {
        const u32 type = d->type & IPT_TYPE_MASK;
        if (type == IPT_TRACKBALL_X || type == IPT_TRACKBALL_Y) axes.push_back(d);
    }
    ASSERT_EQ(axes.size(), 2u);
    for (const InputPortDef* axis : axes) {
        EXPECT_EQ(axis->mask, 0xff);
        EXPECT_EQ(axis->default_value, 0x7f);
        EXPECT_TRUE(axis->type & IPF_REVERSE);
        // The entry right after an axis carries its parameters, so nothing may be inserted between
        // the two. Its type is compared whole: sensitivity and delta are packed into the same word
        // as IPT_EXTENSION.
        const InputPortDef& params = axis[1];
        EXPECT_EQ(params.type, IPT_EXTENSION | ipf_sensitivity(10) | ipf_delta(20));
        EXPECT_EQ(params.mask, 0);          // minimum
        EXPECT_EQ(params.default_value, 0); // maximum
    }
}

} // namespace
