// What the board keeps across power-offs and sessions: the battery-backed RAM with its write lock and the
// ".nv" file, the 2 KB memory card with its "MEMCARD.nnn" files, and the calendar chip read bit by bit.
#include "drivers/neogeo.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/log.h"
#include "core/cpu_interface.h"
#include "core/osd.h"

namespace {

u16 sram_word(u32 offset) {
    u16 value = 0;
    if (NeoBoard& b = neo_board(); b.neo_sram && offset < NEO_SRAM_WORDS)
        std::memcpy(&value, b.neo_sram + 2 * offset, 2);
    return value;
}

void sram_word_write(u32 offset, u16 value) {
    if (NeoBoard& b = neo_board(); b.neo_sram && offset < NEO_SRAM_WORDS)
        std::memcpy(b.neo_sram + 2 * offset, &value, 2);
}

void card_name(int number, char (&name)[16]) { std::snprintf(name, sizeof name, "MEMCARD.%03d", number); }

FakeFileHandle* card_open(int number, int write) {
    if (number < 0 || number > 999) return nullptr;
    char name[16];
    card_name(number, name);
    return osd_fopen(nullptr, name, OSDF_MEMCARD, write);
}

// Writes the bytes whole or reports failure; a file that could not be completed counts as not written.
bool write_whole(FakeFileHandle* file, const void* data, int length) {
    const bool written = osd_file_write(file, data, length) == length;
    const bool closed = osd_file_close(file) != -1;
    return written && closed;
}

int bcd(int v) { return (v / 10) * 16 + v % 10; }

// One BCD step; true when the field passed `last` and went back to `first`.
bool bcd_increment(int& field, int last, int first) {
    ++field;
    if ((field & 0x0f) > 9) field = (field & ~0x0f) + 0x10;
    if (field > last) {
        field = first;
        return true;
    }
    return false;
}

// The end of a run saves a card that this run changed or whose file it made; any other stays unwritten.
void card_save_at_end() {
    NeoBoard& b = neo_board();
    b.neo_card_end_save = 2;
    if (b.memcard_number == -1 || !b.neo_card_changed) return;
    if (!neo_card_save()) LOG("could not save memory card %d\n", b.memcard_number);
}

u64 rtc_time_word() {
    const NeoRtc& r = neo_board().rtc;
    return u64(r.seconds & 0xff) | u64(r.minutes & 0xff) << 8 | u64(r.hours & 0xff) << 16 |
           u64(r.day & 0xff) << 24 | u64(r.weekday & 0x0f) << 32 | u64(r.month & 0x0f) << 36 |
           u64(r.year & 0xff) << 40;
}

} // namespace

void neo_backupram_lock_16_w(u32, u32, u32) { neo_board().neo_sram_locked = 1; }

void neo_backupram_unlock_16_w(u32, u32, u32) { neo_board().neo_sram_locked = 0; }

u32 neo_backupram_16_r(u32 offset, u32) { return sram_word(offset); }

void neo_backupram_16_w(u32 offset, u32 data, u32 mask) {
    const NeoBoard& b = neo_board();
    if (b.neo_sram_locked) {
        LOG("PC %06x: warning: write %02x to SRAM %04x while it was protected\n", activecpu_get_reg(REG_PC),
            data, offset * 2);
        return;
    }
    // Some games write 1 there at every start, which would reset their settings; the board keeps them.
    if (b.neo_sram_filter_word >= 0 && offset == u32(b.neo_sram_filter_word) && (mask & 0xff) == 0 &&
        (data & 0xff) == 1)
        return;
    sram_word_write(offset, u16((sram_word(offset) & mask) | (data & ~mask)));
}

u32 neo_cardram_16_r(u32 offset, u32) {
    const NeoBoard& b = neo_board();
    if (b.memcard_status == 1 && offset < NEO_CARD_BYTES) return 0xff00u | b.neo_card_data[offset];
    return 0xffff;
}

void neo_cardram_16_w(u32 offset, u32 data, u32 mask) {
    NeoBoard& b = neo_board();
    if (!(mask & 0xff00) || b.memcard_status != 1 || offset >= NEO_CARD_BYTES) return;
    u8& byte = b.neo_card_data[offset];
    if (byte == u8(data & 0xff)) return;
    byte = u8(data & 0xff);
    b.neo_card_changed = 1;
}

void neo_nvram_io(FakeFileHandle* file, int write) {
    NeoBoard& b = neo_board();
    if (write) {
        if (file && b.neo_sram) osd_file_write_swapped(file, b.neo_sram, NEO_NVRAM_BYTES);
        card_save_at_end();
        return;
    }
    if (b.neo_sram) {
        std::memset(b.neo_sram, 0, NEO_SRAM_WORDS * 2);
        if (file) osd_file_read_swapped(file, b.neo_sram, NEO_NVRAM_BYTES);
    }
    neo_card_load(b.memcard_number);
    b.neo_card_end_save = 1;
}

int neo_card_load(int number) {
    FakeFileHandle* file = card_open(number, 0);
    if (!file) return 0;
    std::array<u8, NEO_CARD_BYTES> data{};
    osd_file_read(file, data.data(), int(data.size()));
    osd_file_close(file);
    neo_board().neo_card_data = data;
    neo_board().neo_card_changed = 0;
    return 1;
}

int neo_card_save() {
    NeoBoard& b = neo_board();
    if (b.memcard_number == -1) return 1;
    FakeFileHandle* file = card_open(b.memcard_number, 1);
    if (!file || !write_whole(file, b.neo_card_data.data(), int(NEO_CARD_BYTES))) return 0;
    b.neo_card_changed = 0;
    return 1;
}

int neo_card_eject() {
    NeoBoard& b = neo_board();
    if (b.memcard_number == -1) return 1;
    // A card whose data could not be written stays in, so that nothing the player saved is lost.
    if (!neo_card_save()) return 0;
    b.neo_card_data.fill(0);
    b.neo_card_changed = 0;
    b.memcard_status = 0;
    b.memcard_number = -1;
    return 1;
}

void neo_card_insert(int number) {
    NeoBoard& b = neo_board();
    b.memcard_status = 1;
    b.memcard_number = number;
    b.neo_card_changed = 0;
}

void neo_card_manager_request() { neo_board().memcard_manager = 1; }

int neo_card_create(int number) {
    if (FakeFileHandle* existing = card_open(number, 0)) {
        osd_file_close(existing);
        return 0;
    }
    FakeFileHandle* file = card_open(number, 1);
    if (!file) return 0;
    const std::array<u8, NEO_CARD_BYTES> blank{};
    if (!write_whole(file, blank.data(), int(blank.size()))) return 0;
    // The current card's file, gone behind the run's back, now holds a blank card instead of the buffer.
    if (neo_board().memcard_number == number) neo_board().neo_card_changed = 1;
    return 1;
}

void neo_board_stop() {
    NeoBoard& b = neo_board();
    // A run that ended before it read the card file has nothing of the player's to save.
    if (b.neo_card_end_save != 1) return;
    card_save_at_end();
}

void neo_rtc_16_w(u32, u32 data, u32) { neo_rtc_serial(int(data & 0xff)); }

void neo_rtc_set_from_host() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return;
    NeoRtc& r = neo_board().rtc;
    r.seconds = bcd(local.tm_sec % 60);
    r.minutes = bcd(local.tm_min);
    r.hours = bcd(local.tm_hour);
    r.day = bcd(local.tm_mday);
    r.month = local.tm_mon + 1;
    r.year = bcd(local.tm_year % 100);
    r.weekday = local.tm_wday;
}

void neo_rtc_frame_tick() {
    NeoRtc& r = neo_board().rtc;
    r.pulse_bit ^= 1;
    if (++r.frame_count <= 59) return;
    r.frame_count = 0;
    if (!bcd_increment(r.seconds, 0x59, 0x00)) return;
    if (!bcd_increment(r.minutes, 0x59, 0x00)) return;
    if (bcd_increment(r.hours, 0x23, 0x00)) neo_rtc_next_day();
}

void neo_rtc_next_day() {
    NeoRtc& r = neo_board().rtc;
    bcd_increment(r.day, 0xff, 0x01);
    r.weekday = r.weekday >= 6 ? 0 : r.weekday + 1;
    const int year = (r.year >> 4) * 10 + (r.year & 0x0f);
    int past_end = 0;
    switch (r.month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12: past_end = 0x32; break;
    case 4:
    case 6:
    case 9:
    case 11: past_end = 0x31; break;
    case 2: past_end = year % 4 == 0 ? 0x30 : 0x29; break;
    default: return; // a month out of range never ends
    }
    if (r.day >= past_end) {
        r.day = 0x01;
        neo_rtc_next_month();
    }
}

void neo_rtc_next_month() {
    NeoRtc& r = neo_board().rtc;
    if (++r.month <= 12) return;
    r.month = 1;
    bcd_increment(r.year, 0x99, 0x00);
}

void neo_rtc_serial(int command) {
    NeoRtc& r = neo_board().rtc;
    switch (command) {
    case 0:
        if (r.bit_index >= 0 && r.bit_index < NEO_RTC_BITS)
            r.data_bit = int((rtc_time_word() >> r.bit_index) & 1);
        break;
    case 2:
        if (r.bit_index < NEO_RTC_BITS) ++r.bit_index;
        break;
    case 4: r.bit_index = 0; break;
    default: break;
    }
}

int neo_rtc_pulse_bit() { return neo_board().rtc.pulse_bit & 1; }

int neo_rtc_data_bit() { return neo_board().rtc.data_bit & 1; }
