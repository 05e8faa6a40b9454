// The history and information databases. Both are read through one tokenizer whose position always equals
// the offset of the next byte, so that the offsets in an index can be sought back to.
#include "ui/text_database.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/text.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/services.h"

namespace {

constexpr int TOKEN_BYTES = 256;
constexpr int WORD_LIMIT = TOKEN_BYTES - 2; // room for the space that the text adds and the zero

struct Tokenizer {
    FakeFileHandle* file = nullptr;
    int position = 0;
    char token[TOKEN_BYTES] = {};
};
// A database's index is built at its first use in a run and kept until the texts are freed.
struct DatabaseIndex {
    HeapArray<TextIndexEntry> entries;
    bool built = false;
};

struct TextDatabases {
    Tokenizer reader;
    DatabaseIndex history, info;
};
TextDatabases databases;

int next_byte() { return osd_file_getc(databases.reader.file); }
void push_back(int c) { osd_file_ungetc(c, databases.reader.file); }

void set_token(const char* text) {
    std::snprintf(databases.reader.token, sizeof databases.reader.token, "%s", text);
}

bool starts_with_nocase(std::string_view word, std::string_view prefix) {
    return word.size() >= prefix.size() && equal_nocase(word.substr(0, prefix.size()), prefix);
}

bool word_ends(int c) { return c == ',' || c == '=' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

void textdb_open(FakeFileHandle* file) {
    databases.reader.file = file;
    databases.reader.position = 0;
    databases.reader.token[0] = 0;
}

int textdb_token(const char*& word, int& position) {
    word = databases.reader.token;
    databases.reader.token[0] = 0;
    if (!databases.reader.file) return TEXT_TOKEN_END;
    for (;;) {
        const int c = next_byte();
        if (c == EOF) return TEXT_TOKEN_END;
        const int start = databases.reader.position++;
        if (c == ' ' || c == '\t') continue;
        position = start;
        if (c == ',' || c == '=') {
            set_token(c == ',' ? "," : "=");
            return c == ',' ? TEXT_TOKEN_COMMA : TEXT_TOKEN_EQUALS;
        }
        if (c > 0x20) {
            // A longer word keeps its first characters; the rest is read and dropped.
            int length = 0;
            databases.reader.token[length++] = char(c);
            for (int d = next_byte(); d != EOF; d = next_byte()) {
                if (word_ends(d)) {
                    push_back(d);
                    break;
                }
                ++databases.reader.position;
                if (length < WORD_LIMIT) databases.reader.token[length++] = char(d);
            }
            databases.reader.token[length] = 0;
            return TEXT_TOKEN_WORD;
        }
        if (c == '\n') {
            const int d = next_byte();
            if (d == EOF) continue;
            push_back(d);
            if (d == '\n') {
                set_token("\n");
                return TEXT_TOKEN_BLANK_LINE;
            }
            continue;
        }
        if (c == '\r') {
            const int d = next_byte();
            if (d == EOF) continue;
            if (d == '\r') {
                push_back(d);
                set_token("\r");
                return TEXT_TOKEN_BLANK_LINE;
            }
            if (d != '\n') {
                push_back(d);
                continue;
            }
            ++databases.reader.position; // past the line feed
            const int e = next_byte();
            const int f = e == '\r' ? next_byte() : EOF;
            osd_file_seek(databases.reader.file, databases.reader.position, SEEK_SET);
            if (e == '\r' && f == '\n') {
                position = databases.reader.position;
                set_token("\r\n");
                return TEXT_TOKEN_BLANK_LINE;
            }
            continue;
        }
        // any other control byte separates tokens
    }
}

int textdb_build_index(HeapArray<TextIndexEntry>& index, const GameEntry* const* games) {
    index.clear();
    if (!databases.reader.file || osd_file_seek(databases.reader.file, 0, SEEK_SET) != 0) return 0;
    databases.reader.position = 0;
    if (!index.assign(TEXT_INDEX_SIZE, TextIndexEntry{})) return 0;
    int used = 0;
    const char* word = nullptr;
    int position = 0;
    int kind = TEXT_TOKEN_END;
    while (used < TEXT_INDEX_SIZE - 1 && (kind = textdb_token(word, position)) != TEXT_TOKEN_END) {
        if (kind != TEXT_TOKEN_WORD || !starts_with_nocase(word, "$info")) continue;
        if (textdb_token(word, position) != TEXT_TOKEN_EQUALS) continue;
        kind = textdb_token(word, position);
        while (kind == TEXT_TOKEN_WORD) {
            const GameEntry* match = nullptr;
            for (int g = 0; games && games[g] && !match; ++g)
                if (games[g]->short_name && equal_nocase(word, games[g]->short_name)) match = games[g];
            if (match) {
                index[size_t(used++)] = {u32(position), match};
                break;
            }
            if (textdb_token(word, position) != TEXT_TOKEN_COMMA) break;
            kind = textdb_token(word, position);
        }
    }
    return used;
}

int textdb_find_text(const GameEntry* game, char* buffer, int size, const HeapArray<TextIndexEntry>& index,
                     const char* tag) {
    if (!buffer || size <= 0) return 1;
    buffer[0] = 0;
    const TextIndexEntry* entry = nullptr;
    for (const TextIndexEntry& e : index) {
        if (!e.game) break;
        if (e.game == game) {
            entry = &e;
            break;
        }
    }
    if (!entry || !databases.reader.file ||
        osd_file_seek(databases.reader.file, int(entry->offset), SEEK_SET) != 0)
        return 1;
    databases.reader.position = int(entry->offset);
    bool found = false;
    bool after_blank = false;
    int length = 0;
    const char* word = nullptr;
    int position = 0;
    for (int kind = textdb_token(word, position); kind != TEXT_TOKEN_END;
         kind = textdb_token(word, position)) {
        const bool is_word = kind == TEXT_TOKEN_WORD;
        if (!found) {
            if (is_word && starts_with_nocase(word, tag))
                found = true;
            else if (is_word && starts_with_nocase(word, "$info"))
                return 1;
            continue;
        }
        if (is_word && ((after_blank && word[0] == '$') || starts_with_nocase(word, "$info"))) break;
        after_blank = kind == TEXT_TOKEN_BLANK_LINE;
        if (kind == TEXT_TOKEN_COMMA && length > 0 && buffer[length - 1] == ' ') buffer[--length] = 0;
        // A blank line counts its line-end bytes, though it is kept as one line feed; a word counts the space
        // that follows it, so the zero always has room.
        const bool blank = kind == TEXT_TOKEN_BLANK_LINE;
        const int token_length = int(std::strlen(word));
        const int piece = blank ? token_length : token_length + 1;
        if (length + piece >= size) break;
        if (blank) {
            buffer[length++] = '\n';
        } else {
            std::memcpy(buffer + length, word, size_t(token_length));
            length += token_length;
            buffer[length++] = ' ';
        }
        buffer[length] = 0;
    }
    return found ? 0 : 1;
}

void text_database_free() {
    databases.history = {};
    databases.info = {};
}

namespace {

// Appends the first text of the tag along the game's parent chain; true when one was found.
bool read_database(const char* name, DatabaseIndex& index, const GameEntry* game, char* buffer, int size,
                   const char* tag) {
    FakeFileHandle* file = osd_fopen(nullptr, name, OSDF_INFO_DB, 0);
    if (!file) return false;
    textdb_open(file);
    if (!index.built) {
        textdb_build_index(index.entries, game_list);
        // A table that could not be had is tried again at the next read.
        index.built = !index.entries.empty();
    }
    bool found = false;
    for (const GameEntry* g = game; g && !found; g = g->parent)
        found = textdb_find_text(g, buffer, size, index.entries, tag) == 0;
    osd_file_close(file);
    textdb_open(nullptr);
    return found;
}

} // namespace

int collect_game_texts(const GameEntry* game, char* buffer, int size) {
    if (!buffer || size <= 0) return 1;
    buffer[0] = 0;
    // The names are the host's options; an unset option means the usual name.
    const std::string history = *osd_history_file() ? osd_history_file() : "history.dat";
    const std::string info = *osd_vorninfo_file() ? osd_vorninfo_file() : "vorninfo.dat";
    const bool found_history = read_database(history.c_str(), databases.history, game, buffer, size, "$bio");
    const int used = int(std::strlen(buffer));
    const bool found_info =
        read_database(info.c_str(), databases.info, game, buffer + used, size - used, "$vorn");
    return found_history || found_info ? 0 : 1;
}
