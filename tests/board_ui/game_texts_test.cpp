// The history and information texts of the games that the program runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/machine.h"
#include "core/osd.h"
#include "core/services.h"
#include "drivers/game_list.h"
#include "fake_host/fake_host.h"
#include "ui/text_database.h"

namespace {

// The string's characters become the file's bytes as they are, without an end mark, so each text
// below carries its own line ends.
void put_text(const char* name, const std::string& text) {
    fake_host::put_file(OSDF_INFO_DB, "", name, std::vector<u8>(text.begin(), text.end()));
}

TEST(GameTexts, AGameWithoutAnEntryShowsItsParentsAlongTheRealList) {
    fake_host::reset();
    text_database_free();
    const GameEntry* clone = nullptr;
    // The list ends with a null pointer, and the scan stops at the first game whose parent is not
    // flagged as unplayable. If there is none, clone stays null and the assertion below ends the
    // test.
    for (const GameEntry* const* g = game_list; *g && !clone; ++g)
        if ((*g)->parent && !((*g)->parent->flags & GAMEFLAG_NOT_PLAYABLE)) clone = *g;
    ASSERT_TRUE(clone) << "the list holds a clone of a game";
    const std::string parent = clone->parent->short_name, own = clone->short_name;
    put_text("history.dat", "$info=" + parent + "\n$bio\nThe parent's story.\n\n$end\n");
    // The parent's entry stands before the clone's, so a search that took the first entry in the
    // file would show "Parent notes." and fail.
    put_text("vorninfo.dat", "$info=" + parent + "\n$vorn\nParent notes.\n\n$end\n$info=" + own +
                                 "\n$vorn\nOwn notes.\n\n$end\n");
    char buffer[256];
    ASSERT_EQ(collect_game_texts(clone, buffer, sizeof buffer), 0);
    const std::string text = buffer;
    EXPECT_NE(text.find("The parent's story."), std::string::npos) << text;
    EXPECT_NE(text.find("Own notes."), std::string::npos) << text;
    EXPECT_EQ(text.find("Parent notes."), std::string::npos) << "the game's own entry comes first: " << text;
    text_database_free();
}

} // namespace
