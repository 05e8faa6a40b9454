// The Neo-Geo board before the game runs and what its two CPUs see: the set-up of a run, the reset, the
// per-game adjustments, both CPUs' address maps, and the 68000's input and program-bank registers.
#include "drivers/neogeo.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/log.h"
#include "core/cpu_interface.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/memory/memory_control.h"
#include "core/rom/rom.h"
#include "core/scheduler.h"
#include "drivers/neogeo_sprite_lines.h"
#include "drivers/neogeo_tiles.h"
#include "soundchips/ym2610.h"

namespace {

constexpr u32 MEGABYTE = 0x100000;
constexpr u32 Z80_BANK_START[4] = {0x8000, 0xc000, 0xe000, 0xf000};
constexpr u32 Z80_BANK_SIZE[4] = {0x4000, 0x2000, 0x1000, 0x800};

struct RegionNeed {
    u32 number;
    u32 least;
};

constexpr RegionNeed required_regions[] = {
    {NEO_REGION_MAIN_CPU, MEGABYTE}, {NEO_REGION_SOUND_CPU, 0x40000}, {NEO_REGION_FIX, 0x40000},
    {NEO_REGION_SPRITES, MEGABYTE},  {NEO_REGION_ZOOM_Y, 0x10000},    {NEO_REGION_BIOS, 0x20000},
};

bool regions_present() {
    bool ok = true;
    for (const RegionNeed& need : required_regions) {
        if (!region_base(need.number) || region_length(need.number) < need.least) {
            LOG("neogeo: memory region %02x is missing or shorter than %u bytes\n", need.number, need.least);
            ok = false;
        }
    }
    return ok;
}

const bool vector_lines = neo_sprite_lines_vectorised();

void neo_sprite_tile_convert() {
    u8* base = region_base(NEO_REGION_SPRITES);
    const u32 tiles = region_length(NEO_REGION_SPRITES) / 128;
    vector_lines ? neo_sprite_tiles_vector(base, tiles) : neo_sprite_tiles_by_table(base, tiles);
}

void bios_word_write(u32 offset, u16 value) {
    u8* bios = region_base(NEO_REGION_BIOS);
    std::memcpy(bios + offset, &value, 2);
}

u16 bios_word(u32 offset) {
    u16 value;
    std::memcpy(&value, region_base(NEO_REGION_BIOS) + offset, 2);
    return value;
}

void bios_words_write(std::initializer_list<u32> offsets, u16 value) {
    for (u32 offset : offsets) bios_word_write(offset, value);
}

// Skips the BIOS's own check of the cartridge and of the card slot's wiring, which the board does not model.
void patch_bios() {
    NeoBoard& b = neo_board();
    if (bios_word(0x11b00) == 0x4eba) {
        b.neo_bios_layout = 0;
        bios_words_write({0x11b00, 0x11b02}, 0x4e71);
        bios_word_write(0x11b16, 0x4ef9);
        bios_word_write(0x11b18, 0x00c1);
        bios_word_write(0x11b1a, 0x1b6a);
        bios_words_write({0x11c14, 0x11c16, 0x11c1c, 0x11c1e, 0x11c62, 0x11c64}, 0x4e71);
    } else {
        b.neo_bios_layout = 1;
        bios_words_write({0x10c2a, 0x10c2c}, 0x4e71);
        bios_word_write(0x10c40, 0x4ef9);
        bios_word_write(0x10c42, 0x00c1);
        bios_word_write(0x10c44, 0x0c94);
        bios_words_write({0x10d3e, 0x10d40, 0x10d46, 0x10d48, 0x10d8c, 0x10d8e}, 0x4e71);
    }
}

bool game_is(std::string_view name) {
    const GameEntry* game = Machine->game_entry;
    return game && game->short_name && name == game->short_name;
}

// The board record fresh for a run; the calendar keeps nothing from an earlier run either.
void board_fresh() {
    NeoBoard& b = neo_board();
    b.neo_ram.fill(0);
    b.neo_extra_ram.fill(0);
    b.neo_card_data.fill(0);
    b.neo_program_tail.clear();
    b.neo_bank_offset.fill(0);
    b.neo_setup_failed = 0;
    b.neo_bios_layout = 0;
    b.neo_controller_select = 0;
    b.neo_sram_filter_word = -1;
    b.neo_sram_locked = 0;
    b.neo_line_offset = game_is("zedblade") ? 4 : 22;
    b.memcard_status = 0;
    b.memcard_number = 0;
    b.memcard_manager = 0;
    b.neo_card_end_save = 0;
    b.neo_card_changed = 0;
    b.current_rasterline = 0;
    b.current_scanline = 0;
    b.irq2start = 1000;
    b.irq2pos = 0;
    b.neo_irq2_control = 0;
    b.neo_anim_speed = 4;
    b.neo_anim_frame = 0;
    b.neo_anim_counter = 0;
    b.neo_vblank_pending = 0;
    b.neo_raster_pending = 0;
    b.neo_raster_hit = 0;
    b.neo_control_read = 0;
    b.neo_raster_mode = 1;
    b.neo_sound_pending = 0;
    b.neo_sound_reply = 0;
    b.rtc = NeoRtc{};
}

// The zero-padded copy of a program's short last megabyte, which the program bank may show.
bool prepare_program_tail() {
    NeoBoard& b = neo_board();
    const u8* region = region_base(NEO_REGION_MAIN_CPU);
    const u32 length = region_length(NEO_REGION_MAIN_CPU);
    const u32 short_part = length % MEGABYTE;
    if (length <= MEGABYTE || short_part == 0) return true;
    if (!b.neo_program_tail.assign(MEGABYTE, 0)) {
        LOG("neogeo: no memory for a copy of the program's last %u bytes\n", short_part);
        return false;
    }
    b.neo_program_tail_offset = length - short_part;
    std::memcpy(b.neo_program_tail.data(), region + b.neo_program_tail_offset, short_part);
    return true;
}

u32 port_high(int port) { return u32(input_port_read(port) & 0xff) << 8; }

} // namespace

void neo_set_program_bank(u32 offset) {
    NeoBoard& b = neo_board();
    u8* region = region_base(NEO_REGION_MAIN_CPU);
    const u32 length = region_length(NEO_REGION_MAIN_CPU);
    if (!region) return;
    if (offset >= length) offset = 0;
    const bool tail = !b.neo_program_tail.empty() && b.neo_program_tail_offset == offset;
    if (!tail && length - offset < MEGABYTE) offset = 0;
    b.neo_bank_offset[0] = offset;
    // A short last megabyte is seen through its zero-padded copy, so the window never reads past the region.
    set_bank_base(NEO_BANK_PROGRAM, tail ? b.neo_program_tail.data() : region + offset);
}

void neo_set_z80_bank(int bank, u32 offset) {
    NeoBoard& b = neo_board();
    u8* region = region_base(NEO_REGION_SOUND_CPU);
    if (!region || bank < NEO_BANK_Z80_FIRST || bank > NEO_BANK_Z80_FIRST + 3) return;
    const u32 size = Z80_BANK_SIZE[bank - NEO_BANK_Z80_FIRST];
    if (u64{offset} + size > region_length(NEO_REGION_SOUND_CPU)) offset = 0;
    b.neo_bank_offset[bank - NEO_BANK_PROGRAM] = offset;
    set_bank_base(bank, region + offset);
}

void neo_driver_setup() {
    NeoBoard& b = neo_board();
    board_fresh();
    if (!regions_present() || !prepare_program_tail()) {
        b.neo_setup_failed = 1;
        return;
    }
    neo_sprite_tile_convert();

    neo_fm_config.deltat_region[0] =
        region_base(NEO_REGION_DELTA_T) ? int(NEO_REGION_DELTA_T) : int(NEO_REGION_ADPCM_A);
    LOG("using memory region %d for Delta T samples\n", neo_fm_config.deltat_region[0]);

    set_bank_base(NEO_BANK_WORK_RAM, reinterpret_cast<u8*>(b.neo_ram.data()));
    set_bank_base(NEO_BANK_EXTRA_RAM, reinterpret_cast<u8*>(b.neo_extra_ram.data()));
    set_bank_base(NEO_BANK_BIOS, region_base(NEO_REGION_BIOS));
    neo_set_program_bank(region_length(NEO_REGION_MAIN_CPU) > MEGABYTE ? MEGABYTE : 0);
    for (int i = 0; i < 4; ++i) neo_set_z80_bank(NEO_BANK_Z80_FIRST + i, Z80_BANK_START[i]);

    b.neo_card_data.fill(0);
    b.neo_card_changed = 0;
    b.memcard_status = 0;
    b.memcard_number = 0;
    patch_bios();
    neo_game_quirks();
    neo_register_state();
}

void neo_game_quirks() {
    NeoBoard& b = neo_board();
    if (Machine->sample_rate == 0 && game_is("popbounc"))
        install_handler<Space::memory, Direction::read, 16>(0, 0x104fbc, 0x104fbd, neo_popbounc_wait_16_r);
    b.neo_sram_filter_word = -1;
    constexpr std::string_view filtered[] = {
        "fatfury3", "samsho3",  "samsho4",  "aof3",  "rbff1",  "rbffspec", "kof95",
        "kof96",    "kof97",    "kof98",    "kof99", "kof99n", "kof99p",   "kof2000",
        "kizuna",   "lastblad", "lastbld2", "rbff2", "mslug2", "garoup",
    };
    for (std::string_view name : filtered)
        if (game_is(name)) b.neo_sram_filter_word = 128;
    if (game_is("pulstar")) b.neo_sram_filter_word = 429;
}

u32 neo_popbounc_wait_16_r(u32, u32) {
    if (activecpu_get_reg(REG_PC) == 0x6b10) return 0;
    return neo_board().neo_ram[0x4fbc / 2];
}

void neo_reset_machine() {
    NeoBoard& b = neo_board();
    b.neo_ram.fill(0);
    if (b.neo_setup_failed || !region_base(NEO_REGION_BIOS)) return;
    bios_word_write(0x400, u16(0x8000 | (input_port_read(5) & 3)));
    // The card manager is reached through the layout-0 jump only; layout 1 has no such word.
    const int manager = b.memcard_manager;
    b.memcard_manager = 0;
    if (b.neo_bios_layout == 0) bios_word_write(0x11b1a, manager ? 0x500a : 0x1b6a);
    neo_rtc_set_from_host();
}

void neo_prombank_16_w(u32, u32 data, u32) {
    const u32 length = region_length(NEO_REGION_MAIN_CPU);
    if (length <= MEGABYTE) {
        LOG("warning: bankswitch to %02x but no banks available\n", data);
        return;
    }
    const u32 n = data & 7;
    u32 offset = (n + 1) * MEGABYTE;
    if (offset >= length) {
        LOG("PC %06x: warning: bankswitch to empty bank %02x\n", activecpu_get_reg(REG_PC), n);
        offset = MEGABYTE;
    }
    neo_set_program_bank(offset);
}

u32 neo_player1_16_r(u32, u32) {
    const NeoBoard& b = neo_board();
    const int port = (b.neo_bios_layout == 1 && b.neo_controller_select == 1) ? 7 : 0;
    return port_high(port) | (input_port_read(3) & 0xff);
}

u32 neo_player2_16_r(u32, u32) { return port_high(1); }

u32 neo_startsel_16_r(u32, u32) { return port_high(2) & (neo_board().memcard_status ? 0x8f00u : 0xffffu); }

u32 neo_testsw_16_r(u32, u32) { return input_port_read(6) & 0xff; }

u32 neo_coins_16_r(u32, u32) {
    const NeoBoard& b = neo_board();
    const u32 low =
        (input_port_read(4) & 0xff) ^ u32(neo_rtc_pulse_bit() << 6) ^ u32(neo_rtc_data_bit() << 7);
    u32 high;
    if (Machine->sample_rate == 0)
        high = (input_port_read(4) & 0xff00) | 0x100;
    else
        high = (u32(b.neo_sound_reply & 0xff) << 8) & (b.neo_sound_pending ? 0x7fffu : 0xffffu);
    return (high & 0xff00) | low;
}

void neo_ctrlsel_16_w(u32, u32 data, u32) { neo_board().neo_controller_select = int(data & 1); }

// clang-format off
const MemoryReadEntry neo_main_read_map[] = {
    {0x000000, 0x0fffff, HANDLER_ROM},
    {0x100000, 0x10ffff, HANDLER_BANK(NEO_BANK_WORK_RAM)},
    {0x200000, 0x2fffff, HANDLER_BANK(NEO_BANK_PROGRAM)},
    {0x300000, 0x300001, neo_player1_16_r},
    {0x300080, 0x300081, neo_testsw_16_r},
    {0x320000, 0x320001, neo_coins_16_r},
    {0x340000, 0x340001, neo_player2_16_r},
    {0x380000, 0x380001, neo_startsel_16_r},
    {0x3c0000, 0x3c0001, neo_vramdata_16_r},
    {0x3c0002, 0x3c0003, neo_vramdata_16_r},
    {0x3c0004, 0x3c0005, neo_vrammod_16_r},
    {0x3c0006, 0x3c0007, neo_control_16_r},
    {0x3c000a, 0x3c000b, neo_vramdata_16_r},
    {0x400000, 0x401fff, neo_palram_16_r},
    {0x6a0000, 0x6a1fff, HANDLER_BANK(NEO_BANK_EXTRA_RAM)},
    {0x800000, 0x800fff, neo_cardram_16_r},
    {0xc00000, 0xc1ffff, HANDLER_BANK(NEO_BANK_BIOS)},
    {0xd00000, 0xd0ffff, neo_backupram_16_r},
    {MAP_END},
};

const MemoryWriteEntry neo_main_write_map[] = {
    {0x000000, 0x0fffff, HANDLER_ROM},
    {0x100000, 0x10ffff, HANDLER_BANK(NEO_BANK_WORK_RAM)},
    {0x2ffff0, 0x2fffff, neo_prombank_16_w},
    {0x300000, 0x300001, watchdog_kick_w<16>},
    {0x320000, 0x320001, neo_soundcmd_16_w},
    {0x380000, 0x380001, neo_ctrlsel_16_w},
    {0x380030, 0x380031, HANDLER_NOP},
    {0x380040, 0x380041, HANDLER_NOP},
    {0x380050, 0x380051, neo_rtc_16_w},
    {0x380060, 0x380063, HANDLER_NOP},
    {0x3800e0, 0x3800e3, HANDLER_NOP},
    {0x3a0000, 0x3a0001, HANDLER_NOP},
    {0x3a0010, 0x3a0011, HANDLER_NOP},
    {0x3a0002, 0x3a0003, HANDLER_NOP},
    {0x3a0012, 0x3a0013, HANDLER_NOP},
    {0x3a000a, 0x3a000b, neo_fixsel_bios_16_w},
    {0x3a001a, 0x3a001b, neo_fixsel_game_16_w},
    {0x3a000c, 0x3a000d, neo_backupram_lock_16_w},
    {0x3a001c, 0x3a001d, neo_backupram_unlock_16_w},
    {0x3a000e, 0x3a000f, neo_palsel1_16_w},
    {0x3a001e, 0x3a001f, neo_palsel0_16_w},
    {0x3c0000, 0x3c0001, neo_vramaddr_16_w},
    {0x3c0002, 0x3c0003, neo_vramdata_16_w},
    {0x3c0004, 0x3c0005, neo_vrammod_16_w},
    {0x3c0006, 0x3c0007, neo_control_16_w},
    {0x3c0008, 0x3c000b, neo_irq2pos_16_w},
    {0x3c000c, 0x3c000d, neo_irqack_16_w},
    {0x400000, 0x401fff, neo_palram_16_w},
    {0x6a0000, 0x6a1fff, HANDLER_BANK(NEO_BANK_EXTRA_RAM)},
    {0x800000, 0x800fff, neo_cardram_16_w},
    {0xd00000, 0xd0ffff, neo_backupram_16_w, &neogeo_detail::board.neo_sram},
    {MAP_END},
};

const MemoryReadEntry neo_audio_read_map[] = {
    {0x0000, 0x7fff, HANDLER_ROM},
    {0x8000, 0xbfff, HANDLER_BANK(5)},
    {0xc000, 0xdfff, HANDLER_BANK(6)},
    {0xe000, 0xefff, HANDLER_BANK(7)},
    {0xf000, 0xf7ff, HANDLER_BANK(8)},
    {0xf800, 0xffff, HANDLER_RAM},
    {MAP_END},
};

const MemoryWriteEntry neo_audio_write_map[] = {
    {0x0000, 0xf7ff, HANDLER_ROM},
    {0xf800, 0xffff, HANDLER_RAM},
    {MAP_END},
};

const PortReadEntry neo_audio_port_read_map[] = {{0x0000, 0xffff, neo_audio_port_r}, {MAP_END}};
const PortWriteEntry neo_audio_port_write_map[] = {{0x0000, 0xffff, neo_audio_port_w}, {MAP_END}};
// clang-format on
