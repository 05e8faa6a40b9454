// Option tables: lookup, assignment by priority, the command-line and ini parsers, and the printed forms.
#include "host/option_registry.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "host/bounded_format.h"
#include "host/platform/replacement_file.h"

// Turns option texts from defaults, ini lines and command-line words into values in the variables
// that the table entries point at. The registry's slots are themselves an entry table, made of
// links to the registered tables, so the same lookup, dump and help functions serve a single table
// and the whole registry. Both parsers find the entry by name and pass the text to
// rc_assign_value, which checks the priority, converts and stores the value and runs the callback.
// Errors are printed where they are found and travel upwards as -1.
static_assert(std::is_trivially_copyable_v<rc_entry>, "slots are moved by realloc");

namespace {

// Slots and words grow by this many entries at a time.
constexpr size_t RC_GROWTH = 512;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Walks a table depth first and enters linked tables in place, so a visitor does not see the link
// entries themselves. A visitor that returns false stops the entire walk, outer tables included,
// and the result is then false; an end mark closes just the table it stands in.
template <typename F>
bool for_each_entry(rc_entry* table, F&& visit) {
    for (rc_entry* e = table; e && e->type != RC_END; ++e) {
        if (e->type == RC_LINK) {
            if (!for_each_entry(std::get<rc_entry*>(e->destination), visit)) return false;
        } else if (!visit(e)) {
            return false;
        }
    }
    return true;
}

int unknown_option(const char* name) {
    std::fprintf(stderr, "error: unknown option %s\n", name);
    return -1;
}

int invalid_value(const rc_entry* entry, const char* text) {
    std::fprintf(stderr, "error invalid value for %s: %s\n", entry->name, text ? text : "");
    return -1;
}

bool in_range(const rc_entry* entry, double value) {
    // Equal bounds mean no limit, so an entry with 0 and 0 takes 500, while one with 1 and 8 takes
    // 8 and refuses 9.
    return entry->min == entry->max || (entry->min <= value && value <= entry->max);
}

// Whole-text integer conversion in base 0; an empty text or a value beyond int is no number, so the option
// reports its invalid value rather than taking 0.
bool parse_int(const char* text, int& value) {
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an older ERANGE would make a good
    // number fail.
    errno = 0;
    // Base 0 follows the prefix: "0x10" is 16 and "010" is 8. For "12x" the end pointer stops at
    // the x, and the text is refused.
    const long v = std::strtol(text, &end, 0);
    if (*end || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

bool parse_float(const char* text, float& value) {
    if (!text || !*text) return false;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // The test is made on the narrowed value: 1e39 is an ordinary double but becomes infinite as a
    // float, and is refused like "nan" or "inf".
    if (*end || !std::isfinite(static_cast<float>(v))) return false;
    value = static_cast<float>(v);
    return true;
}

const char* argument_word(int type, bool manpage) {
    switch (type) {
    case RC_STRING: return manpage ? " Ar string" : " <string>";
    case RC_INT: return manpage ? " Ar int" : " <int>";
    case RC_FLOAT: return manpage ? " Ar float" : " <float>";
    case RC_FILE: return manpage ? " Ar filename" : " <filename>";
    case RC_CALL: return manpage ? " Ar arg" : " <arg>";
    default: return "";
    }
}

// The separator carries whatever must stand before the short name. A boolean "joystick" with the
// short name "joy" and the separator " / -" gives "[no]joystick / -[no]joy"; the caller puts the
// first dash in front.
void option_label(char* out, size_t size, const rc_entry* e, const char* separator, bool manpage) {
    const bool boolean = e->type == RC_BOOL;
    bounded_snprintf(out, size, "%s%s%s%s%s%s", boolean ? "[no]" : "", e->name,
                     e->short_name ? separator : "", e->short_name && boolean ? "[no]" : "",
                     e->short_name ? e->short_name : "", argument_word(e->type, manpage));
}

// A dumped text is quoted when reading it back as one word would change it.
std::string ini_value(const std::string& text) {
    // These are the cases that apply_ini_line would not read back as the same word: nothing at
    // all, a blank inside, or a first character that opens a quotation or looks like a comment.
    const bool plain = !text.empty() && text.find_first_of(" \t") == std::string::npos && text[0] != '"' &&
                       text[0] != '\'' && text[0] != '#';
    if (plain) return text;
    // Single quotes are chosen once the text holds a double quote, as the reader ends the value at
    // the next quote of the kind that opened it.
    const char quote = text.find('"') == std::string::npos ? '"' : '\'';
    return quote + text + quote;
}

// An array of the registry grown by RC_GROWTH elements, the new ones value-initialised; false when the
// memory cannot be had, and the array is then as it was.
template <typename T>
bool grow(T*& array, size_t& capacity) {
    // Passing the old array in lets its contents be carried over, so pointers and references to
    // its elements are no longer good after a successful call.
    const size_t wanted = capacity + RC_GROWTH;
    T* grown = static_cast<T*>(heap_allocate(array, wanted * sizeof(T)));
    if (!grown) return false;
    std::uninitialized_value_construct(grown + capacity, grown + wanted);
    array = grown;
    capacity = wanted;
    return true;
}

// The copy belongs to the caller, who releases it with std::free; null means that there was no
// memory.
char* copy_text(const char* text) {
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(heap_allocate(nullptr, length + 1));
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

} // namespace

rc_struct::~rc_struct() {
    // The words are separate allocations and go before the array that lists them. The linked
    // option tables are not owned by the registry and stay as they are.
    for (size_t i = 0; i < word_count; ++i) std::free(words[i]);
    std::free(words);
    std::free(slots);
}

std::unique_ptr<rc_struct> rc_struct_alloc() {
    // The non-throwing form returns null when memory runs out, so the failure is reported by the
    // message and a null result.
    std::unique_ptr<rc_struct> registry(new (std::nothrow) rc_struct);
    if (!registry) std::fprintf(stderr, "error: malloc failed for: struct rc_struct\n");
    return registry;
}

void rc_struct_free(std::unique_ptr<rc_struct> registry) {
    // The option variables are reached through the slots, so they must be emptied before the
    // registry is destroyed, which happens as the parameter goes out of scope.
    if (registry) rc_free_values(registry->slots);
}

int rc_register_option(rc_struct* registry, rc_entry* table) {
    size_t i = 0;
    // Stops at the first removed slot or at the end mark, so the place of an unregistered table is
    // used again. A table put there comes before later ones in lookups.
    while (i < registry->slot_capacity && registry->slots[i].type != RC_END &&
           registry->slots[i].type != RC_REMOVED)
        ++i;
    // One slot behind the chosen one has to exist to close the list. With 512 slots, index 510
    // still fits, while index 511 makes the array grow first.
    if (i + 1 >= registry->slot_capacity && !grow(registry->slots, registry->slot_capacity)) {
        std::fprintf(stderr, "error: malloc failed in rc_register_option\n");
        return -1;
    }
    // Runs before the link is written, so a table whose defaults fail is not registered.
    if (rc_apply_defaults(table) != 0) return -1;
    // Taken after the growth, which may have moved the array.
    rc_entry& slot = registry->slots[i];
    slot = rc_entry{};
    slot.type = RC_LINK;
    slot.destination = table;
    return 0;
}

int rc_unregister_table(rc_struct* registry, rc_entry* table) {
    // Searches from the back, so a table registered twice loses the link in the higher slot.
    for (size_t i = registry->slot_capacity; i-- > 0;) {
        rc_entry& slot = registry->slots[i];
        if (slot.type == RC_LINK && std::get<rc_entry*>(slot.destination) == table) {
            slot = rc_entry{};
            // An end mark here would cut off the tables in the slots behind, so the place gets a
            // type of its own that the walks pass over.
            slot.type = RC_REMOVED;
            return 0;
        }
    }
    return -1;
}

int rc_apply_defaults(rc_entry* table) {
    return for_each_entry(table,
                          [](rc_entry* e) {
                              // The entry's own priority is passed, so the default gets through
                              // the priority test. It takes the same path as a set value, so
                              // callbacks run for defaults as well. The first default that fails
                              // ends the walk.
                              return !e->default_value || e->type == RC_REMOVED ||
                                     rc_assign_value(e, e->default_value, e->priority) == 0;
                          })
               ? 0
               : -1;
}

void rc_free_values(rc_entry* table) {
    for_each_entry(table, [](rc_entry* e) {
        // Strings and files are the two kinds whose variables own something; numbers keep their
        // last value.
        if (e->type == RC_STRING)
            std::get<OptionText*>(e->destination)->reset();
        else if (e->type == RC_FILE)
            std::get<FilePtr*>(e->destination)->reset();
        return true;
    });
}

rc_entry* rc_lookup_in_table(rc_entry* table, const char* name) {
    rc_entry* found = nullptr;
    for_each_entry(table, [&](rc_entry* e) {
        // A section's name is a heading and not an option, and a removed slot has been reset, so
        // neither may be compared. The long and the short name count alike, and the first match in
        // table order wins.
        if (e->type == RC_SECTION || e->type == RC_REMOVED) return true;
        if (std::strcmp(e->name, name) == 0 || (e->short_name && std::strcmp(e->short_name, name) == 0)) {
            found = e;
            return false;
        }
        return true;
    });
    return found;
}

rc_entry* rc_find(rc_struct* registry, const char* name) { return rc_lookup_in_table(registry->slots, name); }

int rc_assign_value(rc_entry* entry, const char* text, int priority) {
    // A weaker source is ignored and still reports success, even if its text is invalid, so its
    // parser goes on. At equal priority the later value wins: an entry at 2 ignores a 1 and
    // accepts another 2.
    if (priority < entry->priority) return 0;
    switch (entry->type) {
    case RC_BOOL:
    case RC_INT: {
        int value = 0;
        // Nothing is stored until the text has passed both tests, so an invalid number leaves the
        // former value standing.
        if (!parse_int(text, value) || !in_range(entry, value)) return invalid_value(entry, text);
        *std::get<int*>(entry->destination) = value;
        break;
    }
    case RC_STRING: {
        // The copy is asked of the registry's allocator first, so that running out of memory fails this
        // option rather than the program.
        char* copy = copy_text(text ? text : "");
        if (!copy) {
            std::fprintf(stderr, "error: malloc failed for %s\n", entry->name);
            return -1;
        }
        OptionText& value = *std::get<OptionText*>(entry->destination);
        // The new text is in place while the callback runs, so a callback that reads the variable
        // sees it; the old one waits here in case it is refused.
        OptionText previous = std::exchange(value, std::string(copy));
        std::free(copy);
        // A text its callback refuses never takes the place of the value in force.
        if (!entry->callback) break;
        // The callback's result is returned directly, so the priority is recorded only if the
        // callback does it. An entry without one leaves the switch above and has it recorded at
        // the end.
        const int result = entry->callback(entry, text, priority);
        if (result != 0) value = std::move(previous);
        return result;
    }
    case RC_FLOAT: {
        float value = 0;
        if (!parse_float(text, value) || !in_range(entry, value)) return invalid_value(entry, text);
        *std::get<float*>(entry->destination) = value;
        break;
    }
    // The entry's min serves as the value to store, and the text is not looked at.
    case RC_SET: *std::get<int*>(entry->destination) = static_cast<int>(entry->min); break;
    case RC_FILE: {
        // Here min selects the mode: zero opens the file for reading, and another value opens it
        // for writing, which empties an existing file.
        std::FILE* f = text ? std::fopen(text, entry->min == 0 ? "r" : "w") : nullptr;
        if (!f) {
            std::fprintf(stderr, "error: couldn't open file: %s\n", text ? text : "");
            return -1;
        }
        // Reached only with an open stream, so a file that cannot be opened leaves the former one
        // in the variable.
        std::get<FilePtr*>(entry->destination)->reset(f);
        break;
    }
    case RC_CALL:
    case RC_CALL_NO_ARG: break;
    default:
        std::fprintf(stderr, "error: unknown option type: %d, this should not happen!\n", entry->type);
        return -1;
    }
    // An entry with a callback leaves the priority to it, as rc_check_power_of_two and
    // log_option_changed show. A callback that forgets this keeps the entry at its old priority,
    // and a weaker source could then replace the value.
    if (entry->callback) return entry->callback(entry, text, priority);
    entry->priority = priority;
    return 0;
}

int rc_set_in_table(rc_entry* table, const char* name, const char* text, int priority) {
    rc_entry* e = rc_lookup_in_table(table, name);
    return e ? rc_assign_value(e, text, priority) : unknown_option(name);
}

int rc_set_by_name(rc_struct* registry, const char* name, const char* text, int priority) {
    return rc_set_in_table(registry->slots, name, text, priority);
}

// A boolean counts as needing an argument because an ini line must spell out its value. The
// command line tests for booleans before it asks here, since the form of the word already says 1
// or 0.
int rc_entry_needs_argument(const rc_entry* entry) {
    switch (entry->type) {
    case RC_BOOL:
    case RC_STRING:
    case RC_INT:
    case RC_FLOAT:
    case RC_FILE:
    case RC_CALL: return 1;
    default: return 0;
    }
}

int rc_needs_argument_in_table(rc_entry* table, const char* name) {
    rc_entry* e = rc_lookup_in_table(table, name);
    // There are three answers: 1 or 0 for a known option and -1 for an unknown one, so the result
    // is not a plain truth value.
    return e ? rc_entry_needs_argument(e) : unknown_option(name);
}

int rc_needs_argument(rc_struct* registry, const char* name) {
    return rc_needs_argument_in_table(registry->slots, name);
}

int rc_entry_priority(const rc_entry* entry) { return entry->priority; }

int rc_priority_in_table(rc_entry* table, const char* name) {
    rc_entry* e = rc_lookup_in_table(table, name);
    return e ? e->priority : unknown_option(name);
}

int rc_priority_of(rc_struct* registry, const char* name) {
    return rc_priority_in_table(registry->slots, name);
}

std::vector<std::string> rc_non_option_words(const rc_struct* registry) {
    return std::vector<std::string>(registry->words, registry->words + registry->word_count);
}

int rc_check_power_of_two(rc_entry* entry, const char* text, int priority) {
    // Reads the number from the variable, which works because rc_assign_value stores it before it
    // runs the callback. 64 equals 1 shifted by 6 and passes; 0 and 48 match no shift and are
    // refused.
    const int value = *std::get<int*>(entry->destination);
    for (int shift = 0; shift < 32; ++shift) {
        if (static_cast<unsigned>(value) == 1u << shift) {
            entry->priority = priority;
            return 0;
        }
    }
    return invalid_value(entry, text);
}

int rc_parse_commadline(rc_struct* registry, int argc, char** argv, int priority, rc_word_callback callback) {
    // Starts at 1, as the first word is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-') {
            // The array grows only when it is full, and the count rises only after the copy has
            // succeeded, so the destructor finds no empty word among those counted.
            const bool room = registry->word_count < registry->word_capacity ||
                              grow(registry->words, registry->word_capacity);
            char* copy = room ? copy_text(arg) : nullptr;
            if (!copy) {
                std::fprintf(stderr, "error: malloc failed in rc_parse_commadline\n");
                return -1;
            }
            registry->words[registry->word_count++] = copy;
            // The word has been kept by the time the callback sees it; a result other than zero
            // ends the parse.
            if (callback && callback(arg) != 0) return -1;
            continue;
        }
        // One dash and two mean the same: "-joy" and "--joy" both look up "joy".
        const char* name = arg + (arg[1] == '-' ? 2 : 1);
        // The full name is tried first, so an option whose own name begins with "no" is not
        // mistaken for a negated one.
        rc_entry* e = rc_find(registry, name);
        const char* text = nullptr;
        if (e) {
            if (e->type == RC_BOOL) {
                // A boolean takes no further word: in "-joy 1" the 1 is kept as a word of its own.
                text = "1";
            } else if (rc_entry_needs_argument(e)) {
                if (i + 1 >= argc) {
                    std::fprintf(stderr, "error: %s requires an argument\n", arg);
                    return -1;
                }
                // The next word is taken whatever it looks like, so a negative number such as -5
                // can be given. The index moves on, and the word is not read again as an option.
                text = argv[++i];
            }
        } else if (std::strncmp(name, "no", 2) == 0 && (e = rc_find(registry, name + 2)) &&
                   e->type == RC_BOOL) {
            // "-nojoy" arrives here when there is no option "nojoy" but a boolean "joy". For other
            // types the prefix means nothing, and the option is unknown.
            text = "0";
        } else {
            return unknown_option(arg);
        }
        if (rc_assign_value(e, text, priority) != 0) return -1;
    }
    return 0;
}

namespace {

// Reads one whole line, however long; false at the end of the stream.
bool read_line(std::FILE* stream, std::string& line) {
    line.clear();
    // An int, because the end of the stream has to differ from every byte value, 0xFF included.
    int c;
    while ((c = std::fgetc(stream)) != EOF) {
        line.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    // The line break stays in the line, so an empty line still holds one character and does not
    // look like the end. A last line without a break is returned too.
    return !line.empty();
}

// One ini line: 0 when it applied or held nothing, -1 after its error message.
int apply_ini_line(rc_struct* registry, const std::string& line, int number, const char* file_name,
                   int priority) {
    size_t p = 0;
    while (p < line.size() && is_blank(line[p])) ++p;
    size_t q = p;
    while (q < line.size() && !is_blank(line[q])) ++q;
    if (p == q || line[p] == '#') return 0;
    const std::string word = line.substr(p, q - p);
    while (q < line.size() && (line[q] == ' ' || line[q] == '\t')) ++q;

    // Tells a missing value from an empty one: a pair of quotes with nothing between them
    // satisfies an option that needs an argument.
    std::optional<std::string> value;
    size_t after = q;
    if (q < line.size() && (line[q] == '"' || line[q] == '\'')) {
        const size_t close = line.find(line[q], q + 1);
        // Without a closing quote the value runs up to the line break, or to the end of the text
        // if there is none.
        const size_t end = close == std::string::npos ? line.find_first_of("\r\n", q + 1) : close;
        const size_t stop = end == std::string::npos ? line.size() : end;
        // In the line title "a b" the opening quote is at 6 and the closing one at 10, so three
        // characters from 7 on are taken and the rest is looked at from 11.
        value = line.substr(q + 1, stop - q - 1);
        after = close == std::string::npos ? stop : close + 1;
    } else if (q < line.size() && !is_blank(line[q])) {
        size_t e = q;
        while (e < line.size() && !is_blank(line[e])) ++e;
        value = line.substr(q, e - q);
        after = e;
    }

    rc_entry* entry = rc_find(registry, word.c_str());
    if (!entry) {
        std::fprintf(stderr, "error: unknown option %s, on line %d of file: %s\n", word.c_str(), number,
                     file_name);
        return -1;
    }
    if (rc_entry_needs_argument(entry) && !value) {
        std::fprintf(stderr, "error: %s requires an argument, on line %d of file: %s\n", word.c_str(), number,
                     file_name);
        return -1;
    }
    while (after < line.size() && is_blank(line[after])) ++after;
    // A comment may follow the value, anything else is an error. The test comes before the
    // assignment, so a line refused here changes no option.
    if (after < line.size() && line[after] != '#') {
        size_t e = after;
        while (e < line.size() && !is_blank(line[e])) ++e;
        std::fprintf(stderr, "error: trailing garbage: \"%s\" on line: %d of file: %s\n",
                     line.substr(after, e - after).c_str(), number, file_name);
        return -1;
    }
    // A callback may return other values than -1, so its failure is brought to the one that this
    // function promises.
    return rc_assign_value(entry, value ? value->c_str() : nullptr, priority) == 0 ? 0 : -1;
}

} // namespace

int rc_read_ini_stream(rc_struct* registry, std::FILE* stream, const char* file_name, int priority,
                       bool continue_on_error) {
    std::string line;
    // Lines count from 1, blank ones and comments included, so the number in a message matches an
    // editor's. With continue_on_error a bad line is reported and passed over, and the result is
    // still 0.
    for (int number = 1; read_line(stream, line); ++number) {
        if (apply_ini_line(registry, line, number, file_name, priority) == 0) continue;
        if (!continue_on_error) return -1;
        std::fprintf(stderr, "   ignoring line\n");
    }
    return 0;
}

int rc_read_ini_file(rc_struct* registry, const char* path, int priority, bool continue_on_error) {
    std::fprintf(stderr, "info: trying to parse: %s\n", path);
    FilePtr f(std::fopen(path, "r"));
    // A file that cannot be opened counts as success, so a configuration file may be absent.
    if (!f) return 0;
    return rc_read_ini_stream(registry, f.get(), path, priority, continue_on_error);
}

int rc_dump_table(rc_entry* table, std::FILE* stream, const char* title) {
    if (title) std::fprintf(stream, "### %s ###\n", title);
    for (rc_entry* e = table; e && e->type != RC_END; ++e) {
        // Only types with a value that can be read back are written; files, callbacks and fixed
        // settings fall to the default case and leave no line.
        switch (e->type) {
        case RC_BOOL:
        case RC_INT: std::fprintf(stream, "%-21s   %d\n", e->name, *std::get<int*>(e->destination)); break;
        case RC_FLOAT:
            std::fprintf(stream, "%-21s   %f\n", e->name, *std::get<float*>(e->destination));
            break;
        case RC_STRING:
            // An unset string differs from an empty one: it becomes a comment line, which the
            // reader skips, so the option stays unset. An empty one is written as a pair of
            // quotes.
            if (const OptionText& text = *std::get<OptionText*>(e->destination))
                std::fprintf(stream, "%-21s   %s\n", e->name, ini_value(*text).c_str());
            else
                std::fprintf(stream, "# %-19s   <NULL> (not set)\n", e->name);
            break;
        case RC_SECTION: std::fprintf(stream, "\n### %s ###\n", e->name); break;
        // A linked table is written in place without a title of its own; its section entries
        // supply the headings.
        case RC_LINK: rc_dump_table(std::get<rc_entry*>(e->destination), stream, nullptr); break;
        default: break;
        }
    }
    if (title) std::fprintf(stream, "\n");
    // The stream's error mark stays set once a write fails, so one test at the end covers all the
    // lines above, linked tables included.
    return std::ferror(stream) ? -1 : 0;
}

int rc_dump_to_stream(rc_struct* registry, std::FILE* stream, const char* title) {
    return rc_dump_table(registry->slots, stream, title);
}

int rc_write_ini_file(rc_struct* registry, const char* path, bool append) {
    std::string error;
    ReplacementTarget where;
    std::FILE* f = replacement_open(path, append, where, error);
    if (!f) {
        std::fprintf(stderr, "error: %s could not be created: %s\n", path, error.c_str());
        return -1;
    }
    // The path doubles as the title line of the dump. From here on the stream is handed to either
    // replacement_abandon or replacement_commit, and is not closed here.
    if (rc_dump_to_stream(registry, f, path) != 0) {
        replacement_abandon(f, where);
        std::fprintf(stderr, "error: %s could not be written\n", path);
        return -1;
    }
    if (replacement_commit(f, where, error)) return 0;
    std::fprintf(stderr, "error: %s could not be written: %s\n", path, error.c_str());
    return -1;
}

void rc_usage_table(rc_entry* table, std::FILE* stream) {
    for (rc_entry* e = table; e && e->type != RC_END; ++e) {
        if (e->type == RC_SECTION) {
            std::fprintf(stream, "\n*** %s ***\n", e->name);
        } else if (e->type == RC_LINK) {
            rc_usage_table(std::get<rc_entry*>(e->destination), stream);
        } else if (e->type != RC_REMOVED) {
            char label[512];
            option_label(label, sizeof label, e, " / -", false);
            char left[512];
            // The dash before the long name is added here, while the one before the short name
            // came with the separator, which gives "-[no]joystick / -[no]joy".
            bounded_snprintf(left, sizeof left, "-%s", label);
            print_two_columns(stream, left, e->help ? e->help : "no help available");
        }
    }
}

void rc_usage(rc_struct* registry, std::FILE* stream) { rc_usage_table(registry->slots, stream); }

void rc_manpage_table(rc_entry* table, std::FILE* stream) {
    for (rc_entry* e = table; e && e->type != RC_END; ++e) {
        if (e->type == RC_SECTION) {
            std::fprintf(stream, ".It \\fB*** %s ***\\fR\n", e->name);
        } else if (e->type == RC_LINK) {
            rc_manpage_table(std::get<rc_entry*>(e->destination), stream);
        } else if (e->type != RC_REMOVED) {
            char label[512];
            // The list item's own markup marks the flag, so unlike in the usage text no dash is
            // added to either name.
            option_label(label, sizeof label, e, " , ", true);
            std::fprintf(stream, ".It Fl %s\n%s\n", label, e->help ? e->help : "no help available");
        }
    }
}

void rc_manpage(rc_struct* registry, std::FILE* stream) { rc_manpage_table(registry->slots, stream); }
