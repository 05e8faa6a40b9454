// Language files with carriage returns and binary junk.
#include <gtest/gtest.h>

#include <string>

#include "core/osd.h"
#include "fake_host/fake_host.h"
#include "ui/ui_text.h"

namespace {

TEST(UiLanguage, CarriageReturnsAndBinaryJunkAreSkippedLineByLine) {
    fake_host::reset();
    std::string text = "[LangInfo]\r\nversion=x9\r\nLanguage=\r\n\x01\xff\x00junk\r\n[Strings\r\n";
    text += std::string(2000, 'z') +
            "\r\n[Strings]\r\n\r\nReset Game\r\nNeu starten\r\n\xfe\xfd\r\nGamma\r\nG\r\n";
    fake_host::put_file(OSDF_LANGUAGE, "", "junk.lng", std::vector<u8>(text.begin(), text.end()));
    FakeFileHandle* file = osd_fopen(nullptr, "junk.lng", OSDF_LANGUAGE, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(uisting_init(file), 0);
    osd_file_close(file);
    EXPECT_STREQ(ui_text_get(57), "Neu starten");
    // The junk line between the two pairs must not count as an original text: paired with Gamma,
    // it would leave G without a partner.
    EXPECT_STREQ(ui_text_get(26), "G");
    // No line of the file translates this text, so it keeps its built-in English.
    EXPECT_STREQ(ui_text_get(58), "Return to Game");
    // The loaded texts are program-wide and must not reach a later test.
    ui_text_free();
}

} // namespace
