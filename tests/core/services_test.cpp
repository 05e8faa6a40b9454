// Bitmaps, coins, the visible area and flip, snapshots and WAV samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/bits.h"
#include "core/bitmap.h"
#include "core/common.h"
#include "core/log_capture.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/run_options.h"
#include "core/samples.h"
#include "failing_heap.h"
#include "fake_host/fake_host.h"

namespace {

// Runs the bitmap, coin, screen, snapshot and sample services against the fake host and checks
// their results or what that host recorded. The services work on global state (Machine,
// common_state() and run_options), so the fixture clears or saves it before a test and puts it
// back afterwards. Sample tests build their input in steps: fmt() makes a format body, wav() wraps
// chunks into a RIFF file, and read_wav() stores the bytes as a fake host file and passes the
// opened handle to sample_read_wav. Memory failures come from a FailingHeap that lasts as long as
// its scope.
class CoreServices : public testing::Test {
  protected:
    void SetUp() override {
        fake_host::reset();
        // Coin counters, lockouts and flip flags live in one global object, so assigning a fresh
        // one keeps the counts and flips of one test out of the next.
        common_state() = CommonState{};
        saved_orientation_ = Machine->orientation;
        saved_spec_ = Machine->machine_spec;
        saved_game_ = Machine->game_entry;
    }
    void TearDown() override {
        // Tests point Machine at a spec or game on their own stack. Those objects are gone by now,
        // so the saved pointers must go back before other code follows them.
        Machine->orientation = saved_orientation_;
        Machine->machine_spec = saved_spec_;
        Machine->game_entry = saved_game_;
        Machine->screen_bitmap.reset();
        run_options = RunOptions{};
    }
    int saved_orientation_ = 0;
    const MachineSpec* saved_spec_ = nullptr;
    const GameEntry* saved_game_ = nullptr;
};

TEST_F(CoreServices, BitmapRowsCarryWritableMargins) {
    Machine->orientation = 0;
    BitmapPtr bitmap = osd_alloc_bitmap(100, 50, 16);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->rowpixels, 136); // 104 rounded up, plus 16 on each side
    EXPECT_EQ(bitmap->rowbytes, 272);
    EXPECT_EQ(bitmap->base, bitmap->line[0]);
    // This and the next write touch the two extreme corners of the margins. Rows run from -16 to
    // 65 (50 + 16 - 1) and columns from -16 to 119 (104 + 16 - 1), which makes the 136 pixels of a
    // row.
    bitmap->row<u16>(-16)[-16] = 0x1234;
    bitmap->row<u16>(65)[119] = 0x5678;
    EXPECT_EQ(bitmap->row<u16>(0)[99], 0); // cleared
    // Line pointers are byte pointers, so their distance is rowbytes: 136 pixels of 2 bytes make
    // 272.
    EXPECT_EQ(bitmap->line[1] - bitmap->line[0], 272);
    EXPECT_EQ(bitmap->row<u16>(-16)[-16], 0x1234);
    EXPECT_EQ(bitmap->row<u16>(65)[119], 0x5678);
}

TEST_F(CoreServices, SwappingOrientationExchangesTheSidesUnlessTheDepthIsNegative) {
    Machine->orientation = ORIENT_SWAP_XY | ORIENT_FLIP_X;
    BitmapPtr swapped = osd_alloc_bitmap(320, 224, 16);
    // A negative depth asks for the same pixel size but keeps width and height as given, whatever
    // the orientation. The bitmap itself then reports the positive depth.
    BitmapPtr kept = osd_alloc_bitmap(320, 224, -16);
    ASSERT_TRUE(swapped && kept);
    EXPECT_EQ(std::pair(swapped->width, swapped->height), std::pair(224, 320));
    EXPECT_EQ(std::pair(kept->width, kept->height), std::pair(320, 224));
    EXPECT_EQ(kept->depth, 16);
}

TEST_F(CoreServices, BadDepthsAndSizesGiveNoBitmap) {
    Machine->orientation = 0;
    LogCapture log;
    EXPECT_FALSE(osd_alloc_bitmap(10, 10, 24));
    // The margins add 32 pixels to a side, so a width of -1 could still come to a positive total,
    // while a height of -40 stays below zero. Both must be refused.
    EXPECT_FALSE(osd_alloc_bitmap(-1, 10, 8));
    EXPECT_FALSE(osd_alloc_bitmap(10, -40, 8));
    // Adding margins to sides this large overflows a 32-bit int, so the size has to be rejected
    // rather than wrapped into a small allocation.
    EXPECT_FALSE(osd_alloc_bitmap(0x7FFFFFFF, 0x7FFFFFFF, 32));
    for (int granted : {0, 1}) { // the row table, then the pixels
        // The argument is the number of allocations that still succeed. With 0 the first one fails
        // and with 1 the second, and either way the caller must get a null bitmap.
        auto out_of_memory = FailingHeap::from(granted);
        EXPECT_FALSE(osd_alloc_bitmap(320, 224, 16));
    }
    // Position 0 means that the log begins with this message, as the depth of 24 was the first bad
    // request.
    EXPECT_EQ(log.text().find("osd_alloc_bitmap() unknown depth 24\n"), 0u);
    BitmapPtr empty = osd_alloc_bitmap(0, 0, 8);
    ASSERT_TRUE(empty);
    empty->row<u8>(-16)[-16] = 1; // even an empty bitmap has its margins
    // bitmap_free takes the owning pointer by reference and leaves it null, which the next check
    // relies on.
    bitmap_free(empty);
    EXPECT_FALSE(empty);
}

TEST_F(CoreServices, CoinCountersCountRisingEdgesAndIgnoreBadSlots) {
    // The counter moves only when the value goes from zero to nonzero. In 1, 1, 0, 1 that happens
    // at the first and last write, so slot 2 ends at 2.
    for (int value : {1, 1, 0, 1}) coin_count_write(2, value);
    // Valid slots are 0 to 3. The writes to -1, 4 and 7 must leave the arrays beside them
    // untouched, which the full comparisons below confirm.
    coin_count_write(-1, 1);
    coin_count_write(4, 1);
    coin_lock_write(7, 1);
    coin_lock_write(1, 1);
    const CoinState& coins = common_state().coins;
    EXPECT_EQ(coins.counter, (std::array<u32, 4>{0, 0, 2, 0}));
    EXPECT_EQ(coins.lockout, (std::array<int, 4>{0, 1, 0, 0}));
    coin_lock_all(1);
    EXPECT_EQ(coins.lockout, (std::array<int, 4>{1, 1, 1, 1}));
}

TEST_F(CoreServices, VisibleAreaFollowsTheOrientation) {
    MachineSpec spec;
    spec.screen_width = 320;
    spec.screen_height = 224;
    // A ClipRect lists min_x, max_x, min_y, max_y, so this area is 304 pixels wide and 208 high.
    spec.visible_area = {8, 311, 16, 223};
    Machine->machine_spec = &spec;
    struct Case {
        int orientation;
        ClipRect screen;
    };
    // The swap comes before the flip. For both together, x first becomes 16 to 223 and is then
    // mirrored on a width of 224: 224 - 1 - 223 = 0 and 224 - 1 - 16 = 207.
    const Case cases[] = {
        {0, {8, 311, 16, 223}},
        {ORIENT_FLIP_X, {8, 311, 16, 223}},                 // symmetric in x on a 320 screen
        {ORIENT_FLIP_Y, {8, 311, 0, 207}},                  // 224 - 1 - 223, 224 - 1 - 16
        {ORIENT_SWAP_XY, {16, 223, 8, 311}},                // x and y pairs exchanged
        {ORIENT_SWAP_XY | ORIENT_FLIP_X, {0, 207, 8, 311}}, // the swapped screen is 224 wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        Machine->orientation = c.orientation;
        visible_area_set(8, 311, 16, 223);
        const ClipRect& shown = fake_host::display().visible;
        EXPECT_EQ((std::array{shown.min_x, shown.max_x, shown.min_y, shown.max_y}),
                  (std::array{c.screen.min_x, c.screen.max_x, c.screen.min_y, c.screen.max_y}));
        EXPECT_EQ(Machine->display_visible_rect.min_x, c.screen.min_x);
        // visible_rect keeps the area in the game's own coordinates, so min_y stays 16 in each
        // case; only display_visible_rect and the host's area are turned.
        EXPECT_EQ(Machine->visible_rect.min_y, 16);
    }
}

TEST_F(CoreServices, FlipMirrorsTheVisibleAreaOnlyWhenItChanges) {
    MachineSpec spec;
    spec.screen_width = 320;
    spec.screen_height = 224;
    spec.visible_area = {0, 303, 16, 223};
    Machine->machine_spec = &spec;
    Machine->orientation = 0;
    // Any nonzero argument is stored as all bits set, so 5 becomes ~0. The area 0 to 303 is
    // mirrored on a width of 320: 320 - 1 - 303 = 16 and 320 - 1 - 0 = 319.
    flip_screen_x_set(5);
    EXPECT_EQ(common_state().flip.x, ~0);
    EXPECT_EQ(fake_host::display().visible.min_x, 16);
    EXPECT_EQ(fake_host::display().visible.max_x, 319);
    // Plants a marker in the host's recorded area. If the next call reported an area again, the -1
    // would be overwritten.
    osd_visible_area_changed(-1, -1, -1, -1);
    flip_screen_x_set(1); // no change: no new area, no redraw
    EXPECT_EQ(fake_host::display().visible.min_x, -1);
    // Clearing both flips changes x alone, since y was never set, and brings the unmirrored area
    // back.
    flip_screen_both_set(0);
    EXPECT_EQ(common_state().flip.x, 0);
    EXPECT_EQ(fake_host::display().visible.min_x, 0);
    EXPECT_EQ(fake_host::display().visible.max_x, 303);
}

TEST_F(CoreServices, SnapshotNamesAvoidTakenFiles) {
    GameEntry game{.short_name = "abcdef"};
    Machine->game_entry = &game;
    Machine->orientation = 0;
    BitmapPtr bitmap = osd_alloc_bitmap(8, 8, 16);
    // The first save gets the plain game name. Once that is taken, the name is cut to four letters
    // followed by a four-digit number that rises until a free name is found.
    snapshot_save(bitmap.get());
    snapshot_save(bitmap.get());
    snapshot_save(bitmap.get());
    EXPECT_TRUE(fake_host::find_file(OSDF_SNAPSHOT, "", "abcdef"));
    EXPECT_TRUE(fake_host::find_file(OSDF_SNAPSHOT, "", "abcd0000"));
    EXPECT_TRUE(fake_host::find_file(OSDF_SNAPSHOT, "", "abcd0001"));
}

// A WAV file from its chunks, with the RIFF length counting every byte after the first eight.
std::vector<u8> wav(const std::vector<std::pair<std::string, std::vector<u8>>>& chunks) {
    std::vector<u8> body = {'W', 'A', 'V', 'E'};
    for (const auto& [id, data] : chunks) {
        body.insert(body.end(), id.begin(), id.end());
        u8 length[4];
        store_le32(length, static_cast<u32>(data.size()));
        body.insert(body.end(), length, length + 4);
        body.insert(body.end(), data.begin(), data.end());
        // Chunks start at even offsets, so an odd-sized one gets a pad byte. The length field
        // written above does not count it.
        if (data.size() & 1) body.push_back(0);
    }
    std::vector<u8> file(8 + body.size());
    std::memcpy(file.data(), "RIFF", 4);
    store_le32(&file[4], static_cast<u32>(body.size()));
    std::copy(body.begin(), body.end(), file.begin() + 8);
    return file;
}

// Only the fields at offsets 0, 2, 4 and 14 are filled in. Bytes 8 to 13 stay zero, and extra
// appends zero bytes to make an extended format body.
std::vector<u8> fmt(u16 format, u16 channels, u32 rate, u16 bits, size_t extra = 0) {
    std::vector<u8> data(16 + extra, 0);
    store_le16(&data[0], format);
    store_le16(&data[2], channels);
    store_le32(&data[4], rate);
    store_le16(&data[14], bits);
    return data;
}

std::unique_ptr<SampleData> read_wav(const std::vector<u8>& bytes) {
    fake_host::put_file(OSDF_SAMPLE, "set", "s.wav", bytes);
    FakeFileHandle* file = osd_fopen("set", "s.wav", OSDF_SAMPLE, 0);
    auto sample = sample_read_wav(file);
    // The reader does not close the handle, so it is closed here whether or not a sample came
    // back.
    osd_file_close(file);
    return sample;
}

TEST_F(CoreServices, EightBitSamplesBecomeSigned) {
    // An odd-length chunk before "fmt " is followed by its pad byte; an extended "fmt " is skipped over.
    auto sample =
        read_wav(wav({{"LIST", {1, 2, 3}}, {"fmt ", fmt(1, 1, 11025, 8, 2)}, {"data", {0x80, 0xFF, 0x00}}}));
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->length, 3u);
    EXPECT_EQ(sample->frequency, 11025u);
    EXPECT_EQ(sample->resolution, 8u);
    // Unsigned bytes centred on 0x80 become signed ones: 0x80 gives 0, 0xFF gives 127 and 0x00
    // gives -128.
    EXPECT_EQ((std::vector<s8>(sample->pcm8(), sample->pcm8() + 3)), (std::vector<s8>{0, 127, -128}));
}

TEST_F(CoreServices, SixteenBitSamplesStayAsRead) {
    auto sample = read_wav(wav({{"fmt ", fmt(1, 1, 44100, 16)}, {"data", {0x34, 0x12, 0x00, 0x80}}}));
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->resolution, 16u);
    EXPECT_EQ(sample->pcm16()[0], 0x1234);
    EXPECT_EQ(sample->pcm16()[1], -32768);
}

TEST_F(CoreServices, UnreadableWavFilesGiveNull) {
    const std::vector<u8> data = {1, 2, 3, 4};
    std::vector<u8> long_data = wav({{"fmt ", fmt(1, 1, 8000, 8)}, {"data", data}});
    // The file ends with the data chunk's 4-byte length and its 4 data bytes, so the length field
    // starts 8 bytes before the end.
    store_le32(&long_data[long_data.size() - 8], 1000); // the data chunk claims more than the file holds
    std::vector<u8> short_riff = wav({{"fmt ", fmt(1, 1, 8000, 8)}, {"data", data}});
    store_le32(&short_riff[4], 4 + 8 + 16); // the RIFF ends before "data"
    std::vector<u8> huge_chunk = wav({{"JUNK", {}}, {"fmt ", fmt(1, 1, 8000, 8)}, {"data", data}});
    // Offset 16 is the length of the JUNK chunk, after 12 bytes of RIFF header and the 4-byte
    // chunk name. Added to a 32-bit position, this value would wrap backwards.
    store_le32(&huge_chunk[16], 0xFFFFFFFF);
    const std::pair<const char*, std::vector<u8>> cases[] = {
        {"stereo", wav({{"fmt ", fmt(1, 2, 8000, 8)}, {"data", data}})},
        {"compressed", wav({{"fmt ", fmt(2, 1, 8000, 8)}, {"data", data}})},
        {"12 bits", wav({{"fmt ", fmt(1, 1, 8000, 12)}, {"data", data}})},
        {"short fmt", wav({{"fmt ", std::vector<u8>(14, 0)}, {"data", data}})},
        {"no data", wav({{"fmt ", fmt(1, 1, 8000, 8)}})},
        {"data past the end", long_data},
        {"riff ends early", short_riff},
        {"chunk past the end", huge_chunk},
        {"not a wave", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(read_wav(bytes));
    }
    // Every cut of a good file is refused.
    const std::vector<u8> good = wav({{"fmt ", fmt(1, 1, 8000, 8)}, {"data", data}});
    // The uncut file must load first; otherwise the refusals below would prove nothing about the
    // cuts.
    ASSERT_TRUE(read_wav(good));
    for (size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(read_wav(std::vector<u8>(good.begin(), good.begin() + length)));
    }
}

// The sample data is the one block had for a sample, after the header has passed.
TEST_F(CoreServices, SampleDataThatCannotBeHadGivesNull) {
    const std::vector<u8> good = wav({{"fmt ", fmt(1, 1, 8000, 8)}, {"data", {1, 2, 3, 4}}});
    {
        auto out_of_memory = FailingHeap::from(0);
        EXPECT_FALSE(read_wav(good));
    }
    {
        auto one_block = FailingHeap::from(1);
        EXPECT_TRUE(read_wav(good));
    }
}

TEST_F(CoreServices, SampleSetsSearchTheGameThenTheSharedSet) {
    // The single data byte tells which file was loaded: 0x81 reads back as 1 and 0x82 as 2.
    const std::vector<u8> one = wav({{"fmt ", fmt(1, 1, 8000, 8)}, {"data", {0x81}}});
    const std::vector<u8> two = wav({{"fmt ", fmt(1, 1, 8000, 8)}, {"data", {0x82}}});
    fake_host::put_file(OSDF_SAMPLE, "game", "a.wav", one);
    fake_host::put_file(OSDF_SAMPLE, "shared", "a.wav", two);
    fake_host::put_file(OSDF_SAMPLE, "shared", "b.wav", two);
    fake_host::put_file(OSDF_SAMPLE, "game", "bad.wav", {1, 2, 3});
    // The leading "*shared" names the fallback set and takes no sample slot, so five slots remain
    // before the closing null.
    const char* names[] = {"*shared", "a.wav", "b.wav", "", "missing.wav", "bad.wav", nullptr};
    EXPECT_FALSE(sample_set_load(names, "game")); // the samples option is off
    run_options.use_samples = 1;
    auto set = sample_set_load(names, "game");
    ASSERT_TRUE(set);
    ASSERT_EQ(set->count(), 5u);
    ASSERT_TRUE(set->samples[0] && set->samples[1]);
    EXPECT_EQ(set->samples[0]->pcm8()[0], 1);
    EXPECT_EQ(set->samples[1]->pcm8()[0], 2);
    // Names that load nothing keep a null slot, so the index of a sample still matches its place
    // in the list.
    EXPECT_FALSE(set->samples[2] || set->samples[3] || set->samples[4]);
    const char* none[] = {nullptr};
    EXPECT_FALSE(sample_set_load(none, "game"));
    sample_set_free(set);
    EXPECT_FALSE(set);
    // A set whose list of samples cannot be had is no set.
    auto no_memory = FailingHeap::from(0);
    // The samples option is still on and the list is the one that loaded before, so only the
    // failed allocation can cause this null.
    EXPECT_FALSE(sample_set_load(names, "game"));
}

} // namespace
