// The Neo-Geo board: its state, one record for the one board of a run, and every name that crosses between
// the board's files (set-up and maps, interrupts, video, sound CPU side, backup RAM, card and calendar, game
// records).
#pragma once

#include <array>

#include "base/heap.h"
#include "base/types.h"
#include "core/bitmap.h"
#include "ui/memory_card.h"

struct FakeFileHandle;
struct MemoryReadEntry;
struct MemoryWriteEntry;
struct PortReadEntry;
struct PortWriteEntry;
struct Ym2610Config;
struct MachineSpec;
struct TileDecodeEntry;
struct TileLayout;
struct InputPortDef;
struct RomModule;
struct GameEntry;

// Memory regions of a Neo-Geo game.
constexpr u32 NEO_REGION_MAIN_CPU = 0x81;
constexpr u32 NEO_REGION_SOUND_CPU = 0x82;
constexpr u32 NEO_REGION_FIX = 0x89;
constexpr u32 NEO_REGION_SPRITES = 0x8a;
constexpr u32 NEO_REGION_ZOOM_Y = 0x8b;
constexpr u32 NEO_REGION_ADPCM_A = 0x92;
constexpr u32 NEO_REGION_DELTA_T = 0x93;
constexpr u32 NEO_REGION_BIOS = 0x9a;

constexpr u32 NEO_WORK_RAM_WORDS = 0x8000;  // 64 KB at 0x100000
constexpr u32 NEO_EXTRA_RAM_WORDS = 0x1000; // 8 KB at 0x6a0000
constexpr u32 NEO_SRAM_WORDS = 0x8000;      // 64 KB at 0xd00000
constexpr u32 NEO_VRAM_WORDS = 0x10000;
constexpr u32 NEO_PALETTE_WORDS = 4096;
constexpr u32 NEO_CARD_BYTES = 2048;
constexpr int NEO_NVRAM_BYTES = 8192;
constexpr int NEO_RTC_BITS = 48;

// Bank numbers of the maps.
constexpr int NEO_BANK_WORK_RAM = 1;
constexpr int NEO_BANK_EXTRA_RAM = 2;
constexpr int NEO_BANK_BIOS = 3;
constexpr int NEO_BANK_PROGRAM = 4;
constexpr int NEO_BANK_Z80_FIRST = 5; // banks 5-8: the Z80 windows at 0x8000, 0xc000, 0xe000, 0xf000

// The calendar chip. BCD fields but month and weekday, which are plain numbers.
struct NeoRtc {
    int seconds = 0;
    int minutes = 0;
    int hours = 0;
    int day = 1;
    int month = 1;
    int year = 0;
    int weekday = 0;
    int frame_count = 0;
    int pulse_bit = 0;
    int data_bit = 0;
    int bit_index = 0;
};

struct NeoBoard {
    // Memory. The board owns all of it for the whole run, so the banks never point at freed memory.
    std::array<u16, NEO_WORK_RAM_WORDS> neo_ram{};
    std::array<u16, NEO_EXTRA_RAM_WORDS> neo_extra_ram{};
    u8* neo_sram = nullptr; // the memory system's 64 KB, through the map's base output; words in host order
    // The last megabyte of a program region that is no whole number of megabytes, padded with zeros; made
    // by the set-up, so that a bank switch while the game runs allocates nothing.
    HeapArray<u8> neo_program_tail;
    u32 neo_program_tail_offset = 0;
    std::array<u8, NEO_CARD_BYTES> neo_card_data{};
    // Region offsets of banks 4-8 (index 0 bank 4), the saved form of the bank pointers.
    std::array<u32, 5> neo_bank_offset{};

    // Set-up. A set-up that found a region absent or short leaves the board unusable: the video start then
    // fails, so the run ends before any CPU runs.
    int neo_setup_failed = 0;
    int neo_bios_layout = 0;
    int neo_controller_select = 0;
    int neo_sram_filter_word = -1;
    int neo_sram_locked = 0;
    int neo_line_offset = 22; // raster line minus screen line

    // Memory card.
    int memcard_status = 0;
    int memcard_number = 0;
    int memcard_manager = 0;
    // The card's save at the end of a run: 0 none due (the run never read its NVRAM), 1 due, 2 done.
    int neo_card_end_save = 0;
    // 1 when the buffer holds what the current card's file may lack: its bytes changed since the card was
    // loaded, saved or inserted, or this run made the card's file. Every game shares the card files, so any
    // other card is not written at the end: that would replace what another run saved meanwhile.
    int neo_card_changed = 0;

    // Interrupts and frame timing.
    int current_rasterline = 0;
    int current_scanline = 0;
    int irq2start = 1000;
    u32 irq2pos = 0;
    u8 neo_irq2_control = 0;
    u8 neo_anim_speed = 4;
    u32 neo_anim_frame = 0;
    u32 neo_anim_counter = 0;
    int neo_vblank_pending = 0;
    int neo_raster_pending = 0;
    int neo_raster_hit = 0;
    int neo_control_read = 0;
    int neo_raster_mode = 1;

    // Sound CPU side.
    int neo_sound_pending = 0;
    int neo_sound_reply = 0;

    NeoRtc rtc;

    // Video (its handlers and drawing are the video file's).
    std::array<u16, NEO_VRAM_WORDS> neo_vram{};
    std::array<std::array<u16, NEO_PALETTE_WORDS>, 2> neo_palette_bank{};
    u16* neo_palette_current = nullptr;
    int neo_palette_bank_index = 0;
    int neo_palette_dirty = 1;
    u16 neo_vram_address = 0;
    u16 neo_vram_modulo = 1;
    int neo_fix_bank = 0;
    int neo_next_line = 0;
    int neo_sprite_total = 0;
    std::array<int, 3> neo_code_bit16{}; // tile-code bits 16, 17, 18 allowed
};

namespace neogeo_detail {
inline NeoBoard board;
}
inline NeoBoard& neo_board() { return neogeo_detail::board; }

// Set-up and maps.
void neo_driver_setup();
void neo_reset_machine();
void neo_game_quirks();
// Points bank 4 at this offset of the program region; bytes past the region read 0.
void neo_set_program_bank(u32 offset);
// Points Z80 bank 5-8 at this offset of the sound program region.
void neo_set_z80_bank(int bank, u32 offset);
extern const MemoryReadEntry neo_main_read_map[];
extern const MemoryWriteEntry neo_main_write_map[];
extern const MemoryReadEntry neo_audio_read_map[];
extern const MemoryWriteEntry neo_audio_write_map[];
extern const PortReadEntry neo_audio_port_read_map[];
extern const PortWriteEntry neo_audio_port_write_map[];

u32 neo_player1_16_r(u32 offset, u32 mask);
u32 neo_player2_16_r(u32 offset, u32 mask);
u32 neo_startsel_16_r(u32 offset, u32 mask);
u32 neo_testsw_16_r(u32 offset, u32 mask);
u32 neo_coins_16_r(u32 offset, u32 mask);
void neo_ctrlsel_16_w(u32 offset, u32 data, u32 mask);
void neo_prombank_16_w(u32 offset, u32 data, u32 mask);
u32 neo_popbounc_wait_16_r(u32 offset, u32 mask);

// Interrupts and frame timing.
int neo_frame_irq();
int neo_line_irq(int poll);
int neo_line_irq_std();
int neo_line_irq_poll();
void neo_irq_update();
void neo_irqack_16_w(u32 offset, u32 data, u32 mask);
u32 neo_control_16_r(u32 offset, u32 mask);
void neo_control_16_w(u32 offset, u32 data, u32 mask);
void neo_irq2pos_16_w(u32 offset, u32 data, u32 mask);

// Video. The start returns 1 (and the run ends) when neo_setup_failed is set; the stop calls neo_board_stop.
int neo_video_start();
void neo_video_stop();
void neo_screen_update(PixelBitmap* bitmap, int full_refresh);
void neo_screen_update_none(PixelBitmap* bitmap, int full_refresh);
void neo_render(PixelBitmap* bitmap, const ClipRect& clip);
void neo_render_to_line(PixelBitmap* bitmap, int line);
u32 neo_vramdata_16_r(u32 offset, u32 mask);
u32 neo_vrammod_16_r(u32 offset, u32 mask);
u32 neo_palram_16_r(u32 offset, u32 mask);
void neo_vramaddr_16_w(u32 offset, u32 data, u32 mask);
void neo_vramdata_16_w(u32 offset, u32 data, u32 mask);
void neo_vrammod_16_w(u32 offset, u32 data, u32 mask);
void neo_palram_16_w(u32 offset, u32 data, u32 mask);
void neo_palsel0_16_w(u32 offset, u32 data, u32 mask);
void neo_palsel1_16_w(u32 offset, u32 data, u32 mask);
void neo_fixsel_bios_16_w(u32 offset, u32 data, u32 mask);
void neo_fixsel_game_16_w(u32 offset, u32 data, u32 mask);

// Sound CPU side.
extern Ym2610Config neo_fm_config;
void neo_soundcmd_16_w(u32 offset, u32 data, u32 mask);
u32 neo_audio_port_r(u32 port);
void neo_audio_port_w(u32 port, u32 data);
void neo_fm_irq(int state);

// Backup RAM, NVRAM, memory card, calendar.
void neo_backupram_lock_16_w(u32 offset, u32 data, u32 mask);
void neo_backupram_unlock_16_w(u32 offset, u32 data, u32 mask);
u32 neo_backupram_16_r(u32 offset, u32 mask);
void neo_backupram_16_w(u32 offset, u32 data, u32 mask);
u32 neo_cardram_16_r(u32 offset, u32 mask);
void neo_cardram_16_w(u32 offset, u32 data, u32 mask);
void neo_rtc_16_w(u32 offset, u32 data, u32 mask);
void neo_nvram_io(FakeFileHandle* file, int write);
// 1 when the buffer went whole into the current card's file, or no card is current.
int neo_card_save();
// The end of a run: the card is saved here when the run had no NVRAM file to write, and so no NVRAM write.
// At the end the card is saved only when this run changed it or made its file.
void neo_board_stop();
void neo_rtc_set_from_host();
void neo_rtc_frame_tick();
void neo_rtc_next_day();
void neo_rtc_next_month();
void neo_rtc_serial(int command);
int neo_rtc_pulse_bit();
int neo_rtc_data_bit();

// Save state: the board's and the latches' registrations, and the repair after a load.
void neo_register_state();
void neo_state_postload();

// The constant descriptions that the game records name.
extern const MachineSpec neo_machine_plain;
extern const MachineSpec neo_machine_raster;
extern const MachineSpec neo_machine_raster_poll;
extern const TileDecodeEntry neo_tile_decode_list[];
extern const TileLayout neo_fix_layout;
extern const TileLayout neo_sprite_layout;
extern const InputPortDef* const neo_input_ports;
extern const InputPortDef* const neo_trackball_input_ports;
extern const RomModule neo_bios_roms[];
