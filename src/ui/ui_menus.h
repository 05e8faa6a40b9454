// The setup menu over the running game: the main menu and its pages. Every page follows one protocol: it is
// called with 1 + its selected row and returns 1 + the new row, 0 to go back to the main menu or -1 to close
// the whole menu.
#pragma once

#include <array>
#include <string>

struct PixelBitmap;

// Page numbers of the main menu's items.
enum MenuPage : int {
    PAGE_DIPS = 0,
    PAGE_KEYS_GENERAL = 1,
    PAGE_KEYS_GAME = 2,
    PAGE_ANALOG = 3,
    PAGE_CALIBRATION = 4,
    PAGE_BOOKKEEPING = 5,
    PAGE_GAMEINFO = 6,
    PAGE_HISTORY = 7,
    PAGE_CHEATS = 8,
    PAGE_RESET = 9,
    PAGE_MEMCARD = 10,
    PAGE_RETURN = 11,
};

constexpr int MAIN_MENU_ITEMS = 12;

struct MenuState {
    // The main menu's item texts, ended by a null entry, and the page of each item.
    std::array<const char*, MAIN_MENU_ITEMS + 1> ui_main_menu_items{};
    std::array<int, MAIN_MENU_ITEMS> ui_main_menu_pages{};
    int ui_main_menu_last = 0; // the main menu's state when it was closed
    int record_first = 1;      // the next recording replaces the sequence
    bool history_open = false;
    std::string history_text;
    bool history_found = false;
    int history_scroll = 0;
    int card_result = 0; // 0 none, 1-5 the last card operation's outcome
    int card_number = 0; // 0-999
    bool calibrating = false;
    const char* calibration_text = nullptr;
};
MenuState& menu_state();

// The main menu's items: their page numbers in order.
int ui_main_menu_count();
int ui_main_menu_page(int item);

int ui_page_dips(PixelBitmap* bitmap, int state);
int ui_page_keys_general(PixelBitmap* bitmap, int state);
int ui_page_keys_game(PixelBitmap* bitmap, int state);
int ui_page_analog(PixelBitmap* bitmap, int state);
int ui_page_calibration(PixelBitmap* bitmap, int state);
int ui_page_bookkeeping(PixelBitmap* bitmap, int state);
int ui_page_history(PixelBitmap* bitmap, int state);
int ui_page_memcard(PixelBitmap* bitmap, int state);

// The history text broken into lines of at most `columns` characters: a line breaks at its last blank, and
// a word longer than a line at the limit.
std::string history_break_lines(std::string text, int columns);
