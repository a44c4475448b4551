// The encodings a registry export comes in: UTF-8 (with or without a BOM),
// UTF-16LE with a BOM (regedit 5), and the ANSI code page of this program's
// users, CP932 (regedit 4), through a CodePage. A file is split into
// physical lines that keep their own bytes, so what the program does not
// change is written back as it was read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/code_page.h"

namespace lumaris::platform::registry {

enum class TextEncoding { Utf8, Utf16Le, Cp932 };

// One line as read; the views stay valid until the next line is read.
struct PhysicalLine {
    std::string_view text;  // UTF-8, without the line end
    std::string_view raw;   // the line's own bytes in the file, without the line end
    std::string_view eol;   // "\r\n", "\n", a lone "\r" or "" (the last line of a file without one)
    std::string decoded;    // where `text` lives when it is not `raw`
};

bool IsValidUtf8WithoutNul(const std::string& s, std::size_t from = 0);
// Appends the code point's UTF-8 form.
void AppendUtf8(std::string& out, std::uint32_t codePoint);

// Reads a file's physical lines one at a time, decoded; memory stays in
// proportion to one line. The ANSI code page is tried only for bytes that
// are not UTF-8. Ok() is false when the bytes are not text in any of the
// encodings (found at the start, or at the line where decoding fails).
class LineReader {
public:
    // `bytes` and `ansi` outlive the reader.
    LineReader(const std::string& bytes, const CodePage& ansi);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool Ok() const { return ok_; }
    TextEncoding Encoding() const { return encoding_; }
    const std::string& Bom() const { return bom_; }  // as found ("" when none)
    // The next line; false at the end of the file or when it cannot be decoded.
    bool Next(PhysicalLine& line);
    // Takes the blank lines (spaces and tabs only, each with its line end)
    // that come next, all at once, where the encoding allows (not UTF-16):
    // their bytes from the first to the last one's line end (excluded), their
    // texts joined by '\n', and the last line end. Returns how many it took.
    std::size_t TakeBlankLines(std::string_view& raw, std::string& text, std::string_view& lastEol);

private:
    bool NextUtf16(PhysicalLine& line);

    const std::string& bytes_;
    const CodePage& ansi_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    std::string bom_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// UTF-8 text in the given encoding (`ansi` for Cp932); nullopt when it has
// no form there.
std::optional<std::string> EncodeText(const std::string& utf8, TextEncoding encoding, const CodePage& ansi);

}  // namespace lumaris::platform::registry
