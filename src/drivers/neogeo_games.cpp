// The constant records of the Neo-Geo board: its three machine descriptions, the graphics decode list, the
// input ports, the BIOS record and one record per game, and the list of the games that can be run.
#include "drivers/neogeo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "core/input/input_port.h"
#include "core/interrupts.h"
#include "core/machine.h"
#include "core/memory/memory_map.h"
#include "core/rom/rom.h"
#include "drivers/game_list.h"
#include "drivers/neogeo_romset.h"
#include "soundchips/sound_interface.h"
#include "soundchips/ym2610.h"
#include "video/graphics_elements.h"

namespace {

// At 60 frames a second this gives the main CPU 200000 cycles a frame, or about 763 for each of
// the 262 lines. The line interrupt handlers run on that spacing, so a change of clock, frame rate
// or line count moves the raster timing of the games.
constexpr int MAIN_CLOCK = 12000000;
constexpr int AUDIO_CLOCK = 6000000;
constexpr int LINES_PER_FRAME = 262;

// Builds a whole machine description at compile time. The three boards differ only in these
// parameters: the main CPU's interrupt handler, the video flags and the screen update. Everything
// else is shared, so an edit in the body reaches all the games.
constexpr MachineSpec neo_machine(int (*main_interrupt)(), u32 video_flags,
                                  void (*update)(PixelBitmap*, int)) {
    MachineSpec m;
    // The values are positional, so their order must follow the fields of the CPU record. The
    // count after the interrupt handler is how often it is called per frame: 262 calls, one per
    // raster line, for the plain board too.
    m.cpu[0] = {CPU_M68000,
                MAIN_CLOCK,
                neo_main_read_map,
                neo_main_write_map,
                nullptr,
                nullptr,
                main_interrupt,
                LINES_PER_FRAME,
                nullptr,
                0,
                nullptr};
    // The sound CPU gets no periodic interrupt from the machine: its handler does nothing and its
    // count is 0. CPU_PORTS_16BIT lets the port handlers see the full 16-bit port address instead
    // of the low byte alone.
    m.cpu[1] = {CPU_Z80 | CPU_PORTS_16BIT | CPU_IS_AUDIO,
                AUDIO_CLOCK,
                neo_audio_read_map,
                neo_audio_write_map,
                neo_audio_port_read_map,
                neo_audio_port_write_map,
                ignore_interrupt,
                0,
                nullptr,
                0,
                nullptr};
    // The calendar counts 60 calls of neo_rtc_frame_tick as one second, so its clock keeps real
    // time only while this rate and that count agree.
    m.frame_rate = 60.0f;
    m.vblank_duration = 0;
    m.slices_per_frame = 1;
    m.machine_reset_hook = neo_reset_machine;
    m.screen_width = 320;
    m.screen_height = 256;
    // Both ends are inclusive: 8 to 311 is 304 pixels across and 16 to 239 is 224 lines, cut out
    // of the 320 by 256 bitmap.
    m.visible_area = {8, 311, 16, 239};
    m.gfx_decode = neo_tile_decode_list;
    // One palette bank's worth, equal to NEO_PALETTE_WORDS. The board has two banks but shows one
    // at a time, so the second adds no colours here.
    m.total_colors = 4096;
    m.color_table_len = 0;
    m.video_flags = video_flags;
    // The set-up cannot stop a run itself. It sets neo_setup_failed, and this start hook then
    // returns 1, which ends the run before a CPU executes anything.
    m.video_start = neo_video_start;
    // This hook also calls neo_board_stop, which saves a changed memory card when no NVRAM write
    // has done so already.
    m.video_stop = neo_video_stop;
    m.video_update = update;
    m.sound_flags = SOUND_STEREO;
    m.sound[0] = {SOUND_YM2610, &neo_fm_config};
    // More than backup RAM hangs on this hook. Its read pass loads the current memory card and
    // sets neo_card_end_save to 1; without that pass neo_board_stop would find no save due and
    // leave the card's changes unwritten.
    m.nvram_io = neo_nvram_io;
    return m;
}

// Bit offsets of one fix tile: its 32 bytes hold the columns in pairs, four bytes per row of each pair.
constexpr TileLayout fix_layout() {
    // All offsets are in bits. Pixel x of row y starts at xoffset[x] + yoffset[y], and its four
    // planes are the four bits from there. Pixel 0 of row 3 is at 132 + 24 = 156, which is bits 4
    // to 7 of byte 19.
    TileLayout l{};
    l.width = 8;
    l.height = 8;
    // 4096 tiles of 32 bytes fill 0x20000 bytes, exactly one half of the 0x40000-byte fix region
    // that the BIOS set declares. The decode list relies on this when it starts the second set at
    // 0x20000.
    l.total = 4096;
    l.planes = 4;
    const u32 planes[] = {0, 1, 2, 3};
    // Each pair of columns fills eight consecutive bytes, one per row. The left half of the tile
    // lies in the second 16 bytes: pixels 0 and 1 come from byte 16, 2 and 3 from byte 24, 4 and 5
    // from byte 0, 6 and 7 from byte 8. Within a byte the pixel at offset 4 is the left one.
    const u32 xs[] = {132, 128, 196, 192, 4, 0, 68, 64};
    for (int i = 0; i < 4; ++i) l.planeoffset[i] = planes[i];
    for (int i = 0; i < 8; ++i) l.xoffset[i] = xs[i];
    for (int i = 0; i < 8; ++i) l.yoffset[i] = 8 * static_cast<u32>(i);
    l.increment = 256;
    return l;
}

// The sprite tiles are already in element form after the set-up's conversion: the whole region, 8 bytes a
// line.
constexpr u32 WHOLE_REGION = 0x88800000;
// With RAW_LAYOUT_MARKER in planeoffset[0] the other offsets stop being bit positions of pixels.
// yoffset[0] is then the length of a line and increment the length of a tile, both in bits: 16
// pixels of 4 bits make 64, and 16 such lines make 1024, or 128 bytes.
constexpr TileLayout sprite_layout() {
    TileLayout l{};
    l.width = 16;
    l.height = 16;
    l.total = WHOLE_REGION;
    l.planes = 4;
    l.planeoffset[0] = RAW_LAYOUT_MARKER;
    l.yoffset[0] = 64;
    l.increment = 1024;
    return l;
}

} // namespace

// The plain board is the one that uses neo_screen_update and palette-indexed video. The two raster
// boards pair direct RGB output with neo_screen_update_none, so the flag and the update function
// have to be changed together.
const MachineSpec neo_machine_plain = neo_machine(neo_frame_irq, 0, neo_screen_update);
const MachineSpec neo_machine_raster =
    neo_machine(neo_line_irq_std, VIDEO_RGB_DIRECT, neo_screen_update_none);
// Differs from neo_machine_raster in the interrupt handler alone. A single game, mosyougi, asks
// for it.
const MachineSpec neo_machine_raster_poll =
    neo_machine(neo_line_irq_poll, VIDEO_RGB_DIRECT, neo_screen_update_none);

const TileLayout neo_fix_layout = fix_layout();
const TileLayout neo_sprite_layout = sprite_layout();

// Colours are counted in sets of 16, since a tile has four planes. The sprites' 256 sets cover all
// 4096 colours, and both fix entries share the first 16 sets, colours 0 to 255. The entry with
// region -1 ends the list.
const TileDecodeEntry neo_tile_decode_list[] = {
    {0x89, 0, &neo_fix_layout, 0, 16},       // the game's fix tiles
    {0x89, 0x20000, &neo_fix_layout, 0, 16}, // the BIOS fix tiles
    {0x8a, 0, &neo_sprite_layout, 0, 256},
    {-1, 0, nullptr, 0, 0},
};

namespace {

// Chains port fragments into one array at compile time. The comma fold runs left to right, so the
// parts land in argument order, and that order fixes the port numbers. At least one part is
// needed, because a sum over an empty pack does not compile.
template <size_t... N>
constexpr auto joined(const std::array<InputPortDef, N>&... parts) {
    std::array<InputPortDef, (N + ...)> out{};
    size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), out.begin() + at), at += N), ...);
    return out;
}

// An active-low bit reads 0 while pressed: its default is set.
constexpr InputPortDef low(u16 mask, u32 type, const char* name = IP_NAME_DEFAULT) {
    // The mask doubles as the default, so one entry can idle several bits at once: 0x30 gives both
    // bits 4 and 5 set.
    return port_bit(mask, mask, type, name);
}
// Active-high counterpart of low: the bit idles at 0.
constexpr InputPortDef high(u16 mask, u32 type) { return port_bit(mask, 0, type); }

// Carries its own port_start, so each call makes a complete port of eight active-low bits that
// idles at 0xff. The player flag is merged into every input type.
constexpr std::array<InputPortDef, 9> player_port(u32 player) {
    return {port_start(),
            low(0x01, IPT_JOYSTICK_UP | player),
            low(0x02, IPT_JOYSTICK_DOWN | player),
            low(0x04, IPT_JOYSTICK_LEFT | player),
            low(0x08, IPT_JOYSTICK_RIGHT | player),
            low(0x10, IPT_BUTTON1 | player),
            low(0x20, IPT_BUTTON2 | player),
            low(0x40, IPT_BUTTON3 | player),
            low(0x80, IPT_BUTTON4 | player)};
}

// A port_code entry supplies the key for the coded entry just before it, so the two must stay
// adjacent: key 6 for SELECT 1 and key 7 for SELECT 2.
constexpr std::array<InputPortDef, 12> start_port{
    port_start(),
    low(0x01, IPT_START1),
    low(0x02, IPT_CODED, "SELECT 1"),
    port_code(KEYCODE_6, CODE_EMPTY),
    low(0x04, IPT_START2),
    low(0x08, IPT_CODED, "SELECT 2"),
    port_code(KEYCODE_7, CODE_EMPTY),
    low(0x30, IPT_UNKNOWN),
    low(0x40, IPT_UNKNOWN),
    low(0x80, IPT_UNKNOWN),
};

// The masks 0x01, 0x02, 0x04, 0x38, 0x40 and 0x80 together cover the byte without overlap, and
// each default has its bits set, so the untouched switches read 0xff. Settings belong to the
// port_dipname above them, and their values must lie within its mask.
constexpr std::array<InputPortDef, 22> dip_port{
    port_start(),
    port_dipname(0x01, 0x01, "Test Switch"),
    port_dipsetting(0x01, "Off"),
    port_dipsetting(0x00, "On"),
    port_dipname(0x02, 0x02, "Coin Chutes?"),
    port_dipsetting(0x00, "1?"),
    port_dipsetting(0x02, "2?"),
    port_dipname(0x04, 0x04, "Autofire (in some games)"),
    port_dipsetting(0x04, "Off"),
    port_dipsetting(0x00, "On"),
    port_dipname(0x38, 0x38, "COMM Setting"),
    port_dipsetting(0x38, "Off"),
    port_dipsetting(0x30, "1"),
    port_dipsetting(0x20, "2"),
    port_dipsetting(0x10, "3"),
    port_dipsetting(0x00, "4"),
    port_dipname(0x40, 0x40, "Free Play"),
    port_dipsetting(0x40, "Off"),
    port_dipsetting(0x00, "On"),
    port_dipname(0x80, 0x80, "Freeze"),
    port_dipsetting(0x80, "Off"),
    port_dipsetting(0x00, "On"),
};

// Bits 0x40 and 0x80 of the coin port are the calendar's and have no entry.
constexpr std::array<InputPortDef, 4> coin_bits{
    port_start(),
    low(0x01, IPT_COIN1),
    low(0x02, IPT_COIN2),
    low(0x04, IPT_SERVICE1),
};
// Has no port_start of its own, so it extends the port that precedes it and must directly follow
// coin_bits. The trackball list leaves it out.
constexpr std::array<InputPortDef, 1> coin_unknown{low(0x20, IPT_UNKNOWN)};

constexpr std::array<InputPortDef, 5> territory_port{
    port_start(),
    port_dipname(0x03, 0x02, "Territory"),
    port_dipsetting(0x00, "Japan"),
    port_dipsetting(0x01, "USA"),
    port_dipsetting(0x02, "Europe"),
};

// Leaves the port open at bit 0x40, because the two lists differ there. The standard list adds it
// active-low and the trackball list active-high, so with test_switch after it the idle port reads
// 0xc0 in the former and 0x80 in the latter.
constexpr std::array<InputPortDef, 7> test_port_low_bits{
    port_start(),
    high(0x01, IPT_UNKNOWN),
    high(0x02, IPT_UNKNOWN),
    high(0x04, IPT_UNKNOWN),
    high(0x08, IPT_UNKNOWN),
    high(0x10, IPT_UNKNOWN),
    high(0x20, IPT_UNKNOWN),
};
// Continues the port begun by test_port_low_bits; a port_start here would move the switch to
// another port.
constexpr std::array<InputPortDef, 2> test_switch{low(0x80, IPT_CODED, "Test Switch"),
                                                  port_code(KEYCODE_F2, CODE_EMPTY)};

// The lists are handed out as bare pointers, so a reader has only this marker to tell where they
// end. It has to be the last part joined.
constexpr std::array<InputPortDef, 1> ports_end{port_end()};

// Port numbers follow from the order of the port_start entries: 0 and 1 are the players, 2 start
// and select, 3 the switches, 4 coins, 5 territory, 6 the test port.
constexpr auto standard_ports =
    joined(player_port(IPF_PLAYER1), player_port(IPF_PLAYER2), start_port, dip_port, coin_bits, coin_unknown,
           territory_port, test_port_low_bits, std::array<InputPortDef, 1>{low(0x40, IPT_UNKNOWN)},
           test_switch, ports_end);

// Gives the analog entry and its parameters as a pair that must stay together. There is no
// port_start, so the caller puts one in front. The axis rests at 0x7f, the middle of its byte.
constexpr std::array<InputPortDef, 2> trackball(u32 axis) {
    return {port_analog(0xff, 0x7f, axis | IPF_REVERSE), port_analog_params(10, 20, 0, 0)};
}

// Two players share this one port: player 1 has bits 0x10 and 0x20, player 2 has 0x40 and 0x80.
// The low four bits are unused and idle high.
constexpr std::array<InputPortDef, 9> trackball_buttons{
    port_start(),
    low(0x01, IPT_UNKNOWN),
    low(0x02, IPT_UNKNOWN),
    low(0x04, IPT_UNKNOWN),
    low(0x08, IPT_UNKNOWN),
    low(0x10, IPT_BUTTON1 | IPF_PLAYER1),
    low(0x20, IPT_BUTTON2 | IPF_PLAYER1),
    low(0x40, IPT_BUTTON1 | IPF_PLAYER2),
    low(0x80, IPT_BUTTON2 | IPF_PLAYER2),
};

// Port 0 holds the horizontal axis and port 1 the buttons. Ports 2 to 6 keep the numbers they have
// in standard_ports, so code that reads those by number works with either list. The vertical axis
// therefore goes at the end, as port 7, where it shifts nothing.
constexpr auto trackball_ports =
    joined(std::array<InputPortDef, 1>{port_start()}, trackball(IPT_TRACKBALL_X), trackball_buttons,
           start_port, dip_port, coin_bits, territory_port, test_port_low_bits,
           std::array<InputPortDef, 1>{high(0x40, IPT_UNKNOWN)}, test_switch,
           std::array<InputPortDef, 1>{port_start()}, trackball(IPT_TRACKBALL_Y), ports_end);

} // namespace

const InputPortDef* const neo_input_ports = standard_ports.data();
const InputPortDef* const neo_trackball_input_ports = trackball_ports.data();

namespace {

// Reads the file in groups of two bytes and reverses each group, so file bytes 12 34 arrive in the
// region as 34 12.
constexpr u32 WORD_SWAPPED = rom_groupsize(2) | ROM_REVERSE;

} // namespace

// The BIOS set: its program, sound program, sprite y-zoom table and fix tiles.
const RomModule neo_bios_roms[] = {
    rom_region(0x20000, 0x9a, ROMREGION_WIDTH16 | ROMREGION_BE),
    rom_load_unchecked("neo-geo.rom", 0, rom_length(0x20000) | WORD_SWAPPED),
    rom_region(0x40000, 0x82),
    rom_load_unchecked("ng-sm1.rom", 0, rom_length(0x20000)),
    rom_region(0x10000, 0x8b),
    rom_load_unchecked("ng-lo.rom", 0, rom_length(0x10000)),
    rom_region(0x40000, 0x89),
    rom_load_unchecked("ng-sfix.rom", 0x20000, rom_length(0x20000)),
    rom_end(),
};

namespace {

// Picks one of the three machine descriptions through machine_of. The single letters below exist
// to keep the game table narrow.
enum class Board : u8 { plain, raster, raster_poll };
constexpr Board P = Board::plain, R = Board::raster;

constexpr const char* SOURCE = "src/drivers/neogeo";
constexpr const char* UNKNOWN_YEAR = "199?";
constexpr const char* UNKNOWN_MAKER = "Unknown";

// One game: short name, parent (null for a child of the BIOS record), board, flags, title, year, maker.
struct GameRow {
    // Also the key by which row_index and neo_game_record find the game. Both return the first
    // match, so a duplicate would hide the later row.
    const char* name;
    // Names another row, which must stand earlier in the table; parents_come_first checks this at
    // compile time.
    const char* parent;
    Board board;
    // Copied unchanged into the game's record. The flags do not decide whether a game is listed;
    // only the row's position does.
    u32 flags;
    const char* title;
    const char* year;
    const char* maker;
};

// Independent of the listing: garou and garouo carry it and are listed, while nitd has no flag and
// is kept out.
constexpr u32 BROKEN = GAMEFLAG_DOES_NOT_WORK;

// The BIOS record first, then the games in the order of the list that can be run, then the five games
// that exist but are kept out of it.
constexpr GameRow game_rows[] = {
    {"neogeo", nullptr, P, GAMEFLAG_NOT_PLAYABLE, "Neo-Geo", "1990", "SNK"},
    {"nam1975", nullptr, P, 0, "NAM-1975", "1990", "SNK"},
    {"bstars", nullptr, P, 0, "Baseball Stars Professional", "1990", "SNK"},
    {"tpgolf", nullptr, R, 0, "Top Player's Golf", "1990", "SNK"},
    {"mahretsu", nullptr, P, 0, "Mahjong Kyoretsuden", "1990", "SNK"},
    {"maglord", nullptr, P, 0, "Magician Lord (set 1)", "1990", "ADK"},
    {"maglordh", "maglord", P, 0, "Magician Lord (set 2)", "1990", "ADK"},
    {"ridhero", nullptr, R, 0, "Riding Hero (set 1)", "1990", "SNK"},
    {"ridheroh", "ridhero", R, 0, "Riding Hero (set 2)", "1990", "SNK"},
    {"alpham2", nullptr, P, 0, "Alpha Mission II", "1991", "SNK"},
    {"ncombat", nullptr, P, 0, "Ninja Combat", "1990", "ADK"},
    {"cyberlip", nullptr, P, 0, "Cyber-Lip", "1990", "SNK"},
    {"superspy", nullptr, P, 0, "The Super Spy", "1990", "SNK"},
    {"mutnat", nullptr, P, 0, "Mutation Nation", "1992", "SNK"},
    {"kotm", nullptr, P, 0, "King of the Monsters", "1991", "SNK"},
    {"sengoku", nullptr, R, 0, "Sengoku (set 1)", "1991", "SNK"},
    {"sengokh", "sengoku", R, 0, "Sengoku (set 2)", "1991", "SNK"},
    {"burningf", nullptr, P, 0, "Burning Fight (set 1)", "1991", "SNK"},
    {"burningh", "burningf", P, 0, "Burning Fight (set 2)", "1991", "SNK"},
    {"lbowling", nullptr, P, 0, "League Bowling", "1990", "SNK"},
    {"gpilots", nullptr, P, 0, "Ghost Pilots", "1991", "SNK"},
    {"joyjoy", nullptr, P, 0, "Puzzled", "1990", "SNK"},
    {"bjourney", nullptr, P, 0, "Blue's Journey", "1990", "ADK"},
    {"quizdais", nullptr, P, 0, "Quiz Daisousa Sen", "1991", "SNK"},
    {"lresort", nullptr, P, 0, "Last Resort", "1992", "SNK"},
    {"eightman", nullptr, R, 0, "Eight Man", "1991", "SNK"},
    {"minasan", nullptr, P, 0, "Minnasanno Okagesamadesu", "1990", "Monolith"},
    {"legendos", nullptr, P, 0, "Legend of Success Joe", "1991", "SNK"},
    {"2020bb", nullptr, P, 0, "2020 Super Baseball (set 1)", "1991", "SNK"},
    {"2020bbh", "2020bb", P, 0, "2020 Super Baseball (set 2)", "1991", "SNK"},
    {"socbrawl", nullptr, P, 0, "Soccer Brawl", "1991", "SNK"},
    {"roboarmy", nullptr, P, 0, "Robo Army", "1991", "SNK"},
    {"fatfury1", nullptr, P, 0, "Fatal Fury", "1991", "SNK"},
    {"fbfrenzy", nullptr, P, 0, "Football Frenzy", "1992", "SNK"},
    {"bakatono", nullptr, P, 0, "Bakatonosama Mahjong Manyuki", "1991", "Monolith"},
    {"crsword", nullptr, P, 0, "Crossed Swords", "1991", "ADK"},
    {"trally", nullptr, R, 0, "Thrash Rally", "1991", "ADK"},
    {"kotm2", nullptr, P, 0, "King of the Monsters 2", "1992", "SNK"},
    {"sengoku2", nullptr, R, 0, "Sengoku 2", "1993", "SNK"},
    {"bstars2", nullptr, P, 0, "Baseball Stars 2", "1992", "SNK"},
    {"quizdai2", nullptr, P, 0, "Quiz Meitantei Neo & Geo", "1992", "SNK"},
    {"3countb", nullptr, P, 0, "3 Count Bout", "1993", "SNK"},
    {"aof", nullptr, R, 0, "Art of Fighting", "1992", "SNK"},
    {"samsho", nullptr, P, 0, "Samurai Shodown", "1993", "SNK"},
    {"tophuntr", nullptr, R, 0, "Top Hunter", "1994", "SNK"},
    {"fatfury2", nullptr, P, 0, "Fatal Fury 2", "1992", "SNK"},
    {"janshin", nullptr, P, 0, "Janshin Densetsu", "1994", "Yubis"},
    {"androdun", nullptr, P, 0, "Andro Dunos", "1992", "Visco"},
    {"ncommand", nullptr, P, 0, "Ninja Commando", "1992", "ADK"},
    {"viewpoin", nullptr, R, 0, "Viewpoint", "1992", "Sammy"},
    {"ssideki", nullptr, P, 0, "Super Sidekicks", "1992", "SNK"},
    {"wh1", nullptr, R, 0, "World Heroes", "1992", "ADK"},
    {"kof94", nullptr, P, 0, "The King of Fighters '94", "1994", "SNK"},
    {"aof2", nullptr, P, 0, "Art of Fighting 2", "1994", "SNK"},
    {"wh2", nullptr, R, 0, "World Heroes 2", "1993", "ADK"},
    {"fatfursp", nullptr, P, 0, "Fatal Fury Special", "1993", "SNK"},
    {"savagere", nullptr, P, 0, "Savage Reign", "1995", "SNK"},
    {"fightfev", nullptr, P, 0, "Fight Fever", "1994", "Viccom"},
    {"ssideki2", nullptr, R, 0, "Super Sidekicks 2", "1994", "SNK"},
    {"spinmast", nullptr, R, 0, "Spin Master", "1993", "Data East"},
    {"samsho2", nullptr, P, 0, "Samurai Shodown II", "1994", "SNK"},
    {"wh2j", nullptr, R, 0, "World Heroes 2 Jet", "1994", "ADK"},
    {"wjammers", nullptr, P, 0, "Windjammers", "1994", "Data East"},
    {"karnovr", nullptr, R, 0, "Karnov's Revenge", "1994", "Data East"},
    {"gururin", nullptr, P, 0, "Gururin", "1994", "Face"},
    {"pspikes2", nullptr, R, 0, "Power Spikes II", "1994", "Video System"},
    {"fatfury3", nullptr, R, 0, "Fatal Fury 3", "1995", "SNK"},
    {"panicbom", nullptr, P, 0, "Panic Bomber", "1994", "Hudson"},
    {"aodk", nullptr, R, 0, "Aggressors of Dark Kombat", "1994", "ADK / SNK"},
    {"sonicwi2", nullptr, P, 0, "Aero Fighters 2", "1994", "Video System"},
    {"zedblade", nullptr, R, 0, "Zed Blade / Operation Ragnarok", "1994", "NMK"},
    {"galaxyfg", nullptr, R, 0, "Galaxy Fight", "1995", "Sunsoft"},
    {"strhoop", nullptr, R, 0, "Street Hoop", "1994", "Data East"},
    {"quizkof", nullptr, P, 0, "Quiz King of Fighters", "1995", "Saurus"},
    {"ssideki3", nullptr, R, 0, "Super Sidekicks 3", "1995", "SNK"},
    {"doubledr", nullptr, R, 0, "Double Dragon", "1995", "Technos"},
    {"pbobblen", nullptr, P, 0, "Puzzle Bobble", "1994", "Taito"},
    {"kof95", nullptr, P, 0, "The King of Fighters '95", "1995", "SNK"},
    {"tws96", nullptr, P, 0, "Tecmo World Soccer '96", "1996", "Tecmo"},
    {"samsho3", nullptr, R, 0, "Samurai Shodown III", "1995", "SNK"},
    {"stakwin", nullptr, P, 0, "Stakes Winner", "1995", "Saurus"},
    {"pulstar", nullptr, R, 0, "Pulstar", "1995", "Aicom"},
    {"whp", nullptr, P, 0, "World Heroes Perfect", "1995", "ADK / SNK"},
    {"kabukikl", nullptr, P, 0, "Kabuki Klash", "1995", "Hudson"},
    {"neobombe", nullptr, P, 0, "Neo Bomberman", "1997", "Hudson"},
    {"gowcaizr", nullptr, P, 0, "Voltage Fighter Gowcaizer", "1995", "Technos"},
    {"rbff1", nullptr, P, 0, "Real Bout Fatal Fury", "1995", "SNK"},
    {"aof3", nullptr, P, 0, "Art of Fighting 3", "1996", "SNK"},
    {"sonicwi3", nullptr, P, 0, "Aero Fighters 3", "1995", "Video System"},
    {"turfmast", nullptr, R, 0, "Neo Turf Masters", "1996", "Nazca"},
    {"mslug", nullptr, P, 0, "Metal Slug", "1996", "Nazca"},
    {"puzzledp", nullptr, P, 0, "Puzzle De Pon!", "1995", "Taito"},
    {"mosyougi", nullptr, Board::raster_poll, 0, "Syougi No Tatsujin - Master of Syougi", "1995",
     "ADK / SNK"},
    {"marukodq", nullptr, P, 0, "Chibi Maruko-chan Deluxe Quiz", "1995", "Takara"},
    {"neomrdo", nullptr, P, 0, "Neo Mr. Do!", "1996", "Visco"},
    {"sdodgeb", nullptr, R, 0, "Super Dodge Ball", "1996", "Technos"},
    {"goalx3", nullptr, P, 0, "Goal! Goal! Goal!", "1995", "Visco"},
    {"overtop", nullptr, P, 0, "Over Top", "1996", "ADK"},
    {"neodrift", nullptr, R, 0, "Neo Drift Out", "1996", "Visco"},
    {"kof96", nullptr, P, 0, "The King of Fighters '96", "1996", "SNK"},
    {"ssideki4", nullptr, R, 0, "The Ultimate 11", "1996", "SNK"},
    {"kizuna", nullptr, P, 0, "Kizuna Encounter", "1996", "SNK"},
    {"ninjamas", nullptr, P, 0, "Ninja Master's", "1996", "ADK / SNK"},
    {"ragnagrd", nullptr, P, 0, "Ragnagard", "1996", "Saurus"},
    {"pgoal", nullptr, P, 0, "Pleasure Goal", "1996", "Saurus"},
    {"magdrop2", nullptr, P, 0, "Magical Drop II", "1996", "Data East"},
    {"samsho4", nullptr, P, 0, "Samurai Shodown IV", "1996", "SNK"},
    {"rbffspec", nullptr, P, 0, "Real Bout Fatal Fury Special", "1996", "SNK"},
    {"twinspri", nullptr, P, 0, "Twinkle Star Sprites", "1996", "ADK"},
    {"wakuwak7", nullptr, P, 0, "Waku Waku 7", "1996", "Sunsoft"},
    {"stakwin2", nullptr, P, 0, "Stakes Winner 2", "1996", "Saurus"},
    {"breakers", nullptr, P, 0, "Breakers", "1996", "Visco"},
    {"miexchng", nullptr, P, 0, "Money Puzzle Exchanger", "1997", "Face"},
    {"kof97", nullptr, P, 0, "The King of Fighters '97", "1997", "SNK"},
    {"magdrop3", nullptr, P, 0, "Magical Drop III", "1997", "Data East"},
    {"lastblad", nullptr, P, 0, "The Last Blade", "1997", "SNK"},
    {"puzzldpr", "puzzledp", P, 0, "Puzzle De Pon! R!", "1997", "Taito"},
    {"irrmaze", nullptr, P, 0, "The Irritating Maze / Ultra Denryu Iraira Bou", "1997", "SNK / Saurus"},
    {"popbounc", nullptr, P, 0, "Pop 'n Bounce", "1997", "Video System"},
    {"shocktro", nullptr, P, 0, "Shock Troopers (set 1)", "1997", "Saurus"},
    {"shocktrj", "shocktro", P, 0, "Shock Troopers (set 2)", "1997", "Saurus"},
    {"blazstar", nullptr, P, 0, "Blazing Star", "1998", "Yumekobo"},
    {"rbff2", nullptr, P, 0, "Real Bout Fatal Fury 2", "1998", "SNK"},
    {"mslug2", nullptr, R, 0, "Metal Slug 2", "1998", "SNK"},
    {"kof98", nullptr, P, 0, "The King of Fighters '98", "1998", "SNK"},
    {"lastbld2", nullptr, R, 0, "The Last Blade 2", "1998", "SNK"},
    {"neocup98", nullptr, R, 0, "Neo-Geo Cup '98", "1998", "SNK"},
    {"breakrev", "breakers", P, 0, "Breakers Revenge", "1998", "Visco"},
    {"shocktr2", nullptr, P, 0, "Shock Troopers: 2nd Squad", "1998", "Saurus"},
    {"flipshot", nullptr, P, 0, "Battle Flip Shot", "1998", "Visco"},
    {"pbobbl2n", nullptr, P, 0, "Puzzle Bobble 2", "1999", "Taito"},
    {"ctomaday", nullptr, P, 0, "Captain Tomaday", "1999", "Visco"},
    {"mslugx", nullptr, P, 0, "Metal Slug X", "1999", "SNK"},
    {"kof99", nullptr, R, 0, "The King of Fighters '99 (set 1)", "1999", "SNK"},
    {"kof99n", "kof99", R, 0, "The King of Fighters '99 (set 2)", "1999", "SNK"},
    {"kof99p", "kof99", R, 0, "The King of Fighters '99 (set 3)", "1999", "SNK"},
    {"ganryu", nullptr, P, 0, "Ganryu", "1999", "Visco"},
    {"garou", nullptr, R, BROKEN, "Garou - Mark of the Wolves (set 1)", "1999", "SNK"},
    {"garouo", "garou", R, BROKEN, "Garou - Mark of the Wolves (set 2)", "1999", "SNK"},
    {"garoup", "garou", R, 0, "Garou - Mark of the Wolves (set 3)", "1999", "SNK"},
    {"preisle2", nullptr, P, 0, "Prehistoric Isle 2", "1999", "Yumekobo"},
    {"diggerma", nullptr, P, 0, "Diggerman", UNKNOWN_YEAR, UNKNOWN_MAKER},
    // Kept out of the list that can be run.
    {"s1945p", nullptr, P, BROKEN, "Strikers 1945 Plus", "1999", "Psikyo"},
    {"mslug3", nullptr, P, BROKEN, "Metal Slug 3", "2000", "SNK"},
    {"kof2000", nullptr, P, BROKEN, "The King of Fighters 2000", "2000", "SNK"},
    {"sengoku3", nullptr, P, BROKEN, "Sengoku 3", "2001", "SNK"},
    {"nitd", nullptr, P, 0, "Nightmare in the Dark", "2000", "Eleven / Gavaking"},
};

constexpr int RECORD_COUNT = static_cast<int>(std::size(game_rows));
// Counts the rows at the tail of the table that stay out of game_list. Moving a game across that
// boundary means moving its row and changing this number.
constexpr int UNLISTED_GAMES = 5;
constexpr int LISTED_GAMES = RECORD_COUNT - 1 - UNLISTED_GAMES;
// Guards the split of the table: 147 rows less the BIOS record and 5 unlisted games leave 141.
// Adding or removing a row stops the build until these numbers are brought up to date.
static_assert(RECORD_COUNT == 147 && LISTED_GAMES == 141);

// Linear search that gives -1 for an unknown name. At run time the constructor below uses the
// result as an index without a test, which the static_assert on parents_come_first makes valid.
constexpr int row_index(const char* name) {
    for (int i = 0; i < RECORD_COUNT; ++i)
        if (std::string_view(game_rows[i].name) == name) return i;
    return -1;
}

// Requires each named parent to exist at a smaller index than its child. This rules out misspelt
// names, a game that is its own parent, and loops, so following parents ends at the BIOS record
// and then at root_record.
constexpr bool parents_come_first() {
    for (int i = 0; i < RECORD_COUNT; ++i)
        if (game_rows[i].parent &&
            !(row_index(game_rows[i].parent) >= 0 && row_index(game_rows[i].parent) < i))
            return false;
    return true;
}
static_assert(parents_come_first());

// The plain board is handled by the default branch, so a new Board value without its own case
// would also get the plain machine.
const MachineSpec* machine_of(Board board) {
    switch (board) {
    case Board::raster: return &neo_machine_raster;
    case Board::raster_poll: return &neo_machine_raster_poll;
    default: return &neo_machine_plain;
    }
}

// The placeholder record that ends every clone chain.
const GameEntry root_record{
    SOURCE, nullptr, "", "", "", "", nullptr, nullptr, nullptr, nullptr, GAMEFLAG_NOT_PLAYABLE};

// The entries hold pointers to one another inside this same object. A copy would still point into
// the original, so the records are built in place once and not moved.
struct GameRecords {
    std::array<GameEntry, RECORD_COUNT> entries;

    // Works in two passes: the first fills every field of each record, the second resets the ROM
    // lists. When neo_rom_list_reset receives a record, that record and its whole parent chain are
    // complete.
    GameRecords() {
        for (int i = 0; i < RECORD_COUNT; ++i) {
            const GameRow& row = game_rows[i];
            GameEntry& e = entries[i];
            const bool bios = i == 0;
            e.source = SOURCE;
            // Three cases: the BIOS record hangs from root_record, a row without a parent from
            // entries[0], and a clone from its parent's record. So nam1975 points at entries[0],
            // while maglordh, row 6, points at maglord, entries[5].
            e.parent = bios ? &root_record : &entries[row.parent ? row_index(row.parent) : 0];
            e.short_name = row.name;
            e.full_name = row.title;
            e.year = row.year;
            e.maker = row.maker;
            e.spec = machine_of(row.board);
            // The Irritating Maze is the one game played with a trackball, and it is recognised by
            // its short name. Renaming that row would silently give it the joystick ports.
            e.port_defs =
                std::string_view(row.name) == "irrmaze" ? neo_trackball_input_ports : neo_input_ports;
            e.init_hook = neo_driver_setup;
            // The BIOS record has a fixed ROM list. Each game instead gets the storage that
            // belongs to its row number.
            e.roms = bios ? neo_bios_roms : neo_rom_list_storage(i);
            e.flags = row.flags;
        }
        // Starts at 1 because the BIOS record's list is the constant neo_bios_roms, which has no
        // storage to reset.
        for (int i = 1; i < RECORD_COUNT; ++i) neo_rom_list_reset(entries[i]);
    }
};

// Built during static initialisation. Code in another source file that runs in that phase cannot
// count on the records being filled yet.
const GameRecords records;

// Listed game i is record i + 1, since record 0 is the BIOS. The list thus covers records 1 to 141
// and leaves out 142 to 146. The null after the last game lets a reader stop without knowing the
// count.
struct GameList {
    GameList(const GameEntry** list) {
        for (int i = 0; i < LISTED_GAMES; ++i) list[i] = &records.entries[1 + i];
        list[LISTED_GAMES] = nullptr;
    }
};

} // namespace

// Holds only null pointers until game_list_filled is constructed, so a very early reader sees an
// empty list. The extra element is for the closing null.
const GameEntry* game_list[LISTED_GAMES + 1];

namespace {
// Exists only for its constructor, which fills game_list. Objects in one source file are
// initialised in the order of their definitions, so this must stay below records.
const GameList game_list_filled(game_list);
} // namespace

// Searches the records and not game_list, so it also finds the BIOS record and the unlisted games
// such as nitd. The match is exact and case-sensitive; a null or unknown name gives null. The
// result points into records and stays valid for the whole run.
const GameEntry* neo_game_record(const char* short_name) {
    for (const GameEntry& e : records.entries)
        if (short_name && std::strcmp(e.short_name, short_name) == 0) return &e;
    return nullptr;
}
