// The option registry: defaults, command-line forms, ini lines and priorities, dumps and usage rows.
#include "host/option_registry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Options {
    int window = 0, sound = 0, samplerate = 0, frameskip = 0;
    OptionText rompath, language;
    std::vector<std::string> words;
};

// The callback for non-option words is a plain function pointer with no argument for context, so
// it reaches the fixture's options through this. SetUp must point it at the running test's options
// before anything is parsed.
Options* current = nullptr;

int collect_word(const char* word) {
    current->words.emplace_back(word);
    return 0;
}

class OptionRegistry : public ::testing::Test {
  protected:
    void SetUp() override {
        current = &o;
        registry = rc_struct_alloc();
        ASSERT_EQ(rc_register_option(registry.get(), table), 0);
    }
    void TearDown() override { rc_struct_free(std::move(registry)); }

    // The program name goes in front because the parser expects it as the first argument; the
    // caller lists only what follows it.
    int parse(std::vector<const char*> args) {
        args.insert(args.begin(), "vorn");
        return rc_parse_commadline(registry.get(), static_cast<int>(args.size()),
                                   const_cast<char**>(args.data()), RC_PRIORITY_COMMAND_LINE, collect_word);
    }
    // With keep_going a refused line is passed over and the result is still 0; without it the
    // result is -1. The text must not be empty, since some C libraries refuse a stream of size 0.
    int ini(const std::string& text, bool keep_going = true) {
        std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
        const int r = rc_read_ini_stream(registry.get(), f, "test.ini", RC_PRIORITY_INI, keep_going);
        std::fclose(f);
        return r;
    }
    std::string dump() {
        char* text = nullptr;
        size_t size = 0;
        std::FILE* f = open_memstream(&text, &size);
        rc_dump_to_stream(registry.get(), f, nullptr);
        // open_memstream brings text and size up to date only on a flush or a close, so the stream
        // is closed before they are read. The buffer then belongs to the caller, who frees it.
        std::fclose(f);
        std::string s(text, size);
        std::free(text);
        return s;
    }

    // The table holds addresses inside o, and the registry points at the table. Members are
    // destroyed in reverse order, so each one outlives whatever points at it.
    Options o;
    // Seven rows and an empty one that ends the table. The two numbers after the default are the
    // least and greatest value: samplerate takes 5000 to 50000 and frameskip 0 to 12.
    rc_entry table[8] = {
        {"Video", nullptr, RC_SECTION},
        {"window", "w", RC_BOOL, &o.window, "1", 0, 0, nullptr, "run in a window"},
        {"sound", nullptr, RC_BOOL, &o.sound, "1", 0, 0, nullptr, "enable sound"},
        {"samplerate", "sr", RC_INT, &o.samplerate, "44100", 5000, 50000, nullptr, "sample rate"},
        {"frameskip", "fs", RC_INT, &o.frameskip, "0", 0, 12, nullptr, "frames to skip"},
        {"rompath", "rp", RC_STRING, &o.rompath, "roms", 0, 0, nullptr, "path to romsets"},
        {"language", nullptr, RC_STRING, &o.language, nullptr, 0, 0, nullptr, nullptr},
        {},
    };
    std::unique_ptr<rc_struct> registry;
};

} // namespace

TEST_F(OptionRegistry, DefaultsThenCommandLineForms) {
    EXPECT_EQ(o.samplerate, 44100);
    EXPECT_EQ(*o.rompath, "roms");
    // One dash or two are accepted, and "no" before the name of a boolean turns it off. The word
    // without a dash goes to collect_word.
    EXPECT_EQ(parse({"--nowindow", "-nosound", "-sr", "22050", "mslug"}), 0);
    EXPECT_EQ(o.window, 0);
    EXPECT_EQ(o.sound, 0);
    EXPECT_EQ(o.samplerate, 22050);
    // -w alone sets the option to 1, so the "0" after it is a non-option word and joins "mslug" in
    // the list.
    EXPECT_EQ(parse({"-w", "0"}), 0); // a boolean takes no value on the command line
    EXPECT_EQ(o.window, 1);
    EXPECT_EQ(o.words, (std::vector<std::string>{"mslug", "0"}));
    // The "no" form exists for booleans only, and an option that takes a value fails when it is
    // the last word.
    EXPECT_EQ(parse({"-nosamplerate"}), -1);
    EXPECT_EQ(parse({"-rompath"}), -1);
    EXPECT_EQ(parse({"-samplerate", ""}), -1); // an empty text is no number
    // Options take effect as they are met: the 7 is in force before the empty text fails the
    // parse, and it stays.
    EXPECT_EQ(parse({"-fs", "7", "-fs", ""}), -1);
    EXPECT_EQ(o.frameskip, 7);
    // Far above the maximum of 50000 and too large for a 32-bit int. The refusal leaves the 22050
    // set earlier.
    EXPECT_EQ(parse({"-samplerate", "99999999999"}), -1);
    EXPECT_EQ(o.samplerate, 22050);
}

TEST_F(OptionRegistry, IniLinesAndPriorities) {
    ASSERT_EQ(parse({"-frameskip", "3"}), 0);
    // The ini text is read after the command line but with a lower priority, so its frameskip is
    // ignored without an error. Hexadecimal is accepted: 0x5622 is 22050. The quotes keep the
    // blank inside the path.
    EXPECT_EQ(ini("frameskip 5\nrompath \"c:/my roms\" # comment\nsamplerate 0x5622\n"), 0);
    EXPECT_EQ(o.frameskip, 3); // the command line stays stronger
    EXPECT_EQ(*o.rompath, "c:/my roms");
    EXPECT_EQ(o.samplerate, 22050);
    // At equal priority the later line wins.
    EXPECT_EQ(ini("rompath a\nrompath b\n"), 0);
    EXPECT_EQ(*o.rompath, "b");
    // A line longer than any fixed buffer is one line: its tail is never read as an option of its own.
    const std::string long_path = std::string(600, 'r') + "/window";
    EXPECT_EQ(ini("rompath " + long_path + "\n", false), 0);
    EXPECT_EQ(*o.rompath, long_path);

    // In order: a boolean that is no number, a value above the maximum of 50000, a missing value,
    // an unknown name, and a word too many.
    const struct {
        const char* line;
        int strict;
    } refused[] = {{"window yes\n", -1},
                   {"samplerate 80000\n", -1},
                   {"rompath\n", -1},
                   {"bogus 1\n", -1},
                   {"sound 1 extra\n", -1}};
    for (const auto& c : refused) EXPECT_EQ(ini(c.line, false), c.strict) << c.line;
    EXPECT_EQ(ini("window yes\nsound 0\n", true), 0);
    EXPECT_EQ(o.sound, 0);
    // Losing to a stronger priority is not a failure: the line gives 0, and the option keeps the
    // priority of the command line.
    EXPECT_EQ(ini("frameskip 12\n"), 0);
    EXPECT_EQ(rc_priority_of(registry.get(), "frameskip"), RC_PRIORITY_COMMAND_LINE);
}

namespace {

// Accepts any text but "bad", as the options whose texts name a mode or a shape do.
int refuse_bad(rc_entry* entry, const char* text, int priority) {
    if (std::string(text) == "bad") return -1;
    // The callback records the priority itself, and only for a text it accepts.
    entry->priority = priority;
    return 0;
}

} // namespace

TEST(OptionRegistryCallbacks, ATextItsCallbackRefusesLeavesTheValueInForce) {
    OptionText effect;
    rc_entry e{"effect", nullptr, RC_STRING, &effect, "none", 0, 0, refuse_bad, nullptr};
    ASSERT_EQ(rc_assign_value(&e, "none", RC_PRIORITY_DEFAULT), 0);
    ASSERT_EQ(rc_assign_value(&e, "scan2", RC_PRIORITY_INI), 0);
    // The refused text comes with the strongest priority used here, so it is the callback that
    // stops it and not the order of priorities. Both the text and the priority stay as the ini
    // assignment left them.
    EXPECT_EQ(rc_assign_value(&e, "bad", RC_PRIORITY_COMMAND_LINE), -1);
    EXPECT_EQ(effect, "scan2");
    EXPECT_EQ(e.priority, RC_PRIORITY_INI);
}

TEST_F(OptionRegistry, DumpReadsBackWithBlanksAndUnsetTexts) {
    o.rompath = "/home/me/my roms";
    const std::string text = dump();
    // An option without a value is written as a comment. Otherwise the strict reading below would
    // have to take "<NULL>" as its text.
    EXPECT_NE(text.find("# language              <NULL> (not set)\n"), std::string::npos);
    EXPECT_NE(text.find("rompath                 \"/home/me/my roms\"\n"), std::string::npos);
    // Changed behind the registry's back, so that the check below passes only if the dumped line
    // was really applied.
    o.rompath = "elsewhere";
    EXPECT_EQ(ini(text, false), 0);
    EXPECT_EQ(*o.rompath, "/home/me/my roms");
}

TEST_F(OptionRegistry, UsageRows) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* f = open_memstream(&text, &size);
    // A fixed width keeps the rows the same whatever terminal the test runs in.
    setenv("COLUMNS", "80", 1);
    rc_usage(registry.get(), f);
    unsetenv("COLUMNS");
    std::fclose(f);
    const std::string s(text, size);
    std::free(text);
    EXPECT_NE(s.find("\n*** Video ***\n-[no]window / -[no]w"), std::string::npos);
    EXPECT_NE(s.find("-rompath / -rp <string>"), std::string::npos);
    EXPECT_NE(s.find("no help available"), std::string::npos);
}

namespace {

int allocations_left = 0; // before the first that fails
// Exactly one allocation fails. With 1 left, the first call succeeds and leaves 0, the second
// returns null and leaves -1, and those after it succeed again.
void* failing_allocator(void* old, size_t bytes) {
    return allocations_left-- == 0 ? nullptr : std::realloc(old, bytes);
}

// Counts allocations from the moment it is made; the allocator goes back to realloc with it.
struct FailAfter {
    explicit FailAfter(int n) {
        allocations_left = n;
        heap_set_allocator(failing_allocator);
    }
    ~FailAfter() { heap_set_allocator(nullptr); }
};

} // namespace

TEST(OptionRegistryMemory, FailedAllocationsGiveTheirMessagesAndFailures) {
    testing::internal::CaptureStderr();
    {
        FailAfter fail(0);
        EXPECT_EQ(rc_struct_alloc(), nullptr);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: malloc failed for: struct rc_struct\n");

    OptionText text;
    int flag = 0;
    rc_entry table[] = {
        {"rompath", "rp", RC_STRING, &text, "roms", 0, 0, nullptr, nullptr},
        {"flag", nullptr, RC_BOOL, &flag, "0", 0, 0, nullptr, nullptr},
        {},
    };
    std::unique_ptr<rc_struct> registry = rc_struct_alloc();
    ASSERT_NE(registry, nullptr);
    struct Case {
        int allocations; // that succeed before one fails
        const char* message;
    } registrations[] = {
        {0, "error: malloc failed in rc_register_option\n"}, // the slots
        {1, "error: malloc failed for rompath\n"},           // the copy of a default
    };
    for (const Case& c : registrations) {
        testing::internal::CaptureStderr();
        {
            FailAfter fail(c.allocations);
            EXPECT_EQ(rc_register_option(registry.get(), table), -1);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        // A failed registration leaves nothing linked, which lets the same table be registered
        // again by the next case and after the loop.
        EXPECT_EQ(rc_find(registry.get(), "rompath"), nullptr);
    }
    ASSERT_EQ(rc_register_option(registry.get(), table), 0);

    // A value whose copy cannot be had fails its option and leaves the old value and priority.
    testing::internal::CaptureStderr();
    {
        FailAfter fail(0);
        EXPECT_EQ(rc_set_by_name(registry.get(), "rp", "elsewhere", RC_PRIORITY_INI), -1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: malloc failed for rompath\n");
    EXPECT_EQ(*text, "roms");
    EXPECT_EQ(rc_priority_of(registry.get(), "rompath"), RC_PRIORITY_DEFAULT);

    // A non-option word needs room in the list, then a copy of its own.
    const char* args[] = {"vorn", "-flag", "mslug"};
    for (int allocations : {0, 1}) {
        testing::internal::CaptureStderr();
        {
            FailAfter fail(allocations);
            EXPECT_EQ(rc_parse_commadline(registry.get(), 3, const_cast<char**>(args),
                                          RC_PRIORITY_COMMAND_LINE, nullptr),
                      -1);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: malloc failed in rc_parse_commadline\n");
    }
    EXPECT_EQ(
        rc_parse_commadline(registry.get(), 3, const_cast<char**>(args), RC_PRIORITY_COMMAND_LINE, nullptr),
        0);
    // One "mslug" after three parses: the two that failed added nothing to the list.
    EXPECT_EQ(rc_non_option_words(registry.get()), std::vector<std::string>{"mslug"});
    rc_struct_free(std::move(registry));
}

TEST(OptionRegistryMemory, SlotsGrowPastTheirFirstAllocation) {
    // 600 tables: the slots grow twice by 512 and every table stays linked where it was.
    std::vector<int> values(600);
    // Sized once and never resized. The entries point at the characters of the names and the
    // registry at the tables, so moving either would leave those pointers dangling.
    std::vector<std::string> names(600);
    std::vector<std::array<rc_entry, 2>> tables(600);
    std::unique_ptr<rc_struct> registry = rc_struct_alloc();
    for (size_t i = 0; i < tables.size(); ++i) {
        names[i] = "option" + std::to_string(i);
        tables[i][0] = {names[i].c_str(), nullptr, RC_INT, &values[i], "7", 0, 0, nullptr, nullptr};
        ASSERT_EQ(rc_register_option(registry.get(), tables[i].data()), 0);
    }
    EXPECT_EQ(rc_unregister_table(registry.get(), tables[3].data()), 0);
    EXPECT_EQ(rc_find(registry.get(), "option3"), nullptr);
    // The first slot, both sides of the boundary at 512, and the last one.
    for (size_t i : {size_t{0}, size_t{511}, size_t{512}, size_t{599}}) {
        EXPECT_EQ(rc_set_by_name(registry.get(), names[i].c_str(), "9", RC_PRIORITY_INI), 0);
        EXPECT_EQ(values[i], 9);
    }
    // The removed slot is the first free one again.
    int late = 0;
    rc_entry late_table[] = {{"late", nullptr, RC_INT, &late, "5", 0, 0, nullptr, nullptr}, {}};
    ASSERT_EQ(rc_register_option(registry.get(), late_table), 0);
    EXPECT_EQ(std::get<rc_entry*>(registry->slots[3].destination), late_table);
    // late and late_table were declared after the registry and would be destroyed before it, so it
    // is freed here while they still exist.
    rc_struct_free(std::move(registry));
}
