// lumaris.scr's English captions: po/en.po made into a table at build time
// by po_table.cmake, held here against what msgfmt makes of the same
// catalog, read by the Linux programs' reader.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "headless_fixture.h"
#include "platform/posix/message_catalog.h"
#include "settings/lumaris_set.h"

using lumaris::platform::posix::MessageCatalog;

namespace {

using Entry = std::pair<std::string_view, std::string_view>;
const std::vector<Entry> kEnglish = {
#include "generated/en_captions.inc"
};
const std::vector<Entry> kFixture = {
#include "generated/fixture_captions.inc"
};

const std::string* Lookup(const std::vector<Entry>& table, const std::string& original) {
    static std::string found;
    for (const auto& [o, t] : table)
        if (o == original) return &(found = std::string(t));
    return nullptr;
}

void JapaneseCaptions(const TControl& c, std::vector<std::string>& out) {
    for (unsigned char ch : c.Caption())
        if (ch >= 0x80) {
            out.push_back(c.Caption());
            break;
        }
    for (const TControl* child : c.Controls()) JapaneseCaptions(*child, out);
}

}  // namespace

TEST(WindowsCaptionsTest, TheTableHoldsWhatMsgfmtCompiles) {
    for (const auto& [mo, table] : {std::pair{LUMARIS_BINARY_DIR "/locale/en/LC_MESSAGES/lumaris.mo", &kEnglish},
                                    {LUMARIS_BINARY_DIR "/tests/captions/fixture.mo", &kFixture}}) {
        const MessageCatalog catalog = MessageCatalog::Load(mo);
        ASSERT_FALSE(catalog.Empty()) << mo;
        for (const auto& [original, translation] : *table)
            EXPECT_EQ(catalog.Translate(std::string(original)), translation) << mo << ": " << original;
    }
}

TEST(WindowsCaptionsTest, JoinsPiecesKeepsEscapesAndLeavesOutWhatMsgfmtLeavesOut) {
    const std::vector<Entry> expected = {{"更新回数", "Refresh rate"},
                                         {"two; pieces [with] brackets", "first piece; second [piece]"},
                                         {"quote \" and backslash \\", "Quote \" and backslash \\ and tab\t"}};
    EXPECT_EQ(kFixture, expected);
}

class WindowsDialogCaptionsTest : public HeadlessTest {};

// Every Japanese caption of the dialog has its English in the table, the
// catalog's.
TEST_F(WindowsDialogCaptionsTest, EveryJapaneseCaptionOfTheDialogIsInTheTable) {
    const MessageCatalog en = MessageCatalog::Load(LUMARIS_BINARY_DIR "/locale/en/LC_MESSAGES/lumaris.mo");
    Application.CreateForm(LumarisSet);
    std::vector<std::string> captions;
    JapaneseCaptions(*LumarisSet, captions);
    EXPECT_GE(captions.size(), 19u);
    for (const auto& caption : captions) {
        const std::string* english = Lookup(kEnglish, caption);
        ASSERT_NE(english, nullptr) << caption;
        EXPECT_EQ(*english, en.Translate(caption));
    }
}
