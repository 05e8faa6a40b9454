// The board's set-up, registers, backup RAM, memory card and calendar, through its handlers.
#include <cctype>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "base/heap.h"
#include "core/osd.h"
#include "drivers/neogeo_board.h"

using namespace neo_test;

using NeoSetup = NeoBoardTest;

TEST_F(NeoSetup, AbsentOrShortRegionFailsTheStartWithALogLine) {
    build_cartridge(0x100000, 0x20000); // a sound program region of 128 KB, below its 256 KB
    ASSERT_EQ(cpu_system_init(), 0);
    ASSERT_EQ(memory_init(), 1);
    LogCapture log;
    neo_driver_setup();
    EXPECT_EQ(neo_board().neo_setup_failed, 1);
    EXPECT_NE(log.text().find("memory region 82 is missing or shorter than 262144 bytes"), std::string::npos);
    EXPECT_EQ(log.text().find("region 81"), std::string::npos);
    EXPECT_EQ(neo_video_start(), 1);
}

TEST_F(NeoSetup, SpriteTileBecomesRowsOfNibbles) {
    build_cartridge();
    u8* tiles = region_base(NEO_REGION_SPRITES);
    tiles[64] = 0x01;                   // pixel 0 of row 0, plane 0
    tiles[128 + 4 * 3 + 2] = 0x80;      // tile 1, row 3, pixel 15 (second half), plane 1
    tiles[128 + 64 + 4 * 3 + 1] = 0x04; // tile 1, row 3, pixel 2 (first half), plane 2
    tiles[128 + 64 + 4 * 3 + 3] = 0x04; // the same pixel, plane 3
    start(0);
    EXPECT_EQ(tiles[0], 0x01);
    for (int i = 1; i < 128; ++i) ASSERT_EQ(tiles[i], 0) << i;
    const u8* row3 = tiles + 128 + 8 * 3;
    EXPECT_EQ(row3[1], 0x0c);     // pixel 2: planes 2 and 3, low nibble
    EXPECT_EQ(row3[4 + 3], 0x20); // pixel 15: plane 1, high nibble of the last byte
}

TEST_F(NeoSetup, BiosPatchAndResetWordsFollowTheLayout) {
    build_cartridge();
    u8* bios = region_base(NEO_REGION_BIOS);
    put_words(bios, 0x11b00, {0x4eba});
    start(0);
    auto word = [&](u32 offset) {
        u16 v;
        std::memcpy(&v, bios + offset, 2);
        return v;
    };
    EXPECT_EQ(neo_board().neo_bios_layout, 0);
    EXPECT_EQ(word(0x11b00), 0x4e71);
    EXPECT_EQ(word(0x11b16), 0x4ef9);
    EXPECT_EQ(word(0x11c64), 0x4e71);
    EXPECT_EQ(word(0x400), 0x8000); // territory port 5 reads 0: Japan
    neo_board().memcard_manager = 1;
    neo_reset_machine();
    EXPECT_EQ(word(0x11b1a), 0x500a);
    EXPECT_EQ(neo_board().memcard_manager, 0);
    neo_reset_machine();
    EXPECT_EQ(word(0x11b1a), 0x1b6a);
}

TEST_F(NeoSetup, SecondBiosLayoutLeavesWord11b1aAlone) {
    build_cartridge();
    u8* bios = region_base(NEO_REGION_BIOS);
    put_words(bios, 0x11b1a, {0x1234});
    start(0);
    EXPECT_EQ(neo_board().neo_bios_layout, 1);
    u16 jump;
    std::memcpy(&jump, bios + 0x10c44, 2);
    EXPECT_EQ(jump, 0x0c94);
    neo_board().memcard_manager = 1;
    neo_reset_machine();
    u16 unrelated;
    std::memcpy(&unrelated, bios + 0x11b1a, 2);
    EXPECT_EQ(unrelated, 0x1234);
    EXPECT_EQ(neo_board().memcard_manager, 0);
}

TEST_F(NeoSetup, ProgramBankSwitchesAndFallsBack) {
    build_cartridge(0x280000); // 2.5 MB: bank values 0 and 1 exist, the second only half
    u8* program = region_base(NEO_REGION_MAIN_CPU);
    put_words(program, 0x100000, {0x1111});
    put_words(program, 0x200000, {0x2222});
    put_words(program, 0x27fffe, {0x2eee});
    start(0);
    EXPECT_EQ(main_word(0x200000), 0x1111);
    cpu_context_push(0);
    {
        LogCapture log;
        neo_prombank_16_w(0, 1, 0);
        EXPECT_EQ(log.text(), "");
    }
    EXPECT_EQ(main_word(0x200000), 0x2222);
    EXPECT_EQ(main_word(0x27fffe), 0x2eee);
    EXPECT_EQ(main_word(0x280000), 0); // past the region's end within the window
    EXPECT_EQ(main_word(0x2ffffe), 0);
    {
        LogCapture log;
        neo_prombank_16_w(0, 2, 0); // offset 3 MB lies past the region
        EXPECT_NE(log.text().find("warning: bankswitch to empty bank 02"), std::string::npos);
    }
    cpu_context_pop();
    EXPECT_EQ(main_word(0x200000), 0x1111);
}

void* no_memory(void*, size_t) { return nullptr; }

// The window onto a short last megabyte is a padded copy made by the set-up: a switch while the game runs
// needs no memory, and a set-up that cannot have it fails the start with its reason in the log.
TEST_F(NeoSetup, TheShortLastMegabyteIsCopiedOnceAtSetUp) {
    build_cartridge(0x280000);
    put_words(region_base(NEO_REGION_MAIN_CPU), 0x200000, {0x2222});
    ASSERT_EQ(cpu_system_init(), 0);
    ASSERT_EQ(memory_init(), 1);
    {
        heap_set_allocator(no_memory);
        LogCapture log;
        neo_driver_setup();
        heap_set_allocator(nullptr);
        EXPECT_EQ(neo_board().neo_setup_failed, 1);
        EXPECT_NE(log.text().find("no memory for a copy of the program's last 524288 bytes"),
                  std::string::npos);
        EXPECT_EQ(neo_video_start(), 1);
    }
    neo_driver_setup();
    ASSERT_EQ(neo_board().neo_setup_failed, 0);
    heap_set_allocator(no_memory);
    cpu_context_push(0);
    neo_prombank_16_w(0, 1, 0);
    cpu_context_pop();
    heap_set_allocator(nullptr);
    EXPECT_EQ(main_word(0x200000), 0x2222);
    EXPECT_EQ(main_word(0x280000), 0);
}

TEST_F(NeoSetup, OneMegabyteProgramHasNoBanks) {
    build_cartridge();
    put_words(region_base(NEO_REGION_MAIN_CPU), 0x10, {0xabcd});
    start(0);
    EXPECT_EQ(main_word(0x200010), 0xabcd);
    LogCapture log;
    neo_prombank_16_w(7, 3, 0);
    EXPECT_EQ(log.text(), "warning: bankswitch to 03 but no banks available\n");
}

TEST_F(NeoSetup, RamAt6a0000IsItsOwnZeroedMemoryEvenWithALongProgram) {
    build_cartridge(0x700000);
    u8* program = region_base(NEO_REGION_MAIN_CPU);
    put_words(program, 0x6a0000, {0x4afc});
    start(0);
    EXPECT_EQ(main_word(0x6a0000), 0);
    cpunum_write_byte(0, 0x6a0001, 0x5a);
    EXPECT_EQ(main_word(0x6a0000), 0x005a);
    u16 rom;
    std::memcpy(&rom, program + 0x6a0000, 2);
    EXPECT_EQ(rom, 0x4afc);
}

TEST_F(NeoSetup, InputRegisters) {
    build_cartridge();
    start();
    NeoBoard& b = neo_board();
    b.neo_sound_reply = 0xc3;
    b.neo_sound_pending = 1;
    EXPECT_EQ(neo_coins_16_r(0, 0) & 0xff00, 0x4300u); // bit 15 low until the Z80 takes the command
    b.neo_sound_pending = 0;
    EXPECT_EQ(neo_coins_16_r(0, 0) & 0xff00, 0xc300u);
    b.rtc.pulse_bit = 1;
    b.rtc.data_bit = 1;
    EXPECT_EQ(neo_coins_16_r(0, 0) & 0xc0, 0xc0u);
    b.memcard_status = 1;
    EXPECT_EQ(neo_startsel_16_r(0, 0) & 0x7000, 0u);
    neo_ctrlsel_16_w(0, 0x0001, 0xff00);
    EXPECT_EQ(b.neo_controller_select, 1);
}

using NeoInterrupts = NeoBoardTest;

TEST_F(NeoInterrupts, AcknowledgeNeedsTheLowByteAndLevelTwoWins) {
    build_cartridge();
    start(0);
    NeoBoard& b = neo_board();
    b.neo_vblank_pending = 1;
    b.neo_raster_pending = 1;
    neo_irqack_16_w(6, 0x0004, 0x00ff); // byte write to the even address: the low byte is kept
    EXPECT_EQ(b.neo_vblank_pending, 1);
    neo_irqack_16_w(6, 0x0002, 0xff00);
    EXPECT_EQ(b.neo_raster_pending, 0);
    EXPECT_EQ(b.neo_vblank_pending, 1);
    neo_irqack_16_w(6, 0x0004, 0xff00);
    EXPECT_EQ(b.neo_vblank_pending, 0);
}

using NeoBackup = NeoBoardTest;

TEST_F(NeoBackup, FilterWordLockAndNvramFile) {
    game.short_name = "pulstar";
    build_cartridge();
    start(0);
    struct Case {
        u32 offset;
        u32 data;
        u32 mask;
        u16 stored;
    };
    const Case cases[] = {
        {429, 0x0001, 0xff00, 0x0000}, // byte 0x01 to the low byte of word 429: dropped
        {429, 0x0001, 0x0000, 0x0000}, // word 0x0001: dropped
        {429, 0x0002, 0xff00, 0x0002}, // byte 0x02: stored
        {429, 0x0100, 0x00ff, 0x0102}, // byte 0x01 to the high byte: stored
        {430, 0x0001, 0x0000, 0x0001}, // another word takes a 1
    };
    for (const Case& c : cases) {
        neo_backupram_16_w(c.offset, c.data, c.mask);
        EXPECT_EQ(neo_backupram_16_r(c.offset, 0), c.stored) << c.offset << " " << c.data;
    }
    neo_backupram_lock_16_w(0, 0, 0);
    {
        LogCapture log;
        neo_backupram_16_w(0x80, 0x1234, 0);
        EXPECT_NE(log.text().find("to SRAM 0100 while it was protected"), std::string::npos);
    }
    EXPECT_EQ(neo_backupram_16_r(0x80, 0), 0u);
    neo_backupram_unlock_16_w(0, 0, 0);

    // The file holds the first 8 KB, high byte first; a shorter file loads what it holds.
    neo_backupram_16_w(0, 0xa1b2, 0);
    neo_backupram_16_w(4095, 0xc3d4, 0);
    neo_backupram_16_w(4096, 0xeeee, 0);
    FakeFileHandle* out = osd_fopen("pulstar", nullptr, OSDF_NVRAM, 1);
    ASSERT_NE(out, nullptr);
    neo_nvram_io(out, 1);
    osd_file_close(out);
    const std::vector<u8>* file = fake_host::find_file(OSDF_NVRAM, "pulstar", "");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->size(), 8192u);
    EXPECT_EQ((*file)[0], 0xa1);
    EXPECT_EQ((*file)[1], 0xb2);
    EXPECT_EQ((*file)[8190], 0xc3);

    fake_host::put_file(OSDF_NVRAM, "pulstar", "", std::vector<u8>(100, 0x11));
    FakeFileHandle* in = osd_fopen("pulstar", nullptr, OSDF_NVRAM, 0);
    neo_nvram_io(in, 0);
    osd_file_close(in);
    EXPECT_EQ(neo_backupram_16_r(49, 0), 0x1111u);
    EXPECT_EQ(neo_backupram_16_r(50, 0), 0u);
    EXPECT_EQ(neo_backupram_16_r(4096, 0), 0u);
}

TEST_F(NeoBackup, CardRoundTrips) {
    build_cartridge();
    start(0);
    NeoBoard& b = neo_board();
    EXPECT_EQ(neo_card_create(3), 1);
    EXPECT_EQ(neo_card_create(3), 0); // it already exists
    ASSERT_EQ(neo_card_eject(), 1);   // card 0 goes to its file
    ASSERT_EQ(neo_card_load(3), 1);
    b.memcard_status = 1;
    b.memcard_number = 3;
    neo_cardram_16_w(5, 0x00a5, 0xff00); // byte to the odd address: stored
    neo_cardram_16_w(6, 0x005a, 0x0000); // word: nothing
    EXPECT_EQ(neo_cardram_16_r(5, 0), 0xffa5u);
    EXPECT_EQ(neo_cardram_16_r(6, 0), 0xff00u);
    ASSERT_EQ(neo_card_eject(), 1);
    EXPECT_EQ(neo_cardram_16_r(5, 0), 0xffffu); // no card in
    EXPECT_EQ(b.memcard_number, -1);
    const std::vector<u8>* file = fake_host::find_file(OSDF_MEMCARD, "", "MEMCARD.003");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->size(), 2048u);
    EXPECT_EQ((*file)[5], 0xa5);
    ASSERT_EQ(neo_card_load(3), 1);
    b.memcard_status = 1;
    b.memcard_number = 3;
    EXPECT_EQ(neo_cardram_16_r(5, 0), 0xffa5u);
}

TEST_F(NeoBackup, FailedCardSaveKeepsTheCardAndCreateNeedsTheWholeFile) {
    build_cartridge();
    start(0);
    NeoBoard& b = neo_board();
    b.memcard_status = 1;
    b.memcard_number = 7;
    neo_cardram_16_w(0, 0x42, 0xff00);
    fake_host::limit_writes(1000);
    EXPECT_EQ(neo_card_save(), 0);
    EXPECT_EQ(neo_card_eject(), 0);
    EXPECT_EQ(b.memcard_status, 1);
    EXPECT_EQ(b.memcard_number, 7);
    EXPECT_EQ(neo_cardram_16_r(0, 0), 0xff42u);
    EXPECT_EQ(fake_host::find_file(OSDF_MEMCARD, "", "MEMCARD.007"), nullptr);
    EXPECT_EQ(neo_card_create(8), 0); // a short write is no card
    fake_host::limit_writes(-1);
    EXPECT_EQ(neo_card_create(8), 1);
    EXPECT_EQ(neo_card_eject(), 1);
    // At the end of a run a changed card is saved even without an NVRAM file, and only once with one.
    neo_card_insert(2);
    neo_cardram_16_w(0, 0x11, 0xff00);
    neo_board_stop();
    EXPECT_NE(fake_host::find_file(OSDF_MEMCARD, "", "MEMCARD.002"), nullptr);
    fake_host::remove_file(OSDF_MEMCARD, "", "MEMCARD.002");
    neo_board_stop();
    EXPECT_EQ(fake_host::find_file(OSDF_MEMCARD, "", "MEMCARD.002"), nullptr);
}

// Every game shares the card files, so the end of a run writes only a card that this run made or changed:
// an unchanged card written back would replace what another run saved meanwhile.
struct CardEndCase {
    const char* what;
    bool file_at_start; // MEMCARD.000 exists when the run starts
    bool created;       // the run makes MEMCARD.000 through the card page
    int written;        // the value written to byte 10 of the inserted card, or -1
    bool refused;       // the card file does not open for writing at the end
    bool saved;
};

void PrintTo(const CardEndCase& c, std::ostream* os) { *os << c.what; }

constexpr CardEndCase CARD_END_CASES[] = {
    {"unchanged", true, false, -1, false, false},
    {"a byte written with the value it holds", true, false, 31, false, false},
    {"a byte changed", true, false, 0x99, false, true},
    {"no file and never touched", false, false, -1, false, false},
    {"file made by this run", false, true, -1, false, true},
    {"changed, but the file does not open for writing", true, false, 0x99, true, false},
};

class NeoCardAtEnd : public NeoBoardTest,
                     public ::testing::WithParamInterface<std::tuple<CardEndCase, bool>> {
  protected:
    static std::vector<u8> card(u8 seed) {
        std::vector<u8> bytes(NEO_CARD_BYTES);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = u8(i * 3 + seed);
        return bytes;
    }
    // The end of a run, with or without an NVRAM file to write; the video stop follows either way.
    static void end_run(bool with_nvram_file) {
        if (with_nvram_file) {
            FakeFileHandle* nv = osd_fopen("neotest", nullptr, OSDF_NVRAM, 1);
            ASSERT_NE(nv, nullptr);
            neo_nvram_io(nv, 1);
            osd_file_close(nv);
        }
        neo_board_stop();
    }
};

TEST_P(NeoCardAtEnd, OnlyACardMadeOrChangedIsWritten) {
    const auto& [c, with_nvram_file] = GetParam();
    const std::vector<u8> at_start = card(1); // byte 10 holds 31
    const std::vector<u8> elsewhere = card(7);
    if (c.file_at_start) fake_host::put_file(OSDF_MEMCARD, "", "MEMCARD.000", at_start);
    build_cartridge();
    start(0);
    if (c.created) {
        ASSERT_EQ(neo_card_create(0), 1);
    }
    if (c.written >= 0) {
        neo_card_insert(0);
        neo_cardram_16_w(10, u32(c.written), 0xff00);
    }
    // Another run saves the shared card meanwhile.
    const bool file_exists = c.file_at_start || c.created;
    if (file_exists) fake_host::put_file(OSDF_MEMCARD, "", "MEMCARD.000", elsewhere);
    fake_host::refuse_opens(OSDF_MEMCARD, c.refused);
    end_run(with_nvram_file);
    fake_host::refuse_opens(OSDF_MEMCARD, false);

    std::vector<u8> buffer = c.file_at_start ? at_start : std::vector<u8>(NEO_CARD_BYTES, 0);
    if (c.written >= 0) buffer[10] = u8(c.written);
    const auto& data = neo_board().neo_card_data;
    EXPECT_EQ(std::vector<u8>(data.begin(), data.end()), buffer);
    EXPECT_EQ(neo_board().memcard_number, 0);
    const std::vector<u8>* file = fake_host::find_file(OSDF_MEMCARD, "", "MEMCARD.000");
    if (c.saved) {
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(*file, buffer);
    } else if (file_exists) {
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(*file, elsewhere);
    } else {
        EXPECT_EQ(file, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NeoCardAtEnd,
                         ::testing::Combine(::testing::ValuesIn(CARD_END_CASES), ::testing::Bool()),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param).what;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name + (std::get<1>(info.param) ? "_with_nvram" : "_without_nvram");
                         });

TEST_F(NeoBackup, ACardLoadedThroughThePageAndLeftAloneIsNotWrittenAtTheEnd) {
    fake_host::put_file(OSDF_MEMCARD, "", "MEMCARD.005", std::vector<u8>(NEO_CARD_BYTES, 0x55));
    build_cartridge();
    start(0);
    ASSERT_EQ(neo_card_eject(), 1); // card 0, made by this run, goes to its file
    ASSERT_EQ(neo_card_load(5), 1);
    neo_card_insert(5);
    fake_host::put_file(OSDF_MEMCARD, "", "MEMCARD.005", std::vector<u8>(NEO_CARD_BYTES, 0x66));
    neo_board_stop();
    EXPECT_EQ(*fake_host::find_file(OSDF_MEMCARD, "", "MEMCARD.005"), std::vector<u8>(NEO_CARD_BYTES, 0x66));
    EXPECT_EQ(*fake_host::find_file(OSDF_MEMCARD, "", "MEMCARD.000"), std::vector<u8>(NEO_CARD_BYTES, 0));
}

class NeoCalendar : public ::testing::Test {
  protected:
    NeoRtc& r = neo_board().rtc;
    void SetUp() override { r = NeoRtc{}; }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) neo_rtc_frame_tick();
    }
};

TEST_F(NeoCalendar, PassesFrom31December99To1January00) {
    r = NeoRtc{0x59, 0x59, 0x23, 0x31, 12, 0x99, 5};
    ticks(59);
    EXPECT_EQ(r.seconds, 0x59);
    ticks(1);
    EXPECT_EQ(r.seconds, 0x00);
    EXPECT_EQ(r.minutes, 0x00);
    EXPECT_EQ(r.hours, 0x00);
    EXPECT_EQ(r.day, 0x01);
    EXPECT_EQ(r.month, 1);
    EXPECT_EQ(r.year, 0x00);
    EXPECT_EQ(r.weekday, 6);
    EXPECT_EQ(r.pulse_bit, 0); // toggled 60 times
}

TEST_F(NeoCalendar, MonthEnds) {
    struct Case {
        int day, month, year, next_day, next_month;
    };
    const Case cases[] = {
        {0x28, 2, 0x96, 0x29, 2},   {0x28, 2, 0x97, 0x01, 3}, {0x29, 2, 0x96, 0x01, 3},
        {0x30, 4, 0x97, 0x01, 5},   {0x30, 5, 0x97, 0x31, 5}, {0x09, 7, 0x97, 0x10, 7},
        {0x31, 13, 0x97, 0x32, 13}, // a month out of range never ends
    };
    for (const Case& c : cases) {
        r = NeoRtc{0, 0, 0, c.day, c.month, c.year, 6};
        neo_rtc_next_day();
        EXPECT_EQ(r.day, c.next_day) << std::hex << c.day << " " << c.month;
        EXPECT_EQ(r.month, c.next_month) << std::hex << c.day << " " << c.month;
        EXPECT_EQ(r.weekday, 0);
    }
    r = NeoRtc{0x59, 0x12, 0x09, 0x05, 3, 0x20, 2};
    ticks(60);
    EXPECT_EQ(r.minutes, 0x13);
    EXPECT_EQ(r.hours, 0x09);
}

TEST_F(NeoCalendar, SerialReadOutStopsAtBit48) {
    r = NeoRtc{0x01, 0x00, 0x00, 0x00, 0, 0x01, 0};
    neo_rtc_serial(4);
    neo_rtc_serial(0);
    EXPECT_EQ(r.data_bit, 1); // bit 0 of the seconds
    neo_rtc_serial(2);
    neo_rtc_serial(0);
    EXPECT_EQ(r.data_bit, 0);
    neo_rtc_serial(4);
    for (int i = 0; i < 40; ++i) neo_rtc_serial(2);
    neo_rtc_serial(0);
    EXPECT_EQ(r.data_bit, 1); // bit 0 of the year
    for (int i = 0; i < 100; ++i) neo_rtc_serial(2);
    EXPECT_EQ(r.bit_index, 48);
    neo_rtc_serial(0);
    EXPECT_EQ(r.data_bit, 1); // past the word the bit keeps its value
}
