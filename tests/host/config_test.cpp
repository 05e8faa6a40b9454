// Configuration: option callbacks, the registry's sections, ini sources in order and their failures.
#include "host/config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/run_options.h"
#include "host/file_contents.h"
#include "host/file_layer.h"
#include "host/option_registry.h"
#include "host/program.h"

namespace {

// The score ignores case and depends on the argument order: "mslugx" against "mslug" gives 1, the
// reverse 0. Zero does not mean equal names, since a typed beginning of the candidate, even an
// empty one, also scores 0.
TEST(Config, NameMismatchScores) {
    struct Case {
        const char* typed;
        const char* candidate;
        int score;
    } cases[] = {
        {"MSLUG", "mslug", 0}, {"mslugx", "mslug", 1}, {"mslug", "mslugx", 0},
        {"msg", "mslug", 1},   {"xyz", "abc", 4},      {"", "abc", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(name_mismatch_score(c.typed, c.candidate), c.score) << c.typed;
}

TEST(Config, CoreOptionCallbacks) {
    auto registry = rc_struct_alloc();
    ASSERT_EQ(rc_register_option(registry.get(), core_option_table), 0);
    // A refused depth returns -1 and leaves the stored value alone.
    EXPECT_EQ(rc_set_by_name(registry.get(), "bpp", "24", RC_PRIORITY_INI), -1);
    EXPECT_EQ(run_options.color_depth, 0);
    EXPECT_EQ(rc_set_by_name(registry.get(), "bpp", "16", RC_PRIORITY_INI), 0);
    EXPECT_EQ(run_options.color_depth, 16);
    EXPECT_EQ(rc_set_by_name(registry.get(), "debug_resolution", "800x600", RC_PRIORITY_INI), 0);
    EXPECT_EQ(run_options.debug_width, 800);
    EXPECT_EQ(run_options.debug_height, 600);
    // "dr" reaches the same setting as "debug_resolution". Unlike the depth, a size that cannot be
    // read clears the earlier one, so the width falls from 800 to 0.
    EXPECT_EQ(rc_set_by_name(registry.get(), "dr", "wide", RC_PRIORITY_INI), -1);
    EXPECT_EQ(run_options.debug_width, 0);
    // The beam is stored in 16.16 fixed point: 16 * 65536 is 0x100000 and 1.5 * 65536 is 0x18000.
    // The second call also shows that a later value of equal priority replaces the earlier one.
    EXPECT_EQ(rc_set_by_name(registry.get(), "beam", "16", RC_PRIORITY_INI), 0);
    EXPECT_EQ(run_options.beam, 0x100000);
    EXPECT_EQ(rc_set_by_name(registry.get(), "beam", "1.5", RC_PRIORITY_INI), 0);
    EXPECT_EQ(run_options.beam, 0x18000);
    EXPECT_EQ(rc_set_by_name(registry.get(), "flicker", "100", RC_PRIORITY_INI), 0);
    EXPECT_FLOAT_EQ(run_options.vector_flicker, 100.0f); // a percentage, scaled once by the display
    EXPECT_EQ(rc_set_by_name(registry.get(), "dr", "-640x480", RC_PRIORITY_INI), -1);
    rc_unregister_table(registry.get(), core_option_table);
}

TEST(Config, TheRegistryHoldsEveryOptionInItsSections) {
    int options = 0, sections = 0;
    // A lambda cannot name itself, so it receives itself as an argument, and the recursion needs
    // the return type spelled out. Links are followed and not counted; whatever is neither link
    // nor section counts as an option, so adding an option to a linked table changes the totals
    // below.
    auto walk = [&](auto&& self, const rc_entry* table) -> void {
        for (const rc_entry* e = table; e->type != RC_END; ++e) {
            if (e->type == RC_LINK)
                self(self, std::get<rc_entry*>(e->destination));
            else if (e->type == RC_SECTION)
                ++sections;
            else
                ++options;
        }
    };
    walk(walk, core_option_table);
    EXPECT_EQ(options, 99);
    EXPECT_EQ(sections, 9);
}

// Runs the configuration in a scratch directory with a command line of words.
class ConfigRun : public ::testing::Test {
  protected:
    // The process id keeps parallel runs apart. The old directory has to be noted before the
    // change, because relative names such as the ini files and "inp" are meant to resolve in the
    // new one.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("vorn_config_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    // The working directory is restored before the scratch directory is removed, so the process is
    // not left standing in a deleted one.
    void TearDown() override {
        config_reset();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }
    // Returns the index of the game in game_list, or -1 with the exit status in status. The argv
    // pointers are taken after the program name is inserted, since the insertion moves the
    // strings; they last until this call returns.
    int configure(std::vector<std::string> words, int* status) {
        words.insert(words.begin(), "vorn");
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        return frontend_configure(static_cast<int>(argv.size()), argv.data(), status);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // configuration reads it. The text ends at its first zero byte.
    static void write(const char* name, const char* text) { std::ofstream(name) << text; }
    // A clone whose parent is a game, not the BIOS.
    static const GameEntry* clone_of_a_game() {
        for (int i = 0; game_list[i]; ++i)
            if (game_is_clone(*game_list[i])) return game_list[i];
        return nullptr;
    }
    std::filesystem::path dir_, previous_;
};

TEST_F(ConfigRun, LaterSourcesWin) {
    const GameEntry* clone = clone_of_a_game();
    ASSERT_TRUE(clone);
    write((std::string(clone->parent->short_name) + ".ini").c_str(), "samplerate 11025\nvolume -3\n");
    write((std::string(clone->short_name) + ".ini").c_str(), "samplerate 22050\n");
    int status = -1;
    const int index = configure({clone->short_name}, &status);
    ASSERT_GE(index, 0);
    EXPECT_EQ(game_list[index], clone);
    EXPECT_EQ(run_options.samplerate, 22050); // the game's own file beats its parent's
    // Without the reset, a value from the previous run could pass for one that this run read.
    config_reset();
    ASSERT_GE(configure({clone->short_name, "-sr", "30000"}, &status), 0);
    EXPECT_EQ(run_options.samplerate, 30000); // the command line beats both
    config_reset();
    // With both ini files still in place, 44100 shows that neither was read and the built-in rate
    // stands.
    ASSERT_GE(configure({clone->short_name, "-noreadconfig"}, &status), 0);
    EXPECT_EQ(run_options.samplerate, 44100);
}

// The board's games are read with the ini of their driver source, then with their clone chain, whose root is
// the BIOS set of the same name.
TEST_F(ConfigRun, ABoardGameReadsItsDriverSourceIniAndItsChain) {
    int status = -1;
    testing::internal::CaptureStderr();
    ASSERT_GE(configure({"mslug", "-verbose"}, &status), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    int reads = 0;
    for (size_t at = said.find("trying to parse neogeo.ini\n"); at != std::string::npos;
         at = said.find("trying to parse neogeo.ini\n", at + 1))
        ++reads;
    // One attempt is for the driver source's ini and one for the BIOS set at the root of the clone
    // chain. No such file exists in the scratch directory; the attempts themselves are counted.
    EXPECT_EQ(reads, 2) << said;
}

// Three kinds of failure: an unknown game, a value that is not a number, and two games on one
// command line.
TEST_F(ConfigRun, FailuresEndWithStatusOne) {
    int status = 0;
    EXPECT_EQ(configure({"nosuchgame"}, &status), -1);
    EXPECT_EQ(status, 1);
    config_reset();
    EXPECT_EQ(configure({"mslug", "-samplerate", "lots"}, &status), -1);
    EXPECT_EQ(status, 1);
    config_reset();
    EXPECT_EQ(configure({"mslug", "kof98"}, &status), -1);
    EXPECT_EQ(status, 1);
}

TEST_F(ConfigRun, CreatedConfigurationReadsBack) {
    int status = -1;
    // Writing the configuration ends the run without a game, so -1 comes with status 0 here: the
    // index alone does not tell success from failure. The path holds a space and a semicolon,
    // which must survive the trip through the file.
    EXPECT_EQ(configure({"-rompath", "my roms;other", "-createconfig"}, &status), -1);
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(std::filesystem::exists("vorn.ini"));
    config_reset();
    // A different value is put in first, so the last check can pass only if the file was read.
    file_layer_settings().rompath = "roms";
    ASSERT_GE(configure({"mslug"}, &status), 0);
    EXPECT_EQ(file_layer_settings().rompath, "my roms;other");
}

// A recording replaces the earlier one of its name only when the run played the game; the port values that
// the machine's preparation writes behind the header do not count, by a relative or an absolute name.
TEST_F(ConfigRun, ARecordingReplacesTheEarlierOneOnlyWhenTheGameWasPlayed) {
    std::filesystem::create_directories("inp");
    const std::string absolute = (dir_ / "inp" / "take").string();
    // The header is 32 bytes, the game's name filled up with zeros; with the 40 bytes of ports a
    // kept recording is 72 bytes long.
    const std::string header = "mslug" + std::string(27, '\0');
    const char ports[40] = {1, 2, 3};
    for (const std::string& name : {std::string("take"), absolute}) {
        SCOPED_TRACE(name);
        for (bool played : {false, true}) {
            // Written anew in each round, because the round that played replaces it.
            write("inp/take.inp", "earlier");
            config_reset();
            int status = -1;
            ASSERT_GE(configure({"mslug", "-record", name}, &status), 0);
            ASSERT_NE(run_options.record, nullptr);
            osd_file_write(run_options.record, ports, sizeof ports);
            // The flag must be set before the release, which decides there whether the recording
            // takes the earlier file's place. Both rounds write the same ports, so the flag is the
            // sole difference.
            run_options.game_played = played;
            frontend_release();
            EXPECT_EQ(run_options.record, nullptr);
            EXPECT_EQ(contents("inp/take.inp"),
                      played ? header + std::string(ports, sizeof ports) : "earlier");
        }
    }
}

// Recording into the file being played back is refused before anything is written, however the two names
// reach it; another file is recorded as usual.
TEST_F(ConfigRun, RecordingIntoThePlaybackFileIsRefused) {
    std::filesystem::create_directories("inp");
    const std::string played(40, '\x80'); // no header: the first byte is no letter or digit
    write("inp/take.inp", played.c_str());
    // A relative link target is resolved from the link's own folder, so this leads to
    // inp/take.inp. The names differ while the file is the same, so comparing names would not
    // catch it.
    std::filesystem::create_symlink("take.inp", "inp/link.inp");
    struct Case {
        std::string record;
        bool refused;
    } cases[] = {
        {"take", true},
        {(dir_ / "inp" / "take").string(), true},
        {"link", true},
        {"other", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        config_reset();
        int status = -1;
        testing::internal::CaptureStderr();
        const int game = configure({"mslug", "-playback", "take", "-record", c.record}, &status);
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.refused) {
            EXPECT_EQ(game, -1);
            EXPECT_EQ(status, 1);
            EXPECT_NE(said.find("is the file being played back"), std::string::npos) << said;
            EXPECT_EQ(run_options.record, nullptr);
        } else {
            EXPECT_GE(game, 0);
            EXPECT_NE(run_options.record, nullptr);
        }
        // The run counts as played even when refused, so a recording wrongly left open would
        // replace the playback file and fail the check below.
        run_options.game_played = 1;
        frontend_release();
        EXPECT_EQ(contents("inp/take.inp"), played);
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator("inp"))
        left.push_back(entry.path().filename());
    // Directory iteration has no fixed order. "other.inp" is expected because its run was accepted
    // and counted as played.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"link.inp", "other.inp", "take.inp"}))
        << "no temporary file stays";
}

} // namespace
