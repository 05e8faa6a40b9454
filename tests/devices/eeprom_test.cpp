// The serial EEPROM under its default commands: locking, writing, reading back, erasing, the ready
// line after reset, and the image kept in the NVRAM file.
#include "devices/eeprom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log_capture.h"

#include "core/osd.h"
#include "core/state.h"
#include "fake_host/fake_host.h"

namespace {

// Drives the serial EEPROM through its data, clock and reset lines, and checks the answers, the
// stored image and the saved state. Commands are strings of '0' and '1' that clock_in sends one
// bit at a time; read_word and write_word build on it. save_state and load_state pass the chip's
// state through files of the fake host, so that a test can compare two images, alter one and load
// it back. SetUp gives each test a fresh host, an empty state registry and a newly initialised
// chip, which starts locked.
class Eeprom93 : public ::testing::Test {
  protected:
    void SetUp() override {
        fake_host::reset();
        state_registry_clear();
        eeprom_init(&eeprom_default_config);
        eeprom_set_reset_line(0);
    }
    void TearDown() override { state_registry_clear(); }

    static void clock_in(const std::string& bits) {
        for (char b : bits) {
            // The data line is set before the clock pulse, so the bit is already there when the
            // clock moves.
            eeprom_write_bit(b == '1');
            eeprom_set_clock_line(0);
            eeprom_set_clock_line(1);
        }
    }
    static std::string bits_of(int value, int count) {
        std::string s;
        // Highest bit first, as the chip takes them: bits_of(5, 6) is "000101". Bits above count
        // are dropped.
        for (int i = count - 1; i >= 0; i--) s += ((value >> i) & 1) ? '1' : '0';
        return s;
    }
    // A read command, then the dummy 0 and the word's 16 bits from the top.
    static int read_word(int address) {
        clock_in("110" + bits_of(address, 6));
        EXPECT_EQ(eeprom_read_bit(), 0);
        int word = 0;
        for (int i = 0; i < 16; i++) {
            eeprom_set_clock_line(0);
            eeprom_set_clock_line(1);
            // Each pulse brings one bit, so the first one read ends up as bit 15.
            word = word << 1 | eeprom_read_bit();
        }
        // The reset pulse ends the read, so that the next clock_in begins a new command.
        eeprom_set_reset_line(1);
        eeprom_set_reset_line(0);
        return word;
    }
    static void write_word(int address, int word) {
        // No reset follows: the last data bit completes the write, and the next command can be
        // clocked in directly.
        clock_in("101" + bits_of(address, 6) + bits_of(word, 16));
    }
};

TEST_F(Eeprom93, WriteRefusedUntilUnlockedThenReadsBackAndSurvivesTheFile) {
    EXPECT_EQ(read_word(5), 0xffff);
    write_word(5, 0x1234);
    EXPECT_EQ(read_word(5), 0xffff); // locked at start
    clock_in("100110000");           // unlock
    write_word(5, 0x1234);
    EXPECT_EQ(read_word(5), 0x1234);
    int size = 0;
    const u8* image = eeprom_image(&size);
    EXPECT_EQ(size, 1024);
    // Word 5 lies at bytes 10 and 11. The pointer is kept and read again after the reload below.
    EXPECT_EQ(image[10], 0x12); // high byte first
    EXPECT_EQ(image[11], 0x34);

    FakeFileHandle* out = osd_fopen("board", nullptr, OSDF_NVRAM, 1);
    ASSERT_NE(out, nullptr);
    eeprom_nvram_handler(out, 1);
    osd_file_close(out);
    const auto* stored = fake_host::find_file(OSDF_NVRAM, "board", "");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->size(), 128u); // 64 words

    state_registry_clear();
    // The erased image proves that the 0x1234 read at the end comes from the file and not from
    // memory left over.
    eeprom_nvram_handler(nullptr, 0); // a fresh start without a file: erased image
    EXPECT_EQ(image[10], 0xff);
    state_registry_clear();
    FakeFileHandle* in = osd_fopen("board", nullptr, OSDF_NVRAM, 0);
    ASSERT_NE(in, nullptr);
    eeprom_nvram_handler(in, 0);
    osd_file_close(in);
    eeprom_set_reset_line(0);
    for (int i = 0; i < 5; i++) eeprom_read_bit(); // ready again after the reset's busy reads
    EXPECT_EQ(read_word(5), 0x1234);
}

TEST_F(Eeprom93, EraseLockAndBusyAfterReset) {
    clock_in("100110000");
    write_word(7, 0xbeef);
    clock_in("111" + bits_of(7, 6)); // erase stores 0
    // 0 differs from both the blank 0xffff and the 0xbeef written before, so only the erase can
    // have produced it.
    EXPECT_EQ(read_word(7), 0x0000);
    clock_in("100000000"); // lock
    write_word(7, 0x1111);
    EXPECT_EQ(read_word(7), 0x0000);
    eeprom_set_reset_line(1);
    eeprom_set_reset_line(0);
    std::string ready;
    for (int i = 0; i < 7; i++) ready += static_cast<char>('0' + eeprom_read_bit());
    // The first five reads after a reset answer busy, the later ones ready.
    EXPECT_EQ(ready, "0000011");
}

std::vector<u8> save_state() {
    EXPECT_TRUE(state_save_save_begin());
    state_save_copy_tag();
    FakeFileHandle* file = osd_fopen("board", "state", OSDF_STATE, 1);
    EXPECT_TRUE(state_file_write_out(file));
    osd_file_close(file);
    state_load_release();
    const std::vector<u8>* data = fake_host::find_file(OSDF_STATE, "board", "state");
    // Returns a copy, because the next save or load_state replaces the file of the same name.
    return data ? *data : std::vector<u8>{};
}

void load_state(const std::vector<u8>& image) {
    // Uses the name that save_state writes to, so an image saved earlier survives only in the
    // caller's copy.
    fake_host::put_file(OSDF_STATE, "board", "state", image);
    FakeFileHandle* file = osd_fopen("board", "state", OSDF_STATE, 0);
    ASSERT_EQ(state_file_open_check(file), 0);
    osd_file_close(file);
    state_load_copy_tag();
    state_load_release();
}

// The one byte of two states that holds `a` in the first and `b` in the second.
size_t offset_of(const std::vector<u8>& first, const std::vector<u8>& second, u8 a, u8 b) {
    // The size of the first state stands for "not found"; a second match or none at all fails the
    // test.
    size_t found = first.size();
    for (size_t i = 0; i < first.size() && i < second.size(); i++)
        if (first[i] == a && second[i] == b) {
            EXPECT_EQ(found, first.size()) << "more than one candidate";
            found = i;
        }
    EXPECT_LT(found, first.size());
    return found;
}

u32 le32_at(const std::vector<u8>& image, size_t at) {
    // Lowest byte first: e8 03 00 00 is 1000. The top byte is widened before its shift, since as
    // an int it could reach the sign bit.
    return image[at] | image[at + 1] << 8 | image[at + 2] << 16 | static_cast<u32>(image[at + 3]) << 24;
}

void put_le32(std::vector<u8>& image, size_t at, u32 value) {
    for (int i = 0; i < 4; i++) image[at + static_cast<size_t>(i)] = static_cast<u8>(value >> (8 * i));
}

// A state file is outside input: a serial count beyond the buffer, a buffer without its terminator and an
// address beyond the chip are brought back in range when the state loads.
TEST_F(Eeprom93, LoadedStateKeepsCountBufferAndAddressInRange) {
    clock_in("1");
    const std::vector<u8> one_bit = save_state();
    clock_in("1");
    const std::vector<u8> two_bits = save_state();
    // One more bit clocked in moves the count from 1 to 2.
    const size_t count_at = offset_of(one_bit, two_bits, 1, 2);
    // The same step turns the buffer's second character from 0 to '1', so the buffer begins one
    // byte earlier.
    const size_t buffer_at = offset_of(one_bit, two_bits, 0, '1') - 1;
    eeprom_set_reset_line(1);
    eeprom_set_reset_line(0);
    clock_in("110" + bits_of(5, 6));
    const std::vector<u8> read5 = save_state();
    eeprom_set_reset_line(1);
    eeprom_set_reset_line(0);
    clock_in("110" + bits_of(6, 6));
    // Two reads that differ only in their address, 5 and 6, show where the address is kept.
    const size_t address_at = offset_of(read5, save_state(), 5, 6);

    struct Case {
        s32 count, address;
        u32 kept_count, kept_address;
    };
    // Too large a count is cut to the buffer's limit and a negative one to 0. Both addresses end
    // at 63, the last of the 64 words, even -1.
    for (const Case c : {Case{1000, 0x7fff, EEPROM_SERIAL_BITS, 63}, Case{-5, -1, 0, 63}}) {
        std::vector<u8> image = one_bit;
        put_le32(image, count_at, static_cast<u32>(c.count));
        put_le32(image, address_at, static_cast<u32>(c.address));
        // The bound is inclusive, so the terminator's place is overwritten too and no zero is left
        // in the buffer.
        for (int i = 0; i <= EEPROM_SERIAL_BITS; i++) image[buffer_at + static_cast<size_t>(i)] = '1';
        load_state(image);
        // Saving again shows the values that the load kept.
        const std::vector<u8> again = save_state();
        EXPECT_EQ(le32_at(again, count_at), c.kept_count) << c.count;
        EXPECT_EQ(le32_at(again, address_at), c.kept_address) << c.address;
        EXPECT_EQ(again[buffer_at + c.kept_count], 0) << c.count;
        // The reset shows the buffer as text: it ends where the count does.
        LogCapture log;
        eeprom_set_reset_line(1);
        eeprom_set_reset_line(0);
        if (c.kept_count) {
            // The newline after the ones makes the match exact: a longer run of ones would not
            // fit.
            EXPECT_NE(log.text().find("buffer = " + std::string(c.kept_count, '1') + "\n"), std::string::npos)
                << log.text();
        }
    }
}

TEST_F(Eeprom93, OversizedConfigurationLeavesTheChipInert) {
    // SetUp has already initialised a chip, so its registrations are cleared before the second
    // one.
    state_registry_clear();
    const EepromConfig big = {10, 16, "*110", "*101", "*111", nullptr, nullptr, 0}; // 2048 bytes
    eeprom_init(&big);
    eeprom_set_reset_line(0);
    EXPECT_EQ(eeprom_read_bit(), 0);
    clock_in("101" + bits_of(0, 10) + bits_of(0x4242, 16));
    // 0x42 would be the first byte of word 0 had the write reached the image.
    EXPECT_NE(eeprom_image(nullptr)[0], 0x42);
}

} // namespace
