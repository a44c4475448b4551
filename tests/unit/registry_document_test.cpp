/*
 * Feeds registry export texts held in memory to RegDocument, looks values up by key path and name,
 * and compares what Serialize returns with the expected bytes. Text that is no export gives an
 * empty result from Parse, so the tests assert the document before they dereference it, and the
 * lookups by name give a pointer that is null for a value that is not there. Changes go through
 * SetValue and AddSection and show only in the text serialized afterwards. The key path and the
 * CP932 converter are shared constants, so the tests do not depend on their order.
 */
#include <gtest/gtest.h>

#include "utf16_fixture.h"

#include "platform/posix/iconv_cp932.h"
#include "platform/registry/reg_document.h"

using lumaris::platform::registry::RegDocument;

namespace {

const std::string kPath = "HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris";
const lumaris::platform::posix::IconvCp932 kAnsi;

}  // namespace

TEST(RegDocument, UntouchedContentIsWrittenBackByteForByte) {
    // Each line is one a tidy writer would be tempted to normalise: escaped quotes, hex data split
    // over two lines, the unnamed default value, a line without meaning and a dword with digits
    // that are not hexadecimal.
    const std::string text =
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "; exported by hand\r\n"
        "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
        "\"path\"=\"C:\\\\x \\\"q\\\"\"\r\n"
        "\"blob\"=hex:01,02,\\\r\n"
        "  03,04\r\n"
        "@=dword:00000001\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n"
        "\"speed\"=dword:000001f4\r\n"
        "this line is garbage\r\n"
        "\"odd\"=dword:zz\r\n";
    auto doc = RegDocument::Parse(text, kAnsi);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Serialize(kAnsi), text);
}

TEST(RegDocument, ReadsValueTypesAndMarksBadDataMalformed) {
    // "d" has nine digits where a dword holds eight, and "e" contains a g, which is no hex digit.
    auto doc = RegDocument::Parse("REGEDIT4\n[" + kPath +
                                      "]\n\"A\"=dword:0000002a\n\"b\"=hex(4):01,00,00,00,00\n\"c\"=\"text\"\n"
                                      "\"d\"=dword:123456789\n\"e\"=hex:0g\n\"f\"=-\n",
                                  kAnsi);
    ASSERT_TRUE(doc);
    auto* s = doc->FindSection("hkey_current_user\\software\\corvanta\\LUMARIS");
    ASSERT_TRUE(s);
    auto* a = doc->FindValue(*s, "a");  // names ignore case
    ASSERT_TRUE(a);
    EXPECT_EQ(a->type, 4u);
    // A dword is written with its highest digit first but stored lowest byte first: 0000002a
    // becomes 42, 0, 0, 0.
    EXPECT_EQ(a->data, (std::vector<std::uint8_t>{42, 0, 0, 0}));
    auto* b = doc->FindValue(*s, "b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->type, 4u);
    // The type comes from the number in hex(4), and the five bytes stay although a DWORD has four;
    // a reader must check the size as well as the type.
    EXPECT_EQ(b->data.size(), 5u);
    auto* c = doc->FindValue(*s, "c");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->type, 1u);
    // The data of a string includes its terminating zero, so "text" takes five bytes.
    EXPECT_EQ(c->data, (std::vector<std::uint8_t>{'t', 'e', 'x', 't', 0}));
    // A value with bad data is still found, so a caller has to look at the flag and not only at
    // the pointer.
    for (const char* bad : {"d", "e"}) {
        auto* v = doc->FindValue(*s, bad);
        ASSERT_TRUE(v) << bad;
        EXPECT_TRUE(v->malformed) << bad;
    }
    EXPECT_EQ(doc->FindValue(*s, "f"), nullptr);  // a deletion line is no value
}

TEST(RegDocument, RefusesWhatIsNotARegistryExport) {
    // The length is given because the text ends in zero bytes: 36 characters of header, two for
    // the line end, three zeros.
    const std::string notExports[] = {
        std::string("Windows Registry Editor Version 5.00\r\n\0\0\0", 41),
        "Windows Registry Editor Version 5.00\r\n\"x\"=\"\xFF\xFE\"\r\n",  // invalid UTF-8
        "[HKEY_CURRENT_USER\\Software]\r\n",                               // no header
        "\x89PNG\r\n\x1a\n",
        "\xFF\xFEW\0\x00\xD8",  // broken UTF-16
    };
    for (const auto& text : notExports) EXPECT_FALSE(RegDocument::Parse(text, kAnsi)) << text;
}

TEST(RegDocument, ReadsRegeditsUtf16ExportsAndEmptyFiles) {
    auto doc = RegDocument::Parse(
        Utf16Le("Windows Registry Editor Version 5.00\r\n\r\n[" + kPath + "]\r\n\"speed\"=dword:00000064\r\n"), kAnsi);
    ASSERT_TRUE(doc);
    auto* v = doc->FindValue(*doc->FindSection(kPath), "speed");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->data[0], 100);
    // An empty file or one of blank lines only needs no header and counts as a document without
    // keys.
    EXPECT_TRUE(RegDocument::Parse("", kAnsi));
    EXPECT_TRUE(RegDocument::Parse("\n\n", kAnsi));
}

TEST(RegDocument, WritesNewAndChangedValuesInRegeditForm) {
    auto doc = RegDocument::Parse(
        "Windows Registry Editor Version 5.00\n\n[" + kPath + "]\n\"speed\"=dword:zz\n\n[X]\n", kAnsi);
    ASSERT_TRUE(doc);
    auto& s = *doc->FindSection(kPath);
    // 500 is 0x1F4, lowest byte first; it comes out as dword:000001f4.
    const std::uint8_t speed[] = {0xf4, 0x01, 0, 0};
    const std::uint8_t bin[] = {0xde, 0xad};
    // In CP932 0xE9 opens a two-byte character and the zero after it is no trail byte, so this
    // string cannot be written in quotes and takes the hex(1) form.
    const std::uint8_t latin1[] = {'a', 0xe9, 0};
    doc->SetValue(s, "speed", 4, speed, 4);
    doc->SetValue(s, "raw", 3, bin, 2);
    doc->SetValue(s, "name", 1, latin1, 3);
    doc->SetValue(doc->AddSection("HKEY_CURRENT_USER\\New"), "q", 4, speed, 4);
    EXPECT_EQ(doc->Serialize(kAnsi),
              "Windows Registry Editor Version 5.00\n\n[" + kPath +
                  "]\n\"speed\"=dword:000001f4\n\"raw\"=hex:de,ad\n\"name\"=hex(1):61,e9,00\n\n[X]\n\n"
                  "[HKEY_CURRENT_USER\\New]\n\"q\"=dword:000001f4\n");
    // What was written reads back the same.
    auto again = RegDocument::Parse(doc->Serialize(kAnsi).value(), kAnsi);
    ASSERT_TRUE(again);
    auto* raw = again->FindValue(*again->FindSection(kPath), "raw");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->data, (std::vector<std::uint8_t>{0xde, 0xad}));
}

TEST(RegDocument, AValueAmongLinesKeptAsTextIsFoundAndRewrittenInPlace) {
    // Comments, blank lines and values in one stretch of text, a value continued
    // over lines, a name given twice (the last one counts), mixed line ends.
    const std::string body =
        "; note\r\n\r\n\"a\"=dword:00000001\n\"blob\"=hex:01,\\\r\n  02\n; \"speed\"=dword:1\n"
        "\"speed\"=dword:00000002\r\n\"speed\"=dword:00000003\n\n  \n";
    for (const bool utf16 : {false, true}) {
        const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n[" + kPath + "]\r\n" + body;
        auto doc = RegDocument::Parse(utf16 ? Utf16Le(text) : text, kAnsi, &kPath);
        ASSERT_TRUE(doc);
        auto& s = *doc->FindSection(kPath);
        auto* blob = doc->FindValue(s, "BLOB");
        ASSERT_TRUE(blob);
        EXPECT_EQ(blob->data, (std::vector<std::uint8_t>{1, 2}));
        EXPECT_EQ(doc->FindValue(s, "missing"), nullptr);
        const std::uint8_t five[] = {5, 0, 0, 0};
        // The second "speed" line changes and keeps its bare LF; the first one and the one in the
        // comment stay.
        doc->SetValue(s, "speed", REG_DWORD, five, 4);
        // The new line goes before the trailing blank ones, a line of spaces included, and ends in
        // CRLF like the header, although its neighbour ends in LF.
        doc->SetValue(s, "new", REG_DWORD, five, 4);
        const std::string expected =
            "Windows Registry Editor Version 5.00\r\n\r\n[" + kPath + "]\r\n" +
            "; note\r\n\r\n\"a\"=dword:00000001\n\"blob\"=hex:01,\\\r\n  02\n; \"speed\"=dword:1\n"
            "\"speed\"=dword:00000002\r\n\"speed\"=dword:00000005\n\"new\"=dword:00000005\r\n\n  \n";
        EXPECT_EQ(doc->Serialize(kAnsi), utf16 ? Utf16Le(expected) : expected) << (utf16 ? "UTF-16" : "UTF-8");
    }
}
