// The cheat pages of the setup menu and what they share. Each page is called once a frame with 1 + its
// selected row and returns 1 + the new row, 0 to go back or -1 to close.
#pragma once

#include <string>
#include <vector>

#include "base/types.h"
#include "ui/cheat/cheat_engine.h"

struct PixelBitmap;

namespace cheat_pages {

inline CheatEngine& e() { return cheat_engine(); }

// The accelerating repeat: one key at a time, its speed halving every ten repeats of the current speed.
struct KeyRepeat {
    u32 key = ~0u;
    int speed = 8;
    int countdown = 0;
};

enum SubPage { SUB_NONE, SUB_VALUE, SUB_COMMENT, SUB_EDIT, SUB_WATCH_EDIT, SUB_AREAS };

struct CheatMenuState {
    int page = -1; // the open page of the list, or -1
    int page_state = 1;
    int sub_page = SUB_NONE; // a page's own sub-page: value, comment, editor, watch editor, areas
    int sub_state = 1;
    int sub_index = 0;
    bool edit_mode = false;
    bool key_wait = false;
    int suggestion = 0;
    int edited_value = -1;
    KeyRepeat repeat;
};
CheatMenuState& menu();

bool held(u32 type);
bool key_repeat_accel(u32 type, int start = 8);
bool shift();
bool alt();
int wrap(int value, int count);
std::string hex_address(int cpu, u32 address);
std::string value_text(int value);
std::string int_text(int value, const char* format = "%d");
// A CPU step that passes over the sound CPU when the machine runs without sound.
int next_cpu(int cpu, int direction);

int page_rows();
// Up, Down and the pan keys; true when the selection moved.
bool move(int& selected, int count, bool accelerate = true, bool wrapping = true);
// Back (0) or close (-1) from a page, with the full redraw that takes its box away.
int leave(int result);
int back_or_close(int selected);
int typed_hex_digit();
// A watchpoint's label holds at most 254 characters; names and comments are cut only by the line reader.
constexpr size_t WATCH_LABEL_LONGEST = 254;
constexpr size_t CHEAT_TEXT_LONGEST = 255;
// Both report whether the field changed. Names and comments refuse a colon: it would split the field when
// the cheat file is read back.
bool take_typed(std::string& text, size_t longest, bool refuse_colon);
bool shift_hex_in(u32& value, u32 mask);

// A sub-page opened from a list runs in its place, with its own selection, until it goes back.
template <typename Page>
int run_sub_page(Page&& page, int selected) {
    const int r = page(menu().sub_state);
    if (r > 0)
        menu().sub_state = r;
    else
        menu().sub_page = SUB_NONE;
    return r < 0 ? -1 : selected + 1;
}

// The pages of the cheat list.
int cheat_page_toggle(PixelBitmap* bitmap, int state);
int cheat_page_edit_list(PixelBitmap* bitmap, int state);
int cheat_page_search_start(PixelBitmap* bitmap, int state);
int cheat_page_search_continue(PixelBitmap* bitmap, int state);
int cheat_page_search_results(PixelBitmap* bitmap, int state);
int cheat_page_watch_list(PixelBitmap* bitmap, int state);
int cheat_page_options(PixelBitmap* bitmap, int state);

} // namespace cheat_pages
