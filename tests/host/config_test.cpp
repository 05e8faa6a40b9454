#include "host/config.h"

#include <gtest/gtest.h>

#include "core/run_options.h"
#include "host/option_registry.h"

namespace {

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
    EXPECT_EQ(rc_set_by_name(registry.get(), "bpp", "24", RC_PRIORITY_INI), -1);
    EXPECT_EQ(run_options.color_depth, 0);
    EXPECT_EQ(rc_set_by_name(registry.get(), "bpp", "16", RC_PRIORITY_INI), 0);
    EXPECT_EQ(run_options.color_depth, 16);
    EXPECT_EQ(rc_set_by_name(registry.get(), "debug_resolution", "800x600", RC_PRIORITY_INI), 0);
    EXPECT_EQ(run_options.debug_width, 800);
    EXPECT_EQ(run_options.debug_height, 600);
    EXPECT_EQ(rc_set_by_name(registry.get(), "dr", "wide", RC_PRIORITY_INI), -1);
    EXPECT_EQ(run_options.debug_width, 0);
    EXPECT_EQ(rc_set_by_name(registry.get(), "beam", "16", RC_PRIORITY_INI), 0);
    EXPECT_EQ(run_options.beam, 0x100000);
    EXPECT_EQ(rc_set_by_name(registry.get(), "beam", "1.5", RC_PRIORITY_INI), 0);
    EXPECT_EQ(run_options.beam, 0x18000);
    EXPECT_EQ(rc_set_by_name(registry.get(), "flicker", "100", RC_PRIORITY_INI), 0);
    EXPECT_FLOAT_EQ(run_options.vector_flicker, 255.0f);
    rc_unregister_table(registry.get(), core_option_table);
}

TEST(Config, TheRegistryHoldsEveryOptionInItsSections) {
    int options = 0, sections = 0;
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

} // namespace
