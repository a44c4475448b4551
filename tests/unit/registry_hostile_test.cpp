// Hand-edited and foreign settings files: whatever the program adds reads
// back, and every byte it does not own is written back as it was.
#include <gtest/gtest.h>

#include "utf16_fixture.h"

#include "headless_fixture.h"
#include "store/settings_store.h"

using lumaris::platform::MemoryRegistryStorage;

namespace {

const std::string kKey = "[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]";

// The value lines the first reading adds, each ended by `eol`.
std::string DefaultLines(const std::string& eol, int from = 0) {
    // `from` skips values the file already holds: the cases that contain "speed", the first stored
    // value, pass 1.
    std::string out;
    for (int i = from; i < lumaris::store::kValueCount; ++i) {
        // The cast to unsigned prints a negative default as its eight hex digits in two's
        // complement, the form a dword has in the file.
        char line[64];
        std::snprintf(line, sizeof line, "\"%s\"=dword:%08x", lumaris::store::kStoredValues[i].name,
                      unsigned(lumaris::store::kStoredValues[i].defaultValue));
        out += line + eol;
    }
    return out;
}

// CP932 bytes: 表 ends in 0x5C (a backslash), 日本語 and 名前 are plain pairs.
const std::string kHyou = "\x95\x5C", kNihongo = "\x93\xFA\x96\x7B\x8C\xEA", kNamae = "\x96\xBC\x91\x4F";

// Both texts are raw bytes in the file's own encoding, so a comparison also catches a changed byte
// order mark, line end or character set.
struct HostileFile {
    const char* what;
    std::string before;
    std::string after;  // after the first reading has written the defaults
};

// The expected texts share a few rules. New values go below the last line of our key that is not
// blank, ahead of trailing blank lines, and take the line end of the header line, not that of
// their neighbours. If our key is missing, it is added at the end after a blank line.
std::vector<HostileFile> HostileFiles() {
    const std::string v5 = "Windows Registry Editor Version 5.00";
    // The backslash promises another line, so anything written below would be read as more hex
    // data. The defaults therefore go above this line; where a new key must follow it, the blank
    // line between them takes up the continuation.
    const std::string dangling = "\"notes\"=hex:41,42,\\";
    const std::string other4 =
        "[HKEY_CURRENT_USER\\Software\\Other]\r\n\"" + kNamae + "\"=\"" + kNihongo + "\"\r\n\r\n";
    // In the REGEDIT4 case the name ends in the bytes 95 5C before its closing quote. Read byte by
    // byte, 5C would escape that quote and the name would run on; it has to be read as one
    // character.
    return {
        {"a continuation left open on the last line", v5 + "\r\n\r\n" + kKey + "\r\n" + dangling,
         v5 + "\r\n\r\n" + kKey + "\r\n" + DefaultLines("\r\n") + dangling},
        {"REGEDIT4 in CP932, a trail byte that is a backslash included",
         "REGEDIT4\r\n\r\n" + other4 + kKey + "\r\n\"" + kHyou + "\"=dword:00000001\r\n\"speed\"=dword:00000064\r\n",
         "REGEDIT4\r\n\r\n" + other4 + kKey + "\r\n\"" + kHyou + "\"=dword:00000001\r\n\"speed\"=dword:00000064\r\n" +
             DefaultLines("\r\n", 1)},
        {"a BOM, blank lines before the header, mixed and trailing line ends",
         "\xEF\xBB\xBF\r\n\n" + v5 + "\n\r\n" + kKey + "\r\n\"speed\"=dword:000001f4\n; note\r\n\r\n\n",
         "\xEF\xBB\xBF\r\n\n" + v5 + "\n\r\n" + kKey + "\r\n\"speed\"=dword:000001f4\n; note\r\n" +
             DefaultLines("\n", 1) + "\r\n\n"},
        {"no line end after the last line", v5 + "\n\n" + kKey + "\n\"speed\"=dword:000001f4",
         v5 + "\n\n" + kKey + "\n\"speed\"=dword:000001f4\n" + DefaultLines("\n", 1)},
        {"regedit's own UTF-16LE", Utf16Le(v5 + "\r\n\r\n" + kKey + "\r\n"),
         Utf16Le(v5 + "\r\n\r\n" + kKey + "\r\n" + DefaultLines("\r\n"))},
        // A lone CR ends a line, as regedit reads it: the values go into our
        // key, before the key that line opens.
        {"a lone CR ending the last line, which opens another key",
         v5 + "\n\n" + kKey + "\n\"speed\"=dword:000001f4\n[HKEY_CURRENT_USER\\Software\\Other]\r",
         v5 + "\n\n" + kKey + "\n\"speed\"=dword:000001f4\n" + DefaultLines("\n", 1) +
             "[HKEY_CURRENT_USER\\Software\\Other]\r"},
        {"lone CRs between the lines of other keys",
         v5 + "\r\r[HKEY_CURRENT_USER\\Software\\Other]\r\"a\"=dword:1\r\r" + kKey + "\r",
         v5 + "\r\r[HKEY_CURRENT_USER\\Software\\Other]\r\"a\"=dword:1\r\r" + kKey + "\r" + DefaultLines("\r")},
        {"new lines ending in the header's lone CR, before a blank line ending in LF",
         v5 + "\r" + kKey + "\n\"speed\"=dword:000001f4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n",
         v5 + "\r" + kKey + "\n\"speed\"=dword:000001f4\n" + DefaultLines("\r", 1) +
             "\n\n[HKEY_CURRENT_USER\\Software\\Other]\n"},
        {"a lone CR in regedit's own UTF-16LE",
         Utf16Le(v5 + "\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r" + kKey + "\r\n"),
         Utf16Le(v5 + "\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r" + kKey + "\r\n" + DefaultLines("\r\n"))},
        {"a lone CR after a last line's backslash, which continues nothing",
         v5 + "\n\n" + kKey + "\n\"blob\"=hex:01,02,\\\r",
         v5 + "\n\n" + kKey + "\n" + DefaultLines("\n") + "\"blob\"=hex:01,02,\\\r"},
        {"our key missing after another key's last line, a backslash ended by a lone CR",
         v5 + "\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"blob\"=hex:01,02,\\\r",
         v5 + "\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"blob\"=hex:01,02,\\\r\r\n" + kKey + "\n" +
             DefaultLines("\n")},
        {"our key missing after a last section left open", v5 + "\r\n\r\n[HKEY_CURRENT_USER\\Other]\r\n" + dangling,
         v5 + "\r\n\r\n[HKEY_CURRENT_USER\\Other]\r\n" + dangling + "\r\n\r\n" + kKey + "\r\n" + DefaultLines("\r\n")},
    };
}

}  // namespace

using HostileFileTest = HeadlessTest;

TEST_F(HostileFileTest, TheFirstReadingAddsOnlyItsValuesAndTheSecondReadsThemAllBack) {
    for (const auto& file : HostileFiles()) {
        // A fresh storage for each case, so no defaults written for the previous text are left.
        registry = MemoryRegistryStorage(file.before);
        int missing = 0;
        ASSERT_TRUE(lumaris::store::ReadSettings([&](auto, auto v) { missing += !v; })) << file.what;
        EXPECT_EQ(RegistryText(), file.after) << file.what;
        // The second reading has to find every value, which shows that the added lines landed in
        // our key and were not swallowed by a line above them.
        missing = 0;
        ASSERT_TRUE(lumaris::store::ReadSettings([&](auto, auto v) { missing += !v; })) << file.what;
        EXPECT_EQ(missing, 0) << file.what;
        EXPECT_EQ(RegistryText(), file.after) << file.what << ": nothing is written again";
        EXPECT_TRUE(backend.messageBoxes.empty()) << file.what;
    }
}

TEST_F(HostileFileTest, AChangedValueReplacesItsOwnLineInItsOwnLineEnd) {
    // The header ends in LF while the "speed" line below ends in CRLF, so the test can tell a line
    // that keeps its own end from one that takes the header's.
    const std::string head = "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n\n" + kKey + "\n";
    registry =
        MemoryRegistryStorage(head + "\"speed\"=dword:000001f4\r\n\"stopkey\"=hex(4):01,\\\n  00,00,00\n; end\n");
    HKEY key = lumaris::store::OpenSettingsKey();
    ASSERT_TRUE(key);
    lumaris::store::WriteSetting(key, "speed", 100);
    // The old value spans two lines, the first ending in a backslash. Both must go and a single
    // dword line take their place; a leftover second line would be garbage in the file.
    lumaris::store::WriteSetting(key, "stopkey", 0);
    RegCloseKey(key);
    EXPECT_EQ(RegistryText(), head + "\"speed\"=dword:00000064\r\n\"stopkey\"=dword:00000000\n; end\n");
}

TEST_F(HostileFileTest, Cp932OutsideRegedit4IsNoExport) {
    // Without a UTF-16 mark a version 5.00 text is read as UTF-8, and the name's first byte, 0x96,
    // cannot begin a character there. Only the REGEDIT4 header makes such bytes CP932.
    const std::string text = "Windows Registry Editor Version 5.00\r\n\"" + kNamae + "\"=dword:00000001\r\n";
    registry = MemoryRegistryStorage(text);
    EXPECT_FALSE(lumaris::store::ReadSettings([](auto, auto) {}));
    EXPECT_EQ(RegistryText(), text);
}

TEST_F(HostileFileTest, BytesCp932DoesNotMapAreKeptAsTheyAre) {
    // Bytes without a character (0x80, 0xA0, 0xFD..0xFF) and a lead byte
    // without its trail, beside a real character whose trail byte is 0x5C.
    for (const std::string odd : {"\x80", "\xA0", "\xFD", "\xFE", "\xFF", "\x81"}) {
        // The odd byte stands once in a value name and once in a comment, both under another key.
        // Converting these lines to Unicode and back could lose it, so they have to be kept as
        // bytes.
        const std::string head = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"" + odd + kHyou +
                                 "\"=dword:00000001\r\n; " + odd + "\r\n\r\n" + kKey + "\r\n";
        registry = MemoryRegistryStorage(head);
        int missing = 0;
        // The mask makes the failure message show 128 for 0x80 where char is signed, instead of
        // -128.
        ASSERT_TRUE(lumaris::store::ReadSettings([&](auto, auto v) { missing += !v; })) << int(odd[0] & 0xFF);
        // Our key is there but empty, so every setting counts as missing and the full set of
        // defaults follows its header.
        EXPECT_EQ(missing, lumaris::store::kValueCount);
        EXPECT_EQ(RegistryText(), head + DefaultLines("\r\n")) << int(odd[0] & 0xFF);
        // Such bytes are no reason to reject the file, so the user gets no message.
        EXPECT_TRUE(backend.messageBoxes.empty());
    }
}
