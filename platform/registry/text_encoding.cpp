/*
 * Detects the encoding of a registry export, splits it into lines decoded to UTF-8, and encodes
 * text back. The LineReader constructor settles the encoding and skips the BOM; Next and
 * TakeBlankLines then move one shared position forward. A line that cannot be decoded clears ok_,
 * after which both refuse to read on, so a caller has to ask Ok() to tell bad input from the end
 * of the file.
 */
#include "platform/registry/text_encoding.h"

#include <cstdint>
#include <utility>

namespace lumaris::platform::registry {

// Puts six bits in each trailing byte and the rest in the lead byte: U+3042 becomes E3 81 82. The
// code point's range is not checked here.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

namespace {

// Reads one code point of valid UTF-8 at s[i], moving i past it.
std::uint32_t NextCodePoint(const std::string& s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three trailing
    // bytes. Nothing here checks bounds, hence the need for validated input.
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

}  // namespace

bool IsValidUtf8WithoutNul(const std::string& s, std::size_t from) {
    std::size_t i = from;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence is cut off by the end of the string.
        if (i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point for each count of trailing bytes. It rejects overlong forms: C1 BF
        // decodes to 0x7F, below 0x80, and must be written as one byte.
        static const std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += std::size_t(extra) + 1;
    }
    return true;
}

LineReader::LineReader(const std::string& bytes, const CodePage& ansi) : bytes_(bytes), ansi_(ansi) {
    if (bytes.size() >= 2 && std::uint8_t(bytes[0]) == 0xFF && std::uint8_t(bytes[1]) == 0xFE) {
        encoding_ = TextEncoding::Utf16Le;
        bom_ = bytes.substr(0, 2);
        ok_ = bytes.size() % 2 == 0;
    } else {
        if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bom_ = bytes.substr(0, 3);
        const bool utf8 = IsValidUtf8WithoutNul(bytes, bom_.size());
        // A UTF-8 BOM rules out the code page, so invalid bytes after it fail at once. Without a
        // BOM they select Cp932, and Next finds out line by line whether they decode.
        ok_ = utf8 || bom_.empty();
        encoding_ = utf8 ? TextEncoding::Utf8 : TextEncoding::Cp932;
    }
    pos_ = bom_.size();
}

bool LineReader::Next(PhysicalLine& line) {
    if (!ok_ || pos_ >= bytes_.size()) return false;
    if (encoding_ == TextEncoding::Utf16Le) return NextUtf16(line);
    // A line ends in LF, CRLF or a lone CR, as regedit reads it. Neither is
    // ever a trail byte in UTF-8 or CP932.
    const std::size_t end = bytes_.find_first_of("\r\n", pos_);
    const std::size_t stop = end == std::string::npos ? bytes_.size() : end;
    line.raw = std::string_view(bytes_).substr(pos_, stop - pos_);
    if (end == std::string::npos) {
        line.eol = "";
    } else if (bytes_[end] == '\n') {
        line.eol = "\n";
    } else {
        line.eol = end + 1 < bytes_.size() && bytes_[end + 1] == '\n' ? "\r\n" : "\r";
    }
    pos_ = stop + line.eol.size();
    if (encoding_ == TextEncoding::Utf8) {
        // No copy: the whole file was validated in the constructor, so the text can be a view of
        // the file's bytes.
        line.text = line.raw;
        return true;
    }
    // A NUL also fails the UTF-8 check, so a file holding one can arrive here and has to be
    // refused again.
    if (line.raw.find('\0') != std::string::npos) return ok_ = false;
    auto decoded = ansi_.Decode(line.raw);
    if (!decoded) return ok_ = false;
    line.decoded = std::move(*decoded);
    line.text = line.decoded;
    return true;
}

// For " \r\n\t\r\nA" it returns 2, with raw " \r\n\t", text " \n\t" and lastEol "\r\n", and the
// position moves to the A.
std::size_t LineReader::TakeBlankLines(std::string_view& raw, std::string& text, std::string_view& lastEol) {
    if (!ok_ || encoding_ == TextEncoding::Utf16Le) return 0;
    const std::size_t start = pos_;
    std::size_t i = pos_, contentEnd = pos_, count = 0;
    text.clear();
    while (true) {
        std::size_t j = i;
        while (j < bytes_.size() && (bytes_[j] == ' ' || bytes_[j] == '\t')) ++j;
        std::string_view eol;
        if (j < bytes_.size() && bytes_[j] == '\n')
            eol = "\n";
        else if (j < bytes_.size() && bytes_[j] == '\r')
            eol = j + 1 < bytes_.size() && bytes_[j + 1] == '\n' ? "\r\n" : "\r";
        // Either a line with content or trailing blanks without a line end; both are left for
        // Next.
        if (eol.empty()) break;
        if (count) text += '\n';
        text.append(bytes_, i, j - i);
        contentEnd = j;
        lastEol = eol;
        i = j + eol.size();
        ++count;
    }
    if (count == 0) return 0;
    raw = std::string_view(bytes_).substr(start, contentEnd - start);
    pos_ = i;
    return count;
}

bool LineReader::NextUtf16(PhysicalLine& line) {
    // Reads a little-endian unit. The constructor accepts only an even size, so byte i + 1 exists
    // whenever i is inside the file.
    auto unit = [&](std::size_t i) {
        return std::uint32_t(std::uint8_t(bytes_[i])) | (std::uint32_t(std::uint8_t(bytes_[i + 1])) << 8);
    };
    line.decoded.clear();
    const std::size_t start = pos_;
    std::size_t i = pos_;
    for (; i < bytes_.size(); i += 2) {
        std::uint32_t u = unit(i);
        if (u == '\n' || u == '\r') break;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 3 >= bytes_.size()) return ok_ = false;
            const std::uint32_t lo = unit(i + 2);
            if (lo < 0xDC00 || lo > 0xDFFF) return ok_ = false;
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The
            // extra step of two skips the low half.
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            i += 2;
        } else if ((u >= 0xDC00 && u <= 0xDFFF) || u == 0) {
            return ok_ = false;
        }
        AppendUtf8(line.decoded, u);
    }
    line.raw = std::string_view(bytes_).substr(start, i - start);
    line.eol = "";
    if (i < bytes_.size()) {
        const bool cr = unit(i) == '\r';
        line.eol = !cr ? "\n" : i + 3 < bytes_.size() && unit(i + 2) == '\n' ? "\r\n" : "\r";
        // Each character of the line end takes two bytes in the file.
        i += 2 * line.eol.size();
    }
    line.text = line.decoded;
    pos_ = i;
    return true;
}

std::optional<std::string> EncodeText(const std::string& utf8, TextEncoding encoding, const CodePage& ansi) {
    switch (encoding) {
        case TextEncoding::Utf8: return utf8;
        case TextEncoding::Cp932: return ansi.Encode(utf8);
        case TextEncoding::Utf16Le: {
            // NextCodePoint relies on this check; it would read past the end of a truncated
            // sequence.
            if (!IsValidUtf8WithoutNul(utf8)) return std::nullopt;
            std::string out;
            auto put = [&](std::uint32_t u) {
                out += char(u & 0xFF);
                out += char(u >> 8);
            };
            for (std::size_t i = 0; i < utf8.size();) {
                const std::uint32_t cp = NextCodePoint(utf8, i);
                if (cp >= 0x10000) {
                    // The reverse of the pair in NextUtf16: U+1F600 less 0x10000 is 0xF600, which
                    // splits into D83D and DE00.
                    put(0xD800 + ((cp - 0x10000) >> 10));
                    put(0xDC00 + ((cp - 0x10000) & 0x3FF));
                } else {
                    put(cp);
                }
            }
            return out;
        }
    }
    return std::nullopt;
}

}  // namespace lumaris::platform::registry
