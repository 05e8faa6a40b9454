// The screens before the game starts: the confirmation that the player may run the game, the list of the
// game's known problems, and the game information page, which also serves the setup menu.
#include <cstdio>
#include <string>

#include "core/cpu_interface.h"
#include "core/frame_step.h"
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/osd.h"
#include "soundchips/sound_interface.h"
#include "ui/ui_draw.h"
#include "ui/ui_screens.h"
#include "ui/ui_state.h"
#include "ui/ui_text.h"
#include "video/copybitmap.h"
#include "video/png.h"

namespace {

constexpr u32 WARNING_FLAGS = GAMEFLAG_DOES_NOT_WORK | GAMEFLAG_COLORS_WRONG | GAMEFLAG_COLORS_INEXACT |
                              GAMEFLAG_VIDEO_INEXACT | GAMEFLAG_NO_COCKTAIL_FLIP | GAMEFLAG_SOUND_MISSING |
                              GAMEFLAG_SOUND_INEXACT;

struct ProblemText {
    u32 flag;
    int text;
};
constexpr ProblemText problem_texts[] = {
    {GAMEFLAG_COLORS_INEXACT, UI_TEXT_COLORS_INEXACT}, {GAMEFLAG_COLORS_WRONG, UI_TEXT_COLORS_WRONG},
    {GAMEFLAG_VIDEO_INEXACT, UI_TEXT_VIDEO_INEXACT},   {GAMEFLAG_SOUND_INEXACT, UI_TEXT_SOUND_INEXACT},
    {GAMEFLAG_SOUND_MISSING, UI_TEXT_NO_SOUND},        {GAMEFLAG_NO_COCKTAIL_FLIP, UI_TEXT_NO_COCKTAIL},
};

constexpr int INFO_FRAMES_AFTER = 4;
constexpr int MENU_STATE_OPEN = -1;

void clear_screen(PixelBitmap* bitmap) {
    if (bitmap) fill_rect(bitmap, ui_font_colors[0], nullptr);
    request_full_redraw();
}

// O then K, or UI Left then UI Right: 0. UI Cancel, or a quit asked of the host: 1. Keys seen before their
// turn do not count later.
int confirmation_loop() {
    int stage = 0;
    for (;;) {
        present_frame();
        if (osd_quit_requested() || ui_control_pressed(IPT_UI_CANCEL)) return 1;
        const bool o = code_down_once(KEYCODE_O) != 0;
        const bool left = ui_control_pressed(IPT_UI_LEFT) != 0;
        if (stage == 0 && (o || left)) stage = 1;
        const bool k = code_down_once(KEYCODE_K) != 0;
        const bool right = ui_control_pressed(IPT_UI_RIGHT) != 0;
        if (stage == 1 && (k || right)) return 0;
    }
}

std::string game_text(const char* text) { return text ? text : ""; }

} // namespace

std::string ui_legal_text(const GameEntry& game) {
    // A translation of the second text may hold anything; only its first "%s" is filled in.
    std::string notice = ui_text_get(UI_TEXT_LEGAL_2);
    const size_t slot = notice.find("%s");
    if (slot != std::string::npos) notice.replace(slot, 2, game_text(game.full_name));
    return std::string(ui_text_get(UI_TEXT_LEGAL_1)) + "\n\n" + notice + "\n\n" +
           ui_text_get(UI_TEXT_LEGAL_3);
}

int ui_legal_screen(PixelBitmap* bitmap) {
    const GameEntry* game = Machine->game_entry;
    if (!game) return 0;
    UiState& ui = ui_state();
    ui.menu_state = MENU_STATE_OPEN;
    clear_screen(bitmap);
    ui_message_window(bitmap, ui_legal_text(*game));
    const int result = confirmation_loop();
    ui.menu_state = 0;
    if (result != 0) return 1;
    clear_screen(bitmap);
    present_frame();
    return 0;
}

std::string ui_warning_text(const GameEntry& game, const GameEntry* const* games) {
    std::string text = std::string(ui_text_get(UI_TEXT_KNOWN_PROBLEMS)) + "\n\n";
    for (const ProblemText& problem : problem_texts)
        if (game.flags & problem.flag) text += std::string(ui_text_get(problem.text)) + "\n";
    if (game.flags & GAMEFLAG_DOES_NOT_WORK) {
        text = std::string(ui_text_get(UI_TEXT_NOT_WORKING)) + "\n";
        const GameEntry* main =
            game.parent && !(game.parent->flags & GAMEFLAG_NOT_PLAYABLE) ? game.parent : &game;
        bool first = true;
        for (const GameEntry* const* entry = games; entry && *entry; ++entry) {
            const GameEntry& other = **entry;
            if ((&other != main && other.parent != main) || (other.flags & GAMEFLAG_DOES_NOT_WORK)) continue;
            if (first) text += std::string("\n\n") + ui_text_get(UI_TEXT_WORKING_CLONES) + "\n\n";
            first = false;
            text += game_text(other.short_name) + "\n";
        }
    }
    return text + "\n\n" + ui_text_get(UI_TEXT_TYPE_OK);
}

int ui_warning_screen(PixelBitmap* bitmap) {
    const GameEntry* game = Machine->game_entry;
    if (game && (game->flags & WARNING_FLAGS)) {
        clear_screen(bitmap);
        ui_message_window(bitmap, ui_warning_text(*game, game_list));
        if (confirmation_loop() != 0) return 1;
    }
    clear_screen(bitmap);
    // Keys still held from the screens before count as seen.
    while (code_first_new_press() != CODE_EMPTY) {
    }
    // The host answers a quit request by reporting its quit keys as pressed, which the page would take as
    // any key and start the game; so a quit request, and UI Cancel, end the run here as on the screens
    // before.
    for (;;) {
        if (osd_quit_requested() || ui_control_pressed(IPT_UI_CANCEL)) return 1;
        if (ui_page_gameinfo(bitmap, 0) != 1) break;
        present_frame();
    }
    clear_screen(bitmap);
    for (int i = 0; i < INFO_FRAMES_AFTER; ++i) present_frame();
    return 0;
}
