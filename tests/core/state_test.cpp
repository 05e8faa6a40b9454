// Save states: the registry, the file layout and header, truncated or damaged files and failed saves.
#include "core/state.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "base/bits.h"
#include "core/cpu_interface.h"
#include "core/log_capture.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/state_image.h"
#include "failing_heap.h"
#include "fake_host/fake_host.h"

namespace {

// A small machine's worth of state: a few modules, one re-pointable bank and one CPU-tagged entry.
struct Variables {
    // The fields cover element sizes of 1, 2, 4 and 8 bytes, so an error in the width or count of
    // an entry shifts what follows it in the file.
    std::array<u8, 3> bytes{};
    std::array<u16, 2> words{};
    s32 signed_long = 0;
    int number = 0;
    double ratio = 0;
    u8 first_entry = 0;
    // Left out of register_machine(); only the CPU test registers it, under a CPU tag.
    u32 cpu_register = 0;
};

Variables vars;
std::array<u8, 8> bank_a{};
std::array<u8, 8> bank_b{};
// Points at the bank in use. The registry is given the address of this pointer, so a test can
// switch banks after registering.
u8* bank_base = nullptr;
int postloads = 0;
// -2 means that the callback has not run, which keeps it apart from the -1 that activecpu() gives
// when no CPU is active.
int postload_cpu = -2;
int presave_cpu = -2;

void count_postload() { ++postloads; }
void note_cpu_presave() { presave_cpu = activecpu(); }
void note_cpu_postload() { postload_cpu = activecpu(); }

// Reports a context of 4 bytes without filling the buffer. The CPU test checks a variable of its
// own, so no real context is needed.
unsigned tiny_context(void*) { return 4; }
void tiny_set_context(const void*) {}

const GameEntry game{.short_name = "tester"};

// Gives each test an empty registry, zeroed variables and sound switched on. The registry, the
// pending request and Machine are global, so they are cleared or restored on both sides of a test.
class CoreState : public testing::Test {
  protected:
    void SetUp() override {
        fake_host::reset();
        state_registry_clear();
        cpu_interface_start();
        vars = Variables{};
        bank_a.fill(0);
        bank_b.fill(0);
        // A test may leave this pointing at bank_b, so it goes back to bank_a before anything is
        // registered.
        bank_base = bank_a.data();
        postloads = 0;
        postload_cpu = presave_cpu = -2;
        saved_game_ = Machine->game_entry;
        saved_rate_ = Machine->sample_rate;
        Machine->game_entry = &game;
        Machine->sample_rate = 44100;
    }
    void TearDown() override {
        state_registry_clear();
        // A request that was made but never serviced would otherwise be carried out by the next
        // test that services one.
        cancel_state_io();
        cpu_interface_start();
        Machine->game_entry = saved_game_;
        Machine->sample_rate = saved_rate_;
    }

    // Registers 32 bytes of data, which makes a 56-byte file with the header. The order of the
    // calls does not set the order in the file, because entries are sorted by name.
    static void register_machine() {
        state_register<u8>("video", 0, "regs", vars.bytes.data(), 3);
        state_register<u16>("video", 1, "scroll", vars.words.data(), 2);
        state_register<s32>("sound", 0, "level", &vars.signed_long, 1);
        state_register_int("sound", 0, "index", &vars.number);
        state_register<double>("sound", 0, "ratio", &vars.ratio, 1);
        state_register<u8>("Board", 0, "latch", &vars.first_entry, 1);
        // Takes the address of the pointer instead of the data, so the base is looked up when a
        // save or load runs.
        state_register_indirect<u8>("memory", 0, "bank", &bank_base, 8);
        state_register_postload(count_postload);
    }
    // Derives every registered value from one seed, so a single check tells which fill is present.
    // Seed 5 gives bytes 5, 6, 7, words 0x0505 and 0xFF05, number 0x01020305, ratio 1.25 and a
    // bank that starts at 0x15.
    static void fill(u8 seed) {
        vars.bytes = {seed, u8(seed + 1), u8(seed + 2)};
        vars.words = {u16(seed * 0x101), u16(0xFF00 | seed)};
        vars.signed_long = -seed;
        vars.number = 0x01020300 | seed;
        // Quarters are exact in binary, so tests can compare the ratio for equality.
        vars.ratio = seed / 4.0;
        vars.first_entry = u8(~seed);
        // Writes through the current base, so the bank that gets filled depends on where bank_base
        // points at the time.
        for (int i = 0; i < 8; ++i) bank_base[i] = u8(seed + 0x10 + i);
    }
    static void save(char position) {
        // The request only notes the operation and position; the file is written when the request
        // is serviced.
        request_state_io(STATE_OP_SAVE, position);
        service_state_request();
    }
    static void load(char position) {
        request_state_io(STATE_OP_LOAD, position);
        service_state_request();
    }
    static std::vector<u8> file(char position) {
        const std::vector<u8>* data = fake_host::find_file(OSDF_STATE, "tester", std::string(1, position));
        // A missing file comes back as an empty vector. A real save has at least its 24-byte
        // header, so the two cannot be confused.
        return data ? *data : std::vector<u8>{};
    }

    const GameEntry* saved_game_ = nullptr;
    int saved_rate_ = 0;
};

// 3 bytes, 2 words, s32, int, double, 1 byte and an 8-byte bank behind the 24-byte header.
constexpr int LAYOUT_SIZE = 24 + 3 + 4 + 4 + 4 + 8 + 1 + 8;

TEST_F(CoreState, SaveThenLoadRestoresEveryVariable) {
    register_machine();
    fill(5);
    save('a');
    ASSERT_EQ(file('a').size(), static_cast<size_t>(LAYOUT_SIZE));
    // Overwrites every variable with other values, so the checks below can pass only if the load
    // wrote them back.
    fill(9);
    load('a');
    Variables expected;
    expected.bytes = {5, 6, 7};
    expected.words = {0x505, 0xFF05};
    EXPECT_EQ(vars.bytes, expected.bytes);
    EXPECT_EQ(vars.words, expected.words);
    EXPECT_EQ(vars.signed_long, -5);
    EXPECT_EQ(vars.number, 0x01020305);
    EXPECT_EQ(vars.ratio, 1.25);
    EXPECT_EQ(vars.first_entry, u8(~5));
    EXPECT_EQ(bank_a[7], 5 + 0x10 + 7);
    EXPECT_EQ(postloads, 1);
    EXPECT_FALSE(state_io_pending());
}

TEST_F(CoreState, FileLayoutFollowsNameOrder) {
    u8 b = 0xBB, a = 0xAA, capital = 0xCC;
    int number = 0x11223344;
    // Entries are registered out of order on purpose, to show that the file follows module,
    // instance and entry name.
    state_register<u8>("mod", 0, "b", &b, 1);
    state_register<u8>("mod", 0, "a", &a, 1);
    state_register<u8>("Mod", 3, "z", &capital, 1);
    state_register_int("mod", 2, "n", &number);
    save('1');
    std::vector<u8> data = file('1');
    ASSERT_EQ(data.size(), 24u + 7);
    // The header holds the magic at 0 to 7, the version at 8, flags at 9, the zero-terminated game
    // name from 10 and the layout signature at 20, lowest byte first.
    EXPECT_EQ(std::string(data.begin(), data.begin() + 8), "VORNSAVE");
    EXPECT_EQ(data[8], 1);
    EXPECT_EQ(data[9], 0); // sound on
    EXPECT_STREQ(reinterpret_cast<const char*>(&data[10]), "tester");
    EXPECT_EQ(load_le32(&data[20]), registry_layout_crc());
    // "Mod" sorts before "mod"; within "mod" instance 0 (a, b) comes before instance 2.
    EXPECT_EQ((std::vector<u8>(data.begin() + 24, data.end())),
              (std::vector<u8>{0xCC, 0xAA, 0xBB, 0x44, 0x33, 0x22, 0x11}));
}

TEST_F(CoreState, EmptyRegistryGivesABareHeaderWithSignatureZero) {
    EXPECT_EQ(registry_layout_crc(), 0u);
    // A sample rate of zero counts as sound off and sets the lowest flag bit in the header.
    Machine->sample_rate = 0;
    save('e');
    std::vector<u8> data = file('e');
    ASSERT_EQ(data.size(), 24u);
    EXPECT_EQ(data[9], 1); // saved with sound off
    EXPECT_EQ(load_le32(&data[20]), 0u);
}

TEST_F(CoreState, ABankIsSavedFromAndLoadedIntoItsCurrentBase) {
    register_machine();
    bank_base = bank_b.data();
    fill(1);
    save('a');
    EXPECT_EQ(bank_a[0], 0); // the base the entry was registered with is not the one saved
    bank_base = bank_a.data();
    // Goes into bank_a, which now starts with 0x12. The load below must put the saved 0x11 into
    // bank_b and leave this bank alone.
    fill(2);
    bank_base = bank_b.data();
    bank_b.fill(0);
    load('a');
    EXPECT_EQ(bank_b[0], 0x11);
    EXPECT_EQ(bank_a[0], 0x12);
}

TEST_F(CoreState, PositionsAreSeparateFiles) {
    register_machine();
    fill(1);
    save('a');
    fill(2);
    save('b');
    load('a');
    EXPECT_EQ(vars.bytes[0], 1);
    load('b');
    EXPECT_EQ(vars.bytes[0], 2);
}

// Every cut of a good file, from empty to one byte short, is refused before anything changes.
TEST_F(CoreState, EveryTruncationIsRefusedAndChangesNothing) {
    register_machine();
    fill(3);
    save('a');
    const std::vector<u8> whole = file('a');
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        fake_host::put_file(OSDF_STATE, "tester", "a",
                            std::vector<u8>(whole.begin(), whole.begin() + length));
        // The variables are refilled for each cut, so a value changed by one refused load cannot
        // hide in the next round.
        fill(8);
        LogCapture log;
        load('a');
        EXPECT_EQ(vars.bytes[0], 8);
        EXPECT_EQ(vars.number, 0x01020308);
        EXPECT_EQ(bank_a[0], 0x18);
        EXPECT_EQ(postloads, 0);
        // A refused load must also release the buffer it read the file into.
        EXPECT_FALSE(state_image().data);
        // Under 8 bytes the magic is incomplete, so the file is not recognised at all. From 8
        // bytes on its size is compared with the size the registry expects, even when the header
        // itself is cut short.
        std::string expected = length < 8 ? "Error: This is not a vorn save file\n"
                                          : "Error: Save file is truncated (" + std::to_string(length) +
                                                " bytes, " + std::to_string(LAYOUT_SIZE) + " expected)\n";
        EXPECT_EQ(log.text(), expected);
    }
}

TEST_F(CoreState, DamagedHeadersAreRefused) {
    register_machine();
    fill(3);
    save('a');
    const std::vector<u8> whole = file('a');
    struct Case {
        int offset;
        u8 value;
        const char* message;
    };
    const u32 crc = registry_layout_crc();
    char incompatible[96];
    // The signature is stored lowest byte first, so flipping the byte at offset 20 changes the low
    // 8 bits, which is crc ^ 0xFF.
    std::snprintf(incompatible, sizeof incompatible,
                  "Error: Incompatible save file (signature %08x, expected %08x)\n", crc ^ 0xFF, crc);
    const Case cases[] = {
        {0, 'X', "Error: This is not a vorn save file\n"},
        {8, 2, "Error: Wrong version in save file (2, 1 expected)\n"},
        {20, u8(whole[20] ^ 0xFF), incompatible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        std::vector<u8> damaged = whole;
        damaged[c.offset] = c.value;
        fake_host::put_file(OSDF_STATE, "tester", "a", damaged);
        fill(8);
        LogCapture log;
        load('a');
        EXPECT_EQ(vars.bytes[0], 8);
        EXPECT_EQ(postloads, 0);
        EXPECT_EQ(log.text(), c.message);
    }
}

TEST_F(CoreState, ALongerFileIsReadOnlyToTheLayoutSize) {
    register_machine();
    fill(4);
    save('a');
    std::vector<u8> longer = file('a');
    longer.resize(longer.size() + 100, 0xEE);
    fake_host::put_file(OSDF_STATE, "tester", "a", longer);
    fill(6);
    load('a');
    EXPECT_EQ(vars.bytes[0], 4);
    EXPECT_EQ(bank_a[7], 4 + 0x10 + 7);
}

TEST_F(CoreState, AFailedSaveKeepsTheOldFileAndSaysSo) {
    register_machine();
    fill(1);
    save('a');
    const std::vector<u8> old = file('a');
    fill(2);
    // Ten bytes do not even cover the header, so the write falls short and the earlier file has to
    // survive.
    fake_host::limit_writes(10);
    {
        LogCapture log;
        save('a');
        EXPECT_EQ(log.text(), "Error: Could not write the state file for position a\n");
    }
    EXPECT_EQ(file('a'), old);
    fake_host::limit_writes(-1);
    // Here the writes succeed and only the close fails. A save counts as done only after a good
    // close, so the old file must stay in this case too.
    fake_host::fail_closes(true);
    {
        LogCapture log;
        save('a');
        EXPECT_EQ(log.text(), "Error: Could not write the state file for position a\n");
    }
    EXPECT_EQ(file('a'), old);
    fake_host::fail_closes(false);
    fake_host::refuse_opens(OSDF_STATE, true);
    {
        LogCapture log;
        save('a');
        load('a');
        EXPECT_EQ(log.text(), "Error: Could not create the state file for position a\n"
                              "Error: No state saved at position a\n");
    }
    // The value is still the one from fill(2), so neither the failed saves nor the failed load
    // touched the variables.
    EXPECT_EQ(vars.bytes[0], 2);
}

TEST_F(CoreState, MemoryThatCannotBeHadIsReportedAndChangesNothing) {
    register_machine();
    fill(1);
    save('a');
    const std::vector<u8> old = file('a');
    fill(2);
    // Stays in force to the end of the test, so the save, the load and the registration at the end
    // all run without memory.
    auto out_of_memory = FailingHeap::from(0);
    {
        LogCapture log;
        save('a');
        EXPECT_NE(log.text().find("malloc failed in state_save_save_begin\n"), std::string::npos);
    }
    EXPECT_EQ(file('a'), old);
    {
        LogCapture log;
        load('a');
        EXPECT_NE(log.text().find("malloc failed in state_file_open_check\n"), std::string::npos);
    }
    EXPECT_EQ(vars.bytes[0], 2);
    EXPECT_EQ(postloads, 0);
    LogCapture log;
    state_register_postload(note_cpu_postload);
    EXPECT_EQ(log.text(), "malloc failed in ss_register_func\n");
}

TEST_F(CoreState, SoundMismatchWarnsButLoads) {
    register_machine();
    Machine->sample_rate = 0;
    fill(1);
    save('a');
    // Any nonzero rate counts as sound on. It differs here from the rate of zero at the save,
    // which brings a warning but no refusal.
    Machine->sample_rate = 22050;
    fill(2);
    LogCapture log;
    load('a');
    EXPECT_EQ(vars.bytes[0], 1);
    EXPECT_EQ(log.text(),
              "Warning: Game was saved with sound off, but sound is on.  Result may be interesting.\n");
}

TEST_F(CoreState, SwappedFilesReverseEveryWideElement) {
    u16 word = 0x1234;
    u8 byte = 0x56;
    int number = 0x01020304;
    state_register<u16>("m", 0, "w", &word, 1);
    state_register<u8>("m", 0, "b", &byte, 1);
    state_register_int("m", 0, "n", &number);
    save('s');
    std::vector<u8> data = file('s');
    // Sets the flag that marks the file as written in the other byte order. The loader then
    // reverses each element wider than a byte, so 0x1234 comes back as 0x3412.
    data[9] |= 0x02;
    fake_host::put_file(OSDF_STATE, "tester", "s", data);
    word = 0;
    number = 0;
    load('s');
    EXPECT_EQ(word, 0x3412);
    EXPECT_EQ(byte, 0x56);
    EXPECT_EQ(number, 0x01020304); // an int is always lowest byte first
}

TEST_F(CoreState, CpuEntriesAreCopiedWithTheirCpuActive) {
    CpuCoreEntry row = dummy_core_entry;
    row.cpu_id = CPU_Z80;
    row.get_context = tiny_context;
    row.set_context = tiny_set_context;
    // The override points at a local row, so it must be in place before the CPU is set up and be
    // removed before this test returns.
    cpu_core_row_override(CPU_Z80, &row);
    cpu_interface_start();
    ASSERT_EQ(cpunum_setup(0, CPU_Z80), 0);
    // Tag 1 ties the entries and callbacks that follow to CPU 0, as the checks on the recorded CPU
    // show. Tag 0 below ends that.
    state_save_set_tag(1);
    state_register<u32>("z80", 0, "pc", &vars.cpu_register, 1);
    state_register_presave(note_cpu_presave);
    state_register_postload(note_cpu_postload);
    state_save_set_tag(0);
    vars.cpu_register = 0xCAFE;
    save('c');
    vars.cpu_register = 0;
    load('c');
    EXPECT_EQ(vars.cpu_register, 0xCAFEu);
    EXPECT_EQ(presave_cpu, 0);
    EXPECT_EQ(postload_cpu, 0);
    // Saving and loading make the tagged CPU active only for the copy and its callbacks, and leave
    // no CPU active afterwards.
    EXPECT_EQ(activecpu(), -1);
    cpunum_shutdown(0);
    cpu_core_row_override(CPU_Z80, nullptr);
}

TEST_F(CoreState, DuplicateEntriesAreLoggedAndDropped) {
    u8 first = 1, second = 2;
    LogCapture log;
    state_register<u8>("m", 0, "x", &first, 1);
    state_register<u8>("m", 0, "x", &second, 1);
    state_register<u8>("m", 25, "y", &second, 1);
    EXPECT_EQ(log.text(), "Duplicate save state registration entry (m, 0, x)\n"
                          "Bad save state registration (m, 25, y)\n");
    // The 24-byte header plus one byte: only the first entry was kept, while the duplicate and the
    // one with instance 25 added nothing.
    EXPECT_EQ(state_image_size(), 25);
}

TEST(CoreStateDeath, DuplicateFunctionEndsTheProgram) {
    state_registry_clear();
    state_register_postload(count_postload);
    // The death test runs the second registration in a child process, so the exit does not end the
    // test program. A duplicate function is fatal, unlike a duplicate entry, which is only logged.
    EXPECT_EXIT(state_register_postload(count_postload), testing::ExitedWithCode(1), "");
    // This suite does not use the fixture, so it has to empty the registry itself, both before and
    // after.
    state_registry_clear();
}

} // namespace
