/*
 * Reads a registry export into sections and lines, lets values be looked up and changed, and
 * writes it back. Parse decodes the bytes, keeps the raw bytes of the lines it reads and has
 * ParseValue fill in name, type and data where a line holds a value. SetValue changes only those
 * fields and marks the line modified. Serialize then formats marked lines through FormatValue and
 * copies the raw bytes of the others, which is how untouched lines survive unchanged.
 */
#include "platform/posix/reg_document.h"

#include <cctype>
#include <cstdio>

#include "platform/winapi.h"

namespace lumaris::platform {
namespace {

// Strips spaces and tabs only; a stray CR stays, so a line holding one is not blank.
std::string Trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted string with \\ and \" escapes starting at s[pos] == '"'.
bool ReadQuoted(const std::string& s, std::size_t& pos, std::string& out) {
    // On success pos stands just behind the closing quote, where the caller reads on. A missing
    // closing quote, or a backslash as the last character, gives false.
    if (pos >= s.size() || s[pos] != '"') return false;
    out.clear();
    for (++pos; pos < s.size(); ++pos) {
        char c = s[pos];
        if (c == '\\') {
            if (++pos >= s.size()) return false;
            // Whatever follows the backslash is taken literally, so \n yields the letter n.
            out += s[pos];
        } else if (c == '"') {
            ++pos;
            return true;
        } else {
            out += c;
        }
    }
    return false;
}

// The inverse of ReadQuoted: a\b becomes "a\\b".
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

bool ParseHexBytes(const std::string& s, std::vector<std::uint8_t>& out) {
    out.clear();
    std::string digits;
    for (char c : s) {
        // Backslashes and newlines are what joining continuation lines leaves between the bytes.
        if (c == ' ' || c == '\t' || c == '\\' || c == '\n') continue;
        if (c == ',') {
            // Exactly two digits belong before a comma, so "1,02" and "01,,02" are both refused.
            if (digits.size() != 2) return false;
            out.push_back(std::uint8_t(HexDigit(digits[0]) * 16 + HexDigit(digits[1])));
            digits.clear();
            continue;
        }
        if (HexDigit(c) < 0 || digits.size() == 2) return false;
        digits += c;
    }
    // No digits are pending either because there was no data, which is a valid empty value, or
    // because the text ended in a comma: "01," is refused.
    if (digits.empty()) return out.empty() || s.find_last_not_of(" \t\\\n") == std::string::npos;
    if (digits.size() != 2) return false;
    out.push_back(std::uint8_t(HexDigit(digits[0]) * 16 + HexDigit(digits[1])));
    return true;
}

// Reads "name"=data (or @=data) into the line; false if it is no value line.
bool ParseValue(const std::string& text, RegLine& line) {
    std::size_t pos = 0;
    std::string name;
    // The text must not be empty; Parse calls this only for lines starting with a quote or @. The
    // @ leaves the name empty, which is how the default value is stored and found.
    if (text[0] == '@') {
        pos = 1;
    } else if (!ReadQuoted(text, pos, name)) {
        return false;
    }
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    if (pos >= text.size() || text[pos] != '=') return false;
    ++pos;
    const std::string data = Trim(text.substr(pos));
    line.name = name;
    line.isValue = true;
    if (data == "-") {  // a deletion request of an import file: no value
        line.isValue = false;
        return true;
    }
    // Assumed bad until the data has been read in full. The early returns below leave the flag set
    // but still give true, so the line keeps its name, can be found, and can be reported as
    // damaged or overwritten.
    line.malformed = true;
    if (data.rfind("dword:", 0) == 0) {
        const std::string hex = data.substr(6);
        // Eight digits are as many as 32 bits hold.
        if (hex.empty() || hex.size() > 8) return true;
        std::uint32_t v = 0;
        for (char c : hex) {
            if (HexDigit(c) < 0) return true;
            v = v * 16 + std::uint32_t(HexDigit(c));
        }
        line.type = REG_DWORD;
        // Lowest byte first: "dword:1f" gives 1f 00 00 00.
        line.data = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    } else if (!data.empty() && data[0] == '"') {
        std::size_t p = 0;
        std::string value;
        // Text after the closing quote makes the value malformed.
        if (!ReadQuoted(data, p, value) || p != data.size()) return true;
        line.type = REG_SZ;
        line.data.assign(value.begin(), value.end());
        // String data is stored with its closing NUL, which FormatValue takes off again.
        line.data.push_back(0);
    } else if (data.rfind("hex", 0) == 0) {
        std::size_t colon = data.find(':');
        if (colon == std::string::npos) return true;
        std::string kind = data.substr(3, colon - 3);
        DWORD type = REG_BINARY;
        if (!kind.empty()) {
            // "hex:" alone is REG_BINARY and "hex(2):" is type 2. Ten characters are two brackets
            // and up to eight digits, so the type cannot overflow.
            if (kind.size() < 3 || kind.front() != '(' || kind.back() != ')' || kind.size() > 10) return true;
            type = 0;
            for (std::size_t i = 1; i + 1 < kind.size(); ++i) {
                if (HexDigit(kind[i]) < 0) return true;
                type = type * 16 + DWORD(HexDigit(kind[i]));
            }
        }
        if (!ParseHexBytes(data.substr(colon + 1), line.data)) return true;
        line.type = type;
    } else {
        return true;
    }
    line.malformed = false;
    return true;
}

// Uses the short dword and string forms only where the data fits them, and falls back to hex,
// which can show bytes of whatever type and length.
std::string FormatValue(const RegLine& line, TextEncoding encoding) {
    std::string name = line.name.empty() ? "@" : Quote(line.name);
    char buf[16];
    // A REG_DWORD that is not four bytes long has no dword form and is written as hex(4).
    if (line.type == REG_DWORD && line.data.size() == 4) {
        // The top byte is widened before the shift; as a plain int, a value from 0x80 up would not
        // fit.
        std::uint32_t v = line.data[0] | (line.data[1] << 8) | (line.data[2] << 16) | (std::uint32_t(line.data[3]) << 24);
        std::snprintf(buf, sizeof buf, "%08x", v);
        return name + "=dword:" + buf;
    }
    // Data without a closing NUL would gain one when read back from quotes, so it goes out as hex:
    // an empty REG_SZ becomes "hex(1):".
    if (line.type == REG_SZ && !line.data.empty() && line.data.back() == 0) {
        std::string value(line.data.begin(), line.data.end() - 1);
        if (IsValidUtf8WithoutNul(value) && EncodeText(value, encoding)) return name + "=" + Quote(value);
    }
    std::string out = name + "=hex";
    if (line.type != REG_BINARY) {
        std::snprintf(buf, sizeof buf, "(%x)", unsigned(line.type));
        out += buf;
    }
    out += ':';
    for (std::size_t i = 0; i < line.data.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%s%02x", i ? "," : "", unsigned(line.data[i]));
        out += buf;
    }
    return out;
}

}  // namespace

// The casts matter because tolower is undefined for negative char values, which bytes above 0x7f
// can be.
bool RegNamesEqual(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<RegDocument> RegDocument::Parse(const std::string& bytes) {
    auto decoded = DecodeText(bytes);
    if (!decoded) return std::nullopt;
    auto& lines = decoded->lines;
    RegDocument doc;
    doc.encoding_ = decoded->encoding;
    doc.bom_ = decoded->bom;

    // Having raw bytes marks a line as coming from the file; lines made by NewLine have none,
    // which is what Blank looks for in the header.
    auto fromFile = [](const PhysicalLine& physical) {
        RegLine line;
        line.text = physical.text;
        line.raw = physical.raw;
        line.eol = physical.eol;
        return line;
    };
    std::size_t i = 0;
    for (; i < lines.size() && Trim(lines[i].text).empty(); ++i) doc.lead_.push_back(fromFile(lines[i]));
    if (i == lines.size()) {
        // An empty file holds no keys; a header is written before the first one.
        if (doc.encoding_ == TextEncoding::Cp932) return std::nullopt;
        doc.header_ = doc.NewLine("Windows Registry Editor Version 5.00");
        return doc;
    }
    const std::string header = Trim(lines[i].text);
    // REGEDIT4 is accepted in whichever encoding was detected, the version 5 header only outside
    // CP932.
    if (header != "REGEDIT4" && (header != "Windows Registry Editor Version 5.00" || doc.encoding_ == TextEncoding::Cp932))
        return std::nullopt;
    doc.header_ = fromFile(lines[i++]);
    // Lines added later take the header's line end, so they match the file.
    if (!doc.header_.eol.empty()) {
        doc.newline_ = doc.header_.eol;
    } else if (doc.encoding_ == TextEncoding::Utf8 && header == "REGEDIT4") {
        doc.newline_ = "\r\n";
    }

    // Points into doc.sections_, which may move its elements as it grows; it is therefore set
    // again after each push_back.
    RegSection* section = nullptr;
    while (i < lines.size()) {
        RegLine line = fromFile(lines[i++]);
        const std::string trimmed = Trim(line.text);
        if (!trimmed.empty() && trimmed.front() == '[' && trimmed.back() == ']') {
            // The path comes from trimmed, a copy of its own, so moving the line into the header
            // does not disturb it.
            doc.sections_.push_back(RegSection{trimmed.substr(1, trimmed.size() - 2), std::move(line), {}});
            section = &doc.sections_.back();
            continue;
        }
        if (!section) {
            doc.preamble_.push_back(std::move(line));
            continue;
        }
        if (!trimmed.empty() && (trimmed[0] == '"' || trimmed[0] == '@')) {
            // Hex data may continue on following lines after a trailing backslash.
            std::string joined = trimmed;
            while (!joined.empty() && joined.back() == '\\' && i < lines.size() &&
                   joined.find("=hex") != std::string::npos) {
                const PhysicalLine& next = lines[i++];
                line.text += "\n" + next.text;
                *line.raw += line.eol + next.raw;
                // The inner line end has just gone into raw; eol has to be that of the last line
                // joined, or Serialize would write the wrong one after it.
                line.eol = next.eol;
                joined += "\n" + Trim(next.text);
            }
            // The result is not needed: a line that is no value keeps isValue false and is still
            // written back from its raw bytes.
            ParseValue(joined, line);
        }
        section->lines.push_back(std::move(line));
    }
    return doc;
}

// Writes the parts in file order. One line that cannot be encoded makes the whole result nullopt,
// so a caller never gets a text with lines left out.
std::optional<std::string> RegDocument::Serialize() const {
    std::string out = bom_;
    bool ok = true;
    bool needsLineEnd = false;  // the previous line ended the file without a line end
    bool endsInCr = false;      // ... and its text ends in a lone CR
    auto put = [&](const RegLine& line) {
        // A line end added after the last line must not change how it reads:
        // after a lone CR a plain LF would make one CRLF of both, so CRLF goes there.
        if (needsLineEnd) out += *EncodeText(endsInCr ? std::string("\r\n") : newline_, encoding_);
        // The modified flag is asked first because a changed line still carries its old raw bytes.
        // A new line that is no value, such as a section header, has neither and is encoded from
        // its text.
        std::optional<std::string> body =
            line.modified ? EncodeText(FormatValue(line, encoding_), encoding_)
                          : line.raw ? line.raw : EncodeText(line.text, encoding_);
        if (!body) {
            ok = false;
            return;
        }
        out += *body + *EncodeText(line.eol, encoding_);
        needsLineEnd = line.eol.empty();
        endsInCr = !line.text.empty() && line.text.back() == '\r';
    };
    for (const auto& line : lead_) put(line);
    put(header_);
    for (const auto& line : preamble_) put(line);
    for (const auto& section : sections_) {
        put(section.header);
        for (const auto& line : section.lines) put(line);
    }
    if (!ok) return std::nullopt;
    return out;
}

RegLine RegDocument::NewLine(std::string text) const {
    RegLine line;
    line.text = std::move(text);
    line.eol = newline_;
    return line;
}

// Gives the first section whose path matches without regard to case, or null. The pointer holds
// until AddSection is next called, which may move the sections.
RegSection* RegDocument::FindSection(const std::string& path) {
    for (auto& section : sections_)
        if (RegNamesEqual(section.path, path)) return &section;
    return nullptr;
}

RegSection& RegDocument::AddSection(const std::string& path) {
    // Sections are separated by a blank line, as regedit writes them.
    auto& before = sections_.empty() ? preamble_ : sections_.back().lines;
    // The separator belongs to the lines before the new section; one already there is not doubled.
    if (before.empty() || !Trim(before.back().text).empty()) before.push_back(NewLine(""));
    // This does not look for an existing section of that path, so callers ask FindSection first.
    sections_.push_back(RegSection{path, NewLine("[" + path + "]"), {}});
    return sections_.back();
}

RegLine* RegDocument::FindValue(RegSection& section, const std::string& name) {
    // Of duplicate names the last one counts. Deletion requests have isValue false and are passed
    // over, while malformed values are found.
    for (auto it = section.lines.rbegin(); it != section.lines.rend(); ++it)
        if ((it->isValue) && RegNamesEqual(it->name, name)) return &*it;
    return nullptr;
}

// Overwrites the value in place if the section has one, whatever its old type, and otherwise
// inserts a line. Inserting may move the section's lines, so pointers from an earlier FindValue
// must not be used afterwards.
void RegDocument::SetValue(RegSection& section, const std::string& name, DWORD type, const std::uint8_t* data,
                           std::size_t size) {
    RegLine* line = FindValue(section, name);
    if (!line) {
        // New values go after the last value, before trailing blank lines. A
        // line left open by a trailing backslash stays after the new one, so
        // that it cannot swallow it.
        auto pos = section.lines.end();
        while (pos != section.lines.begin() && Trim((pos - 1)->text).empty() && !(pos - 1)->isValue) --pos;
        if (pos != section.lines.begin()) {
            const std::string lastText = Trim((pos - 1)->text);
            if (!lastText.empty() && lastText.back() == '\\') --pos;
        }
        // The text of the new line stays empty, as FormatValue works from the fields. That is why
        // the scan above also checks isValue: by text alone, values added earlier would look like
        // blank lines.
        line = &*section.lines.insert(pos, NewLine(""));
        line->isValue = true;
        line->name = name;
    }
    line->malformed = false;
    // Without this flag Serialize would write the old raw bytes, or an empty line for a new value.
    line->modified = true;
    line->type = type;
    line->data.assign(data, data + size);
}

}  // namespace lumaris::platform
