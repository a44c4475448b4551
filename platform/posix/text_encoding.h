// The encodings a registry export comes in: UTF-8 (with or without a BOM),
// UTF-16LE with a BOM (regedit 5), and the ANSI code page of this program's
// users, CP932 (regedit 4). A file is split into physical lines that keep
// their own bytes, so what the program does not change is written back as it
// was read.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumaris::platform {

enum class TextEncoding { Utf8, Utf16Le, Cp932 };

struct PhysicalLine {
    std::string text;  // UTF-8, without the line end
    std::string raw;   // the line's own bytes in the file, without the line end
    std::string eol;   // "\r\n", "\n" or "" (the last line of a file without one)
};

struct DecodedText {
    TextEncoding encoding = TextEncoding::Utf8;
    std::string bom;  // the byte-order mark as found ("" when none)
    std::vector<PhysicalLine> lines;
};

bool IsValidUtf8WithoutNul(const std::string& s);

// Splits and decodes a file. CP932 is tried only for bytes that are not
// UTF-8; nullopt when the bytes are not text in any of the encodings.
std::optional<DecodedText> DecodeText(const std::string& bytes);

// UTF-8 text in the given encoding; nullopt when it has no form there.
std::optional<std::string> EncodeText(const std::string& utf8, TextEncoding encoding);

}  // namespace lumaris::platform
