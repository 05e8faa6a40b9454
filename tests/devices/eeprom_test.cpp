// The serial EEPROM under its default commands: locking, writing, reading back, erasing, the ready
// line after reset, and the image kept in the NVRAM file.
#include "devices/eeprom.h"

#include <gtest/gtest.h>

#include <string>

#include "core/osd.h"
#include "core/state.h"
#include "fake_host/fake_host.h"

namespace {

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
            eeprom_write_bit(b == '1');
            eeprom_set_clock_line(0);
            eeprom_set_clock_line(1);
        }
    }
    static std::string bits_of(int value, int count) {
        std::string s;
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
            word = word << 1 | eeprom_read_bit();
        }
        eeprom_set_reset_line(1);
        eeprom_set_reset_line(0);
        return word;
    }
    static void write_word(int address, int word) {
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
    EXPECT_EQ(read_word(7), 0x0000);
    clock_in("100000000"); // lock
    write_word(7, 0x1111);
    EXPECT_EQ(read_word(7), 0x0000);
    eeprom_set_reset_line(1);
    eeprom_set_reset_line(0);
    std::string ready;
    for (int i = 0; i < 7; i++) ready += static_cast<char>('0' + eeprom_read_bit());
    EXPECT_EQ(ready, "0000011");
}

TEST_F(Eeprom93, OversizedConfigurationLeavesTheChipInert) {
    state_registry_clear();
    const EepromConfig big = {10, 16, "*110", "*101", "*111", nullptr, nullptr, 0}; // 2048 bytes
    eeprom_init(&big);
    eeprom_set_reset_line(0);
    EXPECT_EQ(eeprom_read_bit(), 0);
    clock_in("101" + bits_of(0, 10) + bits_of(0x4242, 16));
    EXPECT_NE(eeprom_image(nullptr)[0], 0x42);
}

} // namespace
