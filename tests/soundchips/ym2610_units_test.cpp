// The YM2610's units one by one: the FM tables and registers, the reset, the ADPCM voices' ends and masks,
// the timers' loads and stops, the ports, the SSG's envelope and what a state load rebuilds.
#include <gtest/gtest.h>

#include <vector>

#include "core/log_capture.h"
#include "core/memory/memory.h"
#include "sound_rig.h"
#include "soundchips/ym2610_chip.h"

namespace {

using sound_rig::Rig;

Ym2610Chip& chip0() { return *fm_chip(0); }

TEST(FmTables, TellingValuesOfTheLogSineAndExponentTables) {
    const FmTables& t = fm_tables();
    EXPECT_EQ(t.tl_tab[0], 8168);
    EXPECT_EQ(t.tl_tab[1], -8168);
    EXPECT_EQ(t.tl_tab[510], 4096);
    EXPECT_EQ(t.tl_tab[512], 4084);
    EXPECT_EQ(t.tl_tab[6654], 1);
    const unsigned sines[][2] = {{0, 4274}, {255, 0}, {256, 0}, {511, 4274}, {512, 4275}, {767, 1}};
    for (const auto& s : sines) EXPECT_EQ(t.sin_tab[s[0]], s[1]) << s[0];
    EXPECT_EQ(t.lfo_wave[255], 255 * 256);
    EXPECT_EQ(t.lfo_wave[256], 0x10000);
    EXPECT_EQ(t.lfo_wave[511], 0x100);
}

TEST(FmRegisters, ResetLeavesOperatorsOffAndBothOutputsOn) {
    Rig rig;
    ASSERT_TRUE(rig.start());
    rig.write_a(0x28, 0xf1); // key every operator of channel 2
    ym2610_sound_reset();
    for (const FmChannel& ch : chip0().CH) {
        for (const FmSlot& s : ch.SLOT) {
            EXPECT_EQ(s.state, EG_OFF);
            EXPECT_EQ(s.volume, ENV_SILENT);
            EXPECT_EQ(s.key, 0u);
        }
    }
    for (int c = 0; c < 6; ++c) EXPECT_EQ(chip0().pan[c][0] & chip0().pan[c][1], ~0);
    EXPECT_EQ(chip0().regs[0xb5], 0xc0);
    EXPECT_EQ(chip0().regs[0x1b5], 0xc0);
    EXPECT_EQ(chip0().deltaT.flag_mask, 0x80);
    // The key-on after the reset is a fresh one.
    rig.write_a(0x28, 0xf1);
    EXPECT_EQ(chip0().CH[1].SLOT[0].state, EG_ATT);
}

TEST(FmRegisters, KeyRegisterAddressesChannelsAndOperators) {
    Rig rig;
    ASSERT_TRUE(rig.start());
    struct Case {
        int value;
        int channel; // -1: none
        u32 keys[4]; // slots in register order: operators 1, 3, 2, 4
    };
    const Case cases[] = {
        {0xf3, -1, {}},
        {0x11, 1, {1, 0, 0, 0}},
        {0x26, 5, {0, 0, 1, 0}}, // bank B's third channel, operator 2
        {0x80, 0, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ym2610_sound_reset();
        rig.write_a(0x28, c.value);
        for (int ch = 0; ch < 6; ++ch)
            for (int s = 0; s < 4; ++s)
                EXPECT_EQ(chip0().CH[ch].SLOT[s].key, ch == c.channel ? c.keys[s] : 0u);
    }
}

TEST(FmRegisters, RatesAndFrequencyFollowTheirRegisters) {
    Rig rig;
    ASSERT_TRUE(rig.start());
    rig.write_a(0x51, 0x1f); // AR 31, KS 0
    EXPECT_EQ(chip0().CH[1].SLOT[0].ar, 94);
    EXPECT_EQ(chip0().CH[1].SLOT[0].evsa, 0x4000000); // one step
    rig.write_a(0x51, 0x00);
    EXPECT_EQ(chip0().CH[1].SLOT[0].evsa, 0); // AR 0 never attacks
    rig.write_a(0xa5, 0x24);
    EXPECT_EQ(chip0().CH[1].fc, 0u); // the high byte waits for the low one
    rig.write_a(0xa1, 0x0e);
    EXPECT_EQ(chip0().CH[1].kcode, (4 << 2) | 2); // F-number bits 7-10 are 8
    EXPECT_EQ(chip0().CH[1].fc, chip0().fn_table[1038] >> 3);
    rig.write_a(0xb1, 0x3d); // FB 7, algorithm 5
    EXPECT_EQ(chip0().CH[1].FB, 13);
    EXPECT_EQ(chip0().CH[1].ALGO, 5);
}

struct AdpcmARig : Rig {
    AdpcmARig() {
        load_region(sound_rig::ADPCMA_REGION, std::vector<u8>(0x1000, 0x07));
        start();
        write_b(0x01, 0x3f);
        write_b(0x08, 0xdf);
        write_b(0x10, 0x02); // start and end in the same 256-byte block: bytes 0x200-0x2ff
        write_b(0x20, 0x02);
    }
};

TEST(AdpcmA, EqualStartAndEndPlay510NibblesThenRaiseTheFlag) {
    AdpcmARig rig;
    EXPECT_EQ(chip0().adpcm[0].start, 0x200u);
    EXPECT_EQ(chip0().adpcm[0].end, 0x2ffu);
    rig.write_b(0x00, 0x01);
    // 510 nibbles at 8 MHz / 432 take 27.5 ms: still playing after one frame, done after two.
    rig.run_frames(1);
    EXPECT_EQ(chip0().adpcm[0].flag, 1);
    EXPECT_EQ(ym2610_read_port(0, 2), 0);
    rig.run_frames(1);
    EXPECT_EQ(chip0().adpcm[0].flag, 0);
    EXPECT_EQ(chip0().adpcm[0].now_addr, 0x2ffu * 2);
    EXPECT_EQ(ym2610_read_port(0, 2), 0x01);
    rig.write_a(0x1c, 0x01); // a 1 clears the raised bit ...
    EXPECT_EQ(ym2610_read_port(0, 2), 0);
    rig.write_b(0x00, 0x01); // ... and masks it
    rig.run_frames(2);
    EXPECT_EQ(chip0().adpcm[0].flag, 0);
    EXPECT_EQ(ym2610_read_port(0, 2), 0);
}

TEST(AdpcmA, ADumpStopsWithoutTheFlagAndLevelsSetTheVolume) {
    AdpcmARig rig;
    rig.write_b(0x00, 0x01);
    rig.write_b(0x00, 0x81);
    rig.run_frames(2);
    EXPECT_EQ(chip0().adpcm[0].flag, 0);
    EXPECT_EQ(ym2610_read_port(0, 2), 0);
    struct Case {
        int total, level;
        int mul, shift;
    };
    const Case cases[] = {{0x3f, 0x1f, 15, 1}, {0x3f, 0x1e, 14, 1}, {0x37, 0x1f, 15, 2}, {0x00, 0x00, 0, 0}};
    for (const Case& c : cases) {
        rig.write_b(0x01, c.total);
        rig.write_b(0x08, 0xc0 | c.level);
        EXPECT_EQ(chip0().adpcm[0].vol_mul, c.mul) << c.total << " " << c.level;
        EXPECT_EQ(chip0().adpcm[0].vol_shift, c.shift);
    }
    // A reset clears the multiplier, not the channel level: level register 0 (IL 31) still counts once the
    // total level is written again. 0x3f gives v = 0 + 31: multiplier 15 - 7, shift 1 + 3.
    rig.write_b(0x08, 0xc0);
    ym2610_sound_reset();
    EXPECT_EQ(chip0().adpcm[0].vol_mul, 0);
    rig.write_b(0x01, 0x3f);
    EXPECT_EQ(chip0().adpcm[0].vol_mul, 8);
    EXPECT_EQ(chip0().adpcm[0].vol_shift, 4);
    // The register values stay too: a start low byte after a reset joins the high byte written before it.
    rig.write_b(0x18, 0x12);
    ym2610_sound_reset();
    EXPECT_EQ(chip0().adpcm[0].start, 0u);
    rig.write_b(0x10, 0x34);
    EXPECT_EQ(chip0().adpcm[0].start, 0x123400u);
    EXPECT_EQ(chip0().regs[0x108], 0xc0); // the image keeps the level, as a later state load replays it
}

TEST(AdpcmA, AResetKeepsLevelsAndLastByteAndItsImageReplaysThePanAtTheCentre) {
    AdpcmARig rig;
    rig.write_b(0x0a, 0x5a); // channel 3: right only, level 0x1a
    rig.write_a(0x0e, 0x55); // an SSG port register, which the SSG's reset leaves alone
    chip0().adpcm[2].now_data = 0x77;
    ym2610_sound_reset();
    EXPECT_EQ(chip0().adpcm[2].pan, PAN_CENTER);
    EXPECT_EQ(chip0().adpcm[2].IL, 0x1a ^ 0x1f);
    EXPECT_EQ(chip0().adpcm[2].now_data, 0x77);
    EXPECT_EQ(chip0().regs[0x10a], 0xda);
    EXPECT_EQ(chip0().regs[0x0e], 0x55);
    // A state saved now replays what the reset left: the level kept, the pan at the centre.
    ym2610_after_state_load();
    EXPECT_EQ(chip0().adpcm[2].pan, PAN_CENTER);
    EXPECT_EQ(chip0().adpcm[2].IL, 0x1a ^ 0x1f);
}

TEST(AdpcmA, MissingOrOutOfRangeSamplesStaySilentWithTheirMessage) {
    LogCapture log;
    {
        Rig rig; // no sample region at all
        ASSERT_TRUE(rig.start());
        rig.write_b(0x00, 0x01);
        EXPECT_EQ(chip0().adpcm[0].flag, 0);
    }
    AdpcmARig rig;
    rig.write_b(0x18, 0x10); // start 0x100200, beyond the 4 KiB region
    rig.write_b(0x28, 0x10);
    rig.write_b(0x00, 0x01);
    EXPECT_EQ(chip0().adpcm[0].flag, 0);
    EXPECT_EQ(log.text(), "YM2610: ADPCM-A rom not mapped\n"
                          "YM2610: ADPCM-A end out of range: $001002ff\n"
                          "YM2610: ADPCM-A start out of range: $00100200\n");
}

struct DeltaTRig : Rig {
    explicit DeltaTRig(size_t bytes) {
        load_region(sound_rig::DELTAT_REGION, std::vector<u8>(bytes, 0x17));
        start();
        write_a(0x11, 0xc0);
        write_a(0x14, 0x00); // end: the first 256 bytes
        write_a(0x19, 0x00);
        write_a(0x1a, 0x50);
        write_a(0x1b, 0xff);
    }
};

TEST(DeltaT, ADeltaNOf0DoesNotPlay) {
    DeltaTRig rig(0x100);
    rig.write_a(0x1a, 0x00);
    rig.write_a(0x10, 0x80);
    EXPECT_EQ(chip0().deltaT.portstate, 0);
    EXPECT_EQ(chip0().deltaT.resample_step, 0);
}

TEST(DeltaT, RepeatRestartsAndAPlainEndRaisesTheFlag) {
    {
        DeltaTRig rig(0x100);
        rig.write_a(0x10, 0x90);
        rig.run_frames(10); // 510 nibbles at about 17 kHz take 30 ms
        EXPECT_NE(chip0().deltaT.portstate, 0);
        EXPECT_EQ(ym2610_read_port(0, 2), 0);
    }
    DeltaTRig rig(0x100);
    rig.write_a(0x10, 0x80);
    rig.run_frames(10);
    EXPECT_EQ(chip0().deltaT.portstate, 0);
    EXPECT_EQ(chip0().deltaT.adpcml, 0);
    EXPECT_EQ(ym2610_read_port(0, 2), 0x80);
}

TEST(DeltaT, BeyondTheSampleMemoryTheVoiceIsSilentButStillEnds) {
    // Start at the memory's last block, end far beyond it: the address runs on through nothing.
    DeltaTRig rig(0x200);
    rig.write_a(0x12, 0x01);
    rig.write_a(0x14, 0x03);
    rig.write_a(0x10, 0x80);
    EXPECT_EQ(chip0().deltaT.end, 0x1ffu); // the end is moved to the memory's last byte
    chip0().deltaT.end = 0x3ff;            // as a state image from a larger region would leave it
    rig.run_frames(12);
    EXPECT_EQ(ym2610_read_port(0, 2), 0x80);
    // 512 nibbles inside the memory last 30 ms, the 1022 outside another 59 ms.
    const auto all = Rig::left();
    EXPECT_GT(sound_rig::peak(std::vector<double>(all.begin(), all.begin() + 735)), 1000);
    EXPECT_EQ(sound_rig::peak(std::vector<double>(all.begin() + 3 * 735, all.begin() + 5 * 735)), 0);
}

TEST(DeltaT, ALevelChangeRescalesTheOutputAtOnce) {
    DeltaTRig rig(0x100);
    rig.write_a(0x10, 0x90);
    rig.run_frames(1);
    const int before = chip0().deltaT.adpcml;
    ASSERT_NE(before, 0);
    rig.write_a(0x1b, 0x80);
    EXPECT_EQ(chip0().deltaT.adpcml, static_cast<int>(static_cast<double>(before) / 255 * 128));
}

TEST(Ym2610Timers, ASecondLoadKeepsTheRunningPeriodAndAStopRemovesTheTimer) {
    Rig rig;
    ASSERT_TRUE(rig.start());
    rig.write_a(0x24, 0x00);
    rig.write_a(0x27, 0x15);
    rig.write_a(0x24, 0xff); // a new TA waits for the next overflow
    rig.write_a(0x27, 0x15);
    fake_timer::run_until(0.018432 - 1e-7);
    EXPECT_TRUE(sound_rig::irq_edges.empty());
    fake_timer::run_until(0.018432 + 1e-7);
    ASSERT_EQ(sound_rig::irq_edges.size(), 1u);
    EXPECT_EQ(chip0().OPN.TAC, 1024 - 0x3fc);
    rig.write_a(0x27, 0x00);
    EXPECT_EQ(chip0().OPN.TAC, 0);
    fake_timer::run_until(0.1); // a timer left behind would overflow and reload the count
    EXPECT_EQ(chip0().OPN.TAC, 0);
}

TEST(Ym2610Timers, AnOverflowWithItsEnableClearRaisesNothingButRunsOn) {
    Rig rig;
    ASSERT_TRUE(rig.start());
    rig.write_a(0x26, 0xff); // timer B: 16 ticks, 288 us
    rig.write_a(0x27, 0x02);
    fake_timer::run_until(0.01);
    EXPECT_TRUE(sound_rig::irq_edges.empty());
    EXPECT_EQ(ym2610_read_port(0, 0), 0);
    EXPECT_EQ(chip0().OPN.TBC, 16);
    rig.write_a(0x27, 0x0a); // enabled now: the next overflow raises flag B
    fake_timer::run_until(0.0104);
    EXPECT_EQ(ym2610_read_port(0, 0), 2);
    ASSERT_EQ(sound_rig::irq_edges.size(), 1u);
}

TEST(Ym2610Timers, CsmKeysTheThirdChannelAtEachTimerAOverflow) {
    Rig rig;
    ASSERT_TRUE(rig.start());
    rig.write_a(0x27, 0x80); // CSM, before the levels: they wait for the key-on
    rig.write_a(0x42, 0x10);
    EXPECT_EQ(chip0().CH[2].SLOT[0].TL, 0x10 << 3);
    EXPECT_EQ(chip0().CH[2].SLOT[0].TLL, 0);
    rig.write_a(0x27, 0x81);
    fake_timer::run_until(0.019);
    for (const FmSlot& s : chip0().CH[2].SLOT) {
        EXPECT_EQ(s.key, 1u);
        EXPECT_EQ(s.state, EG_ATT);
    }
    EXPECT_EQ(chip0().CH[2].SLOT[0].TLL, 0x10 << 3);
    EXPECT_EQ(chip0().CH[1].SLOT[0].key, 0u);
}

TEST(FmRegisters, TheThirdChannelsSpecialModeGivesEachOperatorItsFrequency) {
    Rig rig;
    ASSERT_TRUE(rig.start());
    rig.write_a(0x27, 0x40);
    for (int op = 0; op < 16; op += 4) rig.write_a(0x32 + op, 0x01);
    const int fnums[3] = {0x100, 0x200, 0x300}; // by index 0, 1, 2
    for (int i = 0; i < 3; ++i) {
        rig.write_a(0xac + i, (2 << 3) | (fnums[i] >> 8)); // one latch for the three
        rig.write_a(0xa8 + i, fnums[i] & 0xff);
    }
    rig.write_a(0xa6, (2 << 3) | 0x04);
    rig.write_a(0xa2, 0x00); // the channel's own: F-number 0x400
    rig.run_frames(1);       // the generator recomputes the marked channel
    const Ym2610Chip& c = chip0();
    // MUL 1 and DT 0: each step is the block-shifted F-number step itself.
    EXPECT_EQ(c.CH[2].SLOT[0].Incr, static_cast<int>(c.fn_table[0x200] >> 5)); // operator 1: index 1
    EXPECT_EQ(c.CH[2].SLOT[2].Incr, static_cast<int>(c.fn_table[0x300] >> 5)); // operator 2: index 2
    EXPECT_EQ(c.CH[2].SLOT[1].Incr, static_cast<int>(c.fn_table[0x100] >> 5)); // operator 3: index 0
    EXPECT_EQ(c.CH[2].SLOT[3].Incr, static_cast<int>(c.fn_table[0x400] >> 5)); // operator 4: its own
}

TEST(Ym2610Ports, ReadsByAddressAndLaneWritesByMask) {
    Rig rig;
    ASSERT_TRUE(rig.start());
    // Taken as the memory system takes them: a byte handler and the low lane of a 16-bit bus.
    const read8_handler register_read = &ym2610_register_read<0, 8>;
    const write16_handler address_a_lane = &ym2610_address_a_write<0, 16>;
    const read16_handler status_b_lane = &ym2610_status_b_read<0, 16>;
    rig.write_a(0x02, 0x5a); // SSG register 2
    ym2610_write_port(0, YM_ADDRESS_A, 0x02);
    EXPECT_EQ(register_read(0), 0x5au);
    ym2610_write_port(0, YM_ADDRESS_A, 0xff);
    EXPECT_EQ(register_read(0), 1u);
    ym2610_write_port(0, YM_ADDRESS_A, 0x10);
    EXPECT_EQ(register_read(0), 0u);
    address_a_lane(0, 0x1b, 0x00ff); // the low lane is kept: ignored
    EXPECT_EQ(chip0().OPN.address, 0x10);
    address_a_lane(0, 0x311b, 0xff00); // only the low byte reaches the chip
    EXPECT_EQ(chip0().OPN.address, 0x1b);
    ym2610_data_a_write<0, 8>(0, 0x40);
    EXPECT_EQ(chip0().deltaT.volume, 0x40);
    EXPECT_EQ(status_b_lane(0, 0), 0u);
}

TEST(Ym2610Ssg, EnvelopeShapesRampAtTheirRate) {
    // Envelope period 10: a ramp of 32 steps of 10 x 8 clocks of 2 MHz lasts 1.28 ms.
    struct Case {
        int shape;
        double frequency; // 0: one ramp, then silence
    };
    const Case cases[] = {{0x08, 781.25}, {0x0e, 390.625}, {0x00, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        Rig rig;
        ASSERT_TRUE(rig.start());
        rig.write_a(0x07, 0x3f); // tones and noise off: the channel holds its level
        rig.write_a(0x08, 0x10); // channel A follows the envelope
        rig.write_a(0x0b, 10);
        rig.write_a(0x0c, 0);
        rig.write_a(0x0d, c.shape);
        rig.run_frames(6);
        const auto left = Rig::left(735);
        if (c.frequency > 0) {
            EXPECT_NEAR(sound_rig::measure_frequency(left, sound_rig::RATE), c.frequency, 1.0);
            EXPECT_GT(sound_rig::peak(left), 10000);
        } else {
            EXPECT_EQ(sound_rig::peak(left), 0);
        }
    }
}

TEST(Ym2610StateLoad, RebuildsPansLevelsMasksAndTheSsgLatchFromTheImage) {
    Rig rig;
    ASSERT_TRUE(rig.start());
    rig.write_a(0xb6, 0x40); // channel 3: right only
    rig.write_b(0x09, 0x9a); // ADPCM-A channel 2: left, level 0x1a
    rig.write_a(0x1c, 0x84); // Delta-T and ADPCM-A channel 3 masked
    rig.write_a(0x22, 0x0b); // LFO on
    rig.write_a(0x07, 0x3f); // the SSG's latch stays at register 7
    // What a load leaves in the variables before the rebuild.
    chip0().pan[2][0] = ~0;
    chip0().adpcm[1].IL = 0;
    chip0().adpcm[1].pan = PAN_CENTER;
    chip0().adpcm[2].flag_mask = 0x04;
    chip0().deltaT.flag_mask = 0x80;
    chip0().lfo_inc = 0;
    ym2610_after_state_load();
    EXPECT_EQ(chip0().pan[2][0], 0);
    EXPECT_EQ(chip0().pan[2][1], ~0);
    EXPECT_EQ(chip0().adpcm[1].IL, 0x1a ^ 0x1f);
    EXPECT_EQ(chip0().adpcm[1].pan, PAN_LEFT);
    EXPECT_EQ(chip0().adpcm[2].flag_mask, 0);
    EXPECT_EQ(chip0().deltaT.flag_mask, 0);
    EXPECT_EQ(chip0().lfo_inc, chip0().lfo_freq[3]);
    // The SSG's address latch is where the program left it, not at the last register rewritten.
    EXPECT_EQ((ym2610_register_read<0, 8>(0)), 0x3fu);
}

} // namespace

// Nibbles 7, 7, 7, 7 and 6 lift the step index to 43, where the chip's step size is 963; nibble 15 there
// takes 963 x 15 / 8 = 1805 off the accumulator. The deltas before it add 30 + 69 + 165 + 391 + 802 = 1457.
TEST(AdpcmA, TheStepSizesAreTheDialogicTable) {
    Rig rig;
    std::vector<u8> samples(0x1000, 0);
    samples[0x200] = 0x77;
    samples[0x201] = 0x77;
    samples[0x202] = 0x6f;
    Rig::load_region(sound_rig::ADPCMA_REGION, samples);
    ASSERT_TRUE(rig.start());
    rig.write_b(0x10, 0x02);
    rig.write_b(0x20, 0x02);
    rig.write_b(0x00, 0x01);
    AdpcmAChannel& voice = chip0().adpcm[0];
    voice.step = 0x10000; // one nibble per output sample
    int left[6] = {}, right[6] = {};
    adpcma_generate(chip0(), left, right, 5);
    EXPECT_EQ(voice.adpcm_acc, 1457);
    EXPECT_EQ(voice.adpcm_step, 43 * 16);
    adpcma_generate(chip0(), left, right, 1);
    EXPECT_EQ(voice.adpcm_acc, 1457 - 1805);
}
