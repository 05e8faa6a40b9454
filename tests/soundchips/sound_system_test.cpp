// The sound system around the chips: the chip-type table, start and failure, the frame position, streams
// generated lazily and flushed, and the mixer's levels, labels, resampling and clipping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/heap.h"
#include "core/log_capture.h"
#include "core/osd.h"
#include "core/run_options.h"
#include "sound_rig.h"
#include "soundchips/fir_filter.h"
#include "soundchips/mixer.h"
#include "soundchips/psg.h"
#include "soundchips/streams.h"

namespace {

using sound_rig::Rig;

// A machine without sound entries: the mixer and streams run, and a test adds its own streams.
struct BareRig : Rig {
    // The base constructor has already entered the YM2610 and chosen stereo. Both are overwritten
    // here, which still takes effect because the sound system reads the spec in start(), through
    // Machine->machine_spec.
    explicit BareRig(int rate = sound_rig::RATE, bool stereo = true) : Rig(rate) {
        spec.sound[0] = {};
        spec.sound_flags = stereo ? SOUND_STEREO : 0;
    }
};

// What one test stream puts out and how often it was asked. The lazy-generation tests compare
// calls and samples before and after a step instead of looking at the audio.
struct Generator {
    int value = 0;
    int calls = 0;
    int samples = 0;
};
// The stream's param is the index here, so a test has room for params 0 to 3. The slots are global
// and keep their counts from test to test until add_constant_stream refills them.
Generator generators[4];

// The stream callback: it fills the count samples asked for with the slot's value and books the
// request, so a call that never comes shows as an unchanged counter.
void constant_generator(int param, s16* buffer, int count) {
    Generator& g = generators[param];
    ++g.calls;
    g.samples += count;
    for (int i = 0; i < count; ++i) buffer[i] = static_cast<s16>(g.value);
}

// Refilling the slot before the stream exists sets calls and samples to 0, so the counts cover
// this stream alone. The result is the mixer channel, which the catch-up and filter calls take; a
// test expects it to be at least 0.
int add_constant_stream(int param, int value, int rate, u32 word = mixer_config_word(100, MIXER_PAN_CENTER)) {
    generators[param] = Generator{value};
    return create_mono_stream(nullptr, word, rate, param, constant_generator);
}

TEST(SoundSystem, ChipTypeTableAnswersForEveryTypeNumber) {
    Ym2610Config config;
    config.ssg.chip_count = 1;
    config.ssg.clock = 8000000;
    // The entry of type 4 carries a valid config of one chip at 8 MHz, so the 0 answers for it
    // below must come from the type number and not from the data.
    const SoundChipSpec ym{SOUND_YM2610, &config}, ymb{SOUND_YM2610B, &config}, none{SOUND_NONE, nullptr},
        beyond{4, &config};
    EXPECT_STREQ(sound_chip_name_of(ym), "YM2610");
    EXPECT_STREQ(sound_chip_name_of(ymb), "YM2610B");
    EXPECT_EQ(sound_chip_count_of(ym), 1);
    EXPECT_EQ(sound_chip_clock_of(ymb), 8000000);
    EXPECT_EQ(sound_chip_count_of(none), 0);
    EXPECT_STREQ(sound_chip_name_of(beyond), "");
    EXPECT_EQ(sound_chip_count_of(beyond), 0);
    EXPECT_EQ(sound_chip_clock_of(beyond), 0);
}

TEST(SoundSystem, WithoutSoundEntriesEveryFrameHandsOverSilence) {
    BareRig rig;
    ASSERT_TRUE(rig.start());
    rig.run_frames(3);
    const std::vector<s16>& out = fake_host::samples();
    // At 44100 Hz and 60 frames a second a frame is 735 samples, and stereo stores two values for
    // each: 3 x 735 x 2 = 4410.
    ASSERT_EQ(out.size(), 3u * 735 * 2);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](s16 v) { return v == 0; }));
}

TEST(SoundSystem, AFailedStartReleasesWhatItOpenedSoAnotherStartWorks) {
    PsgConfig six;
    six.chip_count = 6; // one more than there are SSG records
    six.clock = 2000000;
    struct Case {
        const char* name;
        SoundChipSpec entry;
    };
    const Case cases[] = {{"type beyond the table", {4, &six}}, {"six SSG chips", {SOUND_AY8910, &six}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.spec.sound[0] = c.entry;
        EXPECT_FALSE(rig.start());
        // The stop follows a start that did not finish, so it has to cope with chips that were
        // never opened. The same rig then starts with a good entry, and the channel numbers below
        // show that reservation began again at 0.
        stop_sound_system();
        rig.spec.sound[0] = {SOUND_YM2610, &rig.config};
        EXPECT_TRUE(rig.start());
        // All channels of the one YM2610 are reserved anew: three SSG, then the FM pair.
        EXPECT_STREQ(mixer_channel_label(0), "YM2610 #0 Ch A");
        EXPECT_STREQ(mixer_channel_label(2), "YM2610 #0 Ch C");
        EXPECT_STREQ(mixer_channel_label(3), "YM2610 #0 Ch1 (Lt)");
        EXPECT_STREQ(mixer_channel_label(4), "YM2610 #0 Ch2 (Rt)");
        EXPECT_EQ(mixer_channel_label(5), nullptr);
        // The expected levels are the low bytes of the rig's mix words: 0x0f of 0x080f is 15 for
        // the SSG, and 0x64 of 0x0164 is 100 for the FM output.
        EXPECT_EQ(mixer_channel_default_level(0), 15);
        EXPECT_EQ(mixer_channel_default_level(3), 100);
    }
}

int allocations_left = 0;
// Grants the first allocations_left requests and refuses the rest: with 2, the third call finds 0
// and gets null. The count goes on below 0, so later requests fail too. A refusal leaves the old
// block untouched, as realloc itself would.
void* allocator_that_runs_out(void* old, size_t bytes) {
    if (allocations_left-- <= 0) return nullptr;
    return std::realloc(old, bytes);
}

// Each block the start needs, when it cannot be had, fails the sound start with its reason in the log, and
// releases what the start had opened.
TEST(SoundSystem, AFailedAllocationFailsTheStartWithItsMessage) {
    bool stream_refused = false, chips_refused = false;
    // Raising the budget by one a round moves the failure to the next allocation of the start,
    // until a start gets all it needs and ends the loop. The limit of 100 keeps a start that never
    // succeeds from looping forever.
    for (int left = 0;; ++left) {
        ASSERT_LT(left, 100);
        SCOPED_TRACE(left);
        Rig rig;
        LogCapture log;
        allocations_left = left;
        heap_set_allocator(allocator_that_runs_out);
        const bool started = rig.start();
        // The usual allocator must be back before the second start below, which is expected to
        // succeed.
        heap_set_allocator(nullptr);
        if (started) break;
        // A round fails at one allocation and logs that one's reason, so the two findings are
        // gathered over all rounds and checked after the loop.
        stream_refused |=
            log.text().find("streams: no memory for the buffer of channel") != std::string::npos;
        chips_refused |= log.text().find("YM2610: no memory for 1 chips") != std::string::npos;
        // No stop_sound_system() comes between the two starts, so the failed one has to have
        // cleaned up by itself.
        EXPECT_TRUE(rig.start()); // nothing of the failed start is left over
    }
    EXPECT_TRUE(stream_refused);
    EXPECT_TRUE(chips_refused);
}

// A start of no chips still names where the next stop begins: the chips before it stay.
TEST(SoundSystem, AStartOfNoSsgChipsLeavesTheEarlierChipsToTheStop) {
    BareRig rig;
    ASSERT_TRUE(rig.start());
    PsgConfig one;
    one.chip_count = 1;
    one.clock = 2000000;
    const PsgConfig none;
    ASSERT_EQ(psg_start_chips(one, "AY-8910"), 0);
    // The first AY-8910 holds record 0. This start adds no chip but still returns 1, the record
    // where its own chips would have begun, and the stop releases from there on.
    EXPECT_EQ(psg_start_as_ssg(none, "YM2610"), 1);
    psg_stop_as_ssg();
    // Getting record 1 again proves that record 0 is still taken; had the stop released from the
    // beginning, this would return 0.
    EXPECT_EQ(psg_start_chips(one, "AY-8910"), 1);
}

TEST(SoundSystem, AYm2610BehindAnAy8910DrivesItsOwnSsgRecordAndStopsReleaseThem) {
    PsgConfig ay;
    ay.chip_count = 1;
    ay.clock = 2000000;
    // The AY-8910 is panned left and the YM2610's SSG right, so the side that sounds tells which
    // record the register writes reached.
    ay.ssg_mix[0] = mixer_config_word(100, MIXER_PAN_LEFT);
    for (int run = 0; run < 6; ++run) { // six runs would use up the five records if a stop kept them
        SCOPED_TRACE(run);
        Rig rig;
        rig.config.ssg.ssg_mix[0] = mixer_config_word(100, MIXER_PAN_RIGHT);
        // A run takes two of the records, and the Rig's destructor gives them back at the end of
        // the round. If one were kept each time, the fifth run would need a sixth record and fail
        // to start.
        rig.spec.sound[0] = {SOUND_AY8910, &ay};
        rig.spec.sound[1] = {SOUND_YM2610, &rig.config};
        ASSERT_TRUE(rig.start());
        // A tone period of 100 at 8 MHz is 1250 Hz. In register 7 a clear bit switches a source
        // on, so 0x3e leaves channel A's tone alone, and 0x0f in register 8 is its full volume.
        rig.write_a(0x00, 100);
        rig.write_a(0x07, 0x3e);
        rig.write_a(0x08, 0x0f);
        rig.run_frames(2);
        EXPECT_EQ(sound_rig::peak(Rig::left()), 0);
        EXPECT_GT(sound_rig::peak(Rig::right()), 10000);
    }
}

TEST(SoundSystem, Ay8910BusHandlersLatchWriteAndReadThroughTheirLanes) {
    PsgConfig ay;
    ay.chip_count = 1;
    ay.clock = 2000000;
    Rig rig;
    rig.spec.sound[0] = {SOUND_AY8910, &ay};
    ASSERT_TRUE(rig.start());
    psg_chip_address_write<0>(0, 0x12); // the latch takes the low four bits
    // 0x12 latched register 2, a tone period's fine byte that keeps all eight bits. The data is
    // cut to a byte, 0xab, which the high-lane read then returns shifted up by eight.
    psg_chip_data_write<0>(0, 0x1ab);
    EXPECT_EQ(psg_chip_read<0>(0), 0xabu);
    EXPECT_EQ(psg_chip_read16_low<0>(0, 0), 0xabu);
    EXPECT_EQ(psg_chip_read16_high<0>(0, 0), 0xab00u);
    // A lane acts only when its byte of the keep mask is clear.
    psg_chip_address_write16_low<0>(0, 0x0004, 0x00ff);
    // The keep mask 0x00ff covers the low byte and leaves the high one clear, so this write acts
    // and its upper byte latches register 4.
    psg_chip_address_write16_high<0>(0, 0x0400, 0x00ff);
    // Neither of these two data writes may land: 0x00ff covers the low lane and 0xff00 the high
    // lane. Register 4 therefore still reads 0.
    psg_chip_data_write16_low<0>(0, 0x0066, 0x00ff);
    psg_chip_data_write16_high<0>(0, 0x5500, 0xff00);
    EXPECT_EQ(psg_read_port(0, 4), 0);
    psg_chip_data_write16_high<0>(0, 0x5566, 0x00ff);
    EXPECT_EQ(psg_read_port(0, 4), 0x55);
    // With the mask turned round the low lane takes 0x06 and ignores the 0x04 above it. Register 4
    // keeping its 0x55 shows that the following data went to the newly latched register 6.
    psg_chip_address_write16_low<0>(0, 0x0406, 0xff00);
    psg_chip_data_write16_low<0>(0, 0x5507, 0xff00);
    EXPECT_EQ(psg_read_port(0, 6), 0x07);
    EXPECT_EQ(psg_read_port(0, 4), 0x55);
}

TEST(SoundSystem, FramePositionRunsFromTheBoundaryToTheCount) {
    BareRig rig;
    ASSERT_TRUE(rig.start());
    rig.run_frames(1);
    // run_frames ends with the sound update at the current time, so no part of the new frame has
    // passed yet.
    EXPECT_EQ(scale_to_frame_position(735), 0);
    // Moving the clock without update_sound_frame leaves the frame open. Half a frame in, 736
    // scales to 368, give or take the rounding.
    fake_timer::run_until(fake_timer::now() + 0.5 / 60);
    EXPECT_NEAR(scale_to_frame_position(736), 368, 1);
    EXPECT_NEAR(scale_to_frame_position(-736), -368, 1);
    // Now two and a half frames have passed since the boundary. The position stops at the full
    // count instead of growing to 1837, so a late caller cannot run past the frame; negative
    // counts mirror this.
    fake_timer::run_until(fake_timer::now() + 2.0 / 60);
    EXPECT_EQ(scale_to_frame_position(735), 735);
    EXPECT_EQ(scale_to_frame_position(-735), -735);
}

TEST(Streams, CatchUpsAndTheFlushAddUpToTheSamplesDue) {
    BareRig rig;
    ASSERT_TRUE(rig.start());
    // At 3/4 of the output rate a frame is 551.25 samples, not a whole number, so a rounding slip
    // in adding up the partial spans would show.
    const int channel = add_constant_stream(0, 100, 33075);
    ASSERT_GE(channel, 0);
    rig.run_frames(2);
    const int before = generators[0].samples;
    rig.run_frames(1);
    // The count of a frame without catch-ups, measured and not calculated, is what the divided
    // frame must match.
    const int plain_frame = generators[0].samples - before;
    const int calls = generators[0].calls;
    const int at = generators[0].samples;
    const double start = fake_timer::now();
    // Each step is a quarter frame, about 4.2 ms and far over the 100 microsecond minimum, so each
    // catch-up generates. All three stay short of the next boundary, where run_frames then flushes
    // the remainder.
    for (double part : {0.25, 0.5, 0.75}) {
        fake_timer::run_until(start + part / 60);
        stream_catch_up(channel, 100);
    }
    rig.run_frames(1);
    EXPECT_EQ(generators[0].samples - at, plain_frame);
    EXPECT_EQ(generators[0].calls - calls, 4); // three catch-ups and the flush
    EXPECT_NEAR(plain_frame, 33075 / 60, 1);
}

TEST(Streams, ASpanOfExactlyTheMinimumWaitsAndSoundOffGeneratesNothing) {
    {
        BareRig rig;
        ASSERT_TRUE(rig.start());
        const int channel = add_constant_stream(0, 100, 100000); // 10 microseconds a sample
        rig.run_frames(1);
        const int calls = generators[0].calls;
        // The frame position is scaled from the samples due, so one sample lasts 1 / (due x 60)
        // seconds here. Using due instead of the nominal rate makes the half-sample offsets below
        // land between two sample steps.
        const double due = mixer_samples_due(channel, 100000);
        const double start = fake_timer::now();
        // Ten samples of 10 us are pending: not more than 100 us, so they wait.
        fake_timer::run_until(start + 10.5 / (due * 60));
        stream_catch_up(channel, 100);
        EXPECT_EQ(generators[0].calls, calls);
        // Eleven samples make 110 microseconds, which is more than the minimum, so this catch-up
        // generates.
        fake_timer::run_until(start + 11.5 / (due * 60));
        stream_catch_up(channel, 100);
        EXPECT_EQ(generators[0].calls, calls + 1);
    }
    {
        // A sample rate of 0 means sound is off: the start still succeeds, but the frames must not
        // call the generator. The first rig sits in its own block because both share the global
        // machine, fake host and timer.
        BareRig rig(0);
        ASSERT_TRUE(rig.start());
        add_constant_stream(0, 100, 44100);
        rig.run_frames(2);
        EXPECT_EQ(generators[0].calls, 0);
    }
}

TEST(Streams, RcFilterFollowsItsStepAndIsOffWithoutResistance) {
    BareRig rig;
    ASSERT_TRUE(rig.start());
    const int channel = add_constant_stream(0, 0, sound_rig::RATE);
    std::vector<s16> step(8, 30000);
    // Req = 1000 x 2000 / 3000 = 666.67 ohms (not 666); 1 uF: k = 65536 e^(-1 / (Req x 1e-6 x 44100)) =
    // 63344.
    stream_set_rc_filter(channel, 1000, 1000, 1000, 1000000);
    stream_apply_rc_filter(channel, step.data(), 8, sound_rig::RATE);
    const double req = 1000.0 * 2000.0 / 3000.0;
    // The capacitance goes through float on purpose, so that the expected factor is rounded as the
    // filter's own is. The next check pins the result to the worked value.
    const s64 k = static_cast<s64>(65536.0 * std::exp(-1.0 / (req * static_cast<float>(1e-6) * 44100)));
    EXPECT_EQ(k, 63344);
    s64 y = 0;
    for (int i = 0; i < 8; ++i) {
        // The filter's recurrence: the distance to the input shrinks by k / 65536 a sample. From 0
        // the first distance is -30000 x 63344 / 65536 = -28996, cut toward zero, which gives
        // 1004.
        y = 30000 + (y - 30000) * k / 65536;
        EXPECT_EQ(step[i], y) << i;
    }
    EXPECT_EQ(step[0], 1004);
    // R1 = 0 gives Req = 0 and k = 0: the samples pass, and the last one is what the next frame starts from.
    std::vector<s16> through = {700, 500};
    stream_set_rc_filter(channel, 0, 1000, 1000, 1000000);
    stream_apply_rc_filter(channel, through.data(), 2, sound_rig::RATE);
    EXPECT_EQ(through, (std::vector<s16>{700, 500}));
    std::vector<s16> after(1, 0);
    stream_set_rc_filter(channel, 1000, 1000, 1000, 1000000);
    stream_apply_rc_filter(channel, after.data(), 1, sound_rig::RATE);
    // With an input of 0 the output is what is left of the remembered sample: 500 x 63344 / 65536
    // = 483. Setting new resistors must therefore not clear the filter's memory.
    EXPECT_EQ(after[0], 500 * k / 65536);
    // No resistance anywhere is a resistance of 0 as well: the samples pass and the last one is kept.
    std::vector<s16> pass = {1234, -800};
    // Here the sum that Req is divided by is 0 as well, so this case needs an answer of its own
    // and not the formula's.
    stream_set_rc_filter(channel, 0, 0, 0, 10000);
    stream_apply_rc_filter(channel, pass.data(), 2, sound_rig::RATE);
    EXPECT_EQ(pass, (std::vector<s16>{1234, -800}));
    stream_set_rc_filter(channel, 1000, 1000, 1000, 1000000);
    after[0] = 0;
    stream_apply_rc_filter(channel, after.data(), 1, sound_rig::RATE);
    EXPECT_EQ(after[0], -800 * k / 65536);
}

TEST(Mixer, ConfigWordsGiveLevelPanAndLabel) {
    BareRig rig;
    ASSERT_TRUE(rig.start());
    struct Case {
        u32 word;
        int level;
        const char* label;
    };
    // Levels above 100 are taken from a range of 255 onto 25, cut down: 255 gives 25 and 101 gives
    // 101 x 25 / 255 = 9. A level up to 100, such as 50, stays as it is.
    const Case cases[] = {
        {mixer_config_word(255, MIXER_PAN_CENTER), 25, "<channel #0>"},
        {mixer_config_word(101, MIXER_PAN_LEFT), 9, "<channel #1> (Lt)"},
        {mixer_config_word(50, MIXER_PAN_RIGHT), 50, "<channel #2> (Rt)"},
    };
    for (const Case& c : cases) {
        const int channel = reserve_mixer_channel(c.word);
        EXPECT_EQ(mixer_channel_default_level(channel), c.level);
        EXPECT_EQ(mixer_channel_level(channel), c.level);
        EXPECT_STREQ(mixer_channel_label(channel), c.label);
    }
    // A label too long for its record is cut to 39 characters, suffix and all.
    const std::string long_name(50, 'x');
    // Channel 1 is the one panned left, so its label would get a suffix; the 50 characters of the
    // name already fill the record and leave no room for it.
    mixer_label_channel(1, long_name.c_str());
    EXPECT_EQ(std::string(mixer_channel_label(1)), std::string(39, 'x'));
}

TEST(Mixer, SidesFollowPanAndSumsClipInsteadOfWrapping) {
    struct Case {
        const char* name;
        bool stereo;
        MixerPan pan;
        int left, right;
    };
    const Case cases[] = {
        {"left in stereo", true, MIXER_PAN_LEFT, 20000, 0},
        {"right in stereo", true, MIXER_PAN_RIGHT, 0, 20000},
        {"centre in stereo", true, MIXER_PAN_CENTER, 20000, 20000},
        {"mono", false, MIXER_PAN_RIGHT, 20000, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BareRig rig(sound_rig::RATE, c.stereo);
        ASSERT_TRUE(rig.start());
        add_constant_stream(0, 20000, sound_rig::RATE, mixer_config_word(100, c.pan));
        rig.run_frames(2);
        const std::vector<s16>& out = fake_host::samples();
        if (c.stereo) {
            // Stereo output alternates left and right, so the last two values are one pair. They
            // come from the second frame.
            EXPECT_EQ(out[out.size() - 2], c.left);
            EXPECT_EQ(out.back(), c.right);
        } else {
            // In mono there is one value per sample, so two frames give 2 x 735, and a stream
            // panned right is heard like any other.
            EXPECT_EQ(out.size(), 2u * 735);
            EXPECT_EQ(out.back(), c.left);
        }
    }
    BareRig rig;
    ASSERT_TRUE(rig.start());
    add_constant_stream(0, 20000, sound_rig::RATE);
    add_constant_stream(1, 20000, sound_rig::RATE);
    add_constant_stream(2, -30000, sound_rig::RATE, mixer_config_word(100, MIXER_PAN_RIGHT));
    add_constant_stream(3, -30000, sound_rig::RATE, mixer_config_word(100, MIXER_PAN_RIGHT));
    rig.run_frames(2);
    // The left side sums to 40000 and stops at 32767. The right side passes through the same 40000
    // on its way to -20000, so the sum must be kept wide and clipped at the end: clipping after
    // each stream would give -27233.
    EXPECT_EQ(fake_host::samples()[fake_host::samples().size() - 2], 32767);
    EXPECT_EQ(fake_host::samples().back(), 40000 - 60000);
}

TEST(Mixer, StreamsAtOtherRatesAreResampledWithTheirLevel) {
    struct Case {
        const char* name;
        int use_filter;
        int rate;
        double tolerance;
    };
    // Stepping repeats or skips samples, so a constant must come out exactly. The filter works
    // with truncated coefficients and is allowed 12 around the 500 that level 50 makes of 1000.
    const Case cases[] = {
        {"stepped, half rate", 0, 22050, 0},     {"stepped, double rate", 0, 88200, 0},
        {"filtered, half rate", 1, 22050, 12},   {"filtered, 3/4 rate", 1, 33075, 12},
        {"filtered, double rate", 1, 88200, 12},
    };
    const int saved_filter = run_options.use_filter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The option is global, so it is set before the rig starts and put back after the last
        // case.
        run_options.use_filter = c.use_filter;
        BareRig rig;
        ASSERT_TRUE(rig.start());
        const int channel = add_constant_stream(0, 1000, c.rate, mixer_config_word(50, MIXER_PAN_LEFT));
        rig.run_frames(4);
        // Three frames are passed over so that the start of the stream and the filter's run-in do
        // not count; one full frame is left to check.
        const auto left = Rig::left(3 * 735);
        ASSERT_EQ(left.size(), 735u);
        for (double v : left) EXPECT_NEAR(v, 500, c.tolerance);
        (void)channel;
    }
    run_options.use_filter = saved_filter;
}

TEST(Mixer, SamplesDueStayWithinTheStreamBuffer) {
    BareRig rig;
    ASSERT_TRUE(rig.start());
    const int channel = reserve_mixer_channel(mixer_config_word(100, MIXER_PAN_CENTER));
    // 4410000 Hz would need 73500 samples a frame, so the answer is held at the buffer's size. A
    // rate of 0 still gives the one spare sample.
    EXPECT_EQ(mixer_samples_due(channel, 44100 * 100), static_cast<unsigned>(STREAM_BUFFER_SAMPLES));
    EXPECT_EQ(mixer_samples_due(channel, 0), 1u);
    // A whole frame at the output rate, with one to spare.
    EXPECT_EQ(mixer_samples_due(channel, 44100), 736u);
}

TEST(Mixer, FirDesignIsANormalisedOddLowPass) {
    for (double f : {0.1, 0.25, 0.45}) {
        SCOPED_TRACE(f);
        const FirDesign d = design_fir_lowpass(f);
        EXPECT_EQ(d.length % 2, 1);
        EXPECT_LE(d.length, 31);
        // The design holds the centre coefficient and one half of a symmetric filter, so the
        // others count twice: a length of 31 has 15 such pairs. In this fixed-point form 32768
        // stands for 1.0.
        int gain = d.coef[0];
        for (int j = 1; j <= (d.length - 1) / 2; ++j) gain += 2 * d.coef[j];
        EXPECT_NEAR(gain, 32768 * 1.0, 32); // unit gain at DC, give or take the truncations
        EXPECT_GT(d.coef[0], d.coef[1]);
    }
}

TEST(Mixer, StoredLevelsApplyWhileTheirDefaultsMatch) {
    struct Case {
        const char* name;
        u8 default0, level0, default1, level1;
        int expect0, expect1;
    };
    // In the second case channel 0's own default matches, yet it loses its stored 40 because
    // channel 1 expects 100 and the file says 90. In the third, 255 marks a missing level, and
    // that channel alone falls back.
    const Case cases[] = {
        {"both match", 15, 40, 100, 70, 40, 70},
        {"second differs: all back to defaults", 15, 40, 90, 70, 15, 100},
        {"a level cut off in the file", 15, 255, 100, 70, 15, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> file(32, 0);
        // The file is 16 default levels followed by 16 set levels, a byte for each channel, so
        // channel n uses bytes n and 16 + n.
        file[0] = c.default0, file[1] = c.default1;
        file[16] = c.level0, file[17] = c.level1;
        fake_host::reset();
        fake_host::put_file(OSDF_CONFIG, "test", "", file);
        FakeFileHandle* in = osd_fopen("test", "", OSDF_CONFIG, 0);
        mixer_load_levels(in);
        osd_file_close(in);
        // Making the rig resets the fake host, so the file is loaded and closed before this. The
        // mixer has to hold the loaded levels through the start until the channels are reserved.
        BareRig rig;
        ASSERT_TRUE(rig.start());
        reserve_mixer_channel(mixer_config_word(15, MIXER_PAN_CENTER));
        reserve_mixer_channel(mixer_config_word(100, MIXER_PAN_CENTER));
        EXPECT_EQ(mixer_channel_level(0), c.expect0);
        EXPECT_EQ(mixer_channel_level(1), c.expect1);
        FakeFileHandle* out = osd_fopen("test", "", OSDF_CONFIG, 1);
        mixer_save_levels(out);
        osd_file_close(out);
        const std::vector<u8>* saved = fake_host::find_file(OSDF_CONFIG, "test", "");
        ASSERT_NE(saved, nullptr);
        ASSERT_EQ(saved->size(), 32u);
        // The save writes the channels' real defaults and the levels in use, so a file that did
        // not match is replaced by one that will.
        EXPECT_EQ((*saved)[0], 15);
        EXPECT_EQ((*saved)[16], c.expect0);
        EXPECT_EQ((*saved)[17], c.expect1);
    }
    // An empty file: every level reads as 255, so no default matches and later runs keep their defaults.
    fake_host::put_file(OSDF_CONFIG, "test", "", {});
    FakeFileHandle* empty = osd_fopen("test", "", OSDF_CONFIG, 0);
    mixer_load_levels(empty);
    osd_file_close(empty);
}

TEST(Mixer, SamplesPlayByThemselvesAndEndOrLoop) {
    BareRig rig;
    ASSERT_TRUE(rig.start());
    const int once = reserve_mixer_channel(mixer_config_word(100, MIXER_PAN_LEFT));
    const int looped = reserve_mixer_channel(mixer_config_word(100, MIXER_PAN_RIGHT));
    const std::vector<s16> data(100, 3000);
    // The length is in bytes: 200 bytes are the 100 samples of data. At the output rate they fill
    // outputs 0 to 99, so output 100 is the first silent one.
    mixer_start_sample16(once, data.data(), 200, sound_rig::RATE, 0);
    mixer_start_sample16(looped, data.data(), 200, sound_rig::RATE, 1);
    rig.run_frames(2);
    EXPECT_FALSE(mixer_sample_active(once));
    EXPECT_TRUE(mixer_sample_active(looped));
    const auto left = Rig::left(), right = Rig::right();
    EXPECT_EQ(left[99], 3000);
    EXPECT_EQ(left[100], 0);
    EXPECT_EQ(right[1000], 3000);
    // Nothing plays from an empty sample, nor at a rate of 0.
    mixer_start_sample16(once, data.data(), 0, sound_rig::RATE, 1);
    EXPECT_FALSE(mixer_sample_active(once));
    mixer_start_sample16(once, data.data(), 200, 0, 1);
    EXPECT_FALSE(mixer_sample_active(once));
    // Stopping the sound system ends the looped sample, whose data may be freed with it.
    stop_sound_system();
    EXPECT_FALSE(mixer_sample_active(looped));
}

TEST(Mixer, AFilteredSampleDrainsItsTailWhenItEnds) {
    const int saved_filter = run_options.use_filter;
    run_options.use_filter = 1;
    {
        BareRig rig;
        ASSERT_TRUE(rig.start());
        const int channel = reserve_mixer_channel(mixer_config_word(100, MIXER_PAN_LEFT));
        const std::vector<s16> data(200, 8000);
        // 400 bytes are 200 samples, and at 22050 Hz each covers two outputs. The tail must still
        // sound at output 404 and be exactly 0 from 440 on.
        mixer_start_sample16(channel, data.data(), 400, 22050, 0);
        rig.run_frames(2);
        EXPECT_FALSE(mixer_sample_active(channel));
        const auto left = Rig::left();
        // 200 samples at half the rate cover 400 output samples; the low-pass rings on for a few more.
        EXPECT_NEAR(left[200], 8000, 80);
        EXPECT_NE(left[400 + 4], 0);
        for (size_t i = 400 + 40; i < left.size(); ++i) ASSERT_EQ(left[i], 0) << i;
    }
    // The block above ends the rig first, so the option changes back with no sound system running.
    run_options.use_filter = saved_filter;
}

} // namespace
