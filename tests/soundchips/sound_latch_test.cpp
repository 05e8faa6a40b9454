// The sound latches: a write lands only once the writing CPU's slice is over, and a command overwritten
// unread is reported with its own latch's wording.
#include "soundchips/sound_latch.h"

#include <gtest/gtest.h>

#include "core/log_capture.h"
#include "fake_host/fake_timer.h"

namespace {

struct SoundLatchTest : ::testing::Test {
    void SetUp() override {
        fake_timer::reset();
        for (int n = 1; n <= SOUND_LATCHES; ++n) sound_latch(n) = SoundLatch{};
        set_sound_latch_clear_value(0);
    }
    // The scheduler fires zero-delay timers once the running slice has ended.
    static void end_slice() { fake_timer::run_until(fake_timer::now()); }
};

TEST_F(SoundLatchTest, AWriteLandsAfterTheSliceAndReadsAsByteOrWord) {
    sound_latch_write16_masked<1>(0, 0x1234, 0);
    EXPECT_EQ((sound_latch_read<1, 8>()), 0u); // the writer's own slice still sees the old value
    end_slice();
    EXPECT_EQ((sound_latch_read<1, 8>()), 0x34u);
    EXPECT_EQ((sound_latch_read<1, 16>()), 0x1234u);
    // A mask keeps the bits it covers: only the low byte changes.
    sound_latch_write16_masked<1>(0, 0xabcd, 0xff00);
    end_slice();
    EXPECT_EQ((sound_latch_read<1, 16>()), 0x12cdu);
    sound_latch_write<1>(0, 0x1ff);
    end_slice();
    EXPECT_EQ((sound_latch_read<1, 16>()), 0xffu);
}

TEST_F(SoundLatchTest, AnUnreadValueOverwrittenIsReportedOnceWithTheLatchWording) {
    struct Case {
        int latch;
        const char* text;
    };
    const Case cases[] = {
        {1, "Warning: sound latch written before being read. Previous: 11, new: 22\n"},
        {3, "Warning: sound latch 3 written before being read. Previous: 11, new: 22\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.latch);
        sound_latch_commit(c.latch, 0x11);
        (void)sound_latch_read<1, 8>();
        (void)sound_latch_read<3, 8>();
        LogCapture log;
        sound_latch_commit(c.latch, 0x11);
        sound_latch_commit(c.latch, 0x11); // the same value again is no loss
        sound_latch_commit(c.latch, 0x22);
        EXPECT_EQ(log.text(), c.text);
        EXPECT_EQ(sound_latch(c.latch).value, 0x22);
    }
}

TEST_F(SoundLatchTest, AClearKeepsTheReadMark) {
    set_sound_latch_clear_value(0x55);
    sound_latch_commit(2, 0x10);
    (void)sound_latch_read<2, 8>();
    sound_latch_clear<2>();
    EXPECT_EQ((sound_latch_read<2, 8>()), 0x55u);
    LogCapture log;
    sound_latch_commit(2, 0x20); // read before the clear: no warning
    sound_latch_clear<2>();
    sound_latch_commit(2, 0x30); // not read since the last write: warned
    EXPECT_EQ(log.text(), "Warning: sound latch 2 written before being read. Previous: 55, new: 30\n");
}

} // namespace
