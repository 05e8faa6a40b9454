// The menus: the main menu, dip switches and keys, analog speed, bookkeeping, history, memory card.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "core/common.h"
#include "core/cpu_interface.h"
#include "core/input/input_config.h"
#include "core/osd.h"
#include "core/rom/rom.h"
#include "core/run_options.h"
#include "core/timer.h"
#include "fake_host/fake_host.h"
#include "soundchips/mixer.h"
#include "ui/ui_features.h"
#include "ui/ui_fixture.h"
#include "ui/ui_menus.h"
#include "ui/ui_screens.h"

// The sliders' board sets up its CPUs, which needs every core of the table in the program.
const CpuCoreEntry* ui_menus_linked_cores[] = {&m68000_core_entry, &dummy_core_entry};

namespace {

using namespace ui_test;

// Lives starts at 0x04, its setting "3", so one step right gives 0x08 and a second has nowhere to
// go. The port_analog_params entry must stay directly behind the dial, where the speed test looks
// for it.
const InputPortDef PORTS[] = {
    port_start(),
    port_bit(0x01, 0x01, IPT_BUTTON1),
    port_dipname(0x0c, 0x04, "Lives"),
    port_dipsetting(0x04, "3"),
    port_dipsetting(0x08, "5"),
    port_dipname(0x30, 0x30, "Broken"), // its value matches none of its settings
    port_dipsetting(0x00, "Off"),
    port_dipsetting(0x10, "On"),
    port_start(),
    port_analog(0xff, 0x80, IPT_DIAL),
    port_analog_params(25, 10, 0, 0),
    port_end(),
};

// Items of the main menu for this game: no cheats, no memory card.
enum Item { GENERAL, GAME_KEYS, DIPS, ANALOG, BOOKKEEPING, INFO, HISTORY, RESET, RETURN };

// Drives the menus through whole UI frames on a small game. The list live holds the ports the
// pages change, and factory is a second expansion of the same definitions for the defaults; the
// machine only points into both.
class UiMenus : public UiScreen {
  protected:
    void SetUp() override {
        UiScreen::SetUp();
        game.short_name = "demo";
        game.port_defs = PORTS;
        run_options = RunOptions{};
        menu_state() = MenuState{};
        fresh_run();
    }
    void TearDown() override {
        // Both lists are members and die with the fixture, so the machine must not keep pointing
        // at them.
        Machine->input_ports = Machine->input_ports_default = nullptr;
        UiScreen::TearDown();
        default_input_table_reset();
    }
    // A new run of the game: codes, default table, ports and the interface as built in.
    void fresh_run() {
        code_table_free();
        ASSERT_EQ(code_init(), 0);
        default_input_table_reset();
        // Assigning can move the storage of both vectors, so the machine's pointers are set again
        // right after.
        live = expand_port_list(PORTS);
        factory = expand_port_list(PORTS);
        Machine->input_ports = live.data();
        Machine->input_ports_default = factory.data();
        input_port_reset_state();
        ui_state() = UiState{};
        ui_init();
    }
    // One frame with these keys held and every other key released, then one with all released.
    void press(std::initializer_list<u32> held) {
        // The second frame shows the keys up again, so that pressing the same key next is a new
        // press. Two steps down need two such pairs of frames.
        frame(held);
        frame({});
    }
    void frame(std::initializer_list<u32> held) {
        for (u32 code : {KEYCODE_TAB, KEYCODE_ESC, KEYCODE_ENTER, KEYCODE_LEFT, KEYCODE_RIGHT, KEYCODE_UP,
                         KEYCODE_DOWN, KEYCODE_Z})
            fake_host::set_key(fake_host::key_host_code(code), false);
        for (u32 code : held) fake_host::set_key(fake_host::key_host_code(code), true);
        ui_frame(bitmap.get());
    }
    // Counts steps from the first item, so it needs the menu closed and its remembered place at
    // the top. DIPS is 2: two steps down, then Enter.
    void open_item(int item) {
        press({KEYCODE_TAB});
        for (int i = 0; i < item; ++i) press({KEYCODE_DOWN});
        press({KEYCODE_ENTER});
    }
    // Finds the nth entry of a type, with the flags masked off. The count drops only on a match:
    // with nth 1 for the dip switch names, Lives takes it to 0 and Broken is returned. Without a
    // match the last entry of the list comes back.
    InputPort& entry(u32 type, int nth = 0) {
        for (InputPort& p : live)
            if ((p.type & IPT_TYPE_MASK) == type && nth-- == 0) return p;
        return live.back();
    }
    std::vector<InputPort> live, factory;
};

TEST_F(UiMenus, MainMenuHoldsTheGamesPagesOnly) {
    std::vector<int> pages;
    for (int i = 0; i < ui_main_menu_count(); ++i) pages.push_back(ui_main_menu_page(i));
    const std::vector<int> expected = {PAGE_KEYS_GENERAL, PAGE_KEYS_GAME,   PAGE_DIPS,
                                       PAGE_ANALOG,       PAGE_BOOKKEEPING, PAGE_GAMEINFO,
                                       PAGE_HISTORY,      PAGE_RESET,       PAGE_RETURN};
    EXPECT_EQ(pages, expected);
    // The cheat option is cleared for a game without ROMs before the list is built.
    run_options.cheat = 1;
    ui_main_menu_build();
    EXPECT_EQ(run_options.cheat, 0);
    // With ROMs the option stays and the cheat pages follow the history.
    const RomModule roms[] = {{RomEntryType::load, "a.bin", 0, 1, 0}, {RomEntryType::end, nullptr, 0, 0, 0}};
    game.roms = roms;
    run_options.cheat = 1;
    ui_main_menu_build();
    EXPECT_EQ(run_options.cheat, 1);
    EXPECT_EQ(ui_main_menu_page(HISTORY + 1), PAGE_CHEATS);
    game.roms = nullptr;
    run_options.cheat = 0;
}

TEST_F(UiMenus, ReopensWhereConfigMenuClosedAndAtTheTopAfterReturn) {
    open_item(DIPS);
    press({KEYCODE_DOWN}); // the second switch
    press({KEYCODE_TAB});  // closes the whole menu from inside the page
    EXPECT_EQ(ui_menu_current(), 0);
    press({KEYCODE_TAB});
    // The menu's number is its state plus 1, with 0 for closed. The low 12 bits of the state hold
    // the main menu's item, the bits above them the row inside the page, counted from 1: here
    // 0x2002, the second row of item 2.
    const int state = ui_menu_current() - 1;
    EXPECT_EQ(state & 0xfff, DIPS);
    EXPECT_EQ(state >> 12, 2) << "the same row";
    press({KEYCODE_ESC}); // back to the main menu
    for (int i = DIPS; i < RETURN; ++i) press({KEYCODE_DOWN});
    press({KEYCODE_ENTER});
    EXPECT_EQ(ui_menu_current(), 0);
    press({KEYCODE_TAB});
    EXPECT_EQ(ui_menu_current(), 1);
}

TEST_F(UiMenus, ChangedDipSwitchAndKeySurviveARestart) {
    open_item(DIPS);
    EXPECT_NE(read_screen().find("Lives"), std::string::npos);
    press({KEYCODE_RIGHT});
    EXPECT_EQ(entry(IPT_DIPSWITCH_NAME).default_value, 0x08);
    press({KEYCODE_RIGHT}); // the last setting: no change
    EXPECT_EQ(entry(IPT_DIPSWITCH_NAME).default_value, 0x08);
    press({KEYCODE_ESC});
    press({KEYCODE_UP}); // the game's own inputs
    press({KEYCODE_ENTER});
    press({KEYCODE_ENTER}); // records the first row
    press({KEYCODE_Z});
    std::this_thread::sleep_for(std::chrono::milliseconds(700)); // the pause that ends a recording
    // The recording is finished by a frame that runs after the pause, not by the pause alone.
    frame({});
    EXPECT_EQ(entry(IPT_BUTTON1).seq.codes[0], u32{KEYCODE_Z});
    press({KEYCODE_ESC});
    press({KEYCODE_ESC});
    ASSERT_EQ(ui_menu_current(), 0);

    game_input_config_save();
    // The ports are built anew, so the changes are gone from memory. The check for 0x04 proves it,
    // and the 0x08 found after loading can only come from the saved configuration.
    fresh_run();
    EXPECT_EQ(entry(IPT_DIPSWITCH_NAME).default_value, 0x04);
    ASSERT_EQ(game_input_config_load(), 1);
    EXPECT_EQ(entry(IPT_DIPSWITCH_NAME).default_value, 0x08);
    EXPECT_EQ(entry(IPT_BUTTON1).seq.codes[0], u32{KEYCODE_Z});
}

TEST_F(UiMenus, InvalidDipSettingShowsAndRightPicksTheFirst) {
    open_item(DIPS);
    press({KEYCODE_DOWN});
    EXPECT_NE(read_screen().find("INVALID"), std::string::npos);
    // The value 0x30 equals neither 0x00 nor 0x10, so there is no setting to step from and the
    // first one, Off, is taken.
    press({KEYCODE_RIGHT});
    EXPECT_EQ(entry(IPT_DIPSWITCH_NAME, 1).default_value, 0x00);
}

TEST_F(UiMenus, CancelledRecordingOfAGameKeyGoesBackToTheDefault) {
    open_item(GAME_KEYS);
    press({KEYCODE_ENTER});
    press({KEYCODE_ESC}); // cancels the recording, not the page
    // The entry holds the marker for the default keys again, and the page itself is still open, as
    // the low 12 bits show.
    EXPECT_EQ(entry(IPT_BUTTON1).seq.codes[0], CODE_USE_DEFAULT);
    EXPECT_EQ((ui_menu_current() - 1) & 0xfff, GAME_KEYS);
}

TEST_F(UiMenus, AnalogSpeedStopsAtItsLimits) {
    InputPort& dial = entry(IPT_DIAL);
    (&dial)[1].type = ((&dial)[1].type & ~0xff0000u) | 254u << 16;
    open_item(ANALOG);
    for (int i = 0; i < 3; ++i) press({KEYCODE_RIGHT});
    // The speed is the byte in bits 16 to 23. From 254 the first press gives 255 and the other two
    // change nothing; adding on would spill into bit 24.
    EXPECT_EQ(((&dial)[1].type >> 16) & 0xff, 255u);
    (&dial)[1].type = ((&dial)[1].type & ~0xff0000u) | 2u << 16;
    for (int i = 0; i < 3; ++i) press({KEYCODE_LEFT});
    EXPECT_EQ(((&dial)[1].type >> 16) & 0xff, 1u);
    press({KEYCODE_DOWN});
    press({KEYCODE_LEFT});
    // The row below the speed turns the direction, a flag in the dial's own entry and not in the
    // one behind it.
    EXPECT_TRUE(dial.type & IPF_REVERSE);
}

TEST_F(UiMenus, ResetKeepsTheMenuOpen) {
    open_item(RESET);
    EXPECT_EQ(ui_menu_current() - 1, RESET);
}

TEST_F(UiMenus, BookkeepingShowsCountsAndLocks) {
    common_state().coins.counter = {3, 0, 0, 0};
    common_state().coins.lockout = {0, 1, 0, 0};
    open_item(BOOKKEEPING);
    const std::string screen = read_screen();
    EXPECT_NE(screen.find("Coin A: 3"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Coin B: NA (locked)"), std::string::npos) << screen;
    common_state() = CommonState{};
}

TEST_F(UiMenus, HistoryWithoutDatabasesSaysSoAndFreesOnLeaving) {
    open_item(HISTORY);
    EXPECT_TRUE(menu_state().history_open);
    EXPECT_FALSE(menu_state().history_found);
    press({KEYCODE_ENTER});
    EXPECT_FALSE(menu_state().history_open);
}

TEST_F(UiMenus, HistoryScrollSkipsTheLineUnderTheArrow) {
    MenuState& m = menu_state();
    m.history_open = m.history_found = true;
    for (int i = 0; i < 60; ++i) m.history_text += "line " + std::to_string(i) + "\n";
    // Calls the page directly, without ui_frame. The second call sees the key up, so the next step
    // is a new press.
    auto step = [&](u32 key) {
        fake_host::set_key(fake_host::key_host_code(key), true);
        EXPECT_EQ(ui_page_history(bitmap.get(), 1), 1);
        fake_host::set_key(fake_host::key_host_code(key), false);
        ui_page_history(bitmap.get(), 1);
    };
    step(KEYCODE_DOWN);
    // Position 1 is passed over in both directions: 0, 2, 3 going down, and two steps up from 3
    // end at 0, not at 1.
    EXPECT_EQ(m.history_scroll, 2);
    step(KEYCODE_DOWN);
    EXPECT_EQ(m.history_scroll, 3);
    step(KEYCODE_UP);
    step(KEYCODE_UP);
    EXPECT_EQ(m.history_scroll, 0);
    fake_host::set_key(fake_host::key_host_code(KEYCODE_TAB), true);
    EXPECT_EQ(ui_page_history(bitmap.get(), 1), -1);
    EXPECT_TRUE(m.history_text.empty()) << "leaving frees the text";
}

TEST_F(UiMenus, HistoryLinesBreakAtTheirLastBlankAndLongWordsAtTheLimit) {
    struct Case {
        const char* text;
        int columns;
        const char* broken;
    };
    // The limit 7 fits "aaa bbb" exactly, and the blank after it becomes the line break. The word
    // of 12 letters is cut after 5 and 10, and "kl xy" fills the last line. A break in the text
    // starts the count again, so "cdefgh" is cut after 4.
    const Case cases[] = {
        {"aaa bbb ccc", 7, "aaa bbb\nccc"},
        {"abcdefghijkl xy", 5, "abcde\nfghij\nkl xy"},
        {"ab\ncdefgh", 4, "ab\ncdef\ngh"},
    };
    for (const Case& c : cases) EXPECT_EQ(history_break_lines(c.text, c.columns), c.broken) << c.text;
}

TEST_F(UiMenus, CardNumberWrapsAndAResultWaitsForSelectOrCancel) {
    MenuState& m = menu_state();
    m.card_number = 999;
    EXPECT_EQ(ui_page_memcard(bitmap.get(), 1), 1);
    frame({KEYCODE_RIGHT});
    ui_page_memcard(bitmap.get(), 1);
    EXPECT_EQ(m.card_number, 0);
    frame({KEYCODE_LEFT});
    ui_page_memcard(bitmap.get(), 1);
    EXPECT_EQ(m.card_number, 999);
    // A result holds the page: it survives a frame without keys, and Cancel clears it while the
    // page returns 1 and stays open.
    m.card_result = 5;
    frame({});
    ui_page_memcard(bitmap.get(), 1);
    EXPECT_EQ(m.card_result, 5);
    fake_host::set_key(fake_host::key_host_code(KEYCODE_ESC), true);
    EXPECT_EQ(ui_page_memcard(bitmap.get(), 1), 1);
    EXPECT_EQ(m.card_result, 0) << "cancel clears a result";
}

// The sliders, on the same board with sound and two CPUs.
class UiSliders : public UiMenus {
  protected:
    void SetUp() override {
        UiMenus::SetUp();
        spec.cpu[0] = {CPU_Z80, 4000000};
        spec.cpu[1] = {CPU_Z80 | CPU_IS_AUDIO, 4000000};
        state_registry_clear();
        ASSERT_EQ(cpu_interface_start(), 0);
        for (int cpu = 0; cpu < 2; ++cpu) {
            state_save_set_tag(cpu);
            ASSERT_EQ(cpunum_setup(cpu, CPU_Z80), 0);
        }
        timer_system_start();
        // The list is built from what is set at that moment: sound gives the volume slider, the
        // cheat option the clock sliders.
        Machine->sample_rate = 44100;
        run_options.cheat = 1;
        ui_slider_list_build();
    }
    void TearDown() override {
        cpunum_shutdown(1);
        cpunum_shutdown(0);
        state_registry_clear();
        Machine->sample_rate = 0;
        UiMenus::TearDown();
    }
    void apply(int index, int delta) { ui_slider_apply(bitmap.get(), index, delta); }
};

// These positions hold without labelled mixer channels, which take the places after the volume and
// move the rest down.
enum Slider { VOLUME, CLOCK_0, CLOCK_1, BRIGHTNESS, GAMMA };

TEST_F(UiSliders, ChangeVolumeClockBrightnessAndGamma) {
    ASSERT_EQ(ui_slider_total(), 5);
    osd_volume_set(-1);
    apply(VOLUME, 1);
    apply(VOLUME, 1);
    EXPECT_EQ(osd_volume_get(), 0) << "0 dB is the top";
    osd_volume_set(-32);
    apply(VOLUME, -1);
    EXPECT_EQ(osd_volume_get(), -32);

    apply(CLOCK_1, 1);
    EXPECT_DOUBLE_EQ(timer_get_clock_scale(1), 1.05);
    EXPECT_DOUBLE_EQ(timer_get_clock_scale(0), 1.0);
    fake_host::set_key(fake_host::key_host_code(KEYCODE_LSHIFT), true);
    // Shift writes the moved slider's new scale, 1.05 - 0.05, to both CPUs.
    apply(CLOCK_1, -1);
    fake_host::set_key(fake_host::key_host_code(KEYCODE_LSHIFT), false);
    EXPECT_DOUBLE_EQ(timer_get_clock_scale(0), 1.0);
    EXPECT_DOUBLE_EQ(timer_get_clock_scale(1), 1.0) << "shift sets every CPU";
    // A step of 0.05 down from 0.03 would be negative, so the scale stops at 0.01.
    timer_set_clock_scale(0, 0.03);
    apply(CLOCK_0, -1);
    EXPECT_DOUBLE_EQ(timer_get_clock_scale(0), 0.01);

    osd_brightness_set(90);
    apply(BRIGHTNESS, 1);
    apply(BRIGHTNESS, 1);
    EXPECT_EQ(osd_brightness_get(), 100);

    osd_gamma_set(1.0f);
    apply(GAMMA, 0);
    EXPECT_NE(read_screen().find("Gamma 1.00"), std::string::npos) << read_screen();
    osd_gamma_set(1.98f);
    apply(GAMMA, 1);
    apply(GAMMA, 1);
    EXPECT_FLOAT_EQ(osd_gamma_get(), 2.0f);
}

TEST_F(UiSliders, ChannelLevelsMoveAloneAllTogetherOrInProportion) {
    mixer_label_channel(0, "Music");
    mixer_label_channel(1, "Voice");
    mixer_set_channel_level(0, 50);
    mixer_set_channel_level(1, 80);
    // The labels came after the build in SetUp; a new build adds one slider for each, 5 + 2.
    ui_slider_list_build();
    ASSERT_EQ(ui_slider_total(), 7);
    const int first = 1; // the first channel's slider, after the volume
    auto held = [](u32 code, bool down) { fake_host::set_key(fake_host::key_host_code(code), down); };

    // With Left Alt the other channel follows in proportion: 50 to 55 is a factor of 1.1, so 80
    // becomes 88. The next step makes 60 from 50, and 80 * 60 / 50 is 96.
    held(KEYCODE_LALT, true);
    apply(first, 1);
    EXPECT_EQ(mixer_channel_level(0), 55);
    EXPECT_EQ(mixer_channel_level(1), 88);
    apply(first, 1); // still against the levels the change started from
    EXPECT_EQ(mixer_channel_level(0), 60);
    EXPECT_EQ(mixer_channel_level(1), 96);
    apply(first, 1); // 104 for the second: refused as a whole
    EXPECT_EQ(mixer_channel_level(0), 60);
    EXPECT_EQ(mixer_channel_level(1), 96);
    held(KEYCODE_LALT, false);

    apply(first + 1, 1);
    EXPECT_EQ(mixer_channel_level(1), 100);
    held(KEYCODE_LCONTROL, true);
    apply(first, -1);
    held(KEYCODE_LCONTROL, false);
    EXPECT_EQ(mixer_channel_level(0), 59);
    // Left Shift gives both channels the moved one's new level: 59 - 5 is 54, and the second drops
    // from 100 to it.
    held(KEYCODE_LSHIFT, true);
    apply(first, -1);
    held(KEYCODE_LSHIFT, false);
    EXPECT_EQ(mixer_channel_level(0), 54);
    EXPECT_EQ(mixer_channel_level(1), 54);

    // Labels and levels belong to the mixer, not to the fixture; a label left behind would add a
    // slider to later lists.
    for (int c = 0; c < MIXER_CHANNELS; ++c) {
        mixer_label_channel(c, "");
        mixer_set_channel_level(c, 0);
    }
}

TEST_F(UiSliders, NoSoundNoVolumeAndNoCheatNoClock) {
    Machine->sample_rate = 0;
    run_options.cheat = 0;
    ui_slider_list_build();
    // Brightness and gamma remain, which need neither sound nor the cheat option.
    EXPECT_EQ(ui_slider_total(), 2);
}

} // namespace
