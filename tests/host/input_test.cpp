// Host input: key and joystick code tables, axes, hats, mice and the input presets.
#include "host/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/osd.h"
#include "host/display.h"
#include "host/host_codes.h"
#include "host/platform/video_device.h"

namespace {

// Duplicates show up through std::set::insert, whose second member is false when the value is
// already there. The sizes work together: 106 rows with 103 distinct standard codes leave three
// rows marked CODE_UNASSIGNED, and those rows must skip the uniqueness check because they share
// that one value.
TEST(HostCodes, KeyTableHasEveryKeyOnceWithItsCodes) {
    EXPECT_EQ(std::size(host_key_table), 106u);
    std::set<u32> scans, standards;
    for (const HostKey& key : host_key_table) {
        EXPECT_TRUE(scans.insert(key.scan).second) << int(key.scan);
        if (key.standard != CODE_UNASSIGNED) {
            EXPECT_TRUE(standards.insert(key.standard).second) << key.standard;
            EXPECT_LT(key.standard, STANDARD_KEY_CODES);
        }
    }
    // Of the 105 standard key codes only the second backslash and Pause have no key.
    EXPECT_EQ(standards.size(), 103u);
    // The size check above says how many standard codes lack a key; this says which ones, so that
    // two errors which cancel out in the count are still caught.
    EXPECT_FALSE(standards.count(KEYCODE_BACKSLASH2) || standards.count(KEYCODE_PAUSE));
    // A host code packs the scan code into the low byte, the VK into the next and the character
    // above that. Up has scan 0xC8, VK 0x26 and character 0, which gives 0x26C8.
    EXPECT_EQ(key_host_code(0x01), 0x1B1B01u);                 // Escape: VK and character 0x1B
    EXPECT_EQ(key_host_code(0x1E), 0x41411Eu);                 // A
    EXPECT_EQ(key_host_code(0xC8), 0x26C8u);                   // Up: no character
    // A scan code without a table row comes back as it is, with the upper bytes zero.
    EXPECT_EQ(key_host_code(0x56), 0x56u);                     // not in the table
    EXPECT_EQ(host_key_find(0x64)->standard, CODE_UNASSIGNED); // F13
}

// The low byte of a joystick host code is the control's index, the next four bits its kind and the
// top four the device. Each of four joysticks owns ten standard codes from 105 on: X -, X +, Y -,
// Y +, then buttons 1 to 6. So 0x3605 is joystick 4, button 6: 105 + 3 * 10 + 9 = 144.
TEST(HostCodes, JoystickStandardCodes) {
    const std::pair<u32, u32> cases[] = {
        {0x0000, 105},
        {0x0100, 106},
        {0x0001, 107},
        {0x0101, 108},
        {0x0600, 109},
        {0x0605, 114},
        {0x3000, 135},
        {0x3605, 144},
        {0x1101, 118},
        {0x0606, CODE_UNASSIGNED}, // button 7
        {0x0002, CODE_UNASSIGNED}, // Z axis
        {0x0200, CODE_UNASSIGNED}, // hat
        {0x0700, CODE_UNASSIGNED}, // mouse button
        {0x4000, CODE_UNASSIGNED}, // a fifth joystick
    };
    int with_code = 0;
    for (auto [host, standard] : cases) EXPECT_EQ(joystick_standard_code(host), standard) << std::hex << host;
    // Sweeping all 16-bit codes proves that nothing outside the table slips in: 4 joysticks with
    // 10 controls each make 40. A kind or device taken with too narrow a mask would give aliases
    // and raise the count.
    for (u32 code = 0; code <= 0xFFFF; ++code) with_code += joystick_standard_code(code) != CODE_UNASSIGNED;
    EXPECT_EQ(with_code, 40);
}

// A quarter of the way from the centre to an end is 500 / 4 = 125. Both comparisons are strict, so
// a value exactly on a threshold still reads as up. The last argument of axis_down picks the plus
// direction when true.
TEST(HostCodes, AxisThresholdsLieAQuarterOfTheWayOut) {
    const AxisRange range{0, 1000}; // centre 500, thresholds 625 and 375
    struct Case {
        s32 value;
        bool minus, plus;
    };
    const Case cases[] = {{500, false, false}, {625, false, false}, {626, false, true},
                          {375, false, false}, {374, true, false},  {0, true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(axis_down(c.value, range, false), c.minus) << c.value;
        EXPECT_EQ(axis_down(c.value, range, true), c.plus) << c.value;
    }
    // The two halves differ by one, and so do the thresholds: 32767 / 4 = 8191 on the plus side,
    // -32768 / 4 = -8192 on the minus side. The first values that count are therefore 8192 and
    // -8193.
    const AxisRange sdl{-32768, 32767}; // centre 0 (rounded toward zero)
    EXPECT_TRUE(axis_down(8192, sdl, true));
    EXPECT_FALSE(axis_down(8191, sdl, true));
    EXPECT_TRUE(axis_down(-8193, sdl, false));
    EXPECT_FALSE(axis_down(-8192, sdl, false));
}

// Positions are hundredths of a degree clockwise from up. Each direction covers 45 degrees to both
// sides with the boundaries included, so 4500 is up and right at once. Up wraps round zero, from
// 31500 through 35999 to 4500. A low word of 0xFFFF must read as centred too, not as a large
// angle.
TEST(HostCodes, HatBoundariesCountForBothNeighbours) {
    using K = ControlKind;
    struct Case {
        u32 position;
        bool up, right, down, left;
    };
    const Case cases[] = {
        {0, true, false, false, false},           {4500, true, true, false, false},
        {9000, false, true, false, false},        {13500, false, true, true, false},
        {22500, false, false, true, true},        {31500, true, false, false, true},
        {35999, true, false, false, false},       {HAT_CENTRED, false, false, false, false},
        {0x0000FFFF, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(hat_down(c.position, K::hat_up), c.up);
        EXPECT_EQ(hat_down(c.position, K::hat_right), c.right);
        EXPECT_EQ(hat_down(c.position, K::hat_down), c.down);
        EXPECT_EQ(hat_down(c.position, K::hat_left), c.left);
    }
}

// The distance from the centre is scaled by 257 over the whole span and cut toward zero. With 257
// instead of 256, full deflection survives the rounding: -500 * 257 / 1000 = -128.5 gives -128.
TEST(HostCodes, AnalogPositionsAreClampedAndEmptyRangesGiveZero) {
    EXPECT_EQ(analog_position(500, {0, 1000}), 0);
    EXPECT_EQ(analog_position(1000, {0, 1000}), 128); // 500 * 257 / 1000 = 128
    EXPECT_EQ(analog_position(0, {0, 1000}), -128);
    EXPECT_EQ(analog_position(750, {0, 1000}), 64); // 250 * 257 / 1000 = 64.25
    EXPECT_EQ(analog_position(32767, {-32768, 32767}), 128);
    EXPECT_EQ(analog_position(-32768, {-32768, 32767}), -128);
    // A range whose ends are equal has no span to divide by, so the result must be settled before
    // the division.
    EXPECT_EQ(analog_position(5, {7, 7}), 0);
    // Here the span is 0xFFFFFFFE and the product is 257 times the largest s32, so both need
    // arithmetic wider than 32 bits.
    EXPECT_EQ(analog_position(0x7FFFFFFF, {-0x7FFFFFFF, 0x7FFFFFFF}), 128); // no overflow
}

// joys and layouts run in parallel: the same index gives a joystick's reading and the ranges to
// judge it by. Axis 0 at 100 in the range 0 to 100 is past its upper threshold of 50 + 12 = 62, so
// only its plus side is down.
TEST(HostCodes, ControlsOfAbsentDevicesAreUp) {
    std::vector<JoystickReading> joys(1);
    std::vector<JoystickLayout> layouts(1);
    layouts[0].ranges[0] = {0, 100};
    joys[0].axes[0] = 100;
    joys[0].buttons[3] = 0x80;
    joys[0].hats[1] = 9000;
    std::vector<MouseReading> mice(1);
    mice[0].buttons[2] = 0x80;
    EXPECT_TRUE(control_down(0x0100, joys, layouts, mice));  // X +
    EXPECT_FALSE(control_down(0x0000, joys, layouts, mice)); // X -
    EXPECT_TRUE(control_down(0x0603, joys, layouts, mice));
    EXPECT_TRUE(control_down(0x0501, joys, layouts, mice));  // hat 1 right
    EXPECT_TRUE(control_down(0x0702, joys, layouts, mice));  // mouse button 2
    // Device, kind and index all come from the host code, so each must be checked before it
    // selects an element. An unknown or absent control reads as up instead of reaching past the
    // arrays.
    EXPECT_FALSE(control_down(0x1603, joys, layouts, mice)); // joystick 2 is absent
    EXPECT_FALSE(control_down(0x1702, joys, layouts, mice)); // so is mouse 2
    EXPECT_FALSE(control_down(0x0803, joys, layouts, mice)); // kind bit 3
    EXPECT_FALSE(control_down(0x06FF, joys, layouts, mice)); // button beyond 32
}

// The filter compares the current keys with those of the previous poll. On a change it holds the
// steady state back; without one it copies the current keys. A key which goes up before steady has
// shown it is set to 0xFF for one poll, so that a short press isn't lost.
TEST(HostCodes, SteadyKeysHoldThroughChangesAndKeepAShortPress) {
    KeyStates keys;
    keys.current[0x1E] = 1; // A goes down: the keyboard changed, steady stays
    steady_key_filter(keys);
    EXPECT_EQ(keys.steady[0x1E], 0);
    steady_key_filter(keys); // no change: steady follows
    EXPECT_EQ(keys.steady[0x1E], 1);
    // B pressed and released between two polls: the poll after it sees nothing held.
    keys.current[0x30] = 1;
    // This call records B as down but holds it back because the keyboard changed. The next one
    // finds B up with steady still 0, and that pair marks a short press.
    steady_key_filter(keys);
    keys.current[0x30] = 0;
    steady_key_filter(keys);
    EXPECT_EQ(keys.steady[0x30], 0xFF); // counted once
    steady_key_filter(keys);
    // Nothing changed since the last call, so steady copies the current keys: the mark on B goes
    // and A, still held, stays at 1.
    EXPECT_EQ(keys.steady[0x30], 0);
    EXPECT_EQ(keys.steady[0x1E], 1);
}

// The button callback returns an empty string for a button that doesn't exist, and such a button
// gets no row. One mouse thus gives two rows and the closing row with a null name; two mice give
// four and the closing row.
TEST(HostCodes, MouseNamesCarryNumbersOnlyWithSeveralMice) {
    auto button = [](int b) { return b < 2 ? std::string(b ? "Right" : "Left") : std::string(); };
    HostCodeList one, two;
    build_control_list(one, 1, button, {});
    build_control_list(two, 2, button, {});
    ASSERT_EQ(one.rows.size(), 3u);
    EXPECT_STREQ(one.rows[0].name, "Mouse Left");
    EXPECT_EQ(one.rows[1].host_code, 0x701u);
    EXPECT_EQ(one.rows[2].name, nullptr);
    ASSERT_EQ(two.rows.size(), 5u);
    EXPECT_STREQ(two.rows[0].name, "Mouse 1 Left");
    EXPECT_STREQ(two.rows[3].name, "Mouse 2 Right");
    // 0x1701 reads as device 1, kind 7 (mouse button), index 1: the right button of the second
    // mouse.
    EXPECT_EQ(two.rows[3].host_code, 0x1701u);
    EXPECT_EQ(two.rows[3].standard_code, CODE_UNASSIGNED);
}

TEST(HostCodes, JoystickListOrderAndCapacity) {
    JoystickLayout pad;
    // The axes are a bit mask, not a count. Y is missing here, and Z must still keep index 2 in
    // its host codes rather than move up to 1.
    pad.axes = 0b101; // X and Z
    pad.buttons = 1;
    pad.hats = 1;
    HostCodeList list;
    build_control_list(
        list, 0, [](int) { return std::string(); }, std::vector{pad});
    std::vector<std::pair<std::string, u32>> rows;
    for (const HostCodeInfo& row : list.rows)
        if (row.name) rows.push_back({row.name, row.host_code});
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, u32>>{{"J1 X Axis -", 0x000},
                                                              {"J1 X Axis +", 0x100},
                                                              {"J1 Z Axis -", 0x002},
                                                              {"J1 Z Axis +", 0x102},
                                                              {"J1 Button 1", 0x600},
                                                              {"J1 Hat 1 U", 0x200},
                                                              {"J1 Hat 1 D", 0x300},
                                                              {"J1 Hat 1 L", 0x400},
                                                              {"J1 Hat 1 R", 0x500}}));
    EXPECT_EQ(list.rows[0].standard_code, 105u);
    JoystickLayout big;
    // Each such joystick has 8 * 2 axis directions, 32 buttons and 4 * 4 hat directions, 64
    // controls in all. Four of them make 256, one more than fits beside the closing row.
    big.axes = 0xFF;
    big.buttons = 32;
    big.hats = 4;
    build_control_list(
        list, 0, [](int) { return std::string(); }, std::vector{big, big, big, big});
    EXPECT_EQ(list.rows.size(),
              static_cast<size_t>(HOST_LIST_ROWS)); // 4 x 64 controls, cut at 255 and the end
    // Readers such as find_code walk the list until a null name, so a full list must give up a
    // control rather than its closing row.
    EXPECT_EQ(list.rows.back().name, nullptr);
}

// The default table rows the presets touch, as the core names them.
struct PresetTable {
    std::vector<DefaultInputRecord> rows;
    // The rows are copied so that a preset changes this table alone and leaves the built-in one as
    // it was. The loop stops before the IPT_END row, so one is added by hand: input_presets_apply
    // gets a bare pointer and no count.
    PresetTable() {
        const DefaultInputRecord* builtin = builtin_input_table();
        for (const DefaultInputRecord* r = builtin; r->type != IPT_END; ++r) rows.push_back(*r);
        rows.push_back({IPT_END, nullptr, seq()});
    }
    // Returns the sequence of the first row with this name, as a reference that follows later
    // changes to the table. An unknown name gives a sequence with the odd code 0xDEAD, since an
    // empty one would let a misspelt name pass the tests that expect seq().
    const CodeSequence& operator[](const char* name) const {
        for (const DefaultInputRecord& r : rows)
            if (r.name && std::string(r.name) == name) return r.seq;
        static CodeSequence none = seq(0xDEAD);
        return none;
    }
};

constexpr u32 OR = CODE_OR_OP, NOT = CODE_NOT_OP;

TEST(InputPresets, ConfigMenuAlwaysExcludesAlt) {
    PresetTable table;
    // A copy, not a reference: a reference would show the row after the presets ran and compare it
    // with itself.
    const CodeSequence p1_up = table["P1 Up"];
    input_presets_apply(table.rows.data(), false, false, false);
    // CODE_NOT_OP applies to the code after it, so this reads as Tab without left Alt and without
    // right Alt.
    EXPECT_EQ(table["Config Menu"], seq(KEYCODE_TAB, NOT, KEYCODE_LALT, NOT, KEYCODE_RALT));
    EXPECT_EQ(table["P1 Up"], p1_up);
}

// The three flags are hotrod, hotrodse and whether the game is a Neo Geo one. The plain numbers
// are joystick standard codes: 111 is button 3 of joystick 1 (105 + 6) and 124 is button 6 of
// joystick 2 (115 + 9).
TEST(InputPresets, HotrodMovesArrowsToTheKeypadAndSetsButtons) {
    PresetTable table;
    input_presets_apply(table.rows.data(), true, false, true);
    EXPECT_EQ(table["P1 Up"], seq(KEYCODE_8_PAD, OR, joycode(0, JoyControl::up)));
    EXPECT_EQ(table["UI Left"], seq(KEYCODE_4_PAD, OR, joycode(0, JoyControl::left)));
    EXPECT_EQ(table["Coin 1"], seq(KEYCODE_3));
    EXPECT_EQ(table["2 Players Start"], seq(KEYCODE_2));
    EXPECT_EQ(table["P1 Right/Left"], seq(KEYCODE_D));
    EXPECT_EQ(table["P1 Left/Right"], seq(KEYCODE_6_PAD));
    EXPECT_EQ(table["P1 Button 3"], seq(KEYCODE_SPACE, OR, 111));
    EXPECT_EQ(table["P2 Button 6"], seq(KEYCODE_OPENBRACE, OR, 124));
    EXPECT_EQ(table["P1 Button 5"], seq(KEYCODE_Z, OR, 113)); // the SE layout needs hotrodse
}

// The third flag matters once hotrodse is set: both tables get the same preset and differ in that
// flag alone. Button 1 keeps joystick code 109 in both, while its key moves from left Control to
// C.
TEST(InputPresets, HotrodSeGivesNeoGeoGamesFourButtons) {
    PresetTable other, neogeo;
    input_presets_apply(other.rows.data(), false, true, false);
    input_presets_apply(neogeo.rows.data(), false, true, true);
    EXPECT_EQ(other["P1 Button 1"], seq(KEYCODE_LCONTROL, OR, 109));
    EXPECT_EQ(neogeo["P1 Button 1"], seq(KEYCODE_C, OR, 109));
    EXPECT_EQ(neogeo["P1 Button 4"], seq(KEYCODE_X, OR, 112));
    // An empty sequence leaves the button without any key or joystick control.
    EXPECT_EQ(neogeo["P1 Button 5"], seq());
    EXPECT_EQ(neogeo["P1 Button 8"], seq());
    EXPECT_EQ(neogeo["P2 Button 1"], seq(KEYCODE_CLOSEBRACE, OR, 119));
    EXPECT_EQ(neogeo["P2 Button 7"], seq());
    EXPECT_EQ(neogeo["P1 Down"], seq(KEYCODE_2_PAD, OR, joycode(0, JoyControl::down)));
}

// The clone reaches the entry named "neogeo" in two steps and the parent in one, so looking at the
// direct parent alone would miss the clone. Button 5 serves as the probe because hotrodse empties
// it just for those games.
TEST(InputPresets, NeoGeoGamesAreKnownByTheirParentChain) {
    const GameEntry bios{.short_name = "neogeo"};
    const GameEntry parent{.parent = &bios, .short_name = "mslug"};
    const GameEntry clone{.parent = &parent, .short_name = "mslugb"};
    const GameEntry other{.short_name = "other"};
    // Machine and the input options are global and outlive this test, while the entries above are
    // locals. The loop uses EXPECT, which doesn't leave the function on failure, so the lines that
    // restore both are still reached.
    const GameEntry* saved = Machine->game_entry;
    input_options() = InputOptions{};
    input_options().hotrodse = 1;
    for (auto [game, neogeo] :
         {std::pair{&clone, true}, std::pair{&parent, true}, std::pair{&other, false}}) {
        SCOPED_TRACE(game->short_name);
        Machine->game_entry = game;
        PresetTable table;
        osd_input_defaults_adjust(table.rows.data());
        EXPECT_EQ(table["P1 Button 5"] == seq(), neogeo);
    }
    Machine->game_entry = saved;
    input_options() = InputOptions{};
}

// The devices over SDL's dummy video driver and its virtual joysticks.
class HostInput : public testing::Test {
  protected:
    // Runs once for the whole suite. The hint has to come before SDL_InitSubSystem, because SDL
    // picks its video driver there.
    static void SetUpTestSuite() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK); }
    void SetUp() override {
        input_options() = InputOptions{};
        display_state().quit_requested = false;
    }
    // Runs after a failed assertion too, so it copes with a joystick that was never attached.
    // Input shuts down first, while the joystick and the window still exist; the test's own handle
    // is closed before the virtual device is detached.
    void TearDown() override {
        dinput_exit();
        if (pad_) SDL_JoystickClose(pad_);
        if (pad_index_ >= 0) SDL_JoystickDetachVirtual(pad_index_);
        video_window_destroy();
        display_state().quit_requested = false;
    }

    // SDL_PushEvent copies the event into the queue but doesn't touch SDL's own keyboard state.
    // The key therefore counts once dinput_poll has read the event, not when it is pushed.
    static void push_key(SDL_Scancode scancode, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = scancode;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    }
    static void push_focus(bool gained) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&event);
    }
    void show_window() {
        ASSERT_TRUE(video_window_create("input", false));
        video_window_show();
    }
    // Two axes, four buttons and one hat. It has to run before dinput_init for the joystick to be
    // found, and the handle kept in pad_ is what the test moves the controls through.
    void attach_pad() {
        pad_index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
        ASSERT_GE(pad_index_, 0) << SDL_GetError();
        pad_ = SDL_JoystickOpen(pad_index_);
        ASSERT_TRUE(pad_);
    }
    // Gives 0xFFFFFFFF for a name that isn't in the list, so a missing control fails the
    // comparison with its expected code.
    static u32 find_code(const HostCodeInfo* list, const std::string& name) {
        for (; list->name; ++list)
            if (name == list->name) return list->host_code;
        return 0xFFFFFFFF;
    }

    SDL_Joystick* pad_ = nullptr;
    int pad_index_ = -1;
};

TEST_F(HostInput, KeysArriveAsTheirHostCodes) {
    show_window();
    ASSERT_EQ(dinput_init(), 0);
    const HostCodeInfo* keys = osd_keyboard_codes();
    const u32 escape = find_code(keys, "Escape");
    EXPECT_EQ(escape, 0x1B1B01u);
    // The row is found by its scan code in the low byte. The loop also ends at the closing row,
    // and the assertion after it then reports the missing key.
    const HostCodeInfo* a_row = keys;
    while (a_row->name && (a_row->host_code & 0xFF) != 0x1E) ++a_row;
    ASSERT_TRUE(a_row->name);
    EXPECT_EQ(a_row->standard_code, KEYCODE_A);
    const u32 a = a_row->host_code;
    ASSERT_EQ(a, 0x41411Eu);
    push_focus(true);
    push_key(SDL_SCANCODE_A, true);
    dinput_poll();
    EXPECT_TRUE(osd_key_down(a));
    EXPECT_FALSE(osd_key_down(escape));
    push_key(SDL_SCANCODE_A, false);
    dinput_poll();
    EXPECT_FALSE(osd_key_down(a));
    // Without the focus every key reads released.
    push_key(SDL_SCANCODE_A, true);
    // The order matters: the press before the loss shows that held keys are let go, and the press
    // after it shows that new ones are ignored. One poll handles all three events.
    push_focus(false);
    push_key(SDL_SCANCODE_A, true);
    dinput_poll();
    EXPECT_FALSE(osd_key_down(a));
}

TEST_F(HostInput, SteadyKeyCountsAPressBetweenPolls) {
    show_window();
    input_options().steadykey = 1;
    ASSERT_EQ(dinput_init(), 0);
    push_focus(true);
    // Takes in the focus event on its own, so that the press of Space is the one change the next
    // poll sees.
    dinput_poll();
    push_key(SDL_SCANCODE_SPACE, true);
    dinput_poll();
    // A bare scan code is enough here: osd_key_down goes by the low byte.
    EXPECT_FALSE(osd_key_down(0x39)); // the keyboard changed: held back one poll
    push_key(SDL_SCANCODE_SPACE, false);
    dinput_poll();
    EXPECT_TRUE(osd_key_down(0x39)); // released before it was seen, still counted once
    dinput_poll();
    EXPECT_FALSE(osd_key_down(0x39));
}

// A closed window must end the run also where the player has moved UI Cancel to another key.
TEST_F(HostInput, AfterAQuitRequestEscapeAndTheKeysOfUiCancelAlternate) {
    show_window();
    ASSERT_EQ(dinput_init(), 0);
    const HostCodeInfo* keys = osd_keyboard_codes();
    const u32 escape = find_code(keys, "Escape"), q = find_code(keys, "Q"), w = find_code(keys, "W");
    // This points into the live table, not a copy, so the change reaches osd_key_down at once and
    // must be undone with default_input_table_reset. The search counts on the table holding an
    // IPT_UI_CANCEL row.
    DefaultInputRecord* cancel = default_input_table();
    while (cancel->type != IPT_UI_CANCEL) ++cancel;
    cancel->seq = seq(KEYCODE_Q);
    display_state().quit_requested = true;
    std::vector<int> reads;
    // Each key alternates by itself: Escape reads up then down, and Q starts again at up although
    // Escape was read twice before it. Code that waits for a key to go from up to down thus sees a
    // new press.
    for (u32 key : {escape, escape, q, q}) reads.push_back(osd_key_down(key));
    EXPECT_EQ(reads, (std::vector<int>{0, 1, 0, 1}));
    // W belongs neither to UI Cancel nor to the quit request, so it stays up.
    EXPECT_FALSE(osd_key_down(w));
    default_input_table_reset();
}

// UI Cancel of two keys is read key after key on every pass: after a closed window both must come down on
// the same pass.
TEST_F(HostInput, AfterAQuitRequestTheKeysOfATwoKeyCancelComeDownTogether) {
    show_window();
    ASSERT_EQ(dinput_init(), 0);
    const HostCodeInfo* keys = osd_keyboard_codes();
    const u32 escape = find_code(keys, "Escape"), shift = find_code(keys, "Left Shift");
    DefaultInputRecord* cancel = default_input_table();
    while (cancel->type != IPT_UI_CANCEL) ++cancel;
    cancel->seq = seq(KEYCODE_LSHIFT, KEYCODE_ESC);
    display_state().quit_requested = true;
    std::vector<int> passes;
    for (int pass = 0; pass < 2; ++pass) {
        // Both keys are read before they are combined. With the calls inside the &&, Shift reading
        // 0 on the first pass would skip Escape, which would then be a read behind and give 1 and
        // 0 on the second. A single toggle shared by both keys would fail as well, giving 0 and 1
        // on every pass.
        const int shift_down = osd_key_down(shift), escape_down = osd_key_down(escape);
        passes.push_back(shift_down && escape_down);
    }
    EXPECT_EQ(passes, (std::vector<int>{0, 1}));
    default_input_table_reset();
}

TEST_F(HostInput, WithoutAWindowKeysComeFromTheTerminalOnly) {
    ASSERT_EQ(dinput_init(), 0);
    push_focus(true);
    push_key(SDL_SCANCODE_B, true);
    dinput_poll();
    EXPECT_FALSE(osd_key_down(0x30)); // standard input is no terminal under the test runner
    push_key(SDL_SCANCODE_B, false);
}

TEST_F(HostInput, VirtualJoystickDrivesAxesHatAndButtons) {
    attach_pad();
    input_options().joystick = 1;
    ASSERT_EQ(dinput_init(), 0);
    const HostCodeInfo* controls = osd_joystick_codes();
    EXPECT_EQ(find_code(controls, "J1 X Axis +"), 0x100u);
    EXPECT_EQ(find_code(controls, "J1 Button 4"), 0x603u);
    EXPECT_EQ(find_code(controls, "J1 Hat 1 R"), 0x500u);
    EXPECT_EQ(find_code(controls, "J1 Y Axis -"), 0x001u);
    push_focus(true);
    // The virtual controls take their new values at SDL's next joystick update, so the checks come
    // after the poll. Y at -16384 lies well below its threshold of -8192, and the hat corner
    // becomes position 4500.
    SDL_JoystickSetVirtualAxis(pad_, 0, 32767);
    SDL_JoystickSetVirtualAxis(pad_, 1, -16384);
    SDL_JoystickSetVirtualButton(pad_, 3, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(pad_, 0, SDL_HAT_RIGHTUP);
    dinput_poll();
    EXPECT_TRUE(osd_joy_down(0x100));
    EXPECT_FALSE(osd_joy_down(0x000));
    EXPECT_TRUE(osd_joy_down(0x001)); // Y leans towards its minimum
    EXPECT_TRUE(osd_joy_down(0x603));
    EXPECT_FALSE(osd_joy_down(0x600));
    EXPECT_TRUE(osd_joy_down(0x200)); // up-right is both up and right
    EXPECT_TRUE(osd_joy_down(0x500));
    EXPECT_FALSE(osd_joy_down(0x400));
    int x = 0, y = 0;
    osd_analog_joy_read(0, &x, &y);
    EXPECT_EQ(x, 128);
    EXPECT_EQ(y, -64); // -16384 * 257 / 65535
    // The second joystick is absent: both outputs must be set to zero, not left at the 128 and -64
    // of the call before.
    osd_analog_joy_read(1, &x, &y);
    EXPECT_EQ(std::pair(x, y), std::pair(0, 0));
}

TEST_F(HostInput, MouseMovesOnceCapturedAndAbsentMiceStayStill) {
    show_window();
    input_options().mouse = 1;
    ASSERT_EQ(dinput_init(), 0);
    EXPECT_STREQ(osd_joystick_codes()[0].name, "Mouse Left Button");
    EXPECT_FALSE(mouse_captured());
    // Starting from 7 shows that the call writes zeros for an absent mouse rather than leaving the
    // variables alone.
    int dx = 7, dy = 7;
    osd_mouse_delta(3, &dx, &dy); // the first query takes the mouse
    EXPECT_EQ(std::pair(dx, dy), std::pair(0, 0));
    EXPECT_TRUE(mouse_captured());
    push_focus(true);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 5;
    motion.motion.yrel = -3;
    // The same event is queued twice, and the movements between two polls add up: 2 * 5 = 10 and 2
    // * -3 = -6.
    SDL_PushEvent(&motion);
    SDL_PushEvent(&motion);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&button);
    dinput_poll();
    osd_mouse_delta(0, &dx, &dy);
    EXPECT_EQ(std::pair(dx, dy), std::pair(10, -6));
    // SDL numbers the right button 3, after the middle one, while the host code has it as index 1,
    // so the numbers must be translated.
    EXPECT_TRUE(osd_joy_down(0x701));
    osd_mouse_delta(1, &dx, &dy);
    EXPECT_EQ(std::pair(dx, dy), std::pair(0, 0));
    // The argument works the other way round from the name: 1 lets the mouse go and 0 takes it
    // back, here without a new query.
    dinput_acquire_set(1);
    EXPECT_FALSE(mouse_captured());
    dinput_acquire_set(0);
    EXPECT_TRUE(mouse_captured());
}

} // namespace

// Keys typed on a real X display reach the key tests as their host codes. Run under Xvfb with
// VORN_DESKTOP_TESTS=1 and SDL_VIDEODRIVER=x11; xdotool types into the focused window.
TEST(HostInputDesktop, TypedKeysArriveAsTheirCodes) {
    const char* wanted = std::getenv("VORN_DESKTOP_TESTS");
    // The null test must come first, as std::string can't be built from a null pointer. Without a
    // display the test is skipped, not failed.
    if (!wanted || std::string(wanted) != "1" || !std::getenv("DISPLAY")) GTEST_SKIP() << "no desktop";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_TRUE(video_window_create("vorn-input-probe", false));
    video_window_show();
    input_options() = InputOptions{};
    ASSERT_EQ(dinput_init(), 0);
    // Pumps for about 200 ms (20 rounds of 10 ms) so that events from the X server have time to
    // reach SDL's queue, then polls once to turn them into key states.
    auto settle = [] {
        for (int i = 0; i < 20; ++i) {
            SDL_PumpEvents();
            SDL_Delay(10);
        }
        dinput_poll();
    };
    settle();
    // Waits until the window exists and has the focus, since keys typed earlier would go
    // elsewhere. The name must match the title given to video_window_create.
    ASSERT_EQ(std::system("xdotool search --sync --name vorn-input-probe windowfocus --sync"), 0);
    struct Key {
        const char* xdotool_name;
        u32 host_code;
    };
    const Key keys[] = {{"a", 0x41411E}, {"Escape", 0x1B1B01}, {"Up", 0x26C8}, {"KP_Enter", 0x0D9C}};
    for (const Key& key : keys) {
        SCOPED_TRACE(key.xdotool_name);
        // Press and release are separate commands with a poll between them. A single keystroke
        // would be over before the poll and read as up.
        ASSERT_EQ(std::system((std::string("xdotool keydown ") + key.xdotool_name).c_str()), 0);
        settle();
        EXPECT_TRUE(osd_key_down(key.host_code));
        ASSERT_EQ(std::system((std::string("xdotool keyup ") + key.xdotool_name).c_str()), 0);
        settle();
        EXPECT_FALSE(osd_key_down(key.host_code));
    }
    dinput_exit();
    video_window_destroy();
}
