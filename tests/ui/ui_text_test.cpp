// UI texts: the defaults, language files pairing them with translations, and long lines.
#include "ui/ui_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/osd.h"
#include "fake_host/fake_host.h"

namespace {

// Opens a language file of the given text through the host's file layer, as the front end would.
FakeFileHandle* language_file(const std::string& text) {
    fake_host::put_file(OSDF_LANGUAGE, "", "test.lng", std::vector<u8>(text.begin(), text.end()));
    return osd_fopen(nullptr, "test.lng", OSDF_LANGUAGE, 0);
}

class UiTexts : public ::testing::Test {
  protected:
    void SetUp() override { fake_host::reset(); }
    void TearDown() override { ui_text_free(); }
    void load(const std::string& text) {
        FakeFileHandle* file = language_file(text);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(uisting_init(file), 0);
        osd_file_close(file);
    }
};

TEST_F(UiTexts, DefaultsWithoutALanguageFile) {
    EXPECT_EQ(uisting_init(nullptr), 0);
    EXPECT_STREQ(ui_text_get(0), "VORN");
    EXPECT_STREQ(ui_text_get(57), "Reset Game");
    EXPECT_STREQ(ui_text_get(131), "One match found - added to list");
    EXPECT_STREQ(ui_text_get(46), "");
    // The marker texts select the arrow and triangle glyphs.
    EXPECT_STREQ(ui_text_get(32), "\x11");
    EXPECT_STREQ(ui_text_get(33), "\x10");
    EXPECT_STREQ(ui_text_get(34), "\x18");
    EXPECT_STREQ(ui_text_get(35), "\x19");
    EXPECT_STREQ(ui_text_get(36), "\x1a");
    EXPECT_STREQ(ui_text_get(37), "\x1b");
    EXPECT_STREQ(ui_text_get(-1), "");
    EXPECT_STREQ(ui_text_get(132), "");
}

TEST_F(UiTexts, LanguageFilePairsDefaultTextsWithTranslations) {
    load("; a comment\n"
         "Reset Game\n" // before any section: ignored
         "Ignored\n"
         "[LangInfo]\n"
         "version=7\n"
         "Version=2\n"
         "Language=Deutsch\n"
         "Author=Jemand\n"
         "Font=plain\n"
         "[Strings]\n"
         "Reset Game\n"
         "Spiel neu starten\n"
         "reset game\n"      // letter case differs: no pair
         "Return to Game \n" // a trailing blank: no pair
         "Dip Switches\n"
         ";Schalter\n" // the line after a match is the translation, whatever it holds
         ";Sound\n"    // elsewhere a comment, so the next line is no translation
         "Klang\n"
         "Gamma\n"
         "Gamma 1\n"
         "Gamma\n"
         "Gamma 2\n" // a later translation replaces an earlier one
         "[Other]\n"
         "Volume\n"
         "Lautstaerke\n"
         "[Strings]\n"
         "Options\n"); // the file ends right after a match
    EXPECT_STREQ(ui_text_get(57), "Spiel neu starten");
    EXPECT_STREQ(ui_text_get(58), "Return to Game");
    EXPECT_STREQ(ui_text_get(50), ";Schalter");
    EXPECT_STREQ(ui_text_get(16), "Sound");
    EXPECT_STREQ(ui_text_get(26), "Gamma 2");
    EXPECT_STREQ(ui_text_get(22), "Volume");
    EXPECT_STREQ(ui_text_get(86), "Options");
    EXPECT_STREQ(ui_text_get(0), "VORN");
    const LanguageInfo& info = ui_language_info();
    EXPECT_EQ(info.version, 2);
    EXPECT_EQ(info.language, "Deutsch");
    EXPECT_EQ(info.author, "Jemand");
    EXPECT_EQ(info.font, "plain");

    // A new start forgets the translations and the information; freeing twice is harmless.
    EXPECT_EQ(uisting_init(nullptr), 0);
    EXPECT_STREQ(ui_text_get(57), "Reset Game");
    EXPECT_EQ(ui_language_info().version, 0);
    load("[Strings]\nReset Game\nNeu\n");
    ui_text_free();
    ui_text_free();
    EXPECT_STREQ(ui_text_get(57), "Reset Game");
}

TEST_F(UiTexts, ASectionLineWithoutItsBracketEndsAtTheLineEnd) {
    const char* const files[] = {"[Strings\nReset Game\nNeu\n", "[Strings\r\nReset Game\r\nNeu\r\n",
                                 "[LangInfo\nVersion=3\n[Strings\nReset Game\nNeu\n"};
    for (const char* text : files) {
        load(text);
        EXPECT_STREQ(ui_text_get(57), "Neu") << text;
    }
    EXPECT_EQ(ui_language_info().version, 3);
    // The name ends at the first "]"; what follows it on the line is not part of it.
    load("[Str]ings\nReset Game\nNeu\n[Strings]Other\nGamma\nG\n");
    EXPECT_STREQ(ui_text_get(57), "Reset Game");
    EXPECT_STREQ(ui_text_get(26), "G");
}

TEST_F(UiTexts, LongLinesArriveInPieces) {
    // A line of 300 characters is read as 255 and 45; neither is a default text, and the line after it pairs.
    load("[Strings]\n" + std::string(300, 'x') + "\nCheat\nSchummeln\n");
    EXPECT_STREQ(ui_text_get(59), "Schummeln");
    // A translation longer than one piece keeps only the piece.
    load("[Strings]\nCheat\n" + std::string(300, 'y') + "\n");
    EXPECT_EQ(std::string(ui_text_get(59)), std::string(255, 'y'));
}

} // namespace
