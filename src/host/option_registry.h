// The option registry: static tables of option records linked into one registry, set from the command line,
// ini files and defaults with a priority per option, and printed as usage text, manual page or ini dump.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/heap.h"
#include "base/stdio_file.h"

enum rc_type : int {
    RC_REMOVED = -1,
    RC_END = 0,
    RC_BOOL = 1,
    RC_STRING = 2,
    RC_INT = 3,
    RC_FLOAT = 4,
    RC_SET = 5,
    RC_SECTION = 6,
    RC_FILE = 7,
    RC_CALL = 8,
    RC_CALL_NO_ARG = 9,
    RC_LINK = 10,
};

// Priorities of the sources.
constexpr int RC_PRIORITY_DEFAULT = 0;
constexpr int RC_PRIORITY_INI = 1;
constexpr int RC_PRIORITY_COMMAND_LINE = 2;

using OptionText = std::optional<std::string>;

struct rc_entry;
using rc_callback = int (*)(rc_entry* entry, const char* text, int priority);

// Where an option's value goes; the alternative matches the option's type.
using rc_destination = std::variant<std::monostate, int*, float*, OptionText*, FilePtr*, rc_entry*>;

struct rc_entry {
    const char* name = nullptr;
    const char* short_name = nullptr;
    int type = RC_END;
    rc_destination destination{};
    const char* default_value = nullptr;
    float min = 0;
    float max = 0;
    rc_callback callback = nullptr;
    const char* help = nullptr;
    int priority = 0;
};

// The registry's blocks (the registry, its slots and words, the copies of string values) come from
// heap_allocate; one that cannot be had is reported instead of ending the program.

struct rc_struct {
    static void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
        return heap_allocate(nullptr, bytes);
    }
    static void operator delete(void* p) noexcept { std::free(p); }
    rc_struct() = default;
    rc_struct(const rc_struct&) = delete;
    rc_struct& operator=(const rc_struct&) = delete;
    ~rc_struct();

    // Links to registered tables, removed links, and end entries; searched as one table, so the last slot
    // allocated always stays an end entry.
    rc_entry* slots = nullptr;
    size_t slot_capacity = 0;
    char** words = nullptr; // copies of the command line's non-option words, in order
    size_t word_capacity = 0;
    size_t word_count = 0;
};

std::unique_ptr<rc_struct> rc_struct_alloc();
void rc_struct_free(std::unique_ptr<rc_struct> registry);
int rc_register_option(rc_struct* registry, rc_entry* table);
int rc_unregister_table(rc_struct* registry, rc_entry* table);
int rc_apply_defaults(rc_entry* table);
void rc_free_values(rc_entry* table);

rc_entry* rc_lookup_in_table(rc_entry* table, const char* name);
rc_entry* rc_find(rc_struct* registry, const char* name);
int rc_assign_value(rc_entry* entry, const char* text, int priority);
int rc_set_in_table(rc_entry* table, const char* name, const char* text, int priority);
int rc_set_by_name(rc_struct* registry, const char* name, const char* text, int priority);
int rc_entry_needs_argument(const rc_entry* entry);
int rc_needs_argument_in_table(rc_entry* table, const char* name);
int rc_needs_argument(rc_struct* registry, const char* name);
int rc_entry_priority(const rc_entry* entry);
int rc_priority_in_table(rc_entry* table, const char* name);
int rc_priority_of(rc_struct* registry, const char* name);
std::vector<std::string> rc_non_option_words(const rc_struct* registry);
int rc_check_power_of_two(rc_entry* entry, const char* text, int priority);
inline int deref_int(const int* p) { return *p; }

using rc_word_callback = int (*)(const char* word);
int rc_parse_commadline(rc_struct* registry, int argc, char** argv, int priority, rc_word_callback callback);
int rc_read_ini_stream(rc_struct* registry, std::FILE* stream, const char* file_name, int priority,
                       bool continue_on_error);
int rc_read_ini_file(rc_struct* registry, const char* path, int priority, bool continue_on_error);

int rc_dump_table(rc_entry* table, std::FILE* stream, const char* title);
int rc_dump_to_stream(rc_struct* registry, std::FILE* stream, const char* title);
int rc_write_ini_file(rc_struct* registry, const char* path, bool append);
void rc_usage_table(rc_entry* table, std::FILE* stream);
void rc_usage(rc_struct* registry, std::FILE* stream);
void rc_manpage_table(rc_entry* table, std::FILE* stream);
void rc_manpage(rc_struct* registry, std::FILE* stream);
