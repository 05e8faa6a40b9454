// The interface's pages on the running demonstration board.
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/osd.h"
#include "core/services.h"
#include "core/state.h"
#include "demo/demo_board.h"
#include "ui/ui_draw.h"
#include "ui/ui_font.h"
#include "ui/ui_menus.h"
#include "ui/ui_state.h"
#include "ui/ui_text.h"

namespace {

using namespace demo_test;

// The demonstration half a second into its run, with the interface's texts, keys and font made.
class BoardPages : public DemoBoard {
  protected:
    void start_interface() {
        load_set("diggerma", false);
        start(0);
        ASSERT_TRUE(run_frames(30));
        ASSERT_EQ(code_init(), 0);
        default_input_table_reset();
        uisting_init(nullptr);
        ui_set_area(0, 0, 319, 255);
        Machine->ui_font = ui_font_build();
        ASSERT_TRUE(Machine->ui_font);
    }
    void TearDown() override {
        free_tile_graphics(Machine->ui_font);
        Machine->ui_font = nullptr;
        code_table_free();
        ui_text_free();
        DemoBoard::TearDown();
    }
};

// The memory card page on the running board: a card created, loaded into the slot, written by the game's
// CPU and ejected into its file.
TEST_F(BoardPages, CardPageCreatesLoadsAndEjectsACard) {
    start_interface();
    MenuState& menu = menu_state();
    menu = MenuState{};
    int state = 1;
    // One frame with the key held, one with it released, the game running between them.
    auto press = [&](u32 code) {
        for (bool down : {true, false}) {
            fake_host::set_key(fake_host::key_host_code(code), down);
            state = ui_page_memcard(Machine->screen_bitmap.get(), state);
            ASSERT_TRUE(run_frames(1));
        }
    };
    auto card_file = [] { return fake_host::find_file(OSDF_MEMCARD, "", "MEMCARD.007"); };
    for (int i = 0; i < 7; ++i) press(KEYCODE_RIGHT);
    EXPECT_EQ(menu.card_number, 7);
    press(KEYCODE_DOWN);
    press(KEYCODE_DOWN);
    press(KEYCODE_ENTER); // Create
    EXPECT_EQ(menu.card_result, 4);
    ASSERT_TRUE(card_file());
    EXPECT_EQ(*card_file(), std::vector<u8>(2048, 0));
    press(KEYCODE_ENTER); // the message goes
    press(KEYCODE_ENTER); // Create again: the card exists
    EXPECT_EQ(menu.card_result, 5);
    press(KEYCODE_ENTER);

    EXPECT_EQ(main_word(0x800000), 0xffff) << "an empty slot";
    press(KEYCODE_UP);
    press(KEYCODE_UP);
    press(KEYCODE_ENTER); // Load
    EXPECT_EQ(menu.card_result, 2);
    EXPECT_EQ(neo_board().memcard_status, 1);
    press(KEYCODE_ENTER);
    cpunum_write_byte(0, 0x800000, 0x00);
    cpunum_write_byte(0, 0x800001, 0x5a);
    EXPECT_EQ(main_word(0x800000), 0xff5a);
    EXPECT_EQ(card_file()->at(0), 0) << "the file waits for the eject";
    // While the card cannot be written, neither an eject nor a load takes it out of the slot.
    fake_host::limit_writes(1000);
    press(KEYCODE_DOWN);
    press(KEYCODE_ENTER); // Eject
    EXPECT_EQ(menu.card_result, 6);
    press(KEYCODE_ENTER);
    press(KEYCODE_UP);
    press(KEYCODE_ENTER); // Load
    EXPECT_EQ(menu.card_result, 1);
    press(KEYCODE_ENTER);
    EXPECT_EQ(neo_board().memcard_status, 1);
    EXPECT_EQ(main_word(0x800000), 0xff5a);
    fake_host::limit_writes(-1);
    press(KEYCODE_DOWN);
    press(KEYCODE_ENTER); // Eject
    EXPECT_EQ(menu.card_result, 3);
    EXPECT_EQ(neo_board().memcard_status, 0);
    EXPECT_EQ(card_file()->at(0), 0x5a);
    EXPECT_EQ(main_word(0x800000), 0xffff);
    ASSERT_TRUE(run_frames(10)) << "the game runs on";
}

// The frame handler's save and load prompts during a run: each of two positions gives back its own state.
TEST_F(BoardPages, TwoStatePositionsKeepTwoStates) {
    start_interface();
    ui_init();
    auto key = [](u32 code) { return fake_host::key_host_code(code); };
    // The prompt, answered with a digit; the request is served by the run's next frame.
    auto prompt = [&](bool save, u32 digit) {
        if (save) fake_host::set_key(key(KEYCODE_LSHIFT), true);
        fake_host::set_key(key(KEYCODE_F7), true);
        const int now = fake_host::frames_done();
        fake_host::script_key(now + 1, key(KEYCODE_F7), false);
        fake_host::script_key(now + 2, key(digit), true);
        EXPECT_EQ(ui_frame(Machine->screen_bitmap.get()), 0);
        EXPECT_EQ(ui_state().message_text,
                  std::string(save ? "Save to" : "Load from") + " position " + char('0' + digit - KEYCODE_0));
        EXPECT_TRUE(state_io_pending());
        for (u32 code : {u32(KEYCODE_LSHIFT), digit}) fake_host::set_key(key(code), false);
        code_first_new_press(); // the keys the prompt saw pressed are seen released, as the ports would
        ui_state().message_frames = 0;
        ASSERT_TRUE(run_frames(2));
        EXPECT_FALSE(state_io_pending());
    };
    constexpr u32 MARK = 0x100800; // work RAM that the demonstration leaves alone
    cpunum_write_byte(0, MARK, 0x11);
    prompt(true, KEYCODE_1);
    ASSERT_TRUE(run_frames(20));
    const u16 counter_after_first = main_word(0x100000);
    cpunum_write_byte(0, MARK, 0x22);
    prompt(true, KEYCODE_2);
    ASSERT_TRUE(run_frames(20));
    cpunum_write_byte(0, MARK, 0x33);

    prompt(false, KEYCODE_1);
    EXPECT_EQ(cpunum_read_byte(0, MARK), 0x11);
    EXPECT_LT(main_word(0x100000), counter_after_first) << "the game's frame count went back too";
    prompt(false, KEYCODE_2);
    EXPECT_EQ(cpunum_read_byte(0, MARK), 0x22);
    EXPECT_GT(main_word(0x100000), counter_after_first);
}

} // namespace
