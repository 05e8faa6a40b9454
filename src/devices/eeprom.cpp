// The serial EEPROM: each rising clock shifts the data input into a text of '0' and '1' characters, and
// after every bit the text is tried against the command patterns. A '*' in a pattern takes any number of
// leading bits.
#include "devices/eeprom.h"

#include <cstring>

#include "base/log.h"
#include "core/osd.h"
#include "core/services.h"
#include "core/state.h"

// Emulates a serial memory chip that is driven by its reset, clock and data lines. Until a command
// is recognised, set_clock_line hands the latched input bit to shift_in, which collects bits and
// runs the command they spell; a read command switches to sending, and then the same clock moves
// data out for read_bit until the reset line is raised. init has to succeed first, since without a
// configuration the line and file calls have no effect on the contents. The free functions below
// all work on one shared chip.
const EepromConfig eeprom_default_config = {6, 16, "*110", "*101", "*111", "*10000xxxx", "*10011xxxx", 0};

Eeprom& eeprom() {
    static Eeprom chip;
    return chip;
}

namespace {
void eeprom_postload() { eeprom().after_load(); }
} // namespace

bool Eeprom::init(const EepromConfig* config) {
    // Cleared first so that a refused configuration leaves the chip inactive rather than running
    // with the previous one.
    config_ = nullptr;
    if (!config || config->address_bits < 0 || config->address_bits > 10) {
        ui_show_message("EEPROM larger than eeprom allows");
        return false;
    }
    // The size in bytes: 6 address bits and 16 data bits give 2 << 6 = 128.
    const int size = (config->data_bits == 16 ? 2 : 1) << config->address_bits;
    if (size > EEPROM_IMAGE_SIZE) {
        ui_show_message("EEPROM larger than eeprom allows");
        return false;
    }
    // Only the pointer is kept, so the configuration must live as long as the chip uses it.
    config_ = config;
    size_ = size;
    std::memset(image_, 0xff, static_cast<size_t>(size));
    serial_count_ = 0;
    serial_buffer_[0] = 0;
    latch_ = 0;
    // The chip starts held in reset and ignores clock edges until set_reset_line(0).
    reset_line_ = 1;
    clock_line_ = 1;
    address_ = 0;
    sending_ = 0;
    // A chip with an unlock command starts locked and refuses writes and erases until that command
    // arrives; one without it starts open.
    locked_ = config->cmd_unlock ? 1 : 0;
    state_register<u8>("eeprom", 0, "data", image_, EEPROM_IMAGE_SIZE);
    state_register<u8>("eeprom", 0, "serial buffer", serial_buffer_, EEPROM_SERIAL_BITS + 1);
    state_register_int("eeprom", 0, "clock line", &clock_line_);
    state_register_int("eeprom", 0, "reset line", &reset_line_);
    state_register_int("eeprom", 0, "locked", &locked_);
    state_register_int("eeprom", 0, "serial count", &serial_count_);
    state_register_int("eeprom", 0, "latch", &latch_);
    state_register_int("eeprom", 0, "reset delay", &reset_delay_);
    state_register_int("eeprom", 0, "clock count", &clock_count_);
    state_register_int("eeprom", 0, "data bits", &data_bits_);
    state_register_int("eeprom", 0, "address", &address_);
    // A state taken while a read shifts out must resume shifting.
    state_register_int("eeprom", 0, "sending", &sending_);
    state_register_postload(eeprom_postload);
    return true;
}

// Brings loaded values back into range before they serve as indices: the bit count must fit the
// buffer, whose text must end there, and the address must fit the configured address bits.
void Eeprom::after_load() {
    if (!config_) return;
    if (serial_count_ < 0) serial_count_ = 0;
    if (serial_count_ > EEPROM_SERIAL_BITS) serial_count_ = EEPROM_SERIAL_BITS;
    serial_buffer_[serial_count_] = 0;
    address_ &= (1 << config_->address_bits) - 1;
}

int Eeprom::read_bit() {
    if (!config_) return 0;
    // The word is loaded one place below the bit read here, so a 0 comes out before the first
    // clock. With 16 bits, 0x8001 first reads 0; one shift makes it 0x10003 and its top bit reads
    // 1.
    if (sending_) return (data_bits_ >> config_->data_bits) & 1;
    // After a reset the first five reads return 0, as if busy, and later ones 1. Boards that poll
    // for ready see the change only by reading.
    if (reset_delay_ > 0) {
        reset_delay_--;
        return 0;
    }
    return 1;
}

// Sixteen-bit words are stored high byte first. Callers keep the address within the configured
// address bits.
u32 Eeprom::word_at(int address) const {
    if (config_->data_bits == 16) return static_cast<u32>(image_[address * 2] << 8 | image_[address * 2 + 1]);
    return image_[address];
}

void Eeprom::set_clock_line(int state) {
    if (!config_) return;
    // A state of 3 counts as a whole pulse, whatever the line was before; otherwise only a step
    // from 0 to nonzero acts.
    if ((state == 3 || (clock_line_ == 0 && state != 0)) && reset_line_ == 0) {
        if (!sending_) {
            shift_in(latch_);
        } else {
            // With multi_read the clock after the last bit loads the next word, wrapping at the
            // last address, and then shifts it at once. No extra 0 therefore appears between
            // words.
            if (clock_count_ == config_->data_bits && config_->multi_read) {
                address_ = (address_ + 1) & ((1 << config_->address_bits) - 1);
                data_bits_ = static_cast<int>(word_at(address_));
                clock_count_ = 0;
                LOG("EEPROM read %04x from address %02x\n", data_bits_, address_);
            }
            // Ones fill up from below, so reading past the end of a word gives 1.
            data_bits_ = (data_bits_ << 1) | 1;
            clock_count_++;
        }
    }
    clock_line_ = state;
}

// A nonzero state drops a half-sent command and ends a read; the stored data is untouched. Zero
// only releases the line.
void Eeprom::set_reset_line(int state) {
    reset_line_ = state;
    if (!state || !config_) return;
    if (serial_count_) LOG("EEPROM reset, buffer = %s\n", reinterpret_cast<const char*>(serial_buffer_));
    empty_buffer();
    sending_ = 0;
    reset_delay_ = 5;
}

void Eeprom::empty_buffer() {
    serial_count_ = 0;
    serial_buffer_[0] = 0;
}

// Compares the first n bits with a pattern; the address and data bits behind them are left out
// through n. A '*' skips bits until the first one equal to the character after it and never tries
// a later start: "*110" accepts 00110 but not 10110. Both the n bits and the pattern must be used
// up.
bool Eeprom::buffer_matches(int n, const char* pattern) const {
    if (!pattern || n <= 0) return false;
    const char* b = reinterpret_cast<const char*>(serial_buffer_);
    const char* c = pattern;
    while (n > 0) {
        if (*b == 0 || *c == 0) return *b == 0 && *c == 0;
        switch (*c) {
        case '0':
        case '1':
            if (*b != *c) return false;
            b++, c++, n--;
            break;
        case 'x':
        case 'X': b++, c++, n--; break;
        case '*': {
            const char d = c[1];
            if (d != '0' && d != '1') return false;
            if (*b == d)
                c++;
            else
                b++, n--;
            break;
        }
        default: return false;
        }
    }
    return *c == 0;
}

// The first bit received is the highest: the text 101 gives 5.
int Eeprom::bits_value(int from, int count) const {
    int v = 0;
    for (int i = 0; i < count; i++) v = (v << 1) | (serial_buffer_[from + i] == '1');
    return v;
}

void Eeprom::shift_in(int bit) {
    // Bits that match no command pile up; once the buffer is full, further ones are dropped until
    // a reset empties it.
    if (serial_count_ >= EEPROM_SERIAL_BITS) {
        LOG("error: EEPROM serial buffer overflow\n");
        return;
    }
    serial_buffer_[serial_count_++] = bit ? '1' : '0';
    serial_buffer_[serial_count_] = 0;
    const int abits = config_->address_bits;
    const int dbits = config_->data_bits;
    const bool wide = dbits == 16;
    // A command runs on the clock that brings its last bit. With 6 address bits, a read matches as
    // soon as 6 bits follow its pattern.
    if (serial_count_ > abits && buffer_matches(serial_count_ - abits, config_->cmd_read)) {
        address_ = bits_value(serial_count_ - abits, abits);
        data_bits_ = static_cast<int>(word_at(address_));
        clock_count_ = 0;
        sending_ = 1;
        // Emptied only after the address has been taken from the buffer. From here on clocks no
        // longer reach shift_in, until a reset ends sending.
        empty_buffer();
        LOG("EEPROM read %04x from address %02x\n", data_bits_, address_);
    } else if (serial_count_ > abits && buffer_matches(serial_count_ - abits, config_->cmd_erase)) {
        const int address = bits_value(serial_count_ - abits, abits);
        LOG("EEPROM erase address %02x\n", address);
        if (!locked_) {
            if (wide)
                image_[address * 2] = image_[address * 2 + 1] = 0;
            else
                image_[address] = 0;
        } else {
            LOG("Error: EEPROM is locked\n");
        }
        empty_buffer();
    } else if (serial_count_ > abits + dbits &&
               buffer_matches(serial_count_ - (abits + dbits), config_->cmd_write)) {
        // The text ends with address and then data: with 6 and 16 bits the address starts 22 from
        // the end, the data 16.
        const int address = bits_value(serial_count_ - (abits + dbits), abits);
        const int data = bits_value(serial_count_ - dbits, dbits);
        LOG("EEPROM write %04x to address %02x\n", data, address);
        if (!locked_) {
            if (wide) {
                image_[address * 2] = static_cast<u8>(data >> 8);
                image_[address * 2 + 1] = static_cast<u8>(data);
            } else {
                image_[address] = static_cast<u8>(data);
            }
        } else {
            LOG("Error: EEPROM is locked\n");
        }
        // A refused write uses up its bits too, so the next command starts from an empty buffer.
        empty_buffer();
    } else if (buffer_matches(serial_count_, config_->cmd_lock)) {
        LOG("EEPROM lock\n");
        empty_buffer();
        locked_ = 1;
    } else if (buffer_matches(serial_count_, config_->cmd_unlock)) {
        LOG("EEPROM unlock\n");
        locked_ = 0;
        empty_buffer();
    }
}

void Eeprom::load(FakeFileHandle* file) {
    if (config_ && file) osd_file_read(file, image_, size_);
}

void Eeprom::save(FakeFileHandle* file) {
    if (config_ && file) osd_file_write(file, image_, size_);
}

void Eeprom::set_image(const u8* data, int length) {
    if (!data || length <= 0) return;
    // Works without a configuration as well. Longer data is cut to the image size, and shorter
    // data leaves the rest as it was. A later init fills its part with 0xff again.
    std::memcpy(image_, data, static_cast<size_t>(length < EEPROM_IMAGE_SIZE ? length : EEPROM_IMAGE_SIZE));
}

void eeprom_init(const EepromConfig* config) { eeprom().init(config); }
void eeprom_write_bit(int bit) { eeprom().write_bit(bit); }
int eeprom_read_bit() { return eeprom().read_bit(); }
void eeprom_set_clock_line(int state) { eeprom().set_clock_line(state); }
void eeprom_set_reset_line(int state) { eeprom().set_reset_line(state); }
void eeprom_load(FakeFileHandle* file) { eeprom().load(file); }
void eeprom_save(FakeFileHandle* file) { eeprom().save(file); }
void eeprom_set_image(const u8* data, int length) { eeprom().set_image(data, length); }

u8* eeprom_image(int* size_out) {
    // Reports the full capacity of the image, not the part the current configuration uses.
    if (size_out) *size_out = EEPROM_IMAGE_SIZE;
    return eeprom().image();
}

void eeprom_nvram_handler(FakeFileHandle* file, int write) {
    if (write) {
        eeprom_save(file);
        return;
    }
    // init must come before the load: it fills the image with 0xff, and load needs its
    // configuration and size. Without a file the chip stays in that blank state.
    eeprom_init(&eeprom_default_config);
    if (file) eeprom_load(file);
}
