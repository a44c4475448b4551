#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/posix/message_catalog.h"

using lumaris::platform::posix::CatalogFor;
using lumaris::platform::posix::MessageCatalog;

// A Japanese locale keeps the Japanese captions only where they can be
// shown; else the next language the user asks for, at last English.
TEST(CaptionLanguage, JapaneseThatCannotBeShownGivesWayToTheNextLanguage) {
    const std::vector<std::string> dirs = {LUMARIS_BINARY_DIR "/locale"};
    std::vector<std::string> asked;
    const auto cannot = [&asked](const std::vector<std::string>& captions) {
        asked = captions;
        return false;
    };
    const auto can = [](const std::vector<std::string>&) { return true; };

    EXPECT_TRUE(CatalogFor({"ja_JP"}, dirs, "lumaris", can).Empty());
    EXPECT_TRUE(CatalogFor({"ja_JP"}, dirs, "lumaris").Empty());  // nobody asked: as they are
    const MessageCatalog english = CatalogFor({"ja_JP"}, dirs, "lumaris", cannot);
    ASSERT_FALSE(english.Empty());
    EXPECT_EQ(english.Translate("停止動作"), "What stops the saver");
    // What was asked about is every caption the dialog translates.
    EXPECT_EQ(asked.size(), MessageCatalog::Load(dirs[0] + "/en/LC_MESSAGES/lumaris.mo").Originals().size());
    EXPECT_NE(std::find(asked.begin(), asked.end(), "停止動作"), asked.end());
    // LANGUAGE=ja:fr with no French catalog, or ja:C: English as well.
    for (const std::vector<std::string>& languages : {std::vector<std::string>{"ja", "fr_FR"}, {"ja_JP", "C"}})
        EXPECT_EQ(CatalogFor(languages, dirs, "lumaris", cannot).Translate("停止動作"), "What stops the saver");
    // A language before Japanese is taken as before, without asking.
    asked.clear();
    EXPECT_EQ(CatalogFor({"en_GB", "ja_JP"}, dirs, "lumaris", cannot).Translate("停止動作"), "What stops the saver");
    EXPECT_TRUE(asked.empty());
}
