// Whole Neo-Geo frames: the board's own maps, interrupts and video with both CPUs busy and the YM2610
// playing, under 96 sprites that cross every line. The 68000 runs a loop over work RAM and takes its
// interrupts; the Z80 keys FM and SSG voices, then loops over its RAM. "frame" is the plain board, drawn once
// a frame; "frame_raster" is the raster board with the raster interrupt on every line, so that a band is
// drawn on every line. "realtime" is emulated seconds per second of run time.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/cpu_interface.h"
#include "core/frame_step.h"
#include "core/interrupts.h"
#include "core/memory/memory_control.h"
#include "core/osd.h"
#include "core/scheduler.h"
#include "core/services.h"
#include "drivers/neo_video_fixture.h"
#include "drivers/neogeo.h"
#include "soundchips/sound_interface.h"

namespace {

using neo_fixture::NeoScreen;

constexpr double FRAME_RATE = 60.0;
constexpr u32 SPRITE_TILES = 8192; // the board's smallest sprite region, 1 MB
constexpr u32 FIX_TILES = 4096;    // 128 KB of game and 128 KB of BIOS tiles
constexpr int SPRITES_ON_A_LINE = 96;

// clang-format off
constexpr u16 main_program[] = {
    0x46FC, 0x2000,         // 0200 MOVE.W #$2000,SR
    0x41F9, 0x0010, 0x0000, // 0204 loop: LEA $100000,A0
    0x303C, 0x3FFF,         // 020A MOVE.W #$3FFF,D0
    0x3210,                 // 020E words: MOVE.W (A0),D1
    0xD240,                 // 0210 ADD.W D0,D1
    0x30C1,                 // 0212 MOVE.W D1,(A0)+
    0x51C8, 0xFFF8,         // 0214 DBF D0,words
    0x60EA,                 // 0218 BRA.S loop
};
// Levels 1 and 2: acknowledge both, return.
constexpr u16 interrupt_handler[] = {0x33FC, 0x0006, 0x003C, 0x000C, 0x4E73};

constexpr u8 sound_program[] = {
    0xF3,             // 0000 DI
    0x31, 0x00, 0xF8, // 0001 LD SP,0xF800
    0x21, 0x40, 0x00, // 0004 LD HL,table
    0x06, 0x00,       // 0007 LD B,0
    0x4E,             // 0009 next: LD C,(HL)
    0x79,             // 000A LD A,C
    0xFE, 0xFF,       // 000B CP 0xFF
    0x28, 0x0B,       // 000D JR Z,busy
    0x23,             // 000F INC HL
    0x7E,             // 0010 LD A,(HL)
    0xED, 0x79,       // 0011 OUT (C),A      register
    0x0C,             // 0013 INC C
    0x23,             // 0014 INC HL
    0x7E,             // 0015 LD A,(HL)
    0xED, 0x79,       // 0016 OUT (C),A      value
    0x23,             // 0018 INC HL
    0x18, 0xEE,       // 0019 JR next
    0x21, 0x00, 0xF8, // 001B busy: LD HL,0xF800
    0x34,             // 001E bytes: INC (HL)
    0x23,             // 001F INC HL
    0x7C,             // 0020 LD A,H
    0xB7,             // 0021 OR A
    0x20, 0xFA,       // 0022 JR NZ,bytes
    0x18, 0xF5,       // 0024 JR busy
};
// clang-format on
constexpr u16 SOUND_TABLE = 0x40;

// (port, register, value): port 4 is the YM2610's first register bank, 6 its second.
std::vector<u8> sound_writes() {
    std::vector<u8> t;
    auto a = [&](int reg, int value) { t.insert(t.end(), {4, u8(reg), u8(value)}); };
    auto b = [&](int reg, int value) { t.insert(t.end(), {6, u8(reg), u8(value)}); };
    const int ssg[14] = {0x1c, 0x01, 0x50, 0x02, 0x90, 0x00, 0x07, 0x38, 0x0c, 0x0a, 0x0a, 0x00, 0x10, 0x0e};
    for (int r = 0; r < 14; ++r) a(r, ssg[r]);
    for (int bank = 0; bank < 2; ++bank)
        for (int ch = 1; ch < 3; ++ch) {
            auto w = [&](int reg, int value) { bank ? b(reg, value) : a(reg, value); };
            for (int op = 0; op < 16; op += 4) {
                w(0x30 + op + ch, 0x01 + op / 4);
                w(0x40 + op + ch, op == 12 ? 0x00 : 0x20);
                w(0x50 + op + ch, 0x1c);
                w(0x60 + op + ch, 0x05);
                w(0x70 + op + ch, 0x00);
                w(0x80 + op + ch, 0x0f);
            }
            w(0xb0 + ch, 0x30 | (ch == 1 ? 0 : 4));
            w(0xb4 + ch, 0xc0);
            w(0xa4 + ch, (3 + ch) << 3 | 2);
            w(0xa0 + ch, 0x80 + 16 * ch);
            a(0x28, 0xf0 | (bank << 2) | ch);
        }
    t.push_back(0xff);
    return t;
}

struct Board {
    MachineSpec spec{};
    GameEntry game{};
    int harness_frames = 0; // frames stepped by the frame step below
};
Board board;

void put16(u8* region, u32 address, u16 value) {
    region[address] = static_cast<u8>(value);
    region[address + 1] = static_cast<u8>(value >> 8); // words in host order
}

void fill_regions() {
    std::minstd_rand random(11);
    region_allocate(NEO_REGION_MAIN_CPU, 0x100000, 0);
    region_allocate(NEO_REGION_SOUND_CPU, 0x40000, 0);
    region_allocate(NEO_REGION_BIOS, 0x20000, 0);
    region_allocate(NEO_REGION_ADPCM_A, 0x80000, 0);
    region_allocate(NEO_REGION_DELTA_T, 0x80000, 0);
    u8* main = region_base(NEO_REGION_MAIN_CPU);
    put16(main, 0, 0x0010);
    put16(main, 2, 0xF000); // stack at the top of work RAM
    put16(main, 4, 0x0000);
    put16(main, 6, 0x0200);
    for (u32 vector : {0x64u, 0x68u}) put16(main, vector, 0), put16(main, vector + 2, 0x0300);
    for (size_t i = 0; i < std::size(main_program); ++i) put16(main, u32(0x200 + 2 * i), main_program[i]);
    for (size_t i = 0; i < std::size(interrupt_handler); ++i)
        put16(main, u32(0x300 + 2 * i), interrupt_handler[i]);
    u8* sound = region_base(NEO_REGION_SOUND_CPU);
    std::copy(std::begin(sound_program), std::end(sound_program), sound);
    const std::vector<u8> table = sound_writes();
    std::copy(table.begin(), table.end(), sound + SOUND_TABLE);
    for (u32 i = 0; i < SPRITE_TILES * 128; ++i)
        region_base(neo_fixture::REGION_SPRITES)[i] = u8(random() >> 8);
    for (u32 i = 32; i < 64 * 32; ++i) region_base(neo_fixture::REGION_FIX)[i] = u8(random() >> 8);
}

void lay_out_sprites() {
    for (int c = 0; c < 4096; ++c) NeoScreen::set_color(c, static_cast<u16>(c * 7));
    for (int i = 0; i < SPRITES_ON_A_LINE; ++i)
        NeoScreen::put_sprite(i + 1, (i * 3) % 320, 0, 32, u32(i) * 32, static_cast<u16>((i & 0xff) << 8));
    for (u32 column = 0; column < 40; ++column)
        for (u32 row : {2u, 3u, 28u, 29u})
            NeoScreen::vram_write(NEO_VRAM_FIX + 32 * column + row, u16(0x1000 | (1 + (column + row) % 63)));
}

bool start(bool raster, NeoScreen& screen) {
    const int depth = raster ? 15 : 16;
    if (!screen.prepare(depth, 0, SPRITE_TILES, FIX_TILES)) return false;
    Board& b = board;
    b = Board{};
    b.spec = *Machine->machine_spec; // the screen, palette and visible area of the fixture
    CpuSpec& main = b.spec.cpu[0];
    main = {CPU_M68000,
            12000000,
            neo_main_read_map,
            neo_main_write_map,
            nullptr,
            nullptr,
            raster ? neo_line_irq_std : neo_frame_irq,
            262};
    b.spec.cpu[1] = {CPU_Z80 | CPU_PORTS_16BIT | CPU_IS_AUDIO,
                     6000000,
                     neo_audio_read_map,
                     neo_audio_write_map,
                     neo_audio_port_read_map,
                     neo_audio_port_write_map,
                     ignore_interrupt,
                     0};
    b.spec.frame_rate = float(FRAME_RATE);
    b.spec.machine_reset_hook = neo_reset_machine;
    b.spec.video_update = raster ? neo_screen_update_none : neo_screen_update;
    b.spec.sound_flags = SOUND_STEREO;
    b.spec.sound[0] = {SOUND_YM2610, &neo_fm_config};
    b.game.short_name = "neobench";
    b.game.spec = &b.spec;
    Machine->machine_spec = &b.spec;
    Machine->game_entry = &b.game;
    Machine->visible_rect = b.spec.visible_area;
    Machine->sample_rate = 44100;
    fill_regions();
    if (cpu_system_init() != 0 || memory_init() == 0) return false;
    neo_driver_setup();
    if (!screen.start() || start_sound_system() != 0) return false;
    osd_audio_enable(0); // the frames are mixed and handed over, but not kept
    reset_machine();
    lay_out_sprites();
    if (raster) {
        // The raster interrupt from the first line of every frame, then on every line.
        neo_control_16_w(0, 0x04d0, 0);
        neo_irq2pos_16_w(0, 0, 0);
        neo_irq2pos_16_w(1, 384 - 3, 0);
    }
    return true;
}

void stop() {
    cpu_exit_all();
    stop_sound_system();
    Machine->sample_rate = 0;
    Machine->game_entry = nullptr;
}

void run_frames(benchmark::State& state, bool raster) {
    NeoScreen screen;
    if (!start(raster, screen)) {
        state.SkipWithError("the board did not start");
        return;
    }
    for (auto _ : state) {
        const int next = cpu_frame_number() + 1;
        while (cpu_frame_number() < next)
            if (!run_next_slice()) break;
    }
    if (board.harness_frames == 0) state.SkipWithError("the run's frame step is linked in place of this one");
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / FRAME_RATE, benchmark::Counter::kIsRate);
    stop();
}

void frame(benchmark::State& state) { run_frames(state, false); }
void frame_raster(benchmark::State& state) { run_frames(state, true); }

} // namespace

// The frame step of this harness: sound and, for the plain board, the picture. Weak, so that a build that
// links the run's own frame step still links; the benchmark then refuses to report.
[[gnu::weak]] int frame_tick() {
    ++board.harness_frames;
    update_sound_frame();
    if (Machine->machine_spec->video_update)
        Machine->machine_spec->video_update(Machine->screen_bitmap.get(), 0);
    return 0;
}

// The user interface and the high-score saver are not part of the measure.
[[gnu::weak]] void ui_show_message(const char*, ...) {}
[[gnu::weak]] void score_table_parse(const char*) {}
[[gnu::weak]] void hiscore_reset() {}
[[gnu::weak]] void hiscore_frame_check() {}
[[gnu::weak]] void hiscore_save() {}

BENCHMARK(frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(frame_raster)->Unit(benchmark::kMicrosecond);
