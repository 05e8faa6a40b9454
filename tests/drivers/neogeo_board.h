// A whole Neo-Geo board for tests: the real 68000, Z80, YM2610 and scheduler on the board's maps, with a
// small cartridge built in memory. The 68000 program programs a raster interrupt at line 100, sends command
// 0x12 to the Z80 and keeps its reply, then waits in STOP and counts its wake-ups; its VBLANK handler counts
// frames and sends the count to the Z80; its raster handler keeps what 0x3c0006 reads and counts. The Z80
// takes each command by NMI, keeps it at 0xf800, counts commands at 0xf801 and answers with the command.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "core/alloc.h"
#include "core/cpu_interface.h"
#include "core/interrupts.h"
#include "core/log_capture.h"
#include "core/machine.h"
#include "core/memory/memory_control.h"
#include "core/rom/rom.h"
#include "core/scheduler.h"
#include "core/services.h"
#include "core/state.h"
#include "drivers/neogeo.h"
#include "fake_host/fake_host.h"
#include "run/stand_ins.h"
#include "soundchips/ym2610.h"

namespace neo_test {

constexpr u32 MAIN = 0x400, VBLANK = 0x500, RASTER = 0x600;
constexpr u32 REPLY_KEPT = 0x100000, CONTROL_KEPT = 0x100002, WAKE_COUNT = 0x100010, FRAMES = 0x100020,
              RASTERS = 0x100030;

// clang-format off
// irq2pos = 100 x 384 - 3, so that every frame's reload puts the raster interrupt at line 100.
constexpr u16 main_program[] = {
    0x33fc, 0x0000, 0x003c, 0x0008,          // move.w #0,$3c0008
    0x33fc, 0x95fd, 0x003c, 0x000a,          // move.w #$95fd,$3c000a
    0x33fc, 0x0050, 0x003c, 0x0006,          // move.w #$0050,$3c0006: raster on, reloaded every frame
    0x13fc, 0x0012, 0x0032, 0x0000,          // move.b #$12,$320000
    0x13f9, 0x0032, 0x0000, 0x0010, 0x0000,  // move.b $320000,$100000
    0x46fc, 0x2000,                          // move.w #$2000,sr
    0x4e72, 0x2000,                          // loop: stop #$2000
    0x52b9, 0x0010, 0x0010,                  // addq.l #1,$100010
    0x60f4,                                  // bra.s loop
};
constexpr u16 vblank_handler[] = {
    0x33fc, 0x0004, 0x003c, 0x000c,          // move.w #4,$3c000c
    0x5279, 0x0010, 0x0020,                  // addq.w #1,$100020
    0x13f9, 0x0010, 0x0021, 0x0032, 0x0000,  // move.b $100021,$320000
    0x4e73,                                  // rte
};
constexpr u16 raster_handler[] = {
    0x33f9, 0x003c, 0x0006, 0x0010, 0x0002,  // move.w $3c0006,$100002
    0x33fc, 0x0002, 0x003c, 0x000c,          // move.w #2,$3c000c
    0x5279, 0x0010, 0x0030,                  // addq.w #1,$100030
    0x4e73,                                  // rte
};
constexpr u8 z80_reset[] = {0x31, 0xff, 0xff, 0x18, 0xfe};          // ld sp,$ffff; jr $
constexpr u8 z80_nmi[] = {0xdb, 0x00, 0x32, 0x00, 0xf8, 0xd3, 0x0c,  // in a,(0); ld ($f800),a; out ($0c),a
                          0x21, 0x01, 0xf8, 0x34, 0xed, 0x45};       // ld hl,$f801; inc (hl); retn
// clang-format on

inline MachineSpec make_spec() {
    MachineSpec s{};
    s.cpu[0] = CpuSpec{CPU_M68000, 12000000, neo_main_read_map, neo_main_write_map,
                       nullptr,    nullptr,  neo_line_irq_std,  262};
    s.cpu[1] = CpuSpec{CPU_Z80 | CPU_PORTS_16BIT | CPU_IS_AUDIO,
                       6000000,
                       neo_audio_read_map,
                       neo_audio_write_map,
                       neo_audio_port_read_map,
                       neo_audio_port_write_map,
                       ignore_interrupt,
                       0};
    s.frame_rate = 60.0f;
    s.machine_reset_hook = neo_reset_machine;
    s.screen_width = 320;
    s.screen_height = 256;
    s.visible_area = {8, 311, 16, 239};
    s.total_colors = 4096;
    s.sound_flags = SOUND_STEREO;
    s.sound[0] = SoundChipSpec{2, &neo_fm_config};
    s.nvram_io = neo_nvram_io;
    return s;
}

class NeoBoardTest : public ::testing::Test {
  protected:
    MachineSpec spec = make_spec();
    static constexpr RomModule no_files[] = {rom_end()};
    GameEntry game{};
    int level = tracking_level();
    bool sound_started = false;

    NeoBoardTest() {
        // Naming the cores links them in place of the table's stand-ins.
        EXPECT_EQ(&cpu_core_row(CPU_M68000), &m68000_core_entry);
        EXPECT_EQ(&cpu_core_row(CPU_Z80), &z80_core_entry);
        fake_host::reset();
        stand_ins::reset();
        game.short_name = "neotest";
        game.spec = &spec;
        game.roms = no_files; // the tests fill the regions themselves
        Machine->game_entry = &game;
        Machine->machine_spec = &spec;
        Machine->visible_rect = spec.visible_area;
        Machine->sample_rate = 0;
        for (MemoryRegion& r : Machine->regions) r = MemoryRegion{};
    }

    ~NeoBoardTest() override {
        if (sound_started) stop_sound_system();
        memory_shutdown();
        cpu_exit_all();
        region_free_all();
        state_registry_clear();
        while (tracking_level() > level) tracking_pop();
        Machine->machine_spec = nullptr;
        Machine->game_entry = nullptr;
        Machine->sample_rate = 0;
    }

    static void put_words(u8* base, u32 at, std::initializer_list<u16> words) {
        for (u16 w : words) {
            std::memcpy(base + at, &w, 2);
            at += 2;
        }
    }
    template <size_t N>
    static void put_words(u8* base, u32 at, const u16 (&words)[N]) {
        std::memcpy(base + at, words, sizeof words);
    }

    // The regions of the smallest cartridge, with the test programs; a region of length 0 is left out.
    void build_cartridge(u32 program_length = 0x100000, u32 sound_length = 0x40000) {
        struct Need {
            u32 number, length;
        };
        const Need needs[] = {{NEO_REGION_MAIN_CPU, program_length},
                              {NEO_REGION_SOUND_CPU, sound_length},
                              {NEO_REGION_FIX, 0x40000},
                              {NEO_REGION_SPRITES, 0x100000},
                              {NEO_REGION_ZOOM_Y, 0x10000},
                              {NEO_REGION_ADPCM_A, 0x80000},
                              {NEO_REGION_BIOS, 0x20000}};
        for (const Need& n : needs) {
            if (n.length) {
                ASSERT_EQ(region_allocate(n.number, n.length, 0), 0);
            }
        }
        if (u8* p = region_base(NEO_REGION_MAIN_CPU)) {
            put_words(p, 0, {0x0010, 0xf300, 0x0000, MAIN});
            put_words(p, 0x64, {0x0000, VBLANK, 0x0000, RASTER});
            put_words(p, MAIN, main_program);
            put_words(p, VBLANK, vblank_handler);
            put_words(p, RASTER, raster_handler);
        }
        if (u8* z = region_base(NEO_REGION_SOUND_CPU)) {
            std::memcpy(z, z80_reset, sizeof z80_reset);
            std::memcpy(z + 0x66, z80_nmi, sizeof z80_nmi);
        }
    }

    // Machine preparation, sound start, NVRAM and the first reset, as a run does them.
    void start(int sample_rate = 22050) {
        Machine->sample_rate = sample_rate;
        LogCapture log;
        ASSERT_EQ(cpu_system_init(), 0) << log.text();
        ASSERT_EQ(memory_init(), 1);
        neo_driver_setup();
        ASSERT_EQ(neo_board().neo_setup_failed, 0);
        if (sample_rate) {
            ASSERT_EQ(start_sound_system(), 0);
            sound_started = true;
        }
        neo_nvram_io(nullptr, 0);
        reset_machine();
    }

    // False when a start step failed or the frames did not come within a bound of slices.
    bool run_frames(int frames) {
        if (HasFatalFailure()) return false;
        const int target = fake_host::frames_done() + frames;
        for (long slices = 0; fake_host::frames_done() < target; ++slices)
            if (slices > 100000L * frames || !run_next_slice()) return false;
        return true;
    }

    static u16 main_word(u32 address) {
        return u16(cpunum_read_byte(0, address) << 8 | cpunum_read_byte(0, address + 1));
    }
    static u8 z80_byte(u32 address) { return u8(cpunum_read_byte(1, address)); }
};

} // namespace neo_test
