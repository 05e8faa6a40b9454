// Input ports at run time: expanding a game's definitions, resolving the sequence of an entry, the per-frame
// computation of the port values with toggles, impulses and joystick rules, and recording and playback.
#include "core/input/input_port.h"

#include <new>

#include "base/bits.h"
#include "base/log.h"
#include "core/common.h"
#include "core/input/port_state.h"
#include "core/interrupts.h"
#include "core/machine.h"
#include "core/run_options.h"

// Turns a game's port definitions into run-time entries and computes from them the 16-bit value of
// each port. recompute_port_values sets every port to its default bits and flips those of active
// controls; input_frame_update then works on what that call left, ending the vertical blank bits
// and moving the analog controls; input_port_read hands out the result. All of them share the one
// PortState. Each recomputation writes or reads one big-endian word per port when recording or
// playing back, so both runs must recompute equally often.
void recorded_word_write(FakeFileHandle* f, u16 v) {
    u8 bytes[2];
    store_be16(bytes, v);
    osd_file_write(f, bytes, 2);
}

// v is set only when both bytes arrive, so past the end of a recording the caller keeps its
// computed value.
bool recorded_word_read(FakeFileHandle* f, u16& v) {
    u8 bytes[2];
    if (osd_file_read(f, bytes, 2) != 2) return false;
    v = load_be16(bytes);
    return true;
}

PortState& port_state() {
    static PortState s;
    return s;
}

namespace {

constexpr u32 type_of(u32 type) { return type & IPT_TYPE_MASK; }
constexpr bool is_analog(u32 type) {
    return type_of(type) >= IPT_ANALOG_START && type_of(type) <= IPT_ANALOG_END;
}
constexpr bool is_joystick(u32 type) {
    return type_of(type) >= IPT_JOYSTICK_UP && type_of(type) <= IPT_JOYSTICKLEFT_RIGHT;
}

// Has static storage because port_sequence_resolve returns references to it.
const CodeSequence EMPTY_SEQUENCE = seq();

// The code pair of an IPT_EXTENSION entry: key or joystick when both are standard codes.
CodeSequence code_pair(const InputPortDef& ext) {
    // In a code pair the mask field holds the first code and the default field the second.
    // KEYCODE_A with 105 gives 0, CODE_OR_OP, 105. If either is not a standard code there is no
    // "or": the first is used alone, or the second when the first is CODE_EMPTY.
    const u32 a = ext.mask, b = ext.default_value;
    if (a < STANDARD_CODE_COUNT && b < STANDARD_CODE_COUNT) return seq(a, CODE_OR_OP, b);
    if (a == CODE_EMPTY) return seq(b);
    return seq(a);
}

// Compares the whole type word, so an extension with further bits set, as a parameter entry has,
// is not taken for a code pair.
bool is_extension(const InputPortDef& d) { return d.type == IPT_EXTENSION; }

} // namespace

namespace {
// An analog entry and its parameter entry form one group; an analog entry that stands last, with no
// parameter entry before the end, is a group of one, so that nothing past the end is read.
int group_size(const InputPortDef* d) { return is_analog(d->type) && d[1].type != IPT_END ? 2 : 1; }
} // namespace

std::vector<InputPort> expand_port_list(const InputPortDef* defs) {
    // Starts at 1 for the end entry. The count is an upper limit: a control behind an analog entry
    // that lacks parameters is counted both in the group and by itself.
    int count = 1;
    for (const InputPortDef* d = defs; d && d->type != IPT_END; ++d) {
        if (type_of(d->type) == IPT_EXTENSION) continue;
        count += group_size(d);
    }
    std::vector<InputPort> ports;
    try {
        ports.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        // An empty list means that memory ran out; without definitions the list still holds its
        // end entry.
        return {};
    }
    InputPort* out = ports.data();
    const InputPortDef* d = defs;
    while (d && d->type != IPT_END) {
        if (type_of(d->type) == IPT_EXTENSION) { // a stray code pair
            ++d;
            continue;
        }
        const u32 t = type_of(d->type);
        // Port starts and switch entries have no control, so they get no codes; the others follow
        // the default table until a code pair or the user says otherwise.
        const u32 placeholder =
            t == IPT_END || t == PORT_START || t == IPT_DIPSWITCH_NAME || t == IPT_DIPSWITCH_SETTING
                ? CODE_EMPTY
                : CODE_USE_DEFAULT;
        const int group = group_size(d);
        const InputPortDef* member[2] = {d, d + 1};
        // Code pairs stand behind the whole group: control, parameters, pair of the control, pair
        // of the parameters. next moves on with each pair used, and the outer loop continues from
        // there.
        const InputPortDef* next = d + group;
        for (int i = 0; i < group; ++i) {
            const InputPortDef& src = *member[i];
            *out = {src.mask, src.default_value, src.type, src.name, seq(placeholder)};
            if (next->type != IPT_END && is_extension(*next)) {
                out->seq = code_pair(*next);
                ++next;
            }
            ++out;
        }
        d = next;
    }
    *out = {0, 0, IPT_END, nullptr, seq()};
    return ports;
}

// The swap gives the memory back, which clear() need not do. Pointers to the entries are invalid
// afterwards.
void input_port_free(std::vector<InputPort>& ports) { std::vector<InputPort>().swap(ports); }

int port_entry_count(const InputPort* ports) {
    int n = 0;
    while (ports && ports[n].type != IPT_END) ++n;
    return n;
}

namespace {

// An analog control's parameter entry stands right behind the control and takes its type from it.
bool is_parameter_entry(const InputPort* entry) {
    // The first entry has none before it, so this test also guards the entry[-1] in base_type. It
    // holds only for entries of Machine->input_ports.
    return type_of(entry->type) == IPT_EXTENSION && entry != Machine->input_ports;
}
u32 base_type(const InputPort* entry) { return is_parameter_entry(entry) ? entry[-1].type : entry->type; }

// The default table's record for an entry: that of its base type, or for a parameter entry the increment
// record after it; the end record when the table has none.
const DefaultInputRecord* default_record_for(const InputPort* entry) {
    // Only the type and player bits count in the search; the entry's other flags would keep it
    // from matching its record.
    const u32 key = base_type(entry) & (IPT_TYPE_MASK | IPF_PLAYER_MASK);
    const DefaultInputRecord* r = default_input_table();
    while (r->type != IPT_END && r->type != key) ++r;
    return r->type != IPT_END && is_parameter_entry(entry) ? r + 1 : r;
}

} // namespace

const CodeSequence& port_sequence_resolve(const InputPort* entry) {
    // A "previous" placeholder is followed backwards first, so the unused and cheat tests below
    // apply to the entry it leads to. Only the first code is tested for a placeholder. The result
    // refers to the entry, the default table or the empty sequence, so later changes show through
    // it.
    const InputPort* first = Machine->input_ports;
    while (entry->seq.codes[0] == CODE_USE_PREVIOUS && entry != first) --entry;
    if (entry->seq.codes[0] == CODE_USE_PREVIOUS) return EMPTY_SEQUENCE; // nothing before it to follow
    const u32 base = base_type(entry);
    if ((base & IPF_UNUSED) || ((base & IPF_CHEAT) && !run_options.cheat)) return EMPTY_SEQUENCE;
    if (entry->seq.codes[0] != CODE_USE_DEFAULT) return entry->seq;
    return default_record_for(entry)->seq;
}

const char* port_display_name(const InputPort* entry) {
    if (entry->name != IP_NAME_DEFAULT) return entry->name;
    const DefaultInputRecord* r = default_record_for(entry);
    return r->type == IPT_END ? "" : r->name;
}

// The whole word is compared, player bits included; an unknown type gives the end record's
// sequence.
const CodeSequence& ui_type_sequence(u32 type) {
    const DefaultInputRecord* r = default_input_table();
    while (r->type != IPT_END && r->type != type) ++r;
    return r->seq;
}

void input_port_reset_state() {
    port_state() = PortState{};
    input_analog_start_all();
}

// Each flag stays set until compute_entry meets an analog entry in that port.
void input_analog_start_all() { port_state().analog_start.fill(true); }

namespace {

// Whether a joystick direction's change goes through: opposite directions cancel, and a 4-way stick keeps
// only the direction that went down first.
bool joystick_allows(const PortState& s, u32 type) {
    const int p = static_cast<int>(port_player(type));
    // The joystick types come in groups of four, one group per stick. Opposite directions differ
    // in the lowest bit, hence d ^ 1. A stamp of 0 means the direction is up.
    const int j = static_cast<int>(type_of(type) - IPT_JOYSTICK_UP) / 4;
    const int d = static_cast<int>(type_of(type) - IPT_JOYSTICK_UP) % 4;
    const auto& stamps = s.joy_stamp[p][j];
    if (stamps[d ^ 1]) return false;
    if (!(type & IPF_4WAY)) return true;
    // The direction with the highest stamp is the newest and is refused while another is held.
    // With direction 0 down since 12 and direction 3 since 10, 0 is refused and 3 passes. On equal
    // stamps the lower number counts as the newest, so just one of the two passes.
    int latest = d;
    bool other_held = false;
    for (int k = 0; k < 4; ++k) {
        if (k != d && stamps[k]) other_held = true;
        if (stamps[k] > stamps[latest] || (stamps[k] == stamps[latest] && k < latest)) latest = k;
    }
    return !(latest == d && other_held);
}

// One entry's part of its port's value.
void compute_entry(PortState& s, int port, InputPort* e, int index) {
    const u32 t = type_of(e->type);
    u16& value = s.value[port];
    if (t == IPT_DIPSWITCH_SETTING || t == IPT_EXTENSION) return;
    if (t == IPT_VBLANK) {
        // Noted in s.vblank as well, so that input_frame_update can flip the same bits back.
        s.vblank[port] ^= e->mask;
        value ^= e->mask;
        if (Machine->machine_spec && Machine->machine_spec->vblank_duration == 0)
            LOG("Warning: you are using IPT_VBLANK with vblank_duration = 0. You need to increase "
                "vblank_duration for IPT_VBLANK to work.\n");
        return;
    }
    if (is_analog(e->type)) {
        // A port has room for one analog entry; a later one replaces it. On the first pass after a
        // start the position is the default scaled by the sensitivity in percent: 128 at
        // sensitivity 50 gives 12800 / 50 = 256.
        s.analog[port] = e;
        if (s.analog_start[port]) {
            s.analog_start[port] = false;
            s.analog_current[port] = s.analog_previous[port] =
                s64{e->default_value} * 100 / analog_sensitivity(e);
        }
        return;
    }
    // Entries past the limit have no memory of earlier calls. They still act as plain controls,
    // but toggles, impulses and resets need a slot.
    const bool slot = index < MAX_INPUT_ENTRIES;
    if (sequence_is_down(port_sequence_resolve(e))) {
        // A locked coin slot takes no coin; one inserted before the lockout finishes its pulse.
        if (t >= IPT_COIN1 && t <= IPT_COIN4 && common_state().coins.lockout[t - IPT_COIN1]) return;
        // held still shows the previous call here and is updated only after the branches, so this
        // is true just on the call where the control goes down. During playback the reset comes
        // from the recorded values instead.
        const bool pressed_now = slot && !s.held[index];
        if ((e->type & IPF_RESETCPU) && pressed_now && !run_options.playback)
            cpu_drive_reset_line(0, IRQ_LINE_PULSE);
        if (e->type & IPF_IMPULSE) {
            // The length counts calls. With length 3 the press stores 3, and the code at the end
            // flips the bits on this call and the next two.
            const u32 length = (e->type >> 8) & 0xff;
            if (length == 0)
                LOG("error in input port definition: IPF_IMPULSE with length = 0\n");
            else if (pressed_now)
                s.impulse[index] = static_cast<int>(length);
        } else if (e->type & IPF_TOGGLE) {
            if (pressed_now) {
                // The change goes into the entry itself, so it lasts over later calls and is saved
                // with the live entry. The value was already built from the old default and needs
                // its own flip for this call.
                e->default_value ^= e->mask;
                value ^= e->mask;
            }
        } else if (!is_joystick(e->type) || joystick_allows(s, e->type)) {
            // Flipping serves both polarities: with mask 1 a default of 1 reads 0 while pressed,
            // and a default of 0 reads 1.
            value ^= e->mask;
        }
        if (slot) s.held[index] = 1;
    } else if (slot) {
        s.held[index] = 0;
    }
    if ((e->type & IPF_IMPULSE) && slot && s.impulse[index] > 0) {
        --s.impulse[index];
        // Marks the control as held for as long as the impulse runs, even if it was released, so
        // another press meanwhile does not restart it.
        s.held[index] = 1;
        value ^= e->mask;
    }
}

} // namespace

void recompute_port_values() {
    PortState& s = port_state();
    s.value.fill(0);
    s.vblank.fill(0);
    s.analog.fill(nullptr);
    InputPort* ports = Machine->input_ports;
    if (!ports || ports[0].type == IPT_END) return;
    if (type_of(ports[0].type) != PORT_START) {
        LOG("Error in InputPort definition: expecting PORT_START\n");
        return;
    }

    // Joystick pass: when each direction went down.
    int opened = 0;
    // A pass of its own, because joystick_allows needs the stamps of all four directions,
    // including entries further down the list.
    for (InputPort* e = ports; e->type != IPT_END; ++e) {
        if (type_of(e->type) == PORT_START && ++opened > MAX_INPUT_PORTS) break;
        if (!is_joystick(e->type)) continue;
        const CodeSequence& codes = port_sequence_resolve(e);
        // An entry without codes must not clear a stamp that another entry for the same direction
        // has set.
        if (codes.codes[0] == CODE_EMPTY) continue;
        const u32 t = type_of(e->type) - IPT_JOYSTICK_UP;
        u32& stamp = s.joy_stamp[port_player(e->type)][t / 4][t % 4];
        if (sequence_is_down(codes)) {
            if (!stamp) stamp = s.frame_counter;
        } else {
            stamp = 0;
        }
    }
    // Advanced after the pass, so directions that go down in the same call share a stamp.
    ++s.frame_counter;

    InputPort* e = ports; // at a PORT_START
    // Counts entries across all ports without the port starts; the playback loop below must count
    // the same way to reach the same slots.
    int index = 0;
    for (int port = 0; port < MAX_INPUT_PORTS && e->type != IPT_END; ++port) {
        ++e;
        u16& value = s.value[port];
        // All defaults of the port go in before any control flips a bit; done entry by entry, a
        // later default could overwrite an earlier control on the same bits.
        for (const InputPort* x = e; x->type != IPT_END && type_of(x->type) != PORT_START; ++x) {
            const u32 t = type_of(x->type);
            if (t != IPT_DIPSWITCH_SETTING && t != IPT_EXTENSION)
                value = static_cast<u16>((value & ~x->mask) | (x->default_value & x->mask));
        }
        for (; e->type != IPT_END && type_of(e->type) != PORT_START; ++e, ++index)
            compute_entry(s, port, e, index);
    }

    if (FakeFileHandle* f = run_options.playback) {
        // Every port has a word in the file, used or not.
        for (int port = 0; port < MAX_INPUT_PORTS; ++port) {
            u16 v;
            if (recorded_word_read(f, v)) s.value[port] = v;
        }
        // A reset recorded in the file is replayed once per press.
        int idx = 0, port = -1;
        for (InputPort* x = ports; x->type != IPT_END; ++x) {
            const u32 t = type_of(x->type);
            if (t == PORT_START) {
                ++port;
                continue;
            }
            const int i = idx++;
            if (!(x->type & IPF_RESETCPU) || port >= MAX_INPUT_PORTS || i >= MAX_INPUT_ENTRIES) continue;
            // A control counts as pressed when its bits differ from the default; playback_reset
            // remembers this, so a control held over many frames resets once.
            if ((s.value[port] ^ x->default_value) & x->mask) {
                if (!s.playback_reset[i]) cpu_drive_reset_line(0, IRQ_LINE_PULSE);
                s.playback_reset[i] = 1;
            } else {
                s.playback_reset[i] = 0;
            }
        }
    }
    // Comes after playback, so the values written are those the game will see.
    if (FakeFileHandle* f = run_options.record)
        for (int port = 0; port < MAX_INPUT_PORTS; ++port) recorded_word_write(f, s.value[port]);
}

void input_frame_update() {
    PortState& s = port_state();
    for (int port = 0; port < MAX_INPUT_PORTS; ++port) {
        // Flipping a second time restores the bits and ends the vertical blank; clearing the mask
        // keeps another call from setting them again.
        s.value[port] ^= s.vblank[port];
        s.vblank[port] = 0;
    }
    for (int p = 0; p < 4; ++p) {
        PlayerAnalog& a = s.players[p];
        // The old position must be kept before the host overwrites it.
        a.previous_x = a.joy_x;
        a.previous_y = a.joy_y;
        osd_analog_joy_read(p, &a.joy_x, &a.joy_y);
        osd_mouse_delta(p, &a.mouse_x, &a.mouse_y);
    }
    for (int port = 0; port < MAX_INPUT_PORTS; ++port)
        if (s.analog[port]) update_analog_port(port);
}

u16 input_port_read(int port) {
    // A port number out of range reads as 0. An analog port is worked out at the time of the read,
    // before its value is fetched.
    if (port < 0 || port >= MAX_INPUT_PORTS) return 0;
    if (port_state().analog[port]) analog_port_value(port);
    return port_state().value[port];
}
