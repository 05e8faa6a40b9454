// Input codes and sequences: combining, modifiers, auto-repeat, host codes, names and interactive entry.
#include "core/input/input_code.h"

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <thread>
#include <vector>

#include "core/input/input_port.h"
#include "core/machine.h"
#include "failing_heap.h"
#include "fake_host/fake_host.h"

namespace {

constexpr u32 J1_UP = joycode(0, JoyControl::up);
constexpr u32 SCROLL_LOCK_HOST = 0x1fff; // a host key without a standard code in the fake host's list

void hold(u32 code, bool down = true) {
    fake_host::set_key(
        code < STANDARD_KEY_CODES ? fake_host::key_host_code(code) : fake_host::joy_host_code(code), down);
}
void release(u32 code) { hold(code, false); }

class InputCodes : public ::testing::Test {
  protected:
    void SetUp() override {
        fake_host::reset();
        ASSERT_EQ(code_init(), 0);
        default_input_table_reset();
        Machine->machine_spec = &spec;
    }
    void TearDown() override {
        code_table_free();
        Machine->machine_spec = nullptr;
    }
    MachineSpec spec; // 60 frames per second
};

TEST_F(InputCodes, SequencesCombineNotAndOr) {
    struct Case {
        CodeSequence s;
        std::vector<u32> held;
        int down;
    } cases[] = {
        {seq(KEYCODE_A, CODE_NOT_OP, KEYCODE_LCONTROL, CODE_NOT_OP, KEYCODE_LSHIFT), {KEYCODE_A}, 1},
        {seq(KEYCODE_A, CODE_NOT_OP, KEYCODE_LCONTROL, CODE_NOT_OP, KEYCODE_LSHIFT),
         {KEYCODE_A, KEYCODE_LSHIFT},
         0},
        {seq(KEYCODE_A, CODE_NOT_OP, KEYCODE_LCONTROL, CODE_NOT_OP, KEYCODE_LSHIFT),
         {KEYCODE_A, KEYCODE_LCONTROL},
         0},
        {seq(KEYCODE_A, KEYCODE_LSHIFT), {KEYCODE_A}, 0},
        {seq(KEYCODE_A, KEYCODE_LSHIFT), {KEYCODE_A, KEYCODE_LSHIFT}, 1},
        {seq(KEYCODE_UP, CODE_OR_OP, J1_UP), {KEYCODE_UP}, 1},
        {seq(KEYCODE_UP, CODE_OR_OP, J1_UP), {J1_UP}, 1},
        {seq(KEYCODE_UP, CODE_OR_OP, J1_UP), {}, 0},
        {seq(), {KEYCODE_A}, 0},
        // A code the table does not hold is never down.
        {seq(0x7000u), {}, 0},
        {seq(0x7000u, CODE_OR_OP, KEYCODE_A), {KEYCODE_A}, 1},
        {seq(KEYCODE_A, CODE_OR_OP, 0x7000u), {}, 0},
    };
    for (const Case& c : cases) {
        fake_host::reset();
        for (u32 code : c.held) hold(code);
        char name[64];
        sequence_display_name(c.s, name, sizeof name);
        EXPECT_EQ(sequence_is_down(c.s), c.down) << name;
    }
    // A code already reported to a once-only test counts as up until it is released.
    fake_host::reset();
    hold(KEYCODE_B);
    EXPECT_EQ(code_down_once(KEYCODE_B), 1);
    EXPECT_EQ(sequence_is_down(seq(KEYCODE_B)), 0);
    release(KEYCODE_B);
    EXPECT_EQ(sequence_is_down(seq(KEYCODE_B)), 0);
    hold(KEYCODE_B);
    EXPECT_EQ(sequence_is_down(seq(KEYCODE_B)), 1);
}

TEST_F(InputCodes, AMarkedModifierNeverPassesANotAndKeepsItsFlagWhileItsGroupHasFailed) {
    const CodeSequence& save = ui_type_sequence(IPT_UI_SAVE_STATE); // F7 Shift
    const CodeSequence& load = ui_type_sequence(IPT_UI_LOAD_STATE); // F7 not Shift
    // A prompt's scan reports the Shift of the Shift+F7 that opened it, which marks it.
    hold(KEYCODE_LSHIFT);
    EXPECT_EQ(code_first_new_press(), KEYCODE_LSHIFT);
    hold(KEYCODE_F7);
    EXPECT_EQ(sequence_is_down(load), 0); // a held Shift fails the "not", reported or not
    EXPECT_EQ(sequence_is_down(save), 0); // the reported Shift counts as up
    // Shift released while F7 is up: the group fails at F7, Shift is not asked and stays marked.
    release(KEYCODE_F7);
    release(KEYCODE_LSHIFT);
    EXPECT_EQ(sequence_is_down(save), 0);
    hold(KEYCODE_LSHIFT);
    hold(KEYCODE_F7);
    EXPECT_EQ(sequence_is_down(save), 0);
    EXPECT_EQ(sequence_is_down(load), 0);
    // Released while F7 is down, Shift is asked and seen up; pressed again it makes a save.
    release(KEYCODE_LSHIFT);
    EXPECT_EQ(sequence_is_down(save), 0);
    hold(KEYCODE_LSHIFT);
    EXPECT_EQ(sequence_is_down(save), 1);
    EXPECT_EQ(sequence_is_down(load), 0);
}

TEST_F(InputCodes, OncePressesAndHexDigits) {
    hold(KEYCODE_A);
    EXPECT_EQ(code_down_once(KEYCODE_A), 1);
    EXPECT_EQ(code_down_once(KEYCODE_A), 0);
    EXPECT_EQ(code_down(KEYCODE_A), 1);
    release(KEYCODE_A);
    EXPECT_EQ(code_down_once(KEYCODE_A), 0);
    hold(KEYCODE_A);
    EXPECT_EQ(code_down_once(KEYCODE_A), 1);

    fake_host::reset();
    hold(KEYCODE_D);
    hold(KEYCODE_2);
    EXPECT_EQ(code_first_new_press(), KEYCODE_D);
    EXPECT_EQ(code_first_new_press(), KEYCODE_2);
    EXPECT_EQ(code_first_new_press(), CODE_EMPTY);
    fake_host::reset();
    EXPECT_EQ(code_read_hex_digit(), -1);
    hold(KEYCODE_B);
    EXPECT_EQ(code_read_hex_digit(), 11);
    hold(KEYCODE_2);
    EXPECT_EQ(code_read_hex_digit(), 2);
    hold(KEYCODE_SPACE);
    EXPECT_EQ(code_read_hex_digit(), -1);
    // A first new key that is no digit is not marked: Enter still reads as down to its sequence.
    fake_host::reset();
    hold(KEYCODE_ENTER);
    EXPECT_EQ(code_read_hex_digit(), -1);
    EXPECT_EQ(sequence_is_down(seq(KEYCODE_ENTER)), 1);
    EXPECT_EQ(code_first_new_press(), KEYCODE_ENTER);
    // The first new key decides; a letter held on does not keep the digit pressed with it, or typed after
    // it, from being read on the next scan.
    fake_host::reset();
    hold(KEYCODE_K);
    hold(KEYCODE_5);
    EXPECT_EQ(code_read_hex_digit(), -1);
    EXPECT_EQ(code_read_hex_digit(), 5);
    hold(KEYCODE_2);
    EXPECT_EQ(code_read_hex_digit(), 2);
    EXPECT_EQ(code_read_hex_digit(), -1);
    EXPECT_EQ(sequence_is_down(seq(KEYCODE_K)), 1);
}

TEST_F(InputCodes, AutoRepeatReportsAtOnceThenAfterADelayThenEverySpeedFrames) {
    hold(KEYCODE_A);
    std::vector<int> reports;
    for (int poll = 0; poll < 9; ++poll) reports.push_back(code_down_repeat(KEYCODE_A, 1));
    EXPECT_EQ(reports, (std::vector<int>{1, 0, 0, 0, 1, 0, 1, 0, 1}));
    release(KEYCODE_A);
    EXPECT_EQ(code_down_repeat(KEYCODE_A, 1), 0);
    hold(KEYCODE_A);
    EXPECT_EQ(code_down_repeat(KEYCODE_A, 1), 1);
    EXPECT_EQ(code_down_repeat(KEYCODE_A, 1), 0);
}

TEST_F(InputCodes, HostCodesAreAppendedAndSavedByHostCode) {
    EXPECT_EQ(code_to_saved(KEYCODE_A), 0x10000000u);
    EXPECT_EQ(code_to_saved(CODE_OR_OP), 0x10008005u);
    EXPECT_EQ(code_from_saved(0x10000000u | J1_UP), J1_UP);
    EXPECT_EQ(code_from_saved(0x20000000u | fake_host::key_host_code(KEYCODE_B)), KEYCODE_B);
    EXPECT_EQ(code_from_saved(0x40000001u), CODE_EMPTY);

    const u32 scroll = code_from_saved(0x20000000u | SCROLL_LOCK_HOST);
    EXPECT_EQ(scroll, STANDARD_CODE_COUNT);
    EXPECT_EQ(code_from_saved(0x20000000u | SCROLL_LOCK_HOST), scroll); // found again, not appended twice
    EXPECT_EQ(code_to_saved(scroll), 0x20000000u | SCROLL_LOCK_HOST);
    EXPECT_STREQ(code_display_name(scroll), "SCRLOCK");
    code_table_add_unmapped();
    EXPECT_EQ(code_table_count(), STANDARD_CODE_COUNT + 1);

    // A key no host list knows still gets a code, and its saved form round-trips.
    const u32 unknown = code_from_saved(0x30000000u | 0x4242);
    EXPECT_EQ(unknown, STANDARD_CODE_COUNT + 1);
    EXPECT_EQ(code_to_saved(unknown), 0x30004242u);
    EXPECT_STREQ(code_display_name(unknown), "n/a");
    fake_host::set_key(SCROLL_LOCK_HOST, true);
    EXPECT_EQ(code_down(scroll), 1);
    EXPECT_EQ(code_lookup_host(SCROLL_LOCK_HOST, CODE_KIND_KEY), scroll);
    EXPECT_EQ(code_lookup_host(SCROLL_LOCK_HOST, 3), CODE_EMPTY);
}

TEST_F(InputCodes, ATableThatCannotBeHadOrGrowAnswersWithoutEndingTheProgram) {
    {
        auto out_of_memory = FailingHeap::from(0);
        const u32 scroll = code_from_saved(0x20000000u | SCROLL_LOCK_HOST);
        EXPECT_EQ(scroll, CODE_EMPTY) << "no room for an appended code";
        EXPECT_EQ(code_table_count(), STANDARD_CODE_COUNT);
        EXPECT_EQ(code_init(), -1);
    }
    EXPECT_EQ(code_init(), 0);
    EXPECT_EQ(code_table_count(), STANDARD_CODE_COUNT);
}

TEST_F(InputCodes, DisplayNamesFitTheBuffer) {
    char text[32];
    sequence_display_name(seq(KEYCODE_A, CODE_OR_OP, CODE_NOT_OP, KEYCODE_UP), text, sizeof text);
    EXPECT_STREQ(text, "A or not UP");
    sequence_display_name(seq(KEYCODE_A, KEYCODE_UP, KEYCODE_B), text, 4);
    EXPECT_STREQ(text, "A  "); // neither UP nor B fit; the blanks before them stay
    sequence_display_name(seq(), text, sizeof text);
    EXPECT_STREQ(text, "None");
    sequence_display_name(seq(), text, 4);
    EXPECT_STREQ(text, "");
    EXPECT_STREQ(code_display_name(0x9999), "n/a");
}

void press_and_release(u32 code, CodeSequence& s) {
    hold(code);
    EXPECT_EQ(sequence_record_step(s, 1), -1);
    release(code);
    EXPECT_EQ(sequence_record_step(s, 1), -1);
}

void wait_for_the_pause() { std::this_thread::sleep_for(std::chrono::milliseconds(720)); }

TEST_F(InputCodes, InteractiveEntryRecordsPressesAndChecksTheResult) {
    // A key held when the entry begins is ignored until released; a second press of a key enters "not".
    hold(KEYCODE_B);
    sequence_record_begin();
    CodeSequence s = seq(KEYCODE_Z);
    EXPECT_EQ(sequence_record_step(s, 1), -1);
    release(KEYCODE_B);
    EXPECT_EQ(sequence_record_step(s, 1), -1);
    press_and_release(KEYCODE_B, s);
    press_and_release(KEYCODE_A, s);
    press_and_release(KEYCODE_A, s);
    wait_for_the_pause();
    EXPECT_EQ(sequence_record_step(s, 1), 0);
    EXPECT_EQ(s, seq(KEYCODE_B, CODE_NOT_OP, KEYCODE_A));

    // Appended behind an "or" when it fits.
    sequence_record_begin();
    EXPECT_EQ(sequence_record_step(s, 0), -1); // sees every key up
    press_and_release(KEYCODE_UP, s);
    wait_for_the_pause();
    EXPECT_EQ(sequence_record_step(s, 0), 0);
    EXPECT_EQ(s, seq(KEYCODE_B, CODE_NOT_OP, KEYCODE_A, CODE_OR_OP, KEYCODE_UP));

    // "not" alone is no sequence.
    sequence_record_begin();
    EXPECT_EQ(sequence_record_step(s, 1), -1);
    press_and_release(KEYCODE_UP, s);
    press_and_release(KEYCODE_UP, s);
    wait_for_the_pause();
    EXPECT_EQ(sequence_record_step(s, 1), 0);
    EXPECT_EQ(s, seq());

    // Escape cancels and leaves the sequence alone.
    s = seq(KEYCODE_Z);
    sequence_record_begin();
    EXPECT_EQ(sequence_record_step(s, 1), -1); // sees every key up
    hold(KEYCODE_ESC);
    EXPECT_EQ(sequence_record_step(s, 1), 1);
    EXPECT_EQ(s, seq(KEYCODE_Z));
}

TEST_F(InputCodes, SixteenPressesFinishTheEntryAndTooLongAnAppendReplaces) {
    CodeSequence s;
    sequence_clear(s);
    for (int i = 0; i < 14; ++i) s.codes[i] = KEYCODE_A;
    const u32 keys[] = {KEYCODE_A, KEYCODE_B,  KEYCODE_C,  KEYCODE_D, KEYCODE_S, KEYCODE_W,
                        KEYCODE_X, KEYCODE_Z,  KEYCODE_0,  KEYCODE_1, KEYCODE_2, KEYCODE_5,
                        KEYCODE_6, KEYCODE_F1, KEYCODE_F2, KEYCODE_F3};
    sequence_record_begin();
    EXPECT_EQ(sequence_record_step(s, 0), -1); // sees every key up
    for (u32 k : keys) {
        hold(k);
        EXPECT_EQ(sequence_record_step(s, 0), -1);
        release(k);
    }
    EXPECT_EQ(sequence_record_step(s, 0), 0);
    CodeSequence expected;
    for (int i = 0; i < SEQUENCE_LENGTH; ++i) expected.codes[i] = keys[i];
    EXPECT_EQ(s, expected); // 14 codes, "or" and 16 more do not fit: the recording replaces them
}

TEST_F(InputCodes, UiControlsReportOncePerPress) {
    hold(KEYCODE_ESC);
    EXPECT_EQ(ui_control_pressed(IPT_UI_CANCEL), 1);
    EXPECT_EQ(ui_control_pressed(IPT_UI_CANCEL), 0);
    release(KEYCODE_ESC);
    EXPECT_EQ(ui_control_pressed(IPT_UI_CANCEL), 0);
    hold(KEYCODE_ESC);
    EXPECT_EQ(ui_control_pressed(IPT_UI_CANCEL), 1);
    hold(KEYCODE_UP);
    EXPECT_EQ(ui_control_pressed_repeat(IPT_UI_UP, 1), 1);
    EXPECT_EQ(ui_control_pressed_repeat(IPT_UI_UP, 1), 0);
}

} // namespace
