// A three-wire serial EEPROM whose commands come from its configuration: bit patterns of read, write,
// erase, lock and unlock, matched against the bits clocked in so far. The image is the board's
// non-volatile memory file, part of save states, and open to the cheat engine.
#pragma once

#include "base/types.h"

struct FakeFileHandle;

struct EepromConfig {
    int address_bits;
    int data_bits; // 16: 16-bit words; anything else: bytes
    const char* cmd_read;
    const char* cmd_write;
    const char* cmd_erase;
    const char* cmd_lock;
    const char* cmd_unlock;
    int multi_read; // non-zero: a read goes on with the next address
};

constexpr int EEPROM_IMAGE_SIZE = 1024;
constexpr int EEPROM_SERIAL_BITS = 39;

extern const EepromConfig eeprom_default_config;

class Eeprom {
  public:
    // False (with the user's message) when the configuration does not fit the image.
    bool init(const EepromConfig* config);
    void write_bit(int bit) { latch_ = bit; }
    int read_bit();
    void set_clock_line(int state);
    void set_reset_line(int state);
    void load(FakeFileHandle* file);
    void save(FakeFileHandle* file);
    void set_image(const u8* data, int length);
    u8* image() { return image_; }
    // Keeps the loaded fields inside the buffer and the address range.
    void after_load();

  private:
    void shift_in(int bit);
    bool buffer_matches(int length, const char* pattern) const;
    int bits_value(int from, int count) const;
    u32 word_at(int address) const;
    void empty_buffer();

    const EepromConfig* config_ = nullptr;
    int size_ = 0;
    u8 image_[EEPROM_IMAGE_SIZE] = {};
    u8 serial_buffer_[EEPROM_SERIAL_BITS + 1] = {};
    int clock_line_ = 0;
    int reset_line_ = 0;
    int locked_ = 0;
    int serial_count_ = 0;
    int latch_ = 0;
    int reset_delay_ = 0;
    int clock_count_ = 0;
    int data_bits_ = 0;
    int address_ = 0;
    int sending_ = 0;
};

Eeprom& eeprom();
void eeprom_init(const EepromConfig* config);
void eeprom_write_bit(int bit);
int eeprom_read_bit();
void eeprom_set_clock_line(int state);
void eeprom_set_reset_line(int state);
void eeprom_load(FakeFileHandle* file);
void eeprom_save(FakeFileHandle* file);
void eeprom_set_image(const u8* data, int length);
u8* eeprom_image(int* size_out);
void eeprom_nvram_handler(FakeFileHandle* file, int write);
