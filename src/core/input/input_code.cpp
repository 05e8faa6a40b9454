// The code table, the tests of one code, sequences and their names, and the interactive entry of a sequence.
#include "core/input/input_code.h"

#include <chrono>
#include <cstring>

#include "base/heap.h"
#include "core/input/input_port.h"
#include "core/machine.h"

namespace {

struct CodeEntry {
    u32 memory = 0; // set while a press was reported to a once-only test and not yet seen released
    u32 host_code = 0;
    u32 kind = 0;
    u32 passed_over = 0; // a new key that the digit scan has answered -1 for, until it is seen released
};

struct RepeatState {
    int counter = 0;
    int multiplier = 0;
};

// Codes held when interactive entry began are ignored until released; a pause ends the entry.
constexpr u64 RECORD_PAUSE_MS = 666;

struct CodeState {
    HeapArray<CodeEntry> table; // grows while the machine runs; a failed growth answers CODE_EMPTY
    RepeatState code_repeat, ui_repeat;
    std::array<u8, 256> ui_memory{};
    std::array<u32, SEQUENCE_LENGTH> recorded{};
    int recorded_count = 0;
    u64 last_press_ms = 0;
};

CodeState& state() {
    static CodeState s;
    return s;
}

u64 clock_ms() {
    using namespace std::chrono;
    return static_cast<u64>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

const HostCodeInfo* host_list(u32 kind) {
    return kind == CODE_KIND_KEY   ? osd_keyboard_codes()
           : kind == CODE_KIND_JOY ? osd_joystick_codes()
                                   : nullptr;
}

// The first row of a host list that holds this standard code, or this host code with CODE_UNASSIGNED.
const HostCodeInfo* row_for(u32 code) {
    const CodeState& s = state();
    if (code >= s.table.size()) return nullptr;
    const CodeEntry& e = s.table[code];
    const HostCodeInfo* row = host_list(e.kind);
    for (; row && row->name; ++row) {
        if (code < STANDARD_CODE_COUNT
                ? row->standard_code == code
                : row->standard_code == CODE_UNASSIGNED && row->host_code == e.host_code)
            return row;
    }
    return nullptr;
}

u32 append_code(u32 host_code, u32 kind) {
    auto& table = state().table;
    if (table.size() >= CODE_EMPTY) return CODE_EMPTY; // appended codes stay below the special codes
    if (!table.push_back({0, host_code, kind, 0})) return CODE_EMPTY;
    return static_cast<u32>(table.size() - 1);
}

double frames_per_second() {
    const MachineSpec* spec = Machine->machine_spec;
    return spec ? spec->frame_rate : 60.0;
}

// The auto-repeat rule shared by codes and UI controls: at once, after 3 x speed frames' worth of polls, then
// every speed frames' worth.
int repeat_step(RepeatState& r, bool first_press, int speed) {
    if (first_press) {
        r.multiplier = 3;
        r.counter = 0;
        return 1;
    }
    ++r.counter;
    if (speed * r.multiplier * frames_per_second() / 60.0 < r.counter) {
        r.multiplier = 1;
        r.counter = 0;
        return 1;
    }
    return 0;
}

// A recorded sequence must have a plain code in every "or" group, and no dangling or doubled "not".
bool sequence_valid(const CodeSequence& s) {
    bool positive = false, after_not = false;
    int group = 0;
    for (u32 c : s.codes) {
        if (c == CODE_EMPTY) break;
        if (c == CODE_OR_OP) {
            if (group == 0 || after_not || !positive) return false;
            positive = false, group = 0;
        } else if (c == CODE_NOT_OP) {
            if (after_not) return false;
            after_not = true, ++group;
        } else {
            if (!after_not) positive = true;
            after_not = false, ++group;
        }
    }
    return group == 0 ? !positive && s.codes[0] == CODE_EMPTY : positive && !after_not;
}

} // namespace

int code_init() {
    CodeState& s = state();
    s = CodeState{};
    if (!s.table.assign(STANDARD_CODE_COUNT, CodeEntry{})) return -1;
    for (u32 i = 0; i < STANDARD_CODE_COUNT; ++i)
        s.table[i].kind = i < STANDARD_KEY_CODES ? CODE_KIND_KEY : CODE_KIND_JOY;
    return 0;
}

void code_table_free() { state().table.clear(); }
u32 code_table_count() { return static_cast<u32>(state().table.size()); }

u32 code_lookup_host(u32 host_code, u32 kind) {
    if (kind != CODE_KIND_KEY && kind != CODE_KIND_JOY) return CODE_EMPTY;
    const auto& table = state().table;
    for (size_t i = STANDARD_CODE_COUNT; i < table.size(); ++i)
        if (table[i].kind == kind && table[i].host_code == host_code) return static_cast<u32>(i);
    for (const HostCodeInfo* row = host_list(kind); row && row->name; ++row)
        if (row->host_code == host_code)
            return row->standard_code == CODE_UNASSIGNED ? CODE_EMPTY : row->standard_code;
    return CODE_EMPTY;
}

namespace {

u32 code_from_host(u32 host_code, u32 kind) {
    const u32 code = code_lookup_host(host_code, kind);
    return code != CODE_EMPTY ? code : append_code(host_code, kind);
}

} // namespace
u32 code_from_host_key(u32 host_code) { return code_from_host(host_code, CODE_KIND_KEY); }
u32 code_from_host_joy(u32 host_code) { return code_from_host(host_code, CODE_KIND_JOY); }

void code_table_add_unmapped() {
    for (u32 kind : {CODE_KIND_KEY, CODE_KIND_JOY}) {
        for (const HostCodeInfo* row = host_list(kind); row && row->name; ++row) {
            if (row->standard_code != CODE_UNASSIGNED) continue;
            bool known = false;
            const auto& table = state().table;
            for (size_t i = STANDARD_CODE_COUNT; i < table.size() && !known; ++i)
                known = table[i].kind == kind && table[i].host_code == row->host_code;
            if (!known) append_code(row->host_code, kind);
        }
    }
}

int code_query_host(u32 code) {
    const auto& table = state().table;
    if (code >= table.size()) return 0;
    const CodeEntry& e = table[code];
    u32 host_code = e.host_code;
    if (code < STANDARD_CODE_COUNT) {
        const HostCodeInfo* row = row_for(code);
        if (!row) return 0;
        host_code = row->host_code;
    }
    if (e.kind == CODE_KIND_KEY) return osd_key_down(host_code) != 0;
    if (e.kind == CODE_KIND_JOY) return osd_joy_down(host_code) != 0;
    return 0;
}

const char* code_host_name(u32 code) {
    const HostCodeInfo* row = row_for(code);
    return row ? row->name : "n/a";
}

const char* code_display_name(u32 code) {
    if (code < code_table_count()) return code_host_name(code);
    switch (code) {
    case CODE_EMPTY: return "None";
    case CODE_NOT_OP: return "not";
    case CODE_OR_OP: return "or";
    default: return "n/a";
    }
}

int code_down(u32 code) { return code_query_host(code); }

int code_down_once(u32 code) {
    auto& table = state().table;
    const int down = code_query_host(code);
    if (code >= table.size()) return down;
    if (down && table[code].memory) return 0;
    table[code].memory = down ? 1 : 0;
    return down;
}

int code_down_repeat(u32 code, int speed) {
    auto& table = state().table;
    if (code >= table.size() || !code_query_host(code)) {
        if (code < table.size()) table[code].memory = 0;
        return 0;
    }
    const bool first = table[code].memory == 0;
    table[code].memory = 1;
    return repeat_step(state().code_repeat, first, speed);
}

u32 code_first_new_press() {
    auto& table = state().table;
    for (u32 i = 0; i < table.size(); ++i) {
        if (code_query_host(i)) {
            if (!table[i].memory) {
                table[i].memory = 1;
                return i;
            }
        } else {
            table[i].memory = 0;
        }
    }
    return CODE_EMPTY;
}

// The scan of code_first_new_press: the first newly pressed code decides. Only a digit is marked as seen,
// since a page's own control pressed first (Enter, Escape, an arrow) must still read as down to its sequence;
// a key that is no digit is passed over by this scan alone until it is released, so that holding it keeps no
// digit typed after it from being read.
int code_read_hex_digit() {
    auto& table = state().table;
    for (u32 code = 0; code < table.size(); ++code) {
        CodeEntry& e = table[code];
        if (!code_query_host(code)) {
            e.memory = 0;
            e.passed_over = 0;
            continue;
        }
        if (e.memory || e.passed_over) continue;
        int digit = -1;
        if (code >= KEYCODE_A && code <= KEYCODE_F) digit = static_cast<int>(code - KEYCODE_A) + 10;
        if (code >= KEYCODE_0 && code <= KEYCODE_9) digit = static_cast<int>(code - KEYCODE_0);
        if (digit < 0) {
            e.passed_over = 1;
            return -1;
        }
        e.memory = 1;
        return digit;
    }
    return -1;
}

u32 code_to_saved(u32 code) {
    const auto& table = state().table;
    if (code < STANDARD_CODE_COUNT || code >= table.size()) return 0x10000000 | code;
    const CodeEntry& e = table[code];
    if (e.kind == CODE_KIND_KEY) return 0x20000000 | e.host_code;
    if (e.kind == CODE_KIND_JOY) return 0x30000000 | e.host_code;
    return 0;
}

u32 code_from_saved(u32 saved) {
    const u32 value = saved & 0x0fffffff;
    switch (saved >> 28) {
    case 1: return value;
    case 2: return code_from_host_key(value);
    case 3: return code_from_host_joy(value);
    default: return CODE_EMPTY;
    }
}

void sequence_clear(CodeSequence& s) { s.codes.fill(CODE_EMPTY); }
void sequence_set1(CodeSequence& s, u32 a) { s = seq(a); }
void sequence_set2(CodeSequence& s, u32 a, u32 b) { s = seq(a, b); }
void sequence_set3(CodeSequence& s, u32 a, u32 b, u32 c) { s = seq(a, b, c); }
void sequence_copy(CodeSequence& dst, const CodeSequence& src) { dst = src; }
int sequence_compare(const CodeSequence& a, const CodeSequence& b) { return a == b ? 0 : -1; }

int sequence_length(const CodeSequence& s) {
    int n = 0;
    while (n < SEQUENCE_LENGTH && s.codes[n] != CODE_EMPTY) ++n;
    return n;
}

bool sequence_asks_for(const CodeSequence& s, u32 code) {
    for (int i = 0; i < sequence_length(s); ++i)
        if (s.codes[i] == code && (i == 0 || s.codes[i - 1] != CODE_NOT_OP)) return true;
    return false;
}

int sequence_is_down(const CodeSequence& s) {
    auto& table = state().table;
    bool group_down = true, invert = false;
    int group_count = 0;
    for (u32 code : s.codes) {
        if (code == CODE_EMPTY) break;
        if (code == CODE_NOT_OP) {
            invert = !invert;
        } else if (code == CODE_OR_OP) {
            if (group_down && group_count > 0) return 1;
            group_down = true, group_count = 0;
        } else {
            // Once a group has failed its later codes are not asked, so their flags stay as they are. A held
            // key fails a "not" even when a once-only test already reported it: otherwise the Shift of a
            // Shift+F7 that a prompt's scan saw would let the next Shift+F7 read as F7 without Shift.
            if (group_down) {
                bool down = code < table.size() && code_query_host(code);
                if (code < table.size()) {
                    if (!down)
                        table[code].memory = 0;
                    else if (table[code].memory && !invert)
                        down = false;
                }
                if (down == invert) group_down = false;
            }
            invert = false;
            ++group_count;
        }
    }
    return group_down && group_count > 0;
}

void sequence_display_name(const CodeSequence& s, char* buffer, int size) {
    if (size <= 0) return;
    int room = size;
    char* out = buffer;
    bool first = true, wrote = false;
    for (u32 code : s.codes) {
        if (code == CODE_EMPTY) break;
        if (!first && room > 1) {
            *out++ = ' ';
            --room;
            wrote = true;
        }
        first = false;
        const char* name = code_display_name(code);
        const int n = static_cast<int>(std::strlen(name));
        if (n + 1 > room) continue;
        std::memcpy(out, name, static_cast<size_t>(n));
        out += n, room -= n;
        wrote = wrote || n > 0;
    }
    *out = '\0';
    if (!wrote && room > 4) std::strcpy(buffer, "None");
}

void sequence_record_begin() {
    CodeState& s = state();
    s.recorded_count = 0;
    s.recorded.fill(CODE_EMPTY);
    s.last_press_ms = clock_ms();
    for (CodeEntry& e : s.table) e.memory = 1;
}

int sequence_record_step(CodeSequence& seq_out, int replace) {
    CodeState& s = state();
    if (ui_control_pressed(IPT_UI_CANCEL)) return 1;
    if (s.recorded_count == SEQUENCE_LENGTH ||
        (s.recorded_count > 0 && clock_ms() - s.last_press_ms > RECORD_PAUSE_MS)) {
        int p = replace ? 0 : sequence_length(seq_out);
        if (p > 0 && s.recorded_count + p + 1 > SEQUENCE_LENGTH) p = 0;
        CodeSequence result = seq_out;
        if (p > 0) result.codes[p++] = CODE_OR_OP;
        for (int i = 0; i < s.recorded_count; ++i) result.codes[p++] = s.recorded[i];
        while (p < SEQUENCE_LENGTH) result.codes[p++] = CODE_EMPTY;
        if (!sequence_valid(result)) sequence_clear(result);
        seq_out = result;
        return 0;
    }
    code_table_add_unmapped();
    const u32 code = code_first_new_press();
    if (code == CODE_EMPTY) return -1;
    if (s.recorded_count > 0 && s.recorded[s.recorded_count - 1] == code) {
        s.recorded[s.recorded_count - 1] = CODE_NOT_OP;
        if (s.recorded_count < SEQUENCE_LENGTH) s.recorded[s.recorded_count++] = code;
    } else {
        s.recorded[s.recorded_count++] = code;
    }
    s.last_press_ms = clock_ms();
    return -1;
}

int ui_control_pressed(u32 type) {
    u8& memory = state().ui_memory[type & 0xff];
    if (!sequence_is_down(ui_type_sequence(type))) {
        memory = 0;
        return 0;
    }
    if (memory) return 0;
    memory = 1;
    return 1;
}

int ui_control_pressed_repeat(u32 type, int speed) {
    u8& memory = state().ui_memory[type & 0xff];
    if (!sequence_is_down(ui_type_sequence(type))) {
        memory = 0;
        return 0;
    }
    const bool first = memory == 0;
    memory = 1;
    return repeat_step(state().ui_repeat, first, speed);
}
