// Input settings files: round trips, dropped defaults, refused and older formats, and failed writes.
#include "core/input/input_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/common.h"
#include "core/log_capture.h"
#include "core/machine.h"
#include "core/osd.h"
#include "fake_host/fake_host.h"

namespace {

// Drives loading and saving of input settings against a fake host, using hand-built files as well
// as files the program saved itself. The fixture keeps two expansions of one small port list: a
// live one that tests change and a factory one that stays as the game describes it, both reached
// through the global Machine. Tests either change live settings, save, start a fresh run and load
// again, or assemble bytes, put them on the fake host and load them. A fresh run has to come
// before a load whose result is checked against built-in values, because the ports, the default
// table and the counters outlive a load.
constexpr u32 SCROLL_LOCK_HOST = 0x1fff; // a fake host key without a standard code

// Tests address the expanded entries by index: 0 start, 1 button 1, 2 the toggle, 3 the dip
// switch, 4 and 5 its settings, 6 the second start, 7 the dial, 8 the dial's parameters, 9 the
// end. Inserting a line here shifts those indices and the byte offsets used below.
const InputPortDef PORTS[] = {
    port_start(),
    port_bit(0x01, 0x01, IPT_BUTTON1),
    port_bit(0x02, 0x02, IPT_BUTTON2 | IPF_TOGGLE),
    port_dipname(0x0c, 0x04, "Lives"),
    port_dipsetting(0x04, "3"),
    port_dipsetting(0x08, "5"),
    port_start(),
    port_analog(0xff, 0x80, IPT_DIAL),
    port_analog_params(25, 10, 0, 0),
    port_end(),
};
const GameEntry GAME{.short_name = "demo", .port_defs = PORTS};

// Builds a file big-endian.
struct Bytes {
    std::vector<u8> data;
    // The length is passed in, so the terminating zero of a literal stays out of the file; a
    // seven-letter magic is followed directly by its version byte.
    Bytes& text(const char* s, size_t n) {
        for (size_t i = 0; i < n; ++i) data.push_back(static_cast<u8>(s[i]));
        return *this;
    }
    // High byte first, and bits above the sixteenth are dropped: 0x1234 becomes 12 34.
    Bytes& u16_(u32 v) {
        data.push_back(static_cast<u8>(v >> 8));
        data.push_back(static_cast<u8>(v));
        return *this;
    }
    // Sends the high half before the low half, so 400000 (0x00061a80) becomes 00 06 1a 80.
    Bytes& u32_(u32 v) { return u16_(v >> 16).u16_(v & 0xffff); }
    // A sequence is a 16-bit count followed by that many 32-bit saved codes; an empty one is just
    // two zero bytes.
    Bytes& sequence(std::initializer_list<u32> saved) {
        u16_(static_cast<u32>(saved.size()));
        for (u32 s : saved) u32_(s);
        return *this;
    }
    // One entry in the version 8 layout: 4 bytes type, 2 mask, 2 default value, then the sequence.
    // Without codes it takes 10 bytes, which the offset arithmetic in the refusal test relies on.
    Bytes& port(const InputPort& p, std::initializer_list<u32> saved) {
        return u32_(p.type).u16_(p.mask).u16_(p.default_value).sequence(saved);
    }
};

class InputConfig : public ::testing::Test {
  protected:
    void SetUp() override {
        fake_host::reset();
        fresh_run();
    }
    // Machine outlives the fixture while the port vectors do not, so its pointers are cleared
    // before the vectors are destroyed.
    void TearDown() override {
        Machine->input_ports = Machine->input_ports_default = nullptr;
        Machine->game_entry = nullptr;
        code_table_free();
        default_input_table_reset();
    }
    // A new run of the game: codes, default table, ports and counters as built in.
    void fresh_run() {
        ASSERT_EQ(code_init(), 0);
        default_input_table_reset();
        common_state() = CommonState{};
        // Assigning may move the vectors' storage, so the Machine pointers are set again
        // afterwards. Both lists come from the same definitions and start out equal.
        live = expand_port_list(PORTS);
        factory = expand_port_list(PORTS);
        Machine->input_ports = live.data();
        Machine->input_ports_default = factory.data();
        Machine->game_entry = &GAME;
        input_port_reset_state();
    }
    // Compares the whole type and stops at the end record. For a type the table lacks it returns
    // that end record, not null.
    DefaultInputRecord* record_of(u32 type) {
        DefaultInputRecord* r = default_input_table();
        while (r->type != IPT_END && r->type != type) ++r;
        return r;
    }
    // The name has to equal the game's short_name, since the load looks the file up by it.
    void put_game_file(const Bytes& b) { fake_host::put_file(OSDF_CONFIG, "demo", "", b.data); }
    // The game file's head and its factory entries, as the game describes them.
    Bytes game_file_head(u8 version = 8) {
        Bytes b;
        b.text("VORNCFG", 7).data.push_back(version);
        // The count leaves out the end entry, as does the loop below: 9 for this port list.
        b.u32_(static_cast<u32>(port_entry_count(factory.data())));
        for (int i = 0; factory[i].type != IPT_END; ++i) {
            std::vector<u32> saved;
            for (int k = 0; k < sequence_length(factory[i].seq); ++k)
                saved.push_back(code_to_saved(factory[i].seq.codes[k]));
            b.u32_(factory[i].type)
                .u16_(factory[i].mask)
                .u16_(factory[i].default_value)
                .u16_(static_cast<u32>(saved.size()));
            for (u32 s : saved) b.u32_(s);
        }
        return b;
    }

    // Machine points straight into these buffers. Tests may edit entries in place, but resizing a
    // vector would leave Machine with a stale pointer.
    std::vector<InputPort> live, factory;
};

TEST_F(InputConfig, SettingsCountersAndDefaultsRoundTrip) {
    EXPECT_EQ(game_input_config_load(), 0); // nothing there yet
    // Copied by value, because the record itself is overwritten further down and reset by the
    // save.
    const CodeSequence builtin_up = record_of(IPT_JOYSTICK_UP)->seq;
    const u32 scroll = code_from_host_key(SCROLL_LOCK_HOST); // appended: saved by its host code
    live[1].seq = seq(KEYCODE_Z, CODE_OR_OP, scroll);
    // A toggle's state and a dip switch's chosen setting are both kept in default_value, so these
    // two lines stand for a player's changes. 0x08 is the value of the "5" setting.
    live[2].default_value = 0x00; // toggled off
    live[3].default_value = 0x08; // five lives
    live[7].type |= IPF_REVERSE;  // the dial turned the other way
    // The old sensitivity and delta bits are cleared first; OR-ing alone would mix them with the
    // new ones.
    live[8].type = (live[8].type & ~0x00ffff00u) | ipf_sensitivity(60) | ipf_delta(4);
    // 400000 does not fit in 16 bits, so this counter shows that the full 32 bits survive the
    // file.
    common_state().coins.counter = {1, 2, 3, 400000};
    common_state().coins.dispensed_tickets = 7;
    record_of(IPT_JOYSTICK_UP)->seq = seq(KEYCODE_W);
    // A fresh run replaces the contents of live, so the expected values need their own copy.
    const std::vector<InputPort> saved_live = live;

    game_input_config_save();
    EXPECT_EQ(record_of(IPT_JOYSTICK_UP)->seq, builtin_up); // the save puts the built-in table back
    ASSERT_NE(fake_host::find_file(OSDF_CONFIG, "demo", ""), nullptr);
    ASSERT_NE(fake_host::find_file(OSDF_CONFIG, "default", ""), nullptr);

    // Freeing the code table forgets the appended key. The load then has to add it again from the
    // host code in the file, as in a new start of the program.
    code_table_free();
    fresh_run();
    EXPECT_EQ(game_input_config_load(), 1);
    for (size_t i = 0; i < live.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(live[i].type, saved_live[i].type);
        EXPECT_EQ(live[i].mask, saved_live[i].mask);
        EXPECT_EQ(live[i].default_value, saved_live[i].default_value);
    }
    // The appended key came back under a code of this run.
    EXPECT_EQ(live[1].seq.codes[0], u32{KEYCODE_Z});
    EXPECT_EQ(live[1].seq.codes[1], CODE_OR_OP);
    // Compares the saved form, 0x20000000 plus the host code, because an appended code's number
    // may differ between runs. Standard codes are saved with 0x10000000 instead.
    EXPECT_EQ(code_to_saved(live[1].seq.codes[2]), 0x20000000u | SCROLL_LOCK_HOST);
    EXPECT_EQ(common_state().coins.counter, (std::array<u32, 4>{1, 2, 3, 400000}));
    EXPECT_EQ(common_state().coins.dispensed_tickets, 7u);
    // Only the game load was called, so this also shows that it reads the default settings file.
    EXPECT_EQ(record_of(IPT_JOYSTICK_UP)->seq, seq(KEYCODE_W));
}

TEST_F(InputConfig, DefaultSettingsAreDroppedWhenTheBuiltInSequenceChanged) {
    const CodeSequence builtin_up = record_of(IPT_JOYSTICK_UP)->seq;
    // The first record below spells out this exact sequence as its built-in part. If the built-in
    // table changes, the test stops here instead of failing later with a misleading result.
    ASSERT_EQ(builtin_up, seq(KEYCODE_UP, CODE_OR_OP, joycode(0, JoyControl::up)));
    Bytes b;
    b.text("VORNDEF", 7).data.push_back(7);
    // Made against today's built-in "P1 Up": applied.
    b.u32_(IPT_JOYSTICK_UP)
        .sequence({0x10000000u | KEYCODE_UP, 0x10008005u, 0x10000000u | joycode(0, JoyControl::up)})
        .sequence({0x10000000u | KEYCODE_I});
    // Made against another built-in "P1 Down": dropped.
    b.u32_(IPT_JOYSTICK_DOWN).sequence({0x10000000u | KEYCODE_S}).sequence({0x10000000u | KEYCODE_K});
    // A record cut short ends the reading.
    b.u32_(IPT_BUTTON1).sequence({0x10000000u | KEYCODE_LCONTROL}).u16_(1);
    fake_host::put_file(OSDF_CONFIG, "default", "", b.data);
    const CodeSequence builtin_down = record_of(IPT_JOYSTICK_DOWN)->seq;
    const CodeSequence builtin_button = record_of(IPT_BUTTON1)->seq;
    default_input_file_load();
    EXPECT_EQ(record_of(IPT_JOYSTICK_UP)->seq, seq(KEYCODE_I));
    EXPECT_EQ(record_of(IPT_JOYSTICK_DOWN)->seq, builtin_down);
    EXPECT_EQ(record_of(IPT_BUTTON1)->seq, builtin_button);

    // An unknown magic leaves the table alone.
    default_input_table_reset();
    // The table was reset just before, otherwise the KEYCODE_I from the first load would still be
    // there and hide whether this file was ignored.
    b.data[3] = 'X';
    fake_host::put_file(OSDF_CONFIG, "default", "", b.data);
    default_input_file_load();
    EXPECT_EQ(record_of(IPT_JOYSTICK_UP)->seq, builtin_up);
}

TEST_F(InputConfig, GameFilesThatDoNotFitAreRefused) {
    const std::vector<InputPort> built = live;
    struct Case {
        const char* what;
        Bytes file;
        bool button_applied; // the live entry of button 1 (Z) was taken
    };
    // Takes the head by value and appends live entries 0 to 2, so each case gets its own file.
    // Button 1 is the entry whose fate the cases check.
    auto with_live = [&](Bytes b, const InputPort& button, std::initializer_list<u32> button_seq,
                         const InputPort& toggle) {
        b.port(live[0], {});
        b.port(button, button_seq);
        b.port(toggle, {});
        return b;
    };
    InputPort other_type = live[1];
    other_type.type = IPT_BUTTON4;
    // The low of the two parameter bytes, bits 8 to 15, holds the sensitivity; the other bits stay
    // as built so that only this value is at fault.
    InputPort zero_sensitivity = live[8];
    zero_sensitivity.type &= ~0xff00u;
    std::vector<Case> cases;
    {
        Bytes b = game_file_head();
        // Offset 11 is the lowest byte of the big-endian count that starts at offset 8, so the
        // file claims 10 entries instead of 9.
        b.data[11] += 1; // the entry count
        cases.push_back({"entry count differs", b, false});
    }
    {
        Bytes b = game_file_head();
        // Skips 8 bytes of magic and version, 4 of count, 10 of the first start entry, then 4 of
        // type and 2 of mask. The last 1 picks the low byte of the default value, offset 29.
        b.data[8 + 4 + 10 + 4 + 2 + 1] ^= 1; // the factory default of button 1
        cases.push_back({"factory entry differs", b, false});
    }
    cases.push_back({"live type changed",
                     with_live(game_file_head(), other_type, {0x10000000u | KEYCODE_Z}, live[2]), false});
    cases.push_back({"seventeen codes",
                     with_live(game_file_head(), live[1],
                               {KEYCODE_Z, KEYCODE_Z, KEYCODE_Z, KEYCODE_Z, KEYCODE_Z, KEYCODE_Z, KEYCODE_Z,
                                KEYCODE_Z, KEYCODE_Z, KEYCODE_Z, KEYCODE_Z, KEYCODE_Z, KEYCODE_Z, KEYCODE_Z,
                                KEYCODE_Z, KEYCODE_Z, KEYCODE_Z},
                               live[2]),
                     false});
    {
        // Entries read whole before the end of the file stay.
        Bytes b = with_live(game_file_head(), live[1], {0x10000000u | KEYCODE_Z}, live[2]);
        // The toggle entry takes 10 bytes. Removing 3 takes away its sequence count and half its
        // default value, while button 1 before it is still whole.
        b.data.erase(b.data.end() - 3, b.data.end());
        cases.push_back({"cut short", b, true});
    }
    {
        Bytes b = with_live(game_file_head(), live[1], {0x10000000u | KEYCODE_Z}, live[2]);
        // The remaining entries have to be present and valid so that reading gets as far as entry
        // 8, the parameter entry with the zero.
        b.port(live[3], {}).port(live[4], {}).port(live[5], {}).port(live[6], {}).port(live[7], {});
        b.port(zero_sensitivity, {});
        cases.push_back({"sensitivity 0", b, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_run();
        // Set after the fresh run, which zeroes the counters. The nines reveal a load that clears
        // or overwrites them.
        common_state().coins.counter = {9, 9, 9, 9};
        put_game_file(c.file);
        EXPECT_EQ(game_input_config_load(), 1); // found, whether used or not
        EXPECT_EQ(live[1].seq, c.button_applied ? seq(KEYCODE_Z) : built[1].seq);
        EXPECT_EQ(live[8].type, built[8].type);
        EXPECT_EQ(common_state().coins.counter, (std::array<u32, 4>{9, 9, 9, 9})); // counters not reached
    }
}

TEST_F(InputConfig, ReadsOldFormatSequences) {
    // Old standard keys count from 1 in the low byte: 0xff01 is A, 0xff02 is B and 0xff1a (26) is
    // Z. 0xffff means the default and 0 means nothing.
    EXPECT_EQ(old_key_code_convert(0xff01), KEYCODE_A);
    EXPECT_EQ(old_key_code_convert(0xff66), 101);
    EXPECT_EQ(old_key_code_convert(0xfffc), CODE_NOT_OP);
    EXPECT_EQ(old_key_code_convert(0xfffd), CODE_USE_PREVIOUS);
    EXPECT_EQ(old_key_code_convert(0), CODE_EMPTY);
    EXPECT_EQ(old_joy_code_convert(0xff01), joycode(0, JoyControl::left));
    EXPECT_EQ(old_joy_code_convert(0xff28), 144);
    // The appended code gets the first number after the standard ones, which holds only because
    // nothing was appended earlier in this run.
    EXPECT_EQ(old_key_code_convert(0x1234), STANDARD_CODE_COUNT); // an unknown host key is appended

    // Version 7: eight old key codes, then eight old joystick codes, per entry.
    Bytes b;
    b.text("VORNCFG", 7).data.push_back(7);
    b.u32_(static_cast<u32>(port_entry_count(factory.data())));
    // Pads both halves to eight codes with 0, the old empty code. The old layout has no count, so
    // each entry must have the full 16 codes.
    auto old_entry = [&](const InputPort& p, std::vector<u32> keys, std::vector<u32> joys) {
        b.u32_(p.type).u16_(p.mask).u16_(p.default_value);
        keys.resize(8, 0);
        joys.resize(8, 0);
        for (u32 k : keys) b.u16_(k);
        for (u32 j : joys) b.u16_(j);
    };
    // The factory part has to match the game's own entries after conversion, or the live part
    // would not be used. A default placeholder is therefore written as 0xffff in both the key and
    // the joystick half.
    for (int i = 0; factory[i].type != IPT_END; ++i) {
        const bool placeholder = factory[i].seq.codes[0] == CODE_USE_DEFAULT;
        old_entry(factory[i], {placeholder ? 0xffffu : 0u}, {placeholder ? 0xffffu : 0u});
    }
    for (int i = 0; live[i].type != IPT_END; ++i) {
        if (i == 1) // default key part, a joystick button: the button alone
            old_entry(live[i], {0xffff}, {0xff05});
        else if (i == 2) // two keys and a joystick direction, joined by "or"
            old_entry(live[i], {0xff1a, 0xfffc, 0xff02}, {0xff03});
        else
            old_entry(live[i], {live[i].seq.codes[0] == CODE_USE_DEFAULT ? 0xffffu : 0u}, {});
    }
    // Four coin counters of 1 to 4, then 5 dispensed tickets. The file ends there, and these
    // values are still taken.
    for (int i = 0; i < 5; ++i) b.u32_(static_cast<u32>(i + 1));
    put_game_file(b);
    EXPECT_EQ(game_input_config_load(), 1);
    EXPECT_EQ(live[1].seq, seq(joycode_button(0, 1)));
    EXPECT_EQ(live[2].seq, seq(KEYCODE_Z, CODE_NOT_OP, KEYCODE_B, CODE_OR_OP, joycode(0, JoyControl::up)));
    EXPECT_EQ(live[6].seq, seq());
    EXPECT_EQ(live[7].seq, seq(CODE_USE_DEFAULT));
    EXPECT_EQ(common_state().coins.counter, (std::array<u32, 4>{1, 2, 3, 4}));
    EXPECT_EQ(common_state().coins.dispensed_tickets, 5u);
}

TEST_F(InputConfig, OldKeyAndJoystickPartsAreJoinedOnlyByStandardCodes) {
    // Format 6: two old key codes, then two old joystick codes.
    const u32 unknown_key = 0x1234, unknown_joy = 0x2345; // host codes no list names: appended
    struct Case {
        const char* what;
        std::array<u16, 4> old;
        std::vector<u32> expected; // standard codes; A1, J1 stand for the first appended key / joystick
    };
    constexpr u32 A1 = 0x7001, J1 = 0x7002;
    const u32 j0_up = joycode(0, JoyControl::up);
    const Case cases[] = {
        {"standard key or joystick", {0xff01, 0, 0xff03, 0}, {KEYCODE_A, CODE_OR_OP, j0_up}},
        {"an appended key takes no joystick part", {unknown_key, 0, 0xff03, 0}, {A1}},
        {"an appended joystick code is not joined", {0xff01, 0, unknown_joy, 0}, {KEYCODE_A}},
        {"an appended joystick code does not replace the default",
         {0xffff, 0, unknown_joy, 0},
         {CODE_USE_DEFAULT}},
        {"a standard joystick code replaces the default", {0xffff, 0, 0xff03, 0}, {j0_up}},
        {"an appended joystick code alone", {0, 0, unknown_joy, 0}, {J1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with a new code table, so a code appended by an earlier case cannot
        // influence the next.
        code_table_free();
        ASSERT_EQ(code_init(), 0);
        Bytes b;
        for (u16 v : c.old) b.u16_(v);
        fake_host::put_file(OSDF_CONFIG, "seq", "", b.data);
        FakeFileHandle* f = osd_fopen("seq", nullptr, OSDF_CONFIG, 0);
        ASSERT_NE(f, nullptr);
        CodeSequence got;
        // The file has no magic or version byte; the format is given by the last argument, and
        // reading starts at the first code.
        EXPECT_EQ(config_read_sequence_version(f, got, 6), 0);
        osd_file_close(f);
        // Starts from an empty sequence, so the comparison also covers the positions after the
        // expected codes.
        CodeSequence want = seq();
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const u32 e = c.expected[i];
            // Appended codes are looked up only after the read, since it is the read that puts
            // them in the table.
            want.codes[i] = e == A1   ? code_lookup_host(unknown_key, CODE_KIND_KEY)
                            : e == J1 ? code_lookup_host(unknown_joy, CODE_KIND_JOY)
                                      : e;
        }
        EXPECT_EQ(got, want);
    }
}

TEST_F(InputConfig, AGameWithoutPortsKeepsItsCountersInItsFile) {
    Machine->input_ports = Machine->input_ports_default = nullptr;
    common_state().coins.counter = {4, 3, 2, 1};
    common_state().coins.dispensed_tickets = 12;
    game_input_config_save();
    const std::vector<u8>* file = fake_host::find_file(OSDF_CONFIG, "demo", "");
    ASSERT_NE(file, nullptr);
    // Magic, n = 0, four counters, tickets, 32 mixer levels.
    ASSERT_EQ(file->size(), 8u + 4 + 16 + 4 + 32);
    // Bytes 8 to 11 are the entry count 0 and 12 to 15 the first counter. The four counters end at
    // 27, so the tickets checked next lie at 28 to 31.
    EXPECT_EQ(std::vector<u8>(file->begin() + 8, file->begin() + 16),
              (std::vector<u8>{0, 0, 0, 0, 0, 0, 0, 4}));
    EXPECT_EQ(std::vector<u8>(file->begin() + 28, file->begin() + 32), (std::vector<u8>{0, 0, 0, 12}));

    common_state() = CommonState{};
    EXPECT_EQ(game_input_config_load(), 1);
    EXPECT_EQ(common_state().coins.counter, (std::array<u32, 4>{4, 3, 2, 1}));
    EXPECT_EQ(common_state().coins.dispensed_tickets, 12u);
    // A file that names port entries does not fit a game without them.
    Bytes b;
    b.text("VORNCFG", 7).data.push_back(8);
    // Claims one entry, followed by nines. If the count were ignored, the nines would turn up in
    // the counters, which are zeroed before the load.
    b.u32_(1).u32_(9).u32_(9).u32_(9).u32_(9).u32_(9);
    put_game_file(b);
    common_state() = CommonState{};
    EXPECT_EQ(game_input_config_load(), 1);
    EXPECT_EQ(common_state().coins.counter, (std::array<u32, 4>{0, 0, 0, 0}));
}

TEST_F(InputConfig, AFailedWriteKeepsTheOldFile) {
    game_input_config_save();
    // Copies the contents, because find_file returns a pointer to the host's own data and the
    // second save works on the same file.
    const std::vector<u8> before = *fake_host::find_file(OSDF_CONFIG, "demo", "");
    // Makes the second save differ from the first; with equal contents the comparison would pass
    // even if the old file had been replaced.
    live[3].default_value = 0x08;
    fake_host::limit_writes(20);
    LogCapture log;
    game_input_config_save();
    EXPECT_EQ(*fake_host::find_file(OSDF_CONFIG, "demo", ""), before);
    EXPECT_NE(log.text().find("could not be written"), std::string::npos);
}

} // namespace
