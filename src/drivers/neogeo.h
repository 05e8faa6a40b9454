// The Neo-Geo board: the names that cross between its set-up, maps, interrupts, video, sound side, backup RAM
// and the constant records of its games.
#pragma once

#include "base/types.h"

struct MemoryReadEntry;
struct MemoryWriteEntry;
struct PortReadEntry;
struct PortWriteEntry;
struct PixelBitmap;
struct FakeFileHandle;
struct Ym2610Config;
struct MachineSpec;
struct TileDecodeEntry;
struct TileLayout;
struct InputPortDef;
struct RomModule;

// Address maps of the 68000 and the Z80.
extern const MemoryReadEntry neo_main_read_map[];
extern const MemoryWriteEntry neo_main_write_map[];
extern const MemoryReadEntry neo_audio_read_map[];
extern const MemoryWriteEntry neo_audio_write_map[];
extern const PortReadEntry neo_audio_port_read_map[];
extern const PortWriteEntry neo_audio_port_write_map[];

// The 68000's interrupt functions, called 262 times a frame: whole-frame drawing, and drawing in bands with
// the raster interrupt (the second one for the game that polls the raster position).
int neo_frame_irq();
int neo_line_irq_std();
int neo_line_irq_poll();

// Set-up once after the ROMs are loaded, and the hook of every reset.
void neo_driver_setup();
void neo_reset_machine();

// Video.
int neo_video_start();
void neo_video_stop();
void neo_screen_update(PixelBitmap* bitmap, int full_refresh);
void neo_screen_update_none(PixelBitmap* bitmap, int full_refresh);

// Backup RAM and memory card to and from the NVRAM file.
void neo_nvram_io(FakeFileHandle* file, int write);

// The YM2610's configuration; the set-up chooses its Delta-T region.
extern Ym2610Config neo_fm_config;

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

// Any of the board's records by short name, also those kept out of the game list; null when none.
struct GameEntry;
const GameEntry* neo_game_record(const char* short_name);
