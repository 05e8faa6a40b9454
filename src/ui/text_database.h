// The history and information databases: plain text files of entries, each opened by an "$info=" line naming
// the games it describes, then a tag word and the text. The reader indexes each file on first use and keeps
// the index for the rest of the run.
#pragma once

#include "base/heap.h"
#include "base/types.h"

struct GameEntry;
struct FakeFileHandle;

enum TextToken : int {
    TEXT_TOKEN_END = -1,
    TEXT_TOKEN_COMMA = 0,
    TEXT_TOKEN_EQUALS = 1,
    TEXT_TOKEN_WORD = 2,
    TEXT_TOKEN_BLANK_LINE = 3,
};

struct TextIndexEntry {
    u32 offset = 0;
    const GameEntry* game = nullptr;
};

constexpr int TEXT_INDEX_SIZE = 3000; // the used entries and the end entry

// The file the tokenizer reads from the start; the caller keeps it open while it reads.
void textdb_open(FakeFileHandle* file);
// The next token and the file offset it starts at; word points to its text until the next call.
int textdb_token(const char*& word, int& position);
// The index of the open file over the given games: a table of TEXT_INDEX_SIZE entries whose used ones end
// with an entry {0, null}. The number of used entries; 0, with an empty table, when the file cannot be
// rewound or the table cannot be had.
int textdb_build_index(HeapArray<TextIndexEntry>& index, const GameEntry* const* games);
// 0 when the game's entry holds the tag (the buffer has its text), 1 otherwise.
int textdb_find_text(const GameEntry* game, char* buffer, int size, const HeapArray<TextIndexEntry>& index,
                     const char* tag);
// Forgets both indexes (the next read builds them again).
void text_database_free();
