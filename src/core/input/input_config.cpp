// Reading and writing the input configuration files: the default file with the user's changes to the default
// input table, and the game file with port settings, coin counters, tickets and mixer levels.
#include "core/input/input_config.h"

#include <cstring>
#include <vector>

#include "base/bits.h"
#include "base/log.h"
#include "core/common.h"
#include "core/input/port_state.h"
#include "core/machine.h"
#include "core/services.h"

namespace {

// Loads and saves two kinds of configuration file that share one pattern: a magic of seven
// characters, a version byte, then big-endian fields. The default file holds, for each record of
// the default input table, its type, its built-in sequence and the user's sequence, and a user's
// sequence is applied only where the built-in one still matches. The game file repeats the factory
// port list before the live one, so that a changed port definition is noticed before anything is
// applied. Sequences of older formats pass through converters to present codes.
// default_input_file_load and default_input_file_save work as a pair through the backup table.
constexpr char DEFAULT_MAGIC[] = "VORNDEF";
constexpr char GAME_MAGIC[] = "VORNCFG";
constexpr int MAGIC_LENGTH = 8;
// The two files count versions differently but share format numbers. In the default file versions
// 4 to 7 are formats 5 to 8; in the game file version and format are equal.
constexpr u8 DEFAULT_VERSION_WRITTEN = 7; // format 8
constexpr u8 GAME_VERSION_WRITTEN = 8;    // format 8
constexpr int NEWEST_FORMAT = 8;
constexpr char DEFAULT_FILE[] = "default";

// Old 16-bit codes of formats 5-7.
constexpr u32 OLD_FIRST = 0xff01;
// The key and joystick ranges overlap, so an old code has a meaning only together with the part of
// the sequence it came from: 0xff01 is the first key in one part and the first joystick control in
// the other.
constexpr u32 OLD_KEY_LAST = 0xff66, OLD_KEY_UNASSIGNED = 0xff67, OLD_KEY_NONE = 0xff68;
constexpr u32 OLD_JOY_LAST = 0xff28, OLD_JOY_UNASSIGNED = 0xff29, OLD_JOY_NONE = 0xff2a;
constexpr u32 OLD_DEFAULT = 0xffff, OLD_NONE = 0xfffe, OLD_PREVIOUS = 0xfffd, OLD_NOT = 0xfffc,
              OLD_OR = 0xfffb;

using OldConverter = s64 (*)(u32);

// Filled by default_input_file_load; default_input_file_save writes it beside the current
// sequences and then copies it back into the table.
struct ConfigState {
    std::vector<DefaultInputRecord> backup; // the default table as built in, after the host's adjustment
};

ConfigState& config_state() {
    static ConfigState s;
    return s;
}

// Fields are read a byte at a time; any short read fails the field.
bool read_bytes(FakeFileHandle* f, u8* bytes, int n) {
    for (int i = 0; i < n; ++i)
        if (osd_file_read(f, bytes + i, 1) != 1) return false;
    return true;
}

// v is set only when both bytes arrive; on a short read it keeps what it held.
bool read_u16(FakeFileHandle* f, u16& v) {
    u8 b[2];
    if (!read_bytes(f, b, 2)) return false;
    v = load_be16(b);
    return true;
}

bool read_u32(FakeFileHandle* f, u32& v) {
    u8 b[4];
    if (!read_bytes(f, b, 4)) return false;
    v = load_be32(b);
    return true;
}

bool write_u16(FakeFileHandle* f, u16 v) {
    u8 b[2];
    store_be16(b, v);
    return osd_file_write(f, b, 2) == 2;
}

bool write_u32(FakeFileHandle* f, u32 v) {
    u8 b[4];
    store_be32(b, v);
    return osd_file_write(f, b, 4) == 4;
}

// The length counts the codes before the first CODE_EMPTY, and just those are written. The write
// stands before "&& ok" so that a failed field does not suppress the ones after it.
bool write_sequence(FakeFileHandle* f, const CodeSequence& s) {
    const int count = sequence_length(s);
    bool ok = write_u16(f, static_cast<u16>(count));
    for (int i = 0; i < count; ++i) ok = write_u32(f, code_to_saved(s.codes[i])) && ok;
    return ok;
}

// The codes that an old key part and joystick part are joined by: standard codes and "not". An appended host
// code, a placeholder and an operator are not.
bool joins(s64 code) { return (code >= 0 && code < STANDARD_CODE_COUNT) || code == CODE_NOT_OP; }

// The file's format from its magic, or 0 when the magic is not ours.
int read_format(FakeFileHandle* f, const char* stem, int first_version, int first_format) {
    // Seven characters are compared and the eighth byte is the version. For the default file
    // first_version is 4 and first_format 5, so version 6 gives 6 - 4 + 5 = format 7, while
    // version 3 would give 4 and is refused with 0.
    char magic[MAGIC_LENGTH];
    if (osd_file_read(f, magic, MAGIC_LENGTH) != MAGIC_LENGTH) return 0;
    if (std::memcmp(magic, stem, MAGIC_LENGTH - 1) != 0) return 0;
    const int version = static_cast<u8>(magic[MAGIC_LENGTH - 1]);
    const int format = version - first_version + first_format;
    return format >= 5 && format <= NEWEST_FORMAT ? format : 0;
}

// The save functions do not look at the results of their single writes; the result of the close is
// what gets reported.
void close_logged(FakeFileHandle* f, const char* what) {
    if (osd_file_close(f) != 0) LOG("%s could not be written\n", what);
}

// Codes with the same meaning in both parts. The result is signed and wide so that -1, "not a
// special code", cannot be taken for any 32-bit code; CODE_EMPTY is a valid answer here.
s64 convert_special(u32 old) {
    switch (old) {
    case 0: return CODE_EMPTY;
    case OLD_DEFAULT: return CODE_USE_DEFAULT;
    case OLD_NONE: return CODE_EMPTY;
    case OLD_PREVIOUS: return CODE_USE_PREVIOUS;
    case OLD_NOT: return CODE_NOT_OP;
    case OLD_OR: return CODE_OR_OP;
    default: return -1;
    }
}

// A host code that no table names is appended; CODE_EMPTY from there means the table is full.
s64 from_host(u32 code) { return code == CODE_EMPTY ? -1 : s64{code}; }

} // namespace

s64 old_key_code_convert(u32 old) {
    // 0xff01 becomes 0 (KEYCODE_A) and 0xff66 becomes 101 (KEYCODE_CAPSLOCK); the standard keys
    // above 101 have no old code.
    if (old >= OLD_FIRST && old <= OLD_KEY_LAST) return old - OLD_FIRST;
    // An unassigned key is no key: the evaluation knows only codes of the table.
    if (old == OLD_KEY_UNASSIGNED || old == OLD_KEY_NONE) return CODE_EMPTY;
    // Special codes are sorted out before the host lookup, because that lookup appends numbers it
    // does not know to the code table.
    const s64 special = convert_special(old);
    return special >= 0 ? special : from_host(code_from_host_key(old));
}

s64 old_joy_code_convert(u32 old) {
    // The joystick codes follow the 105 keys: 0xff28 is 39 above the first, which gives 144, the
    // last standard code.
    if (old >= OLD_FIRST && old <= OLD_JOY_LAST) return STANDARD_KEY_CODES + (old - OLD_FIRST);
    if (old == OLD_JOY_UNASSIGNED || old == OLD_JOY_NONE) return CODE_EMPTY;
    const s64 special = convert_special(old);
    return special >= 0 ? special : from_host(code_from_host_joy(old));
}

int config_read_sequence(FakeFileHandle* f, CodeSequence& s) {
    sequence_clear(s);
    u16 count;
    if (!read_u16(f, count) || count > SEQUENCE_LENGTH) return -1;
    // Codes are packed from the front. A gap would hold CODE_EMPTY and so end the sequence there:
    // with the second of three codes dropped, the third moves to position 1.
    int position = 0;
    for (int i = 0; i < count; ++i) {
        u32 saved;
        if (!read_u32(f, saved)) return -1;
        const u32 code = code_from_saved(saved);
        if (code != CODE_EMPTY) s.codes[position++] = code; // a code that cannot be placed drops out
    }
    return 0;
}

int config_read_old_codes(FakeFileHandle* f, CodeSequence& s, int& position, int count,
                          OldConverter convert) {
    // The limit matters in format 7: eight key codes, the "or" and eight joystick codes make 17,
    // so the last one is left out while reading goes on.
    auto store = [&](u32 code) {
        if (position < SEQUENCE_LENGTH) s.codes[position++] = code; // a sequence holds 16 codes
    };
    // Counts the codes taken from the file, not those stored, so that the whole part is consumed
    // whatever is kept of it.
    int read = 0;
    u16 old;
    if (!read_u16(f, old)) return -1;
    ++read;
    s64 code = convert(old);
    if (code < 0) return -1;
    // A standard code of the joystick part replaces a "default" placeholder of the key part.
    if (position == 1 && s.codes[0] == CODE_USE_DEFAULT && joins(code)) {
        // Back to an empty sequence, so that the joystick code is stored first and without an "or"
        // in front.
        position = 0;
        s.codes[0] = CODE_EMPTY;
    }
    // position is 0 for the key part, or when the key part gave nothing; then the codes go in as
    // they are. Otherwise the two parts are joined only if both begin with a code that joins
    // accepts: key 0xff01 and joystick 0xff01 become 0, CODE_OR_OP, 105. If either does not, the
    // key part stands alone.
    if ((position == 0 || joins(s.codes[0])) && code != CODE_EMPTY) {
        bool storing = true;
        if (position > 0) {
            if (joins(code))
                store(CODE_OR_OP);
            else
                storing = false;
        }
        if (storing) {
            store(static_cast<u32>(code));
            while (read < count) {
                if (!read_u16(f, old)) return -1;
                ++read;
                code = convert(old);
                if (code < 0) return -1;
                if (code == CODE_EMPTY) break;
                store(static_cast<u32>(code));
            }
        }
    }
    // Skips the rest of the part unconverted, so that the file stands at the next field and the
    // skipped values add nothing to the code table.
    for (; read < count; ++read)
        if (!read_u16(f, old)) return -1;
    return 0;
}

int config_read_sequence_version(FakeFileHandle* f, CodeSequence& s, int format) {
    if (format == NEWEST_FORMAT) return config_read_sequence(f, s);
    int count;
    // Codes in each of the two parts: a sequence takes 2, 4 or 16 words of the file in formats 5,
    // 6 and 7, with no length in front.
    switch (format) {
    case 5: count = 1; break;
    case 6: count = 2; break;
    case 7: count = 8; break;
    default: return -1;
    }
    sequence_clear(s);
    int position = 0;
    // Keys first, as in the file; position carries over, so the joystick part sees what the key
    // part stored.
    if (config_read_old_codes(f, s, position, count, old_key_code_convert) != 0) return -1;
    return config_read_old_codes(f, s, position, count, old_joy_code_convert);
}

namespace {

int read_port_format(FakeFileHandle* f, InputPort& entry, int format) {
    // Everything is read into locals first, so a failed read leaves the entry as it was.
    u32 type;
    u16 mask, default_value;
    CodeSequence s;
    if (!read_u32(f, type) || !read_u16(f, mask) || !read_u16(f, default_value)) return -1;
    if (config_read_sequence_version(f, s, format) != 0) return -1;
    entry.type = type;
    entry.mask = mask;
    entry.default_value = default_value;
    entry.seq = s;
    return 0;
}

} // namespace

int config_read_port(FakeFileHandle* f, InputPort& entry) { return read_port_format(f, entry, 8); }
int config_read_port_v5(FakeFileHandle* f, InputPort& entry) { return read_port_format(f, entry, 5); }
int config_read_port_v6(FakeFileHandle* f, InputPort& entry) { return read_port_format(f, entry, 6); }
int config_read_port_v7(FakeFileHandle* f, InputPort& entry) { return read_port_format(f, entry, 7); }

// The field order must stay that of read_port_format.
void config_write_port(FakeFileHandle* f, const InputPort& entry) {
    write_u32(f, entry.type);
    write_u16(f, entry.mask);
    write_u16(f, entry.default_value);
    write_sequence(f, entry.seq);
}

namespace {

// Whether a stored live entry may take the place of a factory entry: the same control, with only the
// settings the user can change in the menus changed.
bool live_entry_fits(const InputPort& stored, const InputPort& factory) {
    // Default value and sequence are not compared: those are what the user changes with switches
    // and key assignments.
    if (stored.mask != factory.mask) return false;
    const u32 t = factory.type & IPT_TYPE_MASK;
    u32 free_bits = 0;
    if (t >= IPT_ANALOG_START && t <= IPT_ANALOG_END) free_bits = IPF_REVERSE;
    // factory must be a reference into Machine->input_ports_default, not a copy, since the entry
    // before it is looked at. The first entry has none before it and is tested for that.
    const bool params = t == IPT_EXTENSION && &factory != Machine->input_ports_default &&
                        ((&factory)[-1].type & IPT_TYPE_MASK) >= IPT_ANALOG_START &&
                        ((&factory)[-1].type & IPT_TYPE_MASK) <= IPT_ANALOG_END;
    if (params) {
        // These are bits 8 to 23 of the type word. A stored sensitivity of 0 is refused because
        // compute_entry divides by the sensitivity.
        free_bits = 0x00ffff00;                             // sensitivity and key delta
        if (((stored.type >> 8) & 0xff) == 0) return false; // the sensitivity divides
    }
    return (stored.type & ~free_bits) == (factory.type & ~free_bits);
}

// Reads the part of the game file after its magic; false where the reading stopped.
bool read_game_body(FakeFileHandle* f, int format) {
    InputPort* defaults = Machine->input_ports_default;
    InputPort* live = Machine->input_ports;
    const int n = port_entry_count(defaults);
    u32 stored_count;
    if (!read_u32(f, stored_count) || stored_count != static_cast<u32>(n)) return false;
    for (int i = 0; i < n; ++i) {
        InputPort scratch{};
        if (read_port_format(f, scratch, format) != 0) return false;
        const InputPort& d = defaults[i];
        // The file's factory list must equal the present one in every entry; otherwise the stored
        // settings belong to other definitions and the live list is not touched.
        if (scratch.mask != d.mask || scratch.default_value != d.default_value || scratch.type != d.type ||
            sequence_compare(scratch.seq, d.seq) != 0)
            return false;
    }
    // Each live entry is checked before it is copied, and the name is kept. Entries accepted
    // before a failing one stay changed.
    for (int i = 0; live && live[i].type != IPT_END && i < n; ++i) {
        InputPort scratch{};
        if (read_port_format(f, scratch, format) != 0 || !live_entry_fits(scratch, defaults[i])) return false;
        live[i].type = scratch.type;
        live[i].mask = scratch.mask;
        live[i].default_value = scratch.default_value;
        live[i].seq = scratch.seq;
    }
    // Reset only once all port entries have been accepted. If the file ends among the counters,
    // those read so far stay and the others keep their initial value.
    CoinState& coins = common_state().coins;
    coins = CoinState{};
    for (u32& counter : coins.counter)
        if (!read_u32(f, counter)) return false;
    u32 tickets;
    if (!read_u32(f, tickets)) return false;
    coins.dispensed_tickets = tickets;
    mixer_load_levels(f);
    return true;
}

} // namespace

void default_input_file_load() {
    DefaultInputRecord* table = default_input_table();
    // The host's adjustment comes before the backup and the comparison, so both work with the
    // sequences as they are on this host. A second load must not come before a save has restored
    // the table, or the backup would take the user's changes for built-in sequences.
    osd_input_defaults_adjust(table);
    ConfigState& cs = config_state();
    cs.backup.assign(table, table + DEFAULT_INPUT_COUNT);
    FakeFileHandle* f = osd_fopen(DEFAULT_FILE, nullptr, OSDF_CONFIG, 0);
    if (!f) return;
    const int format = read_format(f, DEFAULT_MAGIC, DEFAULT_VERSION_WRITTEN - 3, 5);
    if (format) {
        // There is no record count: the loop ends at the first record that cannot be read whole,
        // which is also the normal end of the file.
        for (;;) {
            u32 type;
            CodeSequence builtin, user;
            if (!read_u32(f, type) || config_read_sequence_version(f, builtin, format) != 0 ||
                config_read_sequence_version(f, user, format) != 0)
                break;
            // A setting made against a built-in sequence that has changed since is dropped.
            for (DefaultInputRecord* r = table; r->type != IPT_END; ++r)
                if (r->type == type && r->seq == builtin) r->seq = user;
        }
    }
    osd_file_close(f);
}

void default_input_file_save() {
    DefaultInputRecord* table = default_input_table();
    ConfigState& cs = config_state();
    // The backup is empty when no load has run; the built-in table then serves for both the
    // comparison sequences and the restoring.
    const DefaultInputRecord* backup = cs.backup.empty() ? builtin_input_table() : cs.backup.data();
    if (FakeFileHandle* f = osd_fopen(DEFAULT_FILE, nullptr, OSDF_CONFIG, 1)) {
        osd_file_write(f, DEFAULT_MAGIC, MAGIC_LENGTH - 1);
        const u8 version = DEFAULT_VERSION_WRITTEN;
        osd_file_write(f, &version, 1);
        for (int i = 0; table[i].type != IPT_END; ++i) {
            write_u32(f, table[i].type);
            write_sequence(f, backup[i].seq);
            write_sequence(f, table[i].seq);
        }
        close_logged(f, "the default input configuration");
    }
    // Done even when the file could not be opened, so that the user's changes for this run do not
    // reach the backup of the next load.
    for (int i = 0; i < DEFAULT_INPUT_COUNT; ++i) table[i].seq = backup[i].seq;
}

int game_input_config_load() {
    default_input_file_load();
    const GameEntry* game = Machine->game_entry;
    int found = 0;
    if (FakeFileHandle* f = game ? osd_fopen(game->short_name, nullptr, OSDF_CONFIG, 0) : nullptr) {
        found = 1;
        const int format = read_format(f, GAME_MAGIC, 5, 5);
        if (format) read_game_body(f, format);
        osd_file_close(f);
    }
    // After the file, because the start position of an analog control comes from its default value
    // and sensitivity, which the file may have changed. The recomputation then uses up these start
    // flags.
    input_analog_start_all();
    recompute_port_values();
    return found;
}

void game_input_config_save() {
    default_input_file_save();
    const GameEntry* game = Machine->game_entry;
    if (!game) return;
    FakeFileHandle* f = osd_fopen(game->short_name, nullptr, OSDF_CONFIG, 1);
    if (!f) return;
    osd_file_write(f, GAME_MAGIC, MAGIC_LENGTH - 1);
    const u8 version = GAME_VERSION_WRITTEN;
    osd_file_write(f, &version, 1);
    // From here on the order is that of read_game_body: entry count, factory list, live list, coin
    // counters, tickets, mixer levels. The count leaves out the end entry and holds for both
    // lists.
    const int n = port_entry_count(Machine->input_ports_default);
    write_u32(f, static_cast<u32>(n));
    for (int i = 0; i < n; ++i) config_write_port(f, Machine->input_ports_default[i]);
    for (int i = 0; i < n && Machine->input_ports; ++i) config_write_port(f, Machine->input_ports[i]);
    const CoinState& coins = common_state().coins;
    for (u32 counter : coins.counter) write_u32(f, counter);
    write_u32(f, coins.dispensed_tickets);
    mixer_save_levels(f);
    close_logged(f, "the game's input configuration");
}
