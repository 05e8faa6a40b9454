// The numbered texts of the on-screen interface, and their translations from a language file.
#pragma once

#include <string>

#include "base/types.h"

struct FakeFileHandle;

constexpr int UI_TEXT_COUNT = 132;

// Indices of the texts that the interface names in code.
enum UiText : int {
    UI_TEXT_PROGRAM = 0,
    UI_TEXT_LEGAL_1 = 1,
    UI_TEXT_LEGAL_2 = 2,
    UI_TEXT_LEGAL_3 = 3,
    UI_TEXT_RETURN_TO_MAIN = 4,
    UI_TEXT_PRESS_ANY_KEY = 6,
    UI_TEXT_CPU = 13,
    UI_TEXT_SOUND = 16,
    UI_TEXT_SOUND_LOWER = 17,
    UI_TEXT_STEREO = 18,
    UI_TEXT_VECTOR_GAME = 19,
    UI_TEXT_RESOLUTION = 20,
    UI_TEXT_LEFT_TRIANGLE = 32,
    UI_TEXT_RIGHT_TRIANGLE = 33,
    UI_TEXT_UP_ARROW = 34,
    UI_TEXT_DOWN_ARROW = 35,
    UI_TEXT_RIGHT_ARROW = 36,
    UI_TEXT_LEFT_ARROW = 37,
    UI_TEXT_KNOWN_PROBLEMS = 38,
    UI_TEXT_COLORS_INEXACT = 39,
    UI_TEXT_COLORS_WRONG = 40,
    UI_TEXT_VIDEO_INEXACT = 41,
    UI_TEXT_SOUND_INEXACT = 42,
    UI_TEXT_NO_SOUND = 43,
    UI_TEXT_NO_COCKTAIL = 44,
    UI_TEXT_NOT_WORKING = 45,
    UI_TEXT_WORKING_CLONES = 47,
    UI_TEXT_TYPE_OK = 48,
};

// What a language file says about itself in its LangInfo section.
struct LanguageInfo {
    s32 version = 0;
    std::string language;
    std::string font;
    std::string author;
};

// Clears the translations; with a file, reads its translations. Always 0.
int uisting_init(FakeFileHandle* language_file);
// The translation of text n when one was loaded, else its default; "" outside 0-131.
const char* ui_text_get(int n);
void ui_text_free();
const LanguageInfo& ui_language_info();
