// Start-up and in-game screens: legal text, warnings, game information, pause, state prompt, viewer.
#include "ui/ui_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "core/cpu_interface.h"
#include "core/state.h"
#include "fake_host/fake_host.h"
#include "soundchips/psg.h"
#include "soundchips/sound_interface.h"
#include "ui/ui_fixture.h"

namespace {

using namespace ui_test;

u32 key(u32 code) { return fake_host::key_host_code(code); }

class UiScreens : public UiScreen {};

TEST_F(UiScreens, LegalScreenWantsOThenK) {
    // Each script step is a frame, a key and whether it goes down. A K pressed before O is still
    // held when O comes, but only a new press counts, so that case waits on until Escape at frame
    // 5.
    struct Case {
        const char* what;
        std::vector<std::tuple<int, u32, bool>> script;
        int result;
    } cases[] = {
        {"O then K", {{1, KEYCODE_O, true}, {2, KEYCODE_O, false}, {3, KEYCODE_K, true}}, 0},
        {"both in one frame", {{2, KEYCODE_O, true}, {2, KEYCODE_K, true}}, 0},
        {"UI Left then UI Right", {{1, KEYCODE_LEFT, true}, {2, KEYCODE_RIGHT, true}}, 0},
        {"K before O counts for nothing",
         {{1, KEYCODE_K, true}, {2, KEYCODE_O, true}, {3, KEYCODE_O, false}, {5, KEYCODE_ESC, true}},
         1},
        {"Escape", {{1, KEYCODE_O, true}, {3, KEYCODE_ESC, true}}, 1},
    };
    for (const Case& c : cases) {
        fake_host::reset();
        for (auto [frame, code, down] : c.script) fake_host::script_key(frame, key(code), down);
        EXPECT_EQ(ui_legal_screen(bitmap.get()), c.result) << c.what;
        EXPECT_EQ(ui_menu_current(), 0) << c.what;
        for (auto [frame, code, down] : c.script) fake_host::set_key(key(code), false);
        // With the scripted keys up, this lets the input code see the releases; a key used again
        // in the next case then counts as a new press.
        code_first_new_press();
    }
    // After an Escape the notice stays on screen, whole.
    EXPECT_EQ(squeeze(read_screen()), squeeze(ui_legal_text(game)));
}

TEST_F(UiScreens, LegalTextFillsOnlyTheFirstSlotOfATranslation) {
    fake_host::put_file(OSDF_LANGUAGE, "", "x.lng", [] {
        // The translation is not treated as a printf format: only its first %s takes the game's
        // name, while %d, the second %s and %n stay in the text as they are.
        std::string t = "[Strings]\nIF YOU ARE NOT LEGALLY ENTITLED TO PLAY \"%s\" ON THIS "
                        "EMULATOR, PRESS ESC.\nPLAY %d %s OR %s %n\n";
        return std::vector<u8>(t.begin(), t.end());
    }());
    FakeFileHandle* file = osd_fopen(nullptr, "x.lng", OSDF_LANGUAGE, 0);
    uisting_init(file);
    osd_file_close(file);
    // A name with its own % and %s must go in unchanged and must not be filled again.
    game.full_name = "100% %s Game";
    EXPECT_EQ(ui_legal_text(game), std::string(ui_text_get(1)) + "\n\nPLAY %d 100% %s Game OR %s %n\n\n" +
                                       "Otherwise, type OK to continue");
}

TEST_F(UiScreens, WarningTextListsProblemsOrWorkingRelatives) {
    // Relatives share a parent or are parent and clone. A parent flagged as not playable makes no
    // family, so on_bios is the head of its own one and bios_clone its only working relative.
    GameEntry bios{};
    bios.short_name = "bios";
    bios.flags = GAMEFLAG_NOT_PLAYABLE;
    GameEntry parent{};
    parent.short_name = "parent";
    GameEntry broken_clone{};
    broken_clone.short_name = "broken";
    broken_clone.parent = &parent;
    broken_clone.flags = GAMEFLAG_DOES_NOT_WORK | GAMEFLAG_COLORS_WRONG;
    GameEntry good_clone{};
    good_clone.short_name = "good";
    good_clone.parent = &parent;
    GameEntry other{};
    other.short_name = "other";
    GameEntry on_bios{};
    on_bios.short_name = "onbios";
    on_bios.parent = &bios;
    on_bios.flags = GAMEFLAG_DOES_NOT_WORK;
    GameEntry bios_clone{};
    bios_clone.short_name = "biosclone";
    bios_clone.parent = &on_bios;
    // A null pointer ends the list. Relatives are reported in its order, which puts parent before
    // good.
    const GameEntry* list[] = {&parent, &broken_clone, &other, &good_clone, &on_bios, &bios_clone, nullptr};

    // Without the flag for a game that does not work, the problems are listed and no working
    // relatives are named.
    GameEntry inexact = parent;
    inexact.flags = GAMEFLAG_COLORS_INEXACT | GAMEFLAG_SOUND_MISSING;
    EXPECT_EQ(ui_warning_text(inexact, list), "There are known problems with this game:\n\n"
                                              "The colors aren't 100% accurate.\n"
                                              "The game lacks sound.\n\n\n"
                                              "Type OK to continue");
    // The wrong colors go unmentioned for a game that does not work. Of the list, other is no
    // relative and broken_clone itself does not work, which leaves parent and good.
    EXPECT_EQ(ui_warning_text(broken_clone, list), "THIS GAME DOESN'T WORK PROPERLY\n\n\n"
                                                   "There are working clones of this game. They are:\n\n"
                                                   "parent\ngood\n\n\nType OK to continue");
    EXPECT_EQ(ui_warning_text(on_bios, list), "THIS GAME DOESN'T WORK PROPERLY\n\n\n"
                                              "There are working clones of this game. They are:\n\n"
                                              "biosclone\n\n\nType OK to continue");
    // Without a list there is nothing to look through, and the heading stands alone.
    EXPECT_EQ(ui_warning_text(on_bios, nullptr), "THIS GAME DOESN'T WORK PROPERLY\n\n\nType OK to continue");
}

TEST_F(UiScreens, GameInformationNamesClocksAndScreen) {
    // Static, because the spec holds only its address.
    static constexpr PsgConfig psg{2, 1500000};
    spec.cpu[0] = {CPU_Z80, 12000000};
    // One hertz below 1 MHz, so the clock is written in kHz: 999999 Hz is 999.999.
    spec.cpu[1] = {CPU_Z80 | CPU_IS_AUDIO, 999999};
    spec.sound[0] = {SOUND_AY8910, &psg};
    spec.sound_flags = SOUND_STEREO;
    // Both ends of the rectangle are visible: 311 - 8 + 1 is 304 and 239 - 16 + 1 is 224.
    Machine->visible_rect = {8, 311, 16, 239};
    const std::string expected = "Test Game\n1994 Us\n\nCPU:\n"
                                 "Z80 12.000000 MHz\n"
                                 "Z80 999.999 kHz (sound)\n"
                                 "\nSound (stereo):\n"
                                 "2xAY-8910 1.500000 MHz\n"
                                 "\nScreen Resolution:\n"
                                 "304 x 224 (H) 60.000000 Hz\n";
    EXPECT_EQ(ui_gameinfo_text(), expected);
    // The list ends at an entry of type 0, whatever flags the entry holds.
    spec.cpu[2] = {CPU_IS_AUDIO, 4000000};
    EXPECT_EQ(ui_gameinfo_text(), expected);
    spec.cpu[2] = {};
    // "V" follows the game's own orientation, not a rotation that the options add to the screen.
    Machine->orientation = ORIENT_SWAP_XY;
    EXPECT_EQ(ui_gameinfo_text(), expected);
    game.flags = ORIENT_SWAP_XY;
    Machine->orientation = 0;
    // The turned game changes only the letter; the size stays 304 x 224.
    EXPECT_NE(ui_gameinfo_text().find("304 x 224 (V) 60.000000 Hz\n"), std::string::npos);
    game.flags = 0;
    spec.video_flags = VIDEO_VECTOR_SCREEN;
    EXPECT_NE(ui_gameinfo_text().find("\nVector Game\n"), std::string::npos);
    spec.video_flags = 0;

    // Before the game starts the page waits for any key and names the program.
    EXPECT_EQ(ui_page_gameinfo(bitmap.get(), 0), 1);
    const std::string screen = read_screen();
    // The lines read back from the screen carry no blank ones, unlike the text itself, which has
    // one before CPU.
    EXPECT_NE(screen.find("Test Game\n1994 Us\nCPU:\nZ80 12.000000 MHz\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\nVORN 0.1 ("), std::string::npos) << screen;
    EXPECT_NE(screen.find("\nPress Any Key\n"), std::string::npos) << screen;
    fake_host::set_key(key(KEYCODE_A), true);
    EXPECT_EQ(ui_page_gameinfo(bitmap.get(), 0), 0);

    // In the menu it keeps its state until UI Select, UI Cancel or Config Menu.
    fake_host::set_key(key(KEYCODE_A), false);
    EXPECT_EQ(ui_page_gameinfo(bitmap.get(), 1), 1);
    EXPECT_NE(read_screen().find("\x1a Return to Main Menu \x1b"), std::string::npos);
    // Config Menu gives -1, which closes the whole menu; Select gives 0, which leaves only the
    // page.
    fake_host::set_key(key(KEYCODE_TAB), true);
    EXPECT_EQ(ui_page_gameinfo(bitmap.get(), 1), -1);
    // Tab is still held, but its press was already taken, so Enter decides the result.
    fake_host::set_key(key(KEYCODE_ENTER), true);
    EXPECT_EQ(ui_page_gameinfo(bitmap.get(), 1), 0);
}

TEST_F(UiScreens, WarningScreenEndsWithTheInformationPage) {
    // Without warning flags: straight to the information page, which waits for a key.
    fake_host::script_key(3, key(KEYCODE_SPACE), true);
    EXPECT_EQ(ui_warning_screen(bitmap.get()), 0);
    // The key ends the page at frame 3, and the screen runs four more frames before it returns.
    EXPECT_EQ(fake_host::frames_done(), 3 + 4);
    EXPECT_EQ(pixel(160, 112), BLACK) << "the screen is cleared for the game";

    // With a problem the list waits for O and K; Escape ends the run.
    fake_host::reset();
    game.flags = GAMEFLAG_SOUND_INEXACT;
    fake_host::script_key(2, key(KEYCODE_ESC), true);
    EXPECT_EQ(ui_warning_screen(bitmap.get()), 1);
    EXPECT_NE(read_screen().find("The sound emulation isn't 100% accurate.\n"), std::string::npos);
}

// A quit asked of the host (its window closed, a termination signal) ends the run on any start-up screen at
// the next frame, also where the host reports Escape pressed in answer, which the information page would
// otherwise take as any key; UI Cancel on that page ends the run too. O and K at frame 9 pass a screen that
// missed the request.
TEST_F(UiScreens, AQuitRequestOrUiCancelEndsTheStartUpScreens) {
    struct Case {
        const char* what;
        bool legal;
        int quit_frame;
        bool escape;
    } cases[] = {
        {"quit at the notice", true, 2, false},
        {"quit at the information page", false, 2, false},
        {"quit answered by Escape", false, 2, true},
        {"Escape at the information page", false, -1, true},
    };
    for (const Case& c : cases) {
        fake_host::reset();
        if (c.quit_frame >= 0) fake_host::script_quit(c.quit_frame);
        if (c.escape) fake_host::script_key(2, key(KEYCODE_ESC), true);
        for (u32 code : {KEYCODE_O, KEYCODE_K}) fake_host::script_key(9, key(code), true);
        EXPECT_EQ(c.legal ? ui_legal_screen(bitmap.get()) : ui_warning_screen(bitmap.get()), 1) << c.what;
        EXPECT_EQ(fake_host::frames_done(), 2) << c.what;
        for (u32 code : {KEYCODE_ESC, KEYCODE_O, KEYCODE_K}) fake_host::set_key(key(code), false);
        // Both calls run with the keys up: neither the single keys nor UI Cancel may be remembered
        // as held when the next case presses Escape.
        code_first_new_press();
        ui_control_pressed(IPT_UI_CANCEL);
    }
}

TEST_F(UiScreens, FrameHandlerEndsTheRunOnEscape) {
    ui_init();
    EXPECT_EQ(ui_frame(bitmap.get()), 0);
    fake_host::set_key(key(KEYCODE_ESC), true);
    EXPECT_EQ(ui_frame(bitmap.get()), 1);
}

TEST_F(UiScreens, StatePromptTakesLettersAndDigits) {
    struct Case {
        u32 shift;
        u32 answer;
        const char* message;
        bool requested;
    } cases[] = {
        {0, KEYCODE_7_PAD, "Load from position 7", true},
        {KEYCODE_LSHIFT, KEYCODE_Q, "Save to position q", true},
        {KEYCODE_LSHIFT, KEYCODE_ESC, "Save cancelled", false},
        {0, KEYCODE_ESC, "Load cancelled", false},
    };
    ui_init();
    for (const Case& c : cases) {
        fake_host::reset();
        // A load or save asked for in the case before would still be pending and spoil the check
        // for a cancelled one.
        cancel_state_io();
        if (c.shift) fake_host::set_key(key(c.shift), true);
        fake_host::set_key(key(KEYCODE_F7), true);
        // The prompt runs its own frames inside the one ui_frame call below, so its keys are
        // scripted beforehand, one per frame: F7 up at 1, F1 at 2, the answer at 3.
        fake_host::script_key(1, key(KEYCODE_F7), false);
        fake_host::script_key(2, key(KEYCODE_F1), true); // no position: ignored
        fake_host::script_key(3, key(c.answer), true);
        // Escape belongs to the prompt here, so the run goes on even when it cancels.
        EXPECT_EQ(ui_frame(bitmap.get()), 0);
        EXPECT_EQ(ui_state().message_text, c.message);
        EXPECT_EQ(state_io_pending(), c.requested) << c.message;
        EXPECT_FALSE(fake_host::paused());
        for (u32 code : {c.shift, c.answer, u32(KEYCODE_F1)}) fake_host::set_key(key(code), false);
        code_first_new_press();
        ui_frame(bitmap.get());
    }
}

TEST_F(UiScreens, ALoadSaysWhetherTheStateIsMissingOrCouldNotBeRead) {
    ui_init();
    // The request is only noted here; service_state_request carries it out and leaves the message.
    request_state_io(STATE_OP_LOAD, '7');
    service_state_request();
    EXPECT_EQ(ui_state().message_text, "Error: No state saved at position 7");
    fake_host::put_file(OSDF_STATE, "testgame", "7", {1, 2, 3});
    // The file exists now, so the failure to read it must not be reported as a missing state.
    fake_host::make_unreadable(OSDF_STATE, "testgame", "7");
    request_state_io(STATE_OP_LOAD, '7');
    service_state_request();
    EXPECT_EQ(ui_state().message_text, "Error: The state at position 7 could not be read");
}

TEST_F(UiScreens, PauseHoldsUntilPressedAgainAndShiftStepsOneFrame) {
    ui_init();
    // Frame numbers run on through the later ui_frame calls of this test. P goes up at 1, or the
    // press at 3 would not be a new one; Shift is held from 2, so that press steps instead of
    // resuming.
    fake_host::set_key(key(KEYCODE_P), true);
    fake_host::script_key(1, key(KEYCODE_P), false);
    fake_host::script_key(2, key(KEYCODE_LSHIFT), true);
    fake_host::script_key(3, key(KEYCODE_P), true);
    EXPECT_EQ(ui_frame(bitmap.get()), 0);
    EXPECT_EQ(fake_host::frames_done(), 3);
    EXPECT_TRUE(fake_host::paused()) << "one frame runs, still paused";
    EXPECT_TRUE(ui_state().single_step);

    // The next frame pauses again without a new press; Pause alone then resumes.
    fake_host::script_key(4, key(KEYCODE_P), false);
    fake_host::script_key(4, key(KEYCODE_LSHIFT), false);
    fake_host::script_key(5, key(KEYCODE_P), true);
    EXPECT_EQ(ui_frame(bitmap.get()), 0);
    EXPECT_EQ(fake_host::frames_done(), 5);
    EXPECT_FALSE(fake_host::paused());
    EXPECT_FALSE(ui_state().single_step);

    // Escape during the pause ends the run; a message shown meanwhile is not counted down.
    fake_host::set_key(key(KEYCODE_P), false);
    // A frame with P up, so that the press below starts a new pause.
    ui_frame(bitmap.get());
    ui_show_message("held");
    fake_host::set_key(key(KEYCODE_P), true);
    fake_host::script_key(8, key(KEYCODE_ESC), true);
    EXPECT_EQ(ui_frame(bitmap.get()), 1);
    // The pause runs from frame 5 to frame 8, and the message still has its full 120 frames.
    EXPECT_EQ(ui_state().message_frames, 120);
    EXPECT_EQ(read_line(224 - 20), "held");
}

TEST_F(UiScreens, ViewerSkipsAnEmptyColourTable) {
    Machine->gfx_sets[0] = Machine->ui_font;
    // Right moves on to the next view, and Escape two frames later leaves the viewer with its last
    // picture on the bitmap.
    fake_host::script_key(1, key(KEYCODE_RIGHT), true);
    fake_host::script_key(3, key(KEYCODE_ESC), true);
    ui_tile_viewer(bitmap.get());
    // With position 0, rfind matches only at the start of the line, so the last code after the
    // dash is left open.
    EXPECT_EQ(read_line(0).rfind("GFXSET 0 COLOR  0 CODE 0-", 0), 0u) << read_line(0);
}

} // namespace
