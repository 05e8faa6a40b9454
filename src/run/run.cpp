// The run of one game: host start, machine preparation, video and sound start, the start-up screens, the
// emulation loop and the shutdown in the reverse order, and the frame step that the scheduler calls at every
// vertical blank.
#include "run/run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/heap.h"
#include "base/log.h"
#include "core/alloc.h"
#include "core/common.h"
#include "core/frame_step.h"
#include "core/input/input_code.h"
#include "core/input/input_config.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/memory/memory_control.h"
#include "core/osd.h"
#include "core/rom/rom.h"
#include "core/run_options.h"
#include "core/scheduler.h"
#include "core/services.h"
#include "core/state.h"
#include "devices/generic_video.h"
#include "drivers/game_list.h"
#include "run/graphics_decode.h"
#include "video/drawgfx.h"

namespace {

// The core reaches the snapshot writer only through a weak reference, which alone does not link it into a
// program; this one does.
[[gnu::used]] int (*const snapshot_writer)(FakeFileHandle*, PixelBitmap*) = png_save_snapshot;

constexpr int DEFAULT_VECTOR_WIDTH = 640;
constexpr int DEFAULT_VECTOR_HEIGHT = 480;

struct RunState {
    FakeFileHandle* record = nullptr;
    FakeFileHandle* playback = nullptr;
    int debug = 0;
    int game_config_found = 0;
    PixelBitmap* ui_target_bitmap = nullptr;
    int full_refresh_pending = 0;
    u32 led_bits = 0;
    bool display_open = false;
    bool palette_allocated = false;
    std::vector<InputPort> input_ports;
    std::vector<InputPort> input_ports_default;
    HeapArray<u8> buffered_spriteram;
    HeapArray<u8> buffered_spriteram_2;
};

RunState run;

// One console line per run tells why it could not start.
void startup_failure(const char* line) {
    int& shown = common_state().startup_message_shown;
    if (shown) return;
    shown = 1;
    std::fputs(line, stdout);
}

int colour_depth(u32 video_flags, int bpp_option) {
    bool direct = video_flags & VIDEO_RGB_DIRECT;
    int depth = !direct ? 16 : (video_flags & VIDEO_NEEDS_6BITS_PER_GUN) ? 32 : 15;
    if (bpp_option == 16 && !direct) depth = 16;
    if ((bpp_option == 15 || bpp_option == 32) && direct) depth = bpp_option;
    return depth;
}

// A quarter turn of both the game's and the UI's orientation; flip_bits 5 turns clockwise, 6 the other way.
void rotate(int& orientation, int flip_bits) {
    bool flip_x = orientation & ORIENT_FLIP_X;
    bool flip_y = orientation & ORIENT_FLIP_Y;
    if (flip_x != flip_y) orientation ^= ORIENT_FLIP_X | ORIENT_FLIP_Y;
    orientation ^= flip_bits;
}

void choose_orientation(u32 game_flags) {
    int game = int(game_flags & ORIENT_MASK);
    int ui = 0;
    if (run_options.norotate) game = 0;
    if (run_options.ror) {
        rotate(game, 5);
        rotate(ui, 5);
    }
    if (run_options.rol) {
        rotate(game, 6);
        rotate(ui, 6);
    }
    if (run_options.flipx) {
        game ^= ORIENT_FLIP_X;
        ui ^= ORIENT_FLIP_X;
    }
    if (run_options.flipy) {
        game ^= ORIENT_FLIP_Y;
        ui ^= ORIENT_FLIP_Y;
    }
    Machine->orientation = game;
    Machine->ui_orientation = ui;
}

void free_input_ports() {
    run.input_ports = {};
    run.input_ports_default = {};
    Machine->input_ports = nullptr;
    Machine->input_ports_default = nullptr;
}

void free_sprite_buffers() {
    generic_video_set_sprite_buffers({}, {});
    run.buffered_spriteram.clear();
    run.buffered_spriteram_2.clear();
}

// Sprite RAM copies that the drivers draw from a frame late; each is registered with the saved state.
int allocate_sprite_buffers() {
    const CommonState& common = common_state();
    if (common.spriteram_size == 0) {
        LOG("vh_open():  Video buffers spriteram but spriteram_size is 0\n");
        return 0;
    }
    // A size below 0 is as much memory as cannot be had.
    const auto allocate = [](HeapArray<u8>& buffer, int size) {
        return size > 0 && buffer.assign(static_cast<size_t>(size), 0);
    };
    if (!allocate(run.buffered_spriteram, common.spriteram_size)) return 1;
    state_register("generic_video", 0, "buffered_spriteram", run.buffered_spriteram.data(),
                   common.spriteram_size);
    if (common.spriteram_2_size != 0) {
        if (!allocate(run.buffered_spriteram_2, common.spriteram_2_size)) return 1;
        state_register("generic_video", 0, "buffered_spriteram_2", run.buffered_spriteram_2.data(),
                       common.spriteram_2_size);
    }
    // The helpers' copies fill the blocks the saved state holds.
    generic_video_set_sprite_buffers({run.buffered_spriteram.data(), common.spriteram_size},
                                     {run.buffered_spriteram_2.data(), common.spriteram_2_size});
    return 0;
}

// The screen size; a vector screen is scaled to the vector options and rounded down to a multiple of 4.
void screen_size(int& width, int& height) {
    width = machine_spec().screen_width;
    height = machine_spec().screen_height;
    if (!(machine_spec().video_flags & VIDEO_VECTOR_SCREEN)) return;
    bool swap = Machine->orientation & ORIENT_SWAP_XY;
    double across = swap ? height : width;
    double down = swap ? width : height;
    if (across <= 0 || down <= 0) return; // the bitmap allocation refuses the size
    double scale = std::min(run_options.vector_width / across, run_options.vector_height / down);
    width = int(width * scale) & ~3;
    height = int(height * scale) & ~3;
}

int open_video() {
    Machine->gfx_sets.fill(nullptr);
    Machine->ui_font = nullptr;
    Machine->debug_font = nullptr;
    // A failed allocation may leave part of the tables behind, so the teardown frees them either way.
    run.palette_allocated = true;
    if (palette_alloc_tables() != 0) return 1;
    switch (decode_graphics_sets()) {
    case DecodeResult::done: break;
    case DecodeResult::bad_description: return 1;
    case DecodeResult::out_of_memory:
        video_teardown();
        common_state().startup_message_shown = 1;
        std::fputs("Out of memory decoding gfx\n", stdout);
        return 2;
    }

    int width = 0;
    int height = 0;
    screen_size(width, height);
    const ClipRect& area = machine_spec().visible_area;
    int shown_width = width;
    int shown_height = height;
    if (!(machine_spec().video_flags & VIDEO_VECTOR_SCREEN)) {
        shown_width = area.max_x - area.min_x + 1;
        shown_height = area.max_y - area.min_y + 1;
    }
    if (Machine->orientation & ORIENT_SWAP_XY) std::swap(shown_width, shown_height);
    u32 flags = machine_spec().video_flags;
    if (Machine->depth != 15 && Machine->depth != 32) flags &= ~VIDEO_RGB_DIRECT;
    if (osd_display_open(shown_width, shown_height, Machine->depth, int(machine_spec().frame_rate),
                         int(flags), Machine->orientation) != 0)
        return 1;
    run.display_open = true;

    Machine->screen_bitmap = osd_alloc_bitmap(width, height, Machine->depth);
    if (!Machine->screen_bitmap) return 1;
    if (run.debug) {
        ui_orientation_push();
        Machine->debug_bitmap =
            osd_alloc_bitmap(run_options.debug_width, run_options.debug_height, Machine->depth);
        ui_orientation_pop();
        if (!Machine->debug_bitmap) return 1;
    }
    visible_area_set(area.min_x, area.max_x, area.min_y, area.max_y);
    if ((machine_spec().video_flags & VIDEO_SPRITES_BUFFERED) && allocate_sprite_buffers() != 0) return 1;
    Machine->ui_font = ui_font_build();
    if (!Machine->ui_font) return 1;
    if (palette_prepare() != 0) return 1;
    draw_shared.shadow_mark_disabled = false;
    run.led_bits = 0;
    return 0;
}

void open_nvram_and(int write) {
    FakeFileHandle* file = osd_fopen(Machine->game_entry->short_name, nullptr, OSDF_NVRAM, write);
    // The board starts from its defaults when there is no file to read; nothing is written without a file.
    if (file || !write) machine_spec().nvram_io(file, write);
    if (file)
        osd_file_close(file);
    else if (write)
        LOG("could not open the NVRAM file of %s for writing\n", Machine->game_entry->short_name);
}

// Every region that served only the start (decoded graphics, say) is scrubbed and freed.
void dispose_start_only_regions() {
    for (MemoryRegion& region : Machine->regions) {
        if (!region.base || !(region.flags & ROMREGION_DISPOSE)) continue;
        for (u32 i = 0; i < region.length; ++i) region.base[i] = u8(std::rand());
        region.base.reset();
        region.length = 0;
    }
}

void undo_video_start(bool driver_video_started) {
    if (driver_video_started && machine_spec().video_stop) machine_spec().video_stop();
    tile_layer_system_close();
    video_teardown();
}

// How far a preparation got: the step that failed, or the last step for a machine prepared whole.
enum class Prepared { texts, codes, roms, cpus, memory };

// Takes the machine down as far as it was prepared, in the order of the shutdown. A failed step may have
// left part of its work, so its own teardown runs too.
void take_down(Prepared reached) {
    if (reached >= Prepared::memory) memory_shutdown();
    if (reached >= Prepared::roms) region_free_all();
    if (reached >= Prepared::cpus) cpu_exit_all();
    free_input_ports();
    if (reached >= Prepared::codes) code_table_free();
    ui_text_free();
    if (reached >= Prepared::cpus) state_registry_clear();
}

} // namespace

int run_game(const GameEntry& game) {
    tracking_push();
    run = RunState{};
    run_options.game_played = 0;
    run.record = run_options.record;
    run.playback = run_options.playback;
    run.debug = run_options.debug;
    Machine->game_entry = &game;
    Machine->machine_spec = game.spec;

    Machine->depth = colour_depth(machine_spec().video_flags, run_options.color_depth);
    // Only the direct-colour depths blend; a run at another depth must not inherit an earlier run's flag.
    draw_state.alpha_enabled = Machine->depth == 15 || Machine->depth == 32;
    if (draw_state.alpha_enabled) build_alpha_table();
    if (run_options.vector_width == 0) run_options.vector_width = DEFAULT_VECTOR_WIDTH;
    if (run_options.vector_height == 0) run_options.vector_height = DEFAULT_VECTOR_HEIGHT;
    Machine->sample_rate = run_options.samplerate;
    choose_orientation(game.flags);
    select_pixel_hooks();
    common_state().startup_message_shown = 0;
    cancel_state_io();

    int result = 1;
    if (osd_host_init() != 0) {
        startup_failure("Unable to initialize system\n");
    } else {
        tracking_push();
        if (prepare_machine() != 0) {
            startup_failure("Unable to initialize machine emulation\n");
        } else {
            result = execute_machine() == 0 ? 0 : 1;
            if (result != 0) startup_failure("Unable to start machine emulation\n");
            teardown_machine();
        }
        tracking_pop();
        osd_host_exit();
    }
    tracking_pop();
    return result;
}

int prepare_machine() {
    if (uisting_init(run_options.language) != 0) {
        LOG("uisting_init failed\n");
        take_down(Prepared::texts);
        return 1;
    }
    if (code_init() != 0) {
        LOG("code_init failed\n");
        take_down(Prepared::codes);
        return 1;
    }
    for (MemoryRegion& region : Machine->regions) region = MemoryRegion{};
    const InputPortDef* port_defs = Machine->game_entry->port_defs;
    if (port_defs) {
        run.input_ports = expand_port_list(port_defs);
        if (run.input_ports.empty()) {
            LOG("could not allocate Machine->input_ports\n");
            take_down(Prepared::codes);
            return 1;
        }
        run.input_ports_default = expand_port_list(port_defs);
        if (run.input_ports_default.empty()) {
            LOG("could not allocate Machine->input_ports_default\n");
            take_down(Prepared::codes);
            return 1;
        }
        Machine->input_ports = run.input_ports.data();
        Machine->input_ports_default = run.input_ports_default.data();
    }
    input_port_reset_state();
    if (game_roms_fit(*Machine->game_entry) != 0 || readroms() != 0) {
        LOG("readroms failed\n");
        take_down(Prepared::roms);
        return 1;
    }
    common_state().spriteram_size = 0;
    common_state().spriteram_2_size = 0;
    if (cpu_system_init() != 0) {
        take_down(Prepared::cpus);
        return 1;
    }
    run.game_config_found = game_input_config_load();
    if (memory_init() == 0) {
        LOG("memory_init failed\n");
        take_down(Prepared::memory);
        return 1;
    }
    if (Machine->game_entry->init_hook) Machine->game_entry->init_hook();
    return 0;
}

int vh_open() {
    int result = open_video();
    if (result == 1) video_teardown();
    return result == 0 ? 0 : 1;
}

void video_teardown() {
    for (TileGraphics*& set : Machine->gfx_sets) {
        free_tile_graphics(set);
        set = nullptr;
    }
    free_tile_graphics(Machine->ui_font);
    Machine->ui_font = nullptr;
    free_tile_graphics(Machine->debug_font);
    Machine->debug_font = nullptr;
    if (run.display_open) osd_display_close();
    run.display_open = false;
    bitmap_free(Machine->screen_bitmap);
    bitmap_free(Machine->debug_bitmap);
    if (run.palette_allocated) palette_free_tables();
    run.palette_allocated = false;
    free_sprite_buffers();
}

int execute_machine() {
    if (vh_open() != 0) {
        startup_failure("Unable to start video emulation\n");
        return 1;
    }
    if (tile_layer_system_init() != 0 || (machine_spec().video_start && machine_spec().video_start() != 0)) {
        startup_failure("Unable to start video emulation\n");
        undo_video_start(false);
        return 1;
    }
    if (start_sound_system() != 0) {
        startup_failure("Unable to start audio emulation\n");
        undo_video_start(true);
        return 1;
    }
    run.ui_target_bitmap = artwork_loaded() ? artwork_bitmap() : Machine->screen_bitmap.get();
    dispose_start_only_regions();

    // A quit asked of the host while the start-up screens were up ends the run before the game is played.
    bool user_quit = (!run.game_config_found && ui_legal_screen(run.ui_target_bitmap) != 0) ||
                     ui_warning_screen(run.ui_target_bitmap) != 0 || osd_quit_requested() != 0;
    if (!user_quit) {
        ui_init();
        if (!Machine->game_entry->roms) run_options.cheat = 0;
        if (run_options.cheat) cheat_init();
        if (machine_spec().nvram_io) open_nvram_and(0);
        run_options.game_played = 1;
        run_emulation_loop();
        if (machine_spec().nvram_io) open_nvram_and(1);
        if (run_options.cheat) cheat_exit();
        game_input_config_save();
    }
    stop_sound_system();
    if (machine_spec().video_stop) machine_spec().video_stop();
    artwork_release_all();
    tile_layer_system_close();
    video_teardown();
    run.ui_target_bitmap = nullptr; // the bitmap it named is gone
    return 0;
}

void teardown_machine() { take_down(Prepared::memory); }

int frame_tick() {
    update_sound_frame();
    if (!osd_frame_skipped()) render_screen();
    if (ui_frame(run.ui_target_bitmap) != 0) return 1;
    present_frame();
    if (machine_spec().video_end_of_frame) machine_spec().video_end_of_frame();
    return 0;
}

void render_screen() {
    if (run.full_refresh_pending)
        osd_dirty_rect(Machine->ui_x, Machine->ui_y, Machine->ui_x + Machine->ui_width - 1,
                       Machine->ui_y + Machine->ui_height - 1);
    if (machine_spec().video_update)
        machine_spec().video_update(Machine->screen_bitmap.get(), run.full_refresh_pending);
    if (artwork_loaded()) artwork_render_frame(artwork_bitmap(), Machine->screen_bitmap.get());
    run.full_refresh_pending = 0;
}

void request_full_redraw() { run.full_refresh_pending = 1; }

void present_frame() { osd_frame_done(run.ui_target_bitmap, Machine->debug_bitmap.get(), int(run.led_bits)); }

int hiscore_file_allowed() { return !run.record && !run.playback && !common_state().cheat_used_flag; }

void led_bit_set(int n, int on) {
    u32 bit = 1u << (unsigned(n) % 32);
    if (on)
        run.led_bits |= bit;
    else
        run.led_bits &= ~bit;
}
