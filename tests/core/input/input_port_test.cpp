// Input ports: buttons, coins, joysticks, analog controls, port lists and recordings.
#include "core/input/input_port.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/common.h"
#include "core/log_capture.h"
#include "core/machine.h"
#include "core/memory/memory.h"
#include "core/osd.h"
#include "core/run_options.h"
#include "core/timer.h"
#include "fake_host/fake_host.h"

namespace {

void hold(u32 code, bool down = true) { fake_host::set_key(fake_host::key_host_code(code), down); }
void release(u32 code) { hold(code, false); }

class InputPorts : public ::testing::Test {
  protected:
    void SetUp() override {
        fake_host::reset();
        ASSERT_EQ(code_init(), 0);
        default_input_table_reset();
        common_state() = CommonState{};
        spec.vblank_duration = 500;
        Machine->machine_spec = &spec;
        // The frame's clock at its start, whatever an earlier machine left running: an analog control read
        // now lies at its position of the frame before.
        timer_system_start();
    }
    void TearDown() override {
        Machine->input_ports = nullptr;
        Machine->machine_spec = nullptr;
        run_options.record = run_options.playback = nullptr;
        code_table_free();
    }
    void use(const InputPortDef* defs) {
        ports = expand_port_list(defs);
        ASSERT_FALSE(ports.empty());
        Machine->input_ports = ports.data();
        input_port_reset_state();
    }
    // One frame: the values at the start of VBLANK, the analog controls at its end.
    u16 frame(int port = 0) {
        recompute_port_values();
        const u16 value = input_port_read(port);
        input_frame_update();
        return value;
    }

    MachineSpec spec;
    std::vector<InputPort> ports;
};

const InputPortDef BUTTONS[] = {
    port_start(),
    port_bit(0x0001, 0x0001, IPT_BUTTON1), // active low
    port_bit(0x0002, 0x0002, IPT_BUTTON2 | IPF_TOGGLE),
    port_bit(0x0004, 0x0004, IPT_COIN1 | ipf_impulse(3)),
    port_bit(0xfff8, 0xfff8, IPT_UNKNOWN),
    port_start(),
    port_bit(0x0080, 0x0000, IPT_BUTTON3),
    port_code(KEYCODE_Z, CODE_EMPTY), // its own key instead of the default ones
    port_end(),
};

TEST_F(InputPorts, ButtonsTogglesAndImpulses) {
    use(BUTTONS);
    EXPECT_EQ(frame(), 0xffff);
    hold(KEYCODE_LCONTROL); // P1 button 1
    EXPECT_EQ(frame(), 0xfffe);
    release(KEYCODE_LCONTROL);
    EXPECT_EQ(frame(), 0xffff);

    hold(KEYCODE_LALT); // the toggle flips on each press and keeps its state
    EXPECT_EQ(frame(), 0xffff ^ 0x2);
    release(KEYCODE_LALT);
    EXPECT_EQ(frame(), 0xffff ^ 0x2);
    hold(KEYCODE_LALT);
    EXPECT_EQ(frame(), 0xffff);
    release(KEYCODE_LALT);

    // The impulse lasts three frames however the key is held; a press during it does not restart it.
    std::vector<u16> coin;
    hold(KEYCODE_5);
    coin.push_back(frame() & 0x4);
    release(KEYCODE_5);
    coin.push_back(frame() & 0x4);
    hold(KEYCODE_5);
    for (int i = 0; i < 3; ++i) coin.push_back(frame() & 0x4);
    EXPECT_EQ(coin, (std::vector<u16>{0, 0, 0, 4, 4}));

    EXPECT_EQ(input_port_read(1), 0);
    hold(KEYCODE_Z);
    hold(KEYCODE_SPACE); // P1 button 3's default key, which this entry does not use
    recompute_port_values();
    EXPECT_EQ(input_port_read(1), 0x80);
    EXPECT_EQ(input_port_read(20), 0);
    EXPECT_EQ(input_port_read(-1), 0);
}

TEST_F(InputPorts, HandlersReadThePortsForMemoryMaps) {
    use(BUTTONS);
    hold(KEYCODE_LCONTROL);
    hold(KEYCODE_Z);
    recompute_port_values();
    const read8_handler byte_handlers[] = {port_read_byte<0>, port_read_byte<1>, port_read_byte<19>};
    const read16_handler word_handlers[] = {port_read_word<0>, port_read_word<1>, port_read_word<19>};
    const u32 bytes[] = {0xfe, 0x80, 0}, words[] = {0xfffe, 0x0080, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(byte_handlers[i](0x1234), bytes[i]);
        EXPECT_EQ(word_handlers[i](0x1234, 0xff00), words[i]);
    }

    // On an analog port a handler read is an analog read: it lands in the recording.
    static const InputPortDef paddle[] = {port_start(), port_analog(0xff, 0x80, IPT_PADDLE),
                                          port_analog_params(100, 8, 0x10, 0xf0), port_end()};
    use(paddle);
    run_options.record = osd_fopen("handlers", nullptr, OSDF_INPUT_LOG, 1);
    ASSERT_NE(run_options.record, nullptr);
    recompute_port_values();
    EXPECT_EQ(port_read_byte<0>(0), 0x80u);
    EXPECT_EQ(port_read_word<0>(0, 0), 0x80u);
    osd_file_close(run_options.record);
    run_options.record = nullptr;
    const std::vector<u8>* file = fake_host::find_file(OSDF_INPUT_LOG, "handlers", "");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size(), 40u + 2 + 2);
    EXPECT_EQ(std::vector<u8>(file->end() - 4, file->end()), (std::vector<u8>{0x00, 0x80, 0x00, 0x80}));
}

TEST_F(InputPorts, LockedCoinSlotsIgnoreTheCoin) {
    use(BUTTONS);
    common_state().coins.lockout[0] = 1;
    hold(KEYCODE_5);
    EXPECT_EQ(frame() & 0x4, 4);
    EXPECT_EQ(frame() & 0x4, 4);
    common_state().coins.lockout[0] = 0;
    EXPECT_EQ(frame() & 0x4, 0);

    // A coin inserted before the lockout finishes its three frames once the key is let go.
    release(KEYCODE_5);
    for (int i = 0; i < 3; ++i) frame();
    hold(KEYCODE_5);
    std::vector<u16> coin{u16(frame() & 0x4)};
    common_state().coins.lockout[0] = 1;
    release(KEYCODE_5);
    for (int i = 0; i < 3; ++i) coin.push_back(frame() & 0x4);
    hold(KEYCODE_5); // and a press while locked is no coin
    coin.push_back(frame() & 0x4);
    EXPECT_EQ(coin, (std::vector<u16>{0, 0, 0, 4, 4}));
}

const InputPortDef STICK_8WAY[] = {
    port_start(),
    port_bit(0x1, 0, IPT_JOYSTICK_UP),
    port_bit(0x2, 0, IPT_JOYSTICK_DOWN),
    port_bit(0x4, 0, IPT_JOYSTICK_LEFT),
    port_bit(0x8, 0, IPT_JOYSTICK_RIGHT),
    port_end(),
};
const InputPortDef STICK_4WAY[] = {
    port_start(),
    port_bit(0x1, 0, IPT_JOYSTICK_UP | IPF_4WAY),
    port_bit(0x2, 0, IPT_JOYSTICK_DOWN | IPF_4WAY),
    port_bit(0x4, 0, IPT_JOYSTICK_LEFT | IPF_4WAY),
    port_bit(0x8, 0, IPT_JOYSTICK_RIGHT | IPF_4WAY),
    port_end(),
};

TEST_F(InputPorts, JoysticksCancelOppositesAndFourWayKeepsTheFirstDirection) {
    use(STICK_8WAY);
    hold(KEYCODE_UP);
    EXPECT_EQ(frame(), 0x1);
    hold(KEYCODE_DOWN);
    EXPECT_EQ(frame(), 0x0);
    release(KEYCODE_DOWN);
    hold(KEYCODE_RIGHT);
    EXPECT_EQ(frame(), 0x9); // diagonals are fine on an 8-way stick

    fake_host::reset();
    use(STICK_4WAY);
    hold(KEYCODE_UP);
    EXPECT_EQ(frame(), 0x1);
    hold(KEYCODE_RIGHT);
    EXPECT_EQ(frame(), 0x1);
    release(KEYCODE_UP);
    EXPECT_EQ(frame(), 0x8);
}

TEST_F(InputPorts, ListsWithoutPortsOrWithoutAFirstPortStart) {
    LogCapture log;
    static const InputPortDef none[] = {port_end()};
    use(none);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(log.text(), "");
    static const InputPortDef headless[] = {port_bit(0x1, 0x1, IPT_BUTTON1), port_end()};
    use(headless);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(log.text(), "Error in InputPort definition: expecting PORT_START\n");
}

TEST_F(InputPorts, ExpansionGivesAnalogControlsTwoEntriesAndCodePairs) {
    static const InputPortDef defs[] = {
        port_start(),
        port_bit(0x1, 0, IPT_BUTTON1),
        port_code(KEYCODE_A, joycode(0, JoyControl::button1)),
        port_analog(0xff, 0x7f, IPT_TRACKBALL_X | IPF_REVERSE),
        port_analog_params(10, 20, 0, 0),
        port_code(KEYCODE_B, CODE_EMPTY),
        port_code(CODE_EMPTY, joycode(1, JoyControl::up)),
        port_dipname(0x30, 0x10, "Lives"),
        port_dipsetting(0x10, "3"),
        port_end(),
    };
    use(defs);
    ASSERT_EQ(port_entry_count(ports.data()), 6);
    EXPECT_EQ(ports[1].seq, seq(KEYCODE_A, CODE_OR_OP, joycode(0, JoyControl::button1)));
    EXPECT_EQ(ports[2].seq, seq(KEYCODE_B));
    EXPECT_EQ(ports[3].seq, seq(joycode(1, JoyControl::up)));
    EXPECT_EQ(ports[4].seq, seq());
    EXPECT_EQ(ports[6].type, u32{IPT_END});
    EXPECT_STREQ(port_display_name(&ports[2]), "Track X");
    EXPECT_STREQ(port_display_name(&ports[4]), "Lives");
    // Placeholders resolve through the default table; a parameter entry reaches the increment record.
    static const InputPortDef defaults[] = {port_start(), port_analog(0xff, 0x80, IPT_PADDLE),
                                            port_analog_params(100, 10, 0, 0xff), port_end()};
    use(defaults);
    EXPECT_EQ(port_sequence_resolve(&ports[1]), seq(KEYCODE_LEFT, CODE_OR_OP, joycode(0, JoyControl::left)));
    EXPECT_EQ(port_sequence_resolve(&ports[2]),
              seq(KEYCODE_RIGHT, CODE_OR_OP, joycode(0, JoyControl::right)));
    // "previous" with nothing before it to follow is empty.
    ports[0].seq = seq(CODE_USE_PREVIOUS);
    EXPECT_EQ(port_sequence_resolve(&ports[0]), seq());
}

// An analog entry right before the end has no parameter entry: the expansion stops at the end instead of
// reading the definitions that lie behind it.
TEST_F(InputPorts, AnalogEntryLastInTheListEndsTheExpansion) {
    static const InputPortDef defs[] = {
        port_start(),
        port_analog(0xff, 0x7f, IPT_DIAL),
        port_end(),
        // Not part of the list: what an expansion past the end would take for more entries.
        port_bit(0x1, 0, IPT_BUTTON1),
        port_bit(0x2, 0, IPT_BUTTON2),
        port_end(),
    };
    use(defs);
    EXPECT_EQ(ports.size(), 3u) << "the start, the dial and the end";
    ASSERT_EQ(port_entry_count(ports.data()), 2);
    EXPECT_EQ(ports[1].type, u32{IPT_DIAL});
    EXPECT_EQ(ports[2].type, u32{IPT_END});
    EXPECT_EQ(frame(), 0x7f);
}

TEST_F(InputPorts, RecordingsPlayBackTheSameValues) {
    use(BUTTONS);
    run_options.record = osd_fopen("game", nullptr, OSDF_INPUT_LOG, 1);
    ASSERT_NE(run_options.record, nullptr);
    std::vector<u16> recorded;
    const u32 keys[] = {KEYCODE_LCONTROL, KEYCODE_LALT, KEYCODE_5, KEYCODE_Z};
    for (u32 k : keys) {
        hold(k);
        recorded.push_back(frame(0));
        recorded.push_back(input_port_read(1));
        release(k);
    }
    osd_file_close(run_options.record);
    run_options.record = nullptr;
    const std::vector<u8>* file = fake_host::find_file(OSDF_INPUT_LOG, "game", "");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->size(), 4u * 40); // 20 big-endian words a frame
    EXPECT_EQ((*file)[0], 0xff);
    EXPECT_EQ((*file)[1], 0xfe);

    use(BUTTONS);
    run_options.playback = osd_fopen("game", nullptr, OSDF_INPUT_LOG, 0);
    ASSERT_NE(run_options.playback, nullptr);
    std::vector<u16> played;
    for (int i = 0; i < 4; ++i) {
        played.push_back(frame(0));
        played.push_back(input_port_read(1));
    }
    EXPECT_EQ(played, recorded);
    // Past the end of the recording the computed values stay.
    EXPECT_EQ(frame(0), 0xffff);
    osd_file_close(run_options.playback);
}

// An analog control's reads go into the recording as they are made, and come back from it in playback
// with no key held.
TEST_F(InputPorts, RecordingsPlayBackAnalogReads) {
    static const InputPortDef paddle[] = {port_start(), port_analog(0xff, 0x80, IPT_PADDLE),
                                          port_analog_params(100, 8, 0x10, 0xf0), port_end()};
    use(paddle);
    run_options.record = osd_fopen("paddle", nullptr, OSDF_INPUT_LOG, 1);
    ASSERT_NE(run_options.record, nullptr);
    std::vector<u16> recorded;
    hold(KEYCODE_RIGHT);
    for (int i = 0; i < 4; ++i) recorded.push_back(frame());
    release(KEYCODE_RIGHT);
    hold(KEYCODE_LEFT);
    for (int i = 0; i < 4; ++i) recorded.push_back(frame());
    release(KEYCODE_LEFT);
    osd_file_close(run_options.record);
    run_options.record = nullptr;
    ASSERT_NE(recorded.front(), recorded[3]); // the control moved
    const std::vector<u8>* file = fake_host::find_file(OSDF_INPUT_LOG, "paddle", "");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size(), 8u * 42); // the 20 port words of a frame, then the one analog read

    use(paddle);
    run_options.playback = osd_fopen("paddle", nullptr, OSDF_INPUT_LOG, 0);
    ASSERT_NE(run_options.playback, nullptr);
    std::vector<u16> played;
    for (int i = 0; i < 8; ++i) played.push_back(frame());
    EXPECT_EQ(played, recorded);
    osd_file_close(run_options.playback);
}

TEST_F(InputPorts, AnalogControlsStayInsideTheirLimits) {
    static const InputPortDef paddle[] = {port_start(), port_analog(0xff, 0x80, IPT_PADDLE),
                                          port_analog_params(100, 50, 0x10, 0xf0), port_end()};
    use(paddle);
    EXPECT_EQ(frame(), 0x80);
    hold(KEYCODE_LEFT);
    int lowest = 0xff;
    for (int i = 0; i < 8; ++i) lowest = std::min<int>(lowest, frame());
    EXPECT_EQ(lowest, 0x10);
    release(KEYCODE_LEFT);
    hold(KEYCODE_RIGHT);
    int highest = 0;
    for (int i = 0; i < 8; ++i) highest = std::max<int>(highest, frame());
    EXPECT_EQ(highest, 0xf0);

    // A minimum above the maximum is negative: -0x10 .. 0x10 on this 8-bit control.
    static const InputPortDef centred[] = {port_start(), port_analog(0xff, 0x00, IPT_PADDLE),
                                           port_analog_params(100, 8, 0xf0, 0x10), port_end()};
    fake_host::reset();
    use(centred);
    hold(KEYCODE_LEFT);
    // Steps of 8 from 0; a value read part-way through a frame lies between two positions.
    for (int i = 0; i < 6; ++i) {
        const u16 v = frame();
        EXPECT_TRUE(v == 0x00 || v == 0xf8 || v == 0xf0) << v;
    }
    EXPECT_EQ(frame(), 0xf0);
}

} // namespace
