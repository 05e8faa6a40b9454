// The constant descriptions of games and boards, and the record of the running machine that every subsystem
// shares through Machine. The records carry no behaviour; the steps that fill and read them live elsewhere.
#pragma once

#include <array>
#include <memory>

#include "base/types.h"
#include "core/bitmap.h"
#include "core/samples.h"

struct FakeFileHandle;
struct TileGraphics;
struct TileLayout;
struct InputPortDef;
struct InputPort;
struct RomModule;
struct MemoryReadEntry;
struct MemoryWriteEntry;
struct PortReadEntry;
struct PortWriteEntry;

// Screen orientation, three bits everywhere; the swap is applied first.
constexpr int ORIENT_FLIP_X = 1;
constexpr int ORIENT_FLIP_Y = 2;
constexpr int ORIENT_SWAP_XY = 4;
constexpr int ORIENT_MASK = 7;

// GameEntry::flags above the orientation bits.
constexpr u32 GAMEFLAG_DOES_NOT_WORK = 0x0008;
constexpr u32 GAMEFLAG_COLORS_WRONG = 0x0020;
constexpr u32 GAMEFLAG_COLORS_INEXACT = 0x0040;
constexpr u32 GAMEFLAG_VIDEO_INEXACT = 0x0080;
constexpr u32 GAMEFLAG_NO_COCKTAIL_FLIP = 0x0100;
constexpr u32 GAMEFLAG_SOUND_MISSING = 0x0200;
constexpr u32 GAMEFLAG_SOUND_INEXACT = 0x0400;
constexpr u32 GAMEFLAG_NOT_PLAYABLE = 0x4000; // a BIOS set: its children count as parent games

// MachineSpec::video_flags.
constexpr u32 VIDEO_VECTOR_SCREEN = 0x001;
constexpr u32 VIDEO_DIRTY_MARKING = 0x002;
constexpr u32 VIDEO_NEEDS_6BITS_PER_GUN = 0x008;
constexpr u32 VIDEO_DRAW_AFTER_VBLANK = 0x010;
constexpr u32 VIDEO_TALL_PIXELS = 0x020;
constexpr u32 VIDEO_WIDE_PIXELS = 0x040;
constexpr u32 VIDEO_SPRITES_BUFFERED = 0x100;
constexpr u32 VIDEO_RGB_DIRECT = 0x200;
constexpr u32 VIDEO_SHADOW_COPIES = 0x400;
constexpr u32 VIDEO_HIGHLIGHT_COPIES = 0x800;

// MachineSpec::sound_flags.
constexpr u32 SOUND_STEREO = 0x1;

// CpuSpec::cpu_type: the type in bits 0-7, flags of the entry in bits 8-15.
constexpr u32 CPU_PORTS_16BIT = 0x4000;
constexpr u32 CPU_IS_AUDIO = 0x8000;
constexpr u32 CPU_FLAG_BITS = 0xFF00;
constexpr int MAX_CPU = 8;
constexpr int MAX_SOUND_CHIPS = 5;
constexpr int MAX_GFX_SETS = 32;
constexpr int MAX_MEMORY_REGIONS = 32;

constexpr int cpu_type_of(u32 cpu_type) { return static_cast<int>(cpu_type & ~CPU_FLAG_BITS); }

// Rates up to this are in Hz; from it on they are periods in nanoseconds.
constexpr int PERIODIC_RATE_NS_FROM = 50000;

struct CpuSpec {
    u32 cpu_type = 0;
    int cpu_clock = 0; // Hz
    const MemoryReadEntry* memory_read = nullptr;
    const MemoryWriteEntry* memory_write = nullptr;
    const PortReadEntry* port_read = nullptr;
    const PortWriteEntry* port_write = nullptr;
    int (*frame_interrupt)() = nullptr; // result: an interrupt request code
    int frame_interrupts = 0;
    int (*periodic_interrupt)() = nullptr;
    int periodic_rate = 0;
    void* reset_argument = nullptr;
};

struct SoundChipSpec {
    int chip_type = 0; // 0 ends the list
    const void* chip_config = nullptr;
};

struct TileDecodeEntry {
    int region = -1; // -1 ends the list
    int start = 0;
    const TileLayout* layout = nullptr;
    int color_start = 0;
    int color_codes = 0;
};

struct MachineSpec {
    std::array<CpuSpec, MAX_CPU> cpu{};
    float frame_rate = 60.0f;
    int vblank_duration = 0; // microseconds
    int slices_per_frame = 1;
    void (*machine_reset_hook)() = nullptr;
    int screen_width = 0;
    int screen_height = 0;
    ClipRect visible_area{};
    const TileDecodeEntry* gfx_decode = nullptr;
    int total_colors = 0;
    int color_table_len = 0;
    void (*palette_init)(u8* palette, u16* color_lut, const u8* color_prom) = nullptr;
    u32 video_flags = 0;
    void (*video_end_of_frame)() = nullptr;
    int (*video_start)() = nullptr;
    void (*video_stop)() = nullptr;
    void (*video_update)(PixelBitmap* bitmap, int full_refresh) = nullptr;
    u32 sound_flags = 0;
    std::array<SoundChipSpec, MAX_SOUND_CHIPS> sound{};
    void (*nvram_io)(FakeFileHandle* file, int write) = nullptr;
};

struct GameEntry {
    const char* source = nullptr;
    const GameEntry* parent = nullptr;
    const char* short_name = nullptr;
    const char* full_name = nullptr;
    const char* year = nullptr;
    const char* maker = nullptr;
    const MachineSpec* spec = nullptr;
    const InputPortDef* port_defs = nullptr;
    void (*init_hook)() = nullptr;
    const RomModule* roms = nullptr;
    u32 flags = 0;
};

// The games that can be run, null-ended; defined with the game records, which may reorder it.
extern const GameEntry* game_list[];

// The number of CPUs of a board: entries up to the first whose type is 0, at most eight.
int machine_cpu_count(const MachineSpec& spec);
// A game whose parent is a BIOS set counts as a parent game.
bool game_is_clone(const GameEntry& game);

// One of the 32 region slots; number and flags are kept only for region types above 31.
struct MemoryRegion {
    std::unique_ptr<u8[]> base;
    u32 length = 0;
    u32 number = 0;
    u32 flags = 0;
};

struct MachineRecord {
    std::array<MemoryRegion, MAX_MEMORY_REGIONS> regions;
    std::array<TileGraphics*, MAX_GFX_SETS> gfx_sets{};
    BitmapPtr screen_bitmap;
    ClipRect visible_rect{};
    u32* pens = nullptr;               // palette's
    u16* game_color_lut = nullptr;     // palette's
    u32* remapped_color_lut = nullptr; // palette's; equals pens without a colour table
    const GameEntry* game_entry = nullptr;
    const MachineSpec* machine_spec = nullptr;
    int depth = 16;
    int sample_rate = 0;                      // 0 when sound is off
    SampleSet* samples = nullptr;             // the sound start's
    InputPort* input_ports = nullptr;         // machine preparation's
    InputPort* input_ports_default = nullptr; // machine preparation's
    int orientation = 0;
    TileGraphics* ui_font = nullptr;
    int ui_char_width = 0;
    int ui_char_height = 0;
    int ui_x = 0;
    int ui_y = 0;
    int ui_width = 0;
    int ui_height = 0;
    int ui_orientation = 0;
    ClipRect display_visible_rect{};
    BitmapPtr debug_bitmap;
    u32* debug_pens = nullptr;
    u32* debug_color_lut = nullptr;
    TileGraphics* debug_font = nullptr;
};

namespace machine_detail {
inline MachineRecord record;
}

// The one machine record; set before anything runs and never changed.
inline MachineRecord* const Machine = &machine_detail::record;
// The running game's board description.
inline const MachineSpec& machine_spec() { return *Machine->machine_spec; }
