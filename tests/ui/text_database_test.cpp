// The text databases: tokens, the game index, joined texts, limits and malformed lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/machine.h"
#include "core/osd.h"
#include "core/services.h"
#include "fake_host/fake_host.h"
#include "ui/text_database.h"

namespace {

const GameEntry KOF99{.short_name = "kof99"};
const GameEntry KOF99N{.parent = &KOF99, .short_name = "kof99n"};
const GameEntry NAM{.short_name = "nam1975"};
// The clone stands before its parent, so a line naming both that still yields KOF99 shows that the
// order of names on the line decides, not the order of this list. The null ends the list.
const GameEntry* const GAMES[] = {&KOF99N, &KOF99, &NAM, nullptr};

class TextDatabase : public ::testing::Test {
  protected:
    void SetUp() override {
        fake_host::reset();
        text_database_free();
    }
    // The allocator is global state, so the normal one is put back before anything else here runs.
    // The reader is detached from the file before the file is closed, so it never holds a closed
    // handle.
    void TearDown() override {
        heap_set_allocator(nullptr);
        textdb_open(nullptr);
        if (file) osd_file_close(file);
        text_database_free();
    }
    void open(const std::string& text) {
        fake_host::put_file(OSDF_INFO_DB, "", "db.dat", std::vector<u8>(text.begin(), text.end()));
        file = osd_fopen(nullptr, "db.dat", OSDF_INFO_DB, 0);
        ASSERT_NE(file, nullptr);
        textdb_open(file);
    }
    // The text of a game's entry with the tag, or "<none>".
    std::string text_of(const GameEntry& game, const char* tag, int size = 512) {
        // Filled with 'x' instead of zeros, so the terminator that ends the returned string has to
        // come from textdb_find_text and not from the buffer's initial state.
        std::vector<char> buffer(size_t(size), 'x');
        const int result = textdb_find_text(&game, buffer.data(), size, index, tag);
        return result == 0 ? std::string(buffer.data()) : "<none>";
    }
    FakeFileHandle* file = nullptr;
    HeapArray<TextIndexEntry> index;
};

TEST_F(TextDatabase, TokensWithTheirKindsAndOffsets) {
    // Offsets count bytes from the start of the file. A single line end, as between g and h, gives
    // no token, and the control byte before i is passed over like a blank. A blank line made of
    // "\n\n" or "\r\r" is reported at its first byte (7 and 15), but one made of "\r\n\r\n" at its
    // second pair (12, not 10).
    open("ab, c=d\n\ne\r\n\r\nf\r\rg\nh \x01i");
    struct Token {
        int kind;
        std::string text;
        int position;
        bool operator==(const Token&) const = default;
    };
    std::vector<Token> tokens;
    const char* word = nullptr;
    int position = 0;
    for (int kind = textdb_token(word, position); kind != TEXT_TOKEN_END; kind = textdb_token(word, position))
        tokens.push_back({kind, word, position});
    const std::vector<Token> expected = {
        {TEXT_TOKEN_WORD, "ab", 0}, {TEXT_TOKEN_COMMA, ",", 2},
        {TEXT_TOKEN_WORD, "c", 4},  {TEXT_TOKEN_EQUALS, "=", 5},
        {TEXT_TOKEN_WORD, "d", 6},  {TEXT_TOKEN_BLANK_LINE, "\n", 7},
        {TEXT_TOKEN_WORD, "e", 9},  {TEXT_TOKEN_BLANK_LINE, "\r\n", 12},
        {TEXT_TOKEN_WORD, "f", 14}, {TEXT_TOKEN_BLANK_LINE, "\r", 15},
        {TEXT_TOKEN_WORD, "g", 17}, {TEXT_TOKEN_WORD, "h", 19},
        {TEXT_TOKEN_WORD, "i", 22},
    };
    // The loop below indexes both lists with one counter, so a difference in length has to stop
    // the test here.
    ASSERT_EQ(tokens.size(), expected.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].kind, expected[i].kind) << i;
        EXPECT_EQ(tokens[i].text, expected[i].text) << i;
        EXPECT_EQ(tokens[i].position, expected[i].position) << i;
    }
}

TEST_F(TextDatabase, AnInfoLineIndexesItsFirstKnownGameOnly) {
    // The first record names no game of the list and adds no entry, so the count is 1. The table
    // still has its full fixed size, and the entry after the last used one has a null game.
    open("$info=zzz,yyy\n$bio\nnothing\n\n$end\n"
         "$info=kof99,kof99n,kof99p\n$bio\nThe text.\n\n$end\n");
    EXPECT_EQ(textdb_build_index(index, GAMES), 1);
    ASSERT_EQ(index.size(), size_t(TEXT_INDEX_SIZE));
    EXPECT_EQ(index[0].game, &KOF99);
    EXPECT_EQ(index[1].game, nullptr);
    EXPECT_EQ(text_of(KOF99, "$bio"), "The text. \n");
    // The clone is named on the indexed line and its parent has a text, yet it gets none: later
    // names on a line are not indexed, and the search does not fall back to the parent.
    EXPECT_EQ(text_of(KOF99N, "$bio"), "<none>");
}

TEST_F(TextDatabase, TextsJoinLinesKeepParagraphsAndPlaceCommas) {
    struct Case {
        const char* body;
        const char* text;
    };
    // Each word is followed by one blank and a blank line adds "\n", hence the blank before each
    // line feed. A comma is pulled up to the word before it, wherever the file has its blanks. The
    // last two bodies have no $end: the next $info or the end of the file closes the text, without
    // a final line feed.
    const Case cases[] = {
        {"one two\nthree\n\nsecond para\n\n$end\n", "one two three \nsecond para \n"},
        {"a , b,c ,d\n\n$end\n", "a, b, c, d \n"},
        {"one\r\ntwo\r\n\r\nthree\r\n\r\n$end\r\n", "one two \nthree \n"},
        {"runs on\n$info=nam1975\n$bio\nother\n", "runs on "},
        {"to the end", "to the end "},
    };
    for (const Case& c : cases) {
        open(std::string("$info=kof99\n$bio\n") + c.body);
        textdb_build_index(index, GAMES);
        EXPECT_EQ(text_of(KOF99, "$bio"), c.text) << c.body;
        textdb_open(nullptr);
        osd_file_close(file);
        // Cleared because TearDown closes whatever handle is left here, and this one is closed
        // already.
        file = nullptr;
    }
}

TEST_F(TextDatabase, TextStopsBeforeTheBufferFillsAndTagsMustComeFirst) {
    open("$info=kof99\n$bio\nabcdefgh xyz\n\n$end\n$info=nam1975\n$info=kof99n\n$vorn\nx\n");
    textdb_build_index(index, GAMES);
    // "abcdefgh" with its blank takes 9 bytes and the terminator the tenth. A word that does not
    // fit is left out whole, not cut.
    EXPECT_EQ(text_of(KOF99, "$bio", 10), "abcdefgh ");
    textdb_open(nullptr);
    osd_file_close(file);
    // A blank line counts the bytes of its line end: "\r\n" does not fit where "\n" or "\r" does.
    struct Edge {
        const char* body;
        int size;
        const char* text;
    };
    const Edge edges[] = {
        {"abc\r\n\r\nxyz\n", 6, "abc "},   {"abc\r\n\r\nxyz\n", 7, "abc \n"},
        {"abc\n\nxyz\n", 6, "abc \n"},     {"abc\r\rxyz\n", 6, "abc \n"},
        {"abc\r\n\r\nxyz\n", 9, "abc \n"}, {"abc\r\n\r\nxyz\n", 10, "abc \nxyz "},
    };
    for (const Edge& e : edges) {
        open(std::string("$info=kof99\n$bio\n") + e.body);
        textdb_build_index(index, GAMES);
        EXPECT_EQ(text_of(KOF99, "$bio", e.size), e.text) << e.body << e.size;
        textdb_open(nullptr);
        osd_file_close(file);
    }
    open("$info=kof99\n$bio\nabcdefgh xyz\n\n$end\n$info=nam1975\n$info=kof99n\n$vorn\nx\n");
    // The index is built again after each open, since its entries were made from the file read
    // before.
    textdb_build_index(index, GAMES);
    EXPECT_EQ(text_of(KOF99, "$vorn"), "<none>");
    EXPECT_EQ(text_of(NAM, "$vorn"), "<none>") << "the next $info ends the search";
    EXPECT_EQ(text_of(KOF99N, "$vorn"), "x ");
}

TEST_F(TextDatabase, MalformedLinesAreSkipped) {
    std::string junk = "\x01\x02 , = == $info $info, $info=\n$info=,\n$bio\n$info=\x7f\xff\n";
    junk += std::string(600, 'w') + "\n" + std::string(3, '\0') + "\n";
    open(junk + "$info=nam1975\n$bio\nStill found " + std::string(300, 'q') + "\n\n$x\n");
    EXPECT_EQ(textdb_build_index(index, GAMES), 1);
    const std::string text = text_of(NAM, "$bio");
    EXPECT_EQ(text.rfind("Still found ", 0), 0u);
    // The 300 letters are cut to 254, and the 2 are the blank after the word and the line feed of
    // the blank line. The 512-byte buffer is not what limits the text.
    EXPECT_EQ(text.size(), std::string("Still found ").size() + 254 + 2)
        << "a long word keeps 254 characters";
}

// Refuses the allocations of the index table, and only those.
void* no_index_table(void* old, size_t bytes) {
    // The table is recognised by its exact size in bytes. Other requests go to realloc, which also
    // serves first allocations, as it acts like malloc when old is null.
    return bytes == TEXT_INDEX_SIZE * sizeof(TextIndexEntry) ? nullptr : std::realloc(old, bytes);
}

TEST_F(TextDatabase, AnIndexTableThatCannotBeHadGivesNoEntriesUntilItCan) {
    open("$info=kof99\n$bio\nThe text.\n\n$end\n");
    heap_set_allocator(no_index_table);
    EXPECT_EQ(textdb_build_index(index, GAMES), 0);
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(text_of(KOF99, "$bio"), "<none>");

    // The history page's reader: no text while the table cannot be had, the text once it can.
    const std::string history = "$info=kof99\n$bio\nThe text.\n\n$end\n";
    fake_host::put_file(OSDF_INFO_DB, "", "history.dat", std::vector<u8>(history.begin(), history.end()));
    // collect_game_texts takes no list of games, so the game has to be in the global one. It is
    // taken out again at the end because the list outlives this test.
    game_list[0] = &KOF99;
    char buffer[64] = "left over";
    EXPECT_EQ(collect_game_texts(&KOF99, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "");
    heap_set_allocator(nullptr);
    // The same call now succeeds, so the earlier failure is not remembered: the table is tried
    // again.
    EXPECT_EQ(collect_game_texts(&KOF99, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "The text. \n");
    game_list[0] = nullptr;
}

TEST_F(TextDatabase, NoFilesGiveAnEmptyText) {
    char buffer[16] = "left over";
    EXPECT_EQ(collect_game_texts(&KOF99, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "");
}

} // namespace
