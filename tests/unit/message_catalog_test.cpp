#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "headless_fixture.h"
#include "platform/posix/message_catalog.h"
#include "settings/about_box.h"
#include "settings/lumaris_set.h"

using lumaris::platform::posix::CatalogFor;
using lumaris::platform::posix::MessageCatalog;
using lumaris::platform::posix::UserLanguages;

namespace {

// A .mo file as msgfmt lays it out (header, two tables, the strings), in
// either byte order.
std::string MoFile(const std::vector<std::pair<std::string, std::string>>& entries, bool bigEndian = false) {
    std::string out;
    // Appends one 32-bit number: the magic comes out as de 12 04 95, or as 95 04 12 de in
    // big-endian order. Only numbers are swapped, never the strings.
    auto word = [&](std::uint32_t w) {
        for (int i = 0; i < 4; ++i) out += char((w >> (8 * (bigEndian ? 3 - i : i))) & 0xff);
    };
    const auto n = std::uint32_t(entries.size());
    // The strings start after 28 bytes of header and two tables of 8 bytes an entry: at 76 for
    // three entries.
    std::uint32_t at = 28 + 16 * n;
    std::string strings;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> originals, translations;
    // The offset is taken before the string is appended, so it points at its first byte. The
    // length leaves out the NUL that follows.
    for (const auto& [o, t] : entries)
        originals.push_back({std::uint32_t(o.size()), at + std::uint32_t(strings.size())}), strings += o + '\0';
    for (const auto& [o, t] : entries)
        translations.push_back({std::uint32_t(t.size()), at + std::uint32_t(strings.size())}), strings += t + '\0';
    // Magic, revision, count, the offsets of the two tables, and an empty hash table. With three
    // entries the tables start at 28 and 52.
    for (std::uint32_t w : {0x950412deu, 0u, n, 28u, 28 + 8 * n, 0u, 0u}) word(w);
    for (auto [len, off] : originals) word(len), word(off);
    for (auto [len, off] : translations) word(len), word(off);
    return out + strings;
}

// Keep these sorted by the bytes of the originals, as msgfmt writes them: MoFile does not sort,
// and a reader may search by halves. The empty original carries the file's header.
const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"}, {"時", "h"}, {"飛行機", "Airplane"}};

// Every caption of a form and its controls, depth first.
void Captions(const TControl& c, std::vector<std::string>& out) {
    if (!c.Caption().empty()) out.push_back(c.Caption());
    for (const TControl* child : c.Controls()) Captions(*child, out);
}

bool IsAscii(const std::string& s) {
    // Every byte of a non-ASCII character in UTF-8 is 0x80 or more. The unsigned type matters:
    // where char is signed, such bytes would be negative and pass.
    for (unsigned char ch : s)
        if (ch >= 0x80) return false;
    return true;
}

}  // namespace

TEST(MessageCatalogTest, ReadsMsgfmtLayoutInBothByteOrders) {
    for (bool big : {false, true}) {
        const MessageCatalog c = MessageCatalog::Parse(MoFile(kEntries, big));
        EXPECT_EQ(c.Translate("時"), "h") << big;
        EXPECT_EQ(c.Translate("飛行機"), "Airplane") << big;
        EXPECT_EQ(c.Translate("星は動かない"), "星は動かない") << big;  // no entry: the original
        EXPECT_EQ(c.Translate(""), "") << big;                          // the header is no entry
    }
}

TEST(MessageCatalogTest, ABrokenFileGivesNoEntriesAtAll) {
    const std::string good = MoFile(kEntries);
    std::vector<std::pair<std::string, std::string>> broken = {{"empty", ""},
                                                               {"bad magic", "\x12\x34" + good.substr(2)}};
    // Every cut short: within the header, the tables or the last string's NUL.
    for (std::size_t n : {std::size_t(3), std::size_t(20), std::size_t(40), good.size() - 1})
        broken.push_back({"cut at " + std::to_string(n), good.substr(0, n)});
    std::string farOffset = good;
    // Byte 43: past the header (28), the first row (8) and the second row's length (4), the top
    // byte of a little-endian offset.
    farOffset[28 + 8 + 4 + 3] = '\x7f';  // the second original's offset far past the end
    broken.push_back({"offset past the end", farOffset});
    std::string hugeCount = good;
    // The count becomes 0xffffffff. In 32 bits 28 + 16 * count would wrap round to 12, so a size
    // check done that way would let the file through.
    hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = '\xff';
    broken.push_back({"count past the tables", hugeCount});
    for (const auto& [what, bytes] : broken) {
        const MessageCatalog c = MessageCatalog::Parse(bytes);
        EXPECT_TRUE(c.Empty()) << what;
        // In the file cut by one byte this entry is still whole, yet it must not be found: one
        // fault drops the whole file.
        EXPECT_EQ(c.Translate("時"), "時") << what;
    }
    EXPECT_TRUE(MessageCatalog::Load("/nonexistent/lumaris.mo").Empty());
}

TEST(MessageCatalogTest, TextsBeyondTheFilesSizeAreRefusedNotCopiedOverAndOver) {
    const std::string good = MoFile(kEntries);
    const MessageCatalog c = MessageCatalog::Parse(good);
    EXPECT_FALSE(c.Empty());
    EXPECT_LE(c.StoredBytes(), good.size());
    // Every entry a different length of one 64 KiB string: copied each
    // time, they would take some 4 MB out of a file of 65 KB.
    constexpr std::uint32_t kCount = 64, kShared = 65536;
    std::string crafted;
    auto word = [&](std::uint32_t w) {
        for (int i = 0; i < 4; ++i) crafted += char((w >> (8 * i)) & 0xff);
    };
    const std::uint32_t text = 28 + 16 * kCount;
    for (std::uint32_t w : {0x950412deu, 0u, kCount, 28u, 28 + 8 * kCount, 0u, 0u}) word(w);
    for (std::uint32_t i = 0; i < kCount; ++i) word(kShared / 2 + i), word(text);
    for (std::uint32_t i = 0; i < kCount; ++i) word(kShared - 1), word(text);
    crafted += std::string(kShared - 1, 'x') + '\0';
    const MessageCatalog shared = MessageCatalog::Parse(crafted);
    EXPECT_TRUE(shared.Empty());
    EXPECT_LE(shared.StoredBytes(), crafted.size());
}

TEST(MessageCatalogTest, WhatIsNoRegularFileInTheCatalogsPlaceIsRefusedAtOnce) {
    const auto dir = std::filesystem::temp_directory_path() / ("lumaris-catalog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path mo = dir / "lumaris.mo";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(mo.c_str(), 0600), 0); }},
        {"a directory", [&] { std::filesystem::create_directory(mo); }},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", mo); }},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(mo);
        c.make();
        // In a child that a blocked open cannot hold for long.
        const pid_t child = fork();
        if (child == 0) {
            alarm(5);
            _exit(MessageCatalog::Load(mo.string()).Empty() ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what << " (status " << status << ")";
    }
    std::filesystem::remove_all(dir);
}

TEST(MessageCatalogTest, TheUsersLanguagesInGettextsOrder) {
    using Env = std::map<std::string, std::string>;
    // LC_ALL goes before LC_MESSAGES and that before LANG, an empty value counting as unset.
    // Codeset and modifier are cut off. The LANGUAGE list comes ahead of the locale, without its
    // empty items.
    const std::vector<std::pair<Env, std::vector<std::string>>> cases = {
        {{}, {}},
        {{{"LANG", "ja_JP.UTF-8"}}, {"ja_JP"}},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.eucJP"}}, {"ja_JP"}},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, {"C"}},
        {{{"LANG", "de_DE@euro"}, {"LC_ALL", ""}}, {"de_DE"}},
        {{{"LANGUAGE", "fr:ja::de_AT"}, {"LANG", "en_GB.UTF-8"}}, {"fr", "ja", "de_AT", "en_GB"}},
    };
    for (const auto& [env, expected] : cases) {
        // Stands in for getenv, with null for an unset name. The init capture is there because a
        // structured binding cannot be captured by name before C++20.
        auto get = [&env = env](const char* name) -> const char* {
            const auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(UserLanguages(get), expected) << ::testing::PrintToString(env);
    }
}

TEST(MessageCatalogTest, JapaneseShowsTheOriginalsAndEveryOtherLanguageACatalog) {
    // The process id keeps test runs at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("lumaris-catalogs-" + std::to_string(::getpid()));
    for (auto [language, word] : {std::pair{"en", "h"}, {"de", "Uhr"}}) {
        std::filesystem::create_directories(dir / language / "LC_MESSAGES");
        std::ofstream(dir / language / "LC_MESSAGES" / "lumaris.mo", std::ios::binary) << MoFile({{"時", word}});
    }
    const std::vector<std::string> dirs = {"/nonexistent", dir.string()};
    // A region falls back to its language (de_AT to de), and a language without a catalog to the
    // next one listed. Japanese ends the search with the originals, and when nothing fits English
    // is shown. "jam" must not pass for Japanese by its first two letters.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"ja_JP"}, "時"}, {{"ja"}, "時"},   {{"de_AT"}, "Uhr"}, {{"fr", "de"}, "Uhr"}, {{"fr", "ja"}, "時"},
        {{"C"}, "h"},      {{"POSIX"}, "h"}, {{}, "h"},          {{"en_US"}, "h"},      {{"jam"}, "h"},
    };
    for (const auto& [languages, shown] : cases)
        EXPECT_EQ(CatalogFor(languages, dirs, "lumaris").Translate("時"), shown) << ::testing::PrintToString(languages);
    // Without any catalog the captions stay as they are.
    EXPECT_EQ(CatalogFor({"C"}, {"/nonexistent"}, "lumaris").Translate("時"), "時");
    std::filesystem::remove_all(dir);
}

// A suite of its own, since gtest does not let TEST and TEST_F share one and only this test needs
// the platform.
class CaptionCatalogTest : public HeadlessTest {};

// The built English catalog covers every Japanese caption of the dialog and
// leaves the version box's English ones alone.
TEST_F(CaptionCatalogTest, TheEnglishCatalogTranslatesEveryJapaneseCaption) {
    const MessageCatalog en = MessageCatalog::Load(LUMARIS_BINARY_DIR "/locale/en/LC_MESSAGES/lumaris.mo");
    ASSERT_FALSE(en.Empty());
    Application.CreateForm(LumarisSet);
    std::vector<std::string> captions;
    Captions(*LumarisSet, captions);
    int japanese = 0;
    for (const auto& caption : captions) {
        if (IsAscii(caption)) {
            EXPECT_EQ(en.Translate(caption), caption);
            continue;
        }
        ++japanese;
        // A result unlike the caption proves there is an entry; the ASCII check then catches one
        // left partly in Japanese.
        EXPECT_NE(en.Translate(caption), caption) << caption;
        EXPECT_TRUE(IsAscii(en.Translate(caption))) << caption;
    }
    // Without this the test would pass on a dialog that yielded no Japanese captions.
    EXPECT_GT(japanese, 0);
    auto* about = new TAboutBox(LumarisSet);
    std::vector<std::string> aboutTexts;
    Captions(*about, aboutTexts);
    // The memo's lines are not captions, so the walk over the controls does not bring them.
    aboutTexts.insert(aboutTexts.end(), about->Memo1->Lines.begin(), about->Memo1->Lines.end());
    for (const auto& text : aboutTexts) EXPECT_EQ(en.Translate(text), text);
    FreeComponent(about);
    // TearDown frees the forms; the global is cleared so that no later test meets a dangling
    // pointer.
    LumarisSet = nullptr;
}
