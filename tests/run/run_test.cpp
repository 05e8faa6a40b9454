// One game from start to teardown: start and stop order, failures, colour depth, orientation, vectors.
#include "run/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/heap.h"
#include "core/common.h"
#include "core/frame_step.h"
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/memory/memory_map.h"
#include "core/osd.h"
#include "core/rom/rom.h"
#include "core/run_options.h"
#include "core/scripted_machine.h"
#include "core/state.h"
#include "devices/generic_video.h"
#include "fake_host/fake_host.h"
#include "run/graphics_decode.h"
#include "video/drawgfx.h"
#include "video/graphics_elements.h"

namespace {

struct NvramCall {
    bool file;
    int write;
};

// What the board's callbacks saw during a run; assigning Hooks{} starts a fresh count.
// hiscore_allowed begins at -1 so that a run which drew no frame differs from the answers 0 and 1.
struct Hooks {
    std::vector<NvramCall> nvram;
    int video_updates = 0;
    int end_of_frames = 0;
    int video_starts = 0;
    int video_stops = 0;
    bool fail_video_start = false;
    bool disposed_region_gone = false;
    int hiscore_allowed = -1;
    u32 gfx0_colors = 0;
};
Hooks hooks;
// The failures that are arranged through the board's description instead of a switch: the test's
// loop translates the value into spec fields after the case's arrange() has run.
enum class Failing { nothing, palette, graphics, sound };
Failing failing = Failing::nothing;

// The call is noted before the file is looked at, so a call with a null file counts too. Two bytes
// are written just when there is a file and the run is saving.
void nvram_io(FakeFileHandle* file, int write) {
    hooks.nvram.push_back({file != nullptr, write});
    if (file && write) osd_file_write(file, "NV", 2);
}
void video_update(PixelBitmap*, int) {
    // The user interface's stand-in ends every run within a few frames; a run that goes on has lost it.
    if (hooks.video_updates > 1000) {
        std::fputs("the run did not end: is a real ui_frame linked in place of the stand-in?\n", stderr);
        std::abort();
    }
    // These values are taken on the first frame because the teardown clears them: after the run
    // gfx_sets is all null. Region 0 must still be there, which shows that the run dropped the
    // region marked for disposal and not both.
    if (++hooks.video_updates == 1) {
        hooks.disposed_region_gone = !Machine->regions[1].base && Machine->regions[0].base;
        hooks.hiscore_allowed = hiscore_file_allowed();
        hooks.gfx0_colors = Machine->gfx_sets[0] ? Machine->gfx_sets[0]->total_colors : 0;
        // The LED number wraps at 32: 33 sets bit 1, giving mask 0x2. LED 4 is set and cleared
        // again, so a clear that did nothing would leave 0x12 in the frame.
        led_bit_set(33, 1);
        led_bit_set(4, 1);
        led_bit_set(4, 0);
    }
}
void end_of_frame() { ++hooks.end_of_frames; }
// Counts the attempt even when it is told to fail; a result other than 0 is a failed start.
int video_start() {
    ++hooks.video_starts;
    return hooks.fail_video_start ? 1 : 0;
}
void video_stop() { ++hooks.video_stops; }
// Runs as the game's init hook. Each region takes ownership of its array through reset(), and
// region 1 carries the flag that lets the run drop it before the first frame.
void load_regions() {
    Machine->regions[0].base.reset(new u8[64]());
    Machine->regions[0].length = 64;
    Machine->regions[1].base.reset(new u8[16]());
    Machine->regions[1].length = 16;
    Machine->regions[1].flags = ROMREGION_DISPOSE;
}

constexpr InputPortDef one_button[] = {port_start(), port_bit(0x01, 0x01, IPT_BUTTON1), port_end()};

// Four elements of 64 bits each take 32 bytes, which fits the 64 bytes of region 0.
constexpr TileLayout eight_by_eight{8, 8, 4, 1, {0}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 8, 16, 24, 32, 40, 48, 56},
                                    64};
// Region 0 from its start, with 3 colours, the number that gfx0_colors is checked against. The
// entry of -1 ends the list.
constexpr TileDecodeEntry one_set[] = {{0, 0, &eight_by_eight, 0, 3}, {-1}};
// A thousand elements of 64 bits need 8000 bytes, far more than the 64 of region 0, so no set can
// be decoded from it.
constexpr TileLayout too_many{8, 8, 1000, 1, {0}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 8, 16, 24, 32, 40, 48, 56},
                              64};
constexpr TileDecodeEntry too_large[] = {{0, 0, &too_many, 0, 3}, {-1}};

class Run : public ScriptedMachine {
  protected:
    // hooks and run_options are globals and would carry over from the test before, so both start
    // anew here.
    Run() {
        hooks = Hooks{};
        run_options = RunOptions{};
        add_cpu(0, CPU_M68000, 12000000, 1, nullptr);
        Main::instruction_cycles = {1000};
        spec.nvram_io = nvram_io;
        spec.video_update = video_update;
        spec.video_end_of_frame = end_of_frame;
        spec.video_start = video_start;
        spec.video_stop = video_stop;
        spec.gfx_decode = one_set;
        game.init_hook = load_regions;
        game.port_defs = one_button;
        stand_ins::switches().quit_at_frame = 3;
    }

    // Runs the game and gives what it printed.
    std::string run(int expected_result) {
        testing::internal::CaptureStdout();
        int result = run_game(game);
        // The capture ends before the expectations, so that a failure message reaches the console
        // and does not get mixed into the text under test.
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, expected_result);
        EXPECT_FALSE(fake_host::host_running());
        return out;
    }

    // Nothing of the video side outlives the run.
    static void expect_video_released() {
        EXPECT_FALSE(fake_host::display().open);
        EXPECT_EQ(Machine->screen_bitmap, nullptr);
        EXPECT_EQ(Machine->ui_font, nullptr);
        EXPECT_EQ(Machine->pens, nullptr);
        for (TileGraphics* set : Machine->gfx_sets) EXPECT_EQ(set, nullptr);
    }

    // Both calls must have happened: a negative index for a is refused outright, and a negative
    // one for b is below every index that a can have.
    static bool before(const char* a, const char* b) {
        return stand_ins::first(a) >= 0 && stand_ins::first(a) < stand_ins::first(b);
    }
};

// Each pair begins with the call that ended the pair before, so the eight checks together fix one
// order for nine calls.
TEST_F(Run, NormalRunStartsRunsAndTakesEverythingDownInOrder) {
    EXPECT_EQ(run(0), "");
    for (auto [a, b] : std::vector<std::pair<const char*, const char*>>{
             {"uisting_init", "ui_font_build"},
             {"ui_font_build", "ui_legal_screen"},
             {"ui_legal_screen", "ui_warning_screen"},
             {"ui_warning_screen", "ui_init"},
             {"ui_init", "score_table_parse"},
             {"score_table_parse", "hiscore_reset"},
             {"hiscore_reset", "hiscore_save"},
             {"hiscore_save", "ui_text_free"},
         })
        EXPECT_TRUE(before(a, b)) << a << " before " << b;
    EXPECT_EQ(stand_ins::count("cheat_init"), 0) << "the cheat option is off";

    // The third frame's user interface asks to quit: three frames drawn, two handed over.
    EXPECT_EQ(hooks.video_updates, 3);
    EXPECT_EQ(fake_host::frames_done(), 2);
    EXPECT_EQ(hooks.end_of_frames, 2);
    EXPECT_EQ(fake_host::last_frame().leds, 0x2u) << "bit 33 is bit 1";
    EXPECT_EQ(hooks.video_starts, 1);
    EXPECT_EQ(hooks.video_stops, 1);
    EXPECT_TRUE(hooks.disposed_region_gone);
    EXPECT_EQ(hooks.hiscore_allowed, 1);
    EXPECT_EQ(hooks.gfx0_colors, 3u);
    expect_video_released();
    EXPECT_EQ(Machine->input_ports, nullptr);

    // No NVRAM file at the start: the board is told with a null file; at the end the file is written.
    ASSERT_EQ(hooks.nvram.size(), 2u);
    EXPECT_FALSE(hooks.nvram[0].file);
    EXPECT_EQ(hooks.nvram[0].write, 0);
    EXPECT_TRUE(hooks.nvram[1].file);
    EXPECT_EQ(hooks.nvram[1].write, 1);
    EXPECT_NE(fake_host::find_file(OSDF_NVRAM, "scripted", ""), nullptr);
}

// With opens refused, the start still tells the board with a null file, but the save at the end is
// left out: one call where a normal run has two.
TEST_F(Run, NvramIsNeverWrittenThroughANullFile) {
    fake_host::refuse_opens(OSDF_NVRAM, true);
    run(0);
    ASSERT_EQ(hooks.nvram.size(), 1u);
    EXPECT_FALSE(hooks.nvram[0].file);
}

TEST_F(Run, FoundConfigurationSkipsTheLegalScreen) {
    run(0);
    ASSERT_NE(fake_host::find_file(OSDF_CONFIG, "scripted", ""), nullptr)
        << "the run saved its configuration";
    // Clears the trace, or the legal screen of the first run would be counted in the second. The
    // saved configuration belongs to the fake host and stays.
    stand_ins::reset();
    stand_ins::switches().quit_at_frame = 1;
    run(0);
    EXPECT_EQ(stand_ins::count("ui_legal_screen"), 0);
    EXPECT_EQ(stand_ins::count("ui_warning_screen"), 1);
}

// The video side is already up when these screens show, so the board's video stop is expected
// once, while NVRAM and configuration stay untouched because the loop was not reached.
TEST_F(Run, QuittingOnAStartUpScreenIsANormalEndWithoutTheLoop) {
    for (bool legal : {true, false}) {
        SCOPED_TRACE(legal);
        stand_ins::reset();
        hooks = Hooks{};
        (legal ? stand_ins::switches().quit_legal : stand_ins::switches().quit_warning) = true;
        EXPECT_EQ(run(0), "");
        // A quit on the legal screen ends the run before the warning screen; a quit on the warning
        // screen has of course shown it once.
        EXPECT_EQ(stand_ins::count("ui_warning_screen"), legal ? 0 : 1);
        EXPECT_EQ(stand_ins::count("score_table_parse"), 0);
        EXPECT_TRUE(hooks.nvram.empty());
        EXPECT_EQ(fake_host::find_file(OSDF_CONFIG, "scripted", ""), nullptr) << "no configuration saved";
        EXPECT_EQ(hooks.video_stops, 1);
        expect_video_released();
    }
}

// The game counts as played once its loop begins; a quit asked of the host while the start-up screens were up
// ends the run before that, as a quit on one of the screens does.
TEST_F(Run, TheGameIsPlayedOnlyWhenItsLoopBeginsWithNoQuitPending) {
    run(0);
    EXPECT_EQ(run_options.game_played, 1);
    for (bool host_quit : {false, true}) {
        SCOPED_TRACE(host_quit);
        stand_ins::reset();
        hooks = Hooks{};
        stand_ins::switches().quit_at_frame = 3;
        // The first run saved a configuration. It is removed so that finding none after this run
        // proves that this run did not save one.
        fake_host::remove_file(OSDF_CONFIG, "scripted", "");
        if (host_quit)
            fake_host::script_quit(0);
        else
            stand_ins::switches().quit_warning = true;
        run(0);
        // run_options is not reset between the runs, so on the first pass the field still holds 1
        // and the 0 must come from the run itself.
        EXPECT_EQ(run_options.game_played, 0);
        EXPECT_EQ(stand_ins::count("score_table_parse"), 0) << "the loop never began";
        EXPECT_TRUE(hooks.nvram.empty());
        EXPECT_EQ(fake_host::find_file(OSDF_CONFIG, "scripted", ""), nullptr) << "no configuration saved";
    }
}

TEST_F(Run, EveryStartFailurePrintsOneLineAndUndoesWhatStarted) {
    struct Case {
        const char* name;
        void (*arrange)();
        const char* line;
        // Expected calls of the board's video stop. It is 1 only for the sound case, where the
        // board's video start had succeeded; when that start itself fails, its stop is not called.
        int video_stops;
    };
    const Case cases[] = {
        {"host", [] { fake_host::fail_host_init(true); }, "Unable to initialize system\n", 0},
        {"texts", [] { stand_ins::switches().fail_texts = true; }, "Unable to initialize machine emulation\n",
         0},
        {"palette", [] { failing = Failing::palette; }, "Unable to start video emulation\n", 0},
        {"graphics", [] { failing = Failing::graphics; }, "Out of memory decoding gfx\n", 0},
        {"display", [] { fake_host::fail_display_open(true); }, "Unable to start video emulation\n", 0},
        {"font", [] { stand_ins::switches().fail_font = true; }, "Unable to start video emulation\n", 0},
        {"driver video", [] { hooks.fail_video_start = true; }, "Unable to start video emulation\n", 0},
        {"sound", [] { failing = Failing::sound; }, "Unable to start audio emulation\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_host::reset();
        stand_ins::reset();
        hooks = Hooks{};
        failing = Failing::nothing;
        // Must come after the resets, which would wipe the switch or the host failure that it
        // sets.
        c.arrange();
        // The palette refuses direct colours with a colour table; a layout larger than its region gives no
        // graphics set; the sound core does not know chip type 1000.
        spec.video_flags = failing == Failing::palette ? VIDEO_RGB_DIRECT : 0;
        // Written for every case, not just the palette one, so that a setting made for one case is
        // taken back for the next.
        spec.color_table_len = failing == Failing::palette ? 16 : 0;
        spec.gfx_decode = failing == Failing::graphics ? too_large : one_set;
        spec.sound[0].chip_type = failing == Failing::sound ? 1000 : 0;
        EXPECT_EQ(run(1), c.line);
        EXPECT_EQ(hooks.video_stops, c.video_stops);
        expect_video_released();
        // The texts are freed as often as they were asked for, and that includes the case where
        // uisting_init itself reports failure.
        EXPECT_EQ(stand_ins::count("uisting_init"), stand_ins::count("ui_text_free"));
        // Even the sound failure comes before NVRAM is read, so the board must not have been asked
        // about it in any case.
        EXPECT_TRUE(hooks.nvram.empty());
        EXPECT_EQ(fake_host::frames_done(), 0);
    }
}

TEST_F(Run, AMissingRomIsReportedAloneWithoutASecondLine) {
    static const RomModule missing[] = {rom_region(16, 2), rom_load("gone.bin", 0, rom_length(16), 0x1234),
                                        rom_end()};
    game.roms = missing;
    // The whole output is compared, so the general "Unable to initialize machine emulation", which
    // other failed preparations print, must not follow the ROM report.
    EXPECT_EQ(run(1), "gone.bin     NOT FOUND\nERROR: required files are missing, the game cannot be run.\n");
    EXPECT_EQ(stand_ins::count("uisting_init"), stand_ins::count("ui_text_free"));
    EXPECT_EQ(fake_host::frames_done(), 0);
}

// Control+C at the prompt after a ROM warning abandons the run as a failed preparation; any other key plays.
TEST_F(Run, AbandoningTheRunAtTheRomWarningFailsThePreparation) {
    // The checksum of 0 marks a ROM with no good dump. The file is supplied with the right 16
    // bytes of length, so the run gives a warning and not an error.
    static const RomModule undumped[] = {rom_region(16, 2), rom_load("nodump.bin", 0, rom_length(16), 0),
                                         rom_end()};
    game.roms = undumped;
    const std::string warning = "nodump.bin   NO GOOD DUMP KNOWN\n"
                                "WARNING: the game might not run correctly.\n"
                                "Press any key to continue\n";
    for (int abandoned : {1, 0}) {
        SCOPED_TRACE(abandoned);
        fake_host::reset();
        stand_ins::reset();
        // The reset has just cleared this, and the pass that plays on needs it to leave the loop.
        stand_ins::switches().quit_at_frame = 3;
        hooks = Hooks{};
        fake_host::put_file(OSDF_ROM, "scripted", "nodump.bin", std::vector<u8>(16, 0x5a));
        // A nonzero answer abandons the run and 0 plays on; the expected result of run() follows
        // from the same value.
        fake_host::console_key_answer = abandoned;
        const std::string out = run(abandoned ? 1 : 0);
        if (abandoned) {
            EXPECT_EQ(out, warning + "Unable to initialize machine emulation\n");
            EXPECT_EQ(hooks.video_updates, 0);
            for (const MemoryRegion& region : Machine->regions) EXPECT_EQ(region.base, nullptr);
        } else {
            EXPECT_EQ(out, warning);
            EXPECT_GT(hooks.video_updates, 0);
        }
    }
}

// A preparation that fails late takes down what it built, as the machine's teardown does.
TEST_F(Run, AFailedPreparationReleasesWhatItBuilt) {
    static const RomModule one_region[] = {rom_region(16, 2), rom_end()};
    static const RomModule missing[] = {rom_region(16, 2), rom_load("gone.bin", 0, rom_length(16), 0x1234),
                                        rom_end()};
    // A table handed over as read handlers whose head says write. The run refuses it with the
    // message about cpu #0, by which time there is a loaded region to release.
    static const MemoryReadEntry write_head[] = {{MapMarker{MARKER_WRITE | MARKER_MEMORY | MARKER_WIDTH_16}},
                                                 {MAP_END}};
    struct Case {
        const char* what;
        const RomModule* roms;
        const MemoryReadEntry* memory_read;
        const char* console;
    };
    const Case cases[] = {
        {"a missing file", missing, nullptr,
         "gone.bin     NOT FOUND\nERROR: required files are missing, the game cannot be run.\n"},
        {"a broken map", one_region, write_head,
         "cpu #0 has memory write handlers in place of memory read handlers!\n"
         "Unable to initialize machine emulation\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stand_ins::reset();
        game.roms = c.roms;
        // Set for each case, since the null of the first must be replaced and a broken map must
        // not linger for a later one.
        spec.cpu[0].memory_read = c.memory_read;
        EXPECT_EQ(run(1), c.console);
        for (const MemoryRegion& region : Machine->regions) EXPECT_EQ(region.base, nullptr);
        EXPECT_EQ(Machine->input_ports, nullptr);
        EXPECT_EQ(Machine->input_ports_default, nullptr);
        EXPECT_EQ(code_table_count(), 0u);
        EXPECT_EQ(stand_ins::count("uisting_init"), stand_ins::count("ui_text_free"));
        // The preparation failed before the video start, so no font was built.
        EXPECT_EQ(stand_ins::count("ui_font_build"), 0);
    }
}

TEST_F(Run, ColourDepthFollowsTheBoardAndTheOption) {
    // A board without direct colour gets 16 whatever is asked. A direct one gets 15 or 32 when the
    // option says so; any other value falls back to the board's own choice, 32 if it needs 6 bits
    // per gun and 15 if not. So six with 16 gives 32, and direct with 16 gives 15.
    struct Case {
        u32 flags;
        int bpp;
        int depth;
    };
    const u32 direct = VIDEO_RGB_DIRECT;
    const u32 six = VIDEO_RGB_DIRECT | VIDEO_NEEDS_6BITS_PER_GUN;
    for (Case c :
         {Case{0, 0, 16}, Case{0, 32, 16}, Case{0, 15, 16}, Case{direct, 0, 15}, Case{six, 0, 32},
          Case{direct, 16, 15}, Case{direct, 32, 32}, Case{six, 15, 15}, Case{six, 16, 32}, Case{0, 0, 16}}) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.bpp);
        stand_ins::reset();
        // The depth is settled before the host is started, so a failing host ends each case early
        // and the result can still be read from Machine.
        fake_host::fail_host_init(true);
        spec.video_flags = c.flags;
        run_options.color_depth = c.bpp;
        run(1);
        EXPECT_EQ(Machine->depth, c.depth);
        // Only the direct-colour depths blend, whatever the run before chose.
        EXPECT_EQ(draw_state.alpha_enabled, c.depth != 16);
    }
}

TEST_F(Run, OrientationTakesTheRotateAndFlipOptions) {
    // In the cases 1 mirrors x, 2 mirrors y and 4 swaps the axes, so ror alone is 5 and rol alone
    // 6. The turn is not a plain exclusive or: flags 1 with ror give 7, where 1 ^ 5 would be 4.
    // ui_orientation holds the options' part without the game's, as flags 4 with flipy show: 6 for
    // the game, 2 for the interface.
    struct Case {
        u32 game_flags;
        // A pointer to member, so that each case can switch on a single option. reserved has no
        // part in the orientation and shows the game's own flags passing through unchanged.
        int RunOptions::*option;
        int orientation;
        int ui_orientation;
    };
    for (Case c :
         {Case{1, &RunOptions::ror, 7, 5}, Case{0, &RunOptions::ror, 5, 5}, Case{0, &RunOptions::rol, 6, 6},
          Case{3, &RunOptions::norotate, 0, 0}, Case{0, &RunOptions::flipx, 1, 1},
          Case{4, &RunOptions::flipy, 6, 2}, Case{5, &RunOptions::reserved, 5, 0}}) {
        SCOPED_TRACE(c.game_flags);
        // Without this the option of the case before would still be on and the two would combine.
        run_options = RunOptions{};
        run_options.*c.option = 1;
        fake_host::fail_host_init(true);
        game.flags = c.game_flags;
        run(1);
        EXPECT_EQ(Machine->orientation, c.orientation);
        EXPECT_EQ(Machine->ui_orientation, c.ui_orientation);
    }
}

// The 400 x 300 screen keeps its 4:3 shape inside the box asked for: 642 x 480 is held by its
// height to 640 x 480, and 320 x 480 by its width to 320 x 240. Zero for both gives 640 x 480.
TEST_F(Run, VectorScreenIsScaledToTheVectorOptionsInMultiplesOfFour) {
    struct Case {
        int vector_width, vector_height, width, height;
    };
    for (Case c : {Case{0, 0, 640, 480}, Case{642, 480, 640, 480}, Case{320, 480, 320, 240}}) {
        SCOPED_TRACE(c.vector_width);
        stand_ins::reset();
        // The display is already open when the warning screen shows, so quitting there is enough
        // to learn its size.
        stand_ins::switches().quit_warning = true;
        spec.video_flags = VIDEO_VECTOR_SCREEN;
        spec.screen_width = 400;
        spec.screen_height = 300;
        run_options.vector_width = c.vector_width;
        run_options.vector_height = c.vector_height;
        run(0);
        EXPECT_EQ(fake_host::display().width, c.width);
        EXPECT_EQ(fake_host::display().height, c.height);
    }
}

TEST_F(Run, RecordingForbidsHighScoreFiles) {
    run_options.record = osd_fopen("scripted", "scripted.inp", OSDF_INPUT_LOG, 1);
    ASSERT_NE(run_options.record, nullptr);
    run(0);
    EXPECT_EQ(hooks.hiscore_allowed, 0);
    // The test opened the log and closes it after the run. The pointer is cleared as well because
    // run_options is global and would go on naming a closed file.
    osd_file_close(run_options.record);
    run_options.record = nullptr;
}

// The sprite buffer that the video start registers is the one the helpers fill: a marker copied on the
// first frame is in the state saved right after.
TEST_F(Run, TheSavedSpriteBufferIsTheOneTheCopiesFill) {
    // Static, because the callbacks are plain function pointers and their lambdas can capture
    // nothing.
    static u8 sprites[6] = {0xA5, 0x5A, 0xC3, 0x3C, 0x0F, 0xF0};
    spec.video_flags = VIDEO_SPRITES_BUFFERED;
    game.init_hook = [] {
        load_regions();
        // The size has to be known in the init hook, as the video start makes the buffer from it.
        common_state().spriteram_size = sizeof sprites;
    };
    spec.video_update = [](PixelBitmap*, int) {
        // Acts on the first frame alone: the sprites are copied first and the save is requested
        // after, so the state must hold the copy.
        if (++hooks.video_updates != 1) return;
        generic_video().spriteram = sprites;
        spriteram_buffer_copy(0, 0);
        request_state_io(STATE_OP_SAVE, '1');
    };
    run(0);
    // generic_video() outlives the run, so the pointer is taken back before another test can draw
    // from it.
    generic_video().spriteram = nullptr;
    const std::vector<u8>* saved = fake_host::find_file(OSDF_STATE, game.short_name, "1");
    ASSERT_NE(saved, nullptr);
    // Looks for the six bytes anywhere in the file, so the test does not depend on how a state is
    // laid out.
    EXPECT_NE(std::search(saved->begin(), saved->end(), std::begin(sprites), std::end(sprites)),
              saved->end());
    EXPECT_EQ(generic_video().buffered_spriteram.data, nullptr); // taken down with the run
}

// Sprite buffers that cannot be had fail the video start (the first or the second alike).
TEST_F(Run, SpriteBuffersThatCannotBeHadFailTheVideoStart) {
    // Sizes no other block of the run asks for.
    static constexpr int FIRST = 1237, SECOND = 1239;
    static size_t refused;
    spec.video_flags = VIDEO_SPRITES_BUFFERED;
    game.init_hook = [] {
        load_regions();
        common_state().spriteram_size = FIRST;
        common_state().spriteram_2_size = SECOND;
    };
    for (const size_t size : {size_t{FIRST}, size_t{SECOND}}) {
        SCOPED_TRACE(size);
        // Refusing the second size leaves the first buffer already made, so that pass also shows
        // that a half-finished start gives back what it had.
        refused = size;
        heap_set_allocator(
            [](void* old, size_t bytes) { return bytes == refused ? nullptr : std::realloc(old, bytes); });
        const std::string line = run(1);
        // The usual allocator is back before the expectations, which may allocate themselves.
        heap_set_allocator(nullptr);
        EXPECT_EQ(line, "Unable to start video emulation\n");
        expect_video_released();
        EXPECT_EQ(generic_video().buffered_spriteram.data, nullptr);
    }
}

// The top bit marks a fraction of the region, with the numerator from bit 27, the denominator from
// bit 23 and an extra offset in the bits below. The region has 8192 bits: half is 4096, which is
// 64 elements of 64 bits for total and 4096 + 4 for the plane, and three quarters is 6144. The 12
// lacks the top bit and stays as it is.
TEST(GraphicsLayout, RegionFractionsBecomeBitCounts) {
    TileLayout layout{};
    layout.increment = 64;
    layout.total = 0x80000000 | 1u << 27 | 2u << 23;              // half the region's elements
    layout.planeoffset[0] = 0x80000000 | 1u << 27 | 2u << 23 | 4; // half the region, plus 4 bits
    layout.planeoffset[1] = 12;
    layout.xoffset[3] = 0x80000000 | 3u << 27 | 4u << 23;
    ASSERT_TRUE(resolve_layout_fractions(layout, 1024 * 8));
    EXPECT_EQ(layout.total, 64u);
    EXPECT_EQ(layout.planeoffset[0], 4096u + 4);
    EXPECT_EQ(layout.planeoffset[1], 12u);
    EXPECT_EQ(layout.xoffset[3], 6144u);

    // Numerator 1 over denominator 0 has to be refused, not divided.
    TileLayout zero_denominator{};
    zero_denominator.increment = 8;
    zero_denominator.yoffset[0] = 0x80000000 | 1u << 27;
    EXPECT_FALSE(resolve_layout_fractions(zero_denominator, 64));
    // The fraction itself is valid, 1 over 1, but turning bits into a count of elements divides by
    // the increment, which is 0 here.
    TileLayout zero_increment{};
    zero_increment.total = 0x80000000 | 1u << 27 | 1u << 23;
    EXPECT_FALSE(resolve_layout_fractions(zero_increment, 64));
}

TEST_F(Run, MissingGraphicsRegionFailsTheVideoStart) {
    // load_regions fills regions 0 and 1, so region 5 has no data. This gives the general video
    // line, unlike a layout too large for its region, which is reported as out of memory.
    static constexpr TileDecodeEntry missing[] = {{5, 0, &eight_by_eight, 0, 1}, {-1}};
    spec.gfx_decode = missing;
    EXPECT_EQ(run(1), "Unable to start video emulation\n");
    expect_video_released();
}

} // namespace

namespace {

// One number below the list and one far above it, with no scripted machine set up: both must be
// turned away with the result of a failed start before any game is looked up.
TEST(EmulateGame, NumberOutsideTheGameListIsAStartFailure) {
    EXPECT_EQ(emulate_game(-1), 1);
    EXPECT_EQ(emulate_game(1 << 30), 1);
}

} // namespace
