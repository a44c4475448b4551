#include "platform/registry/reg_document.h"

#include <cctype>
#include <cstdio>

namespace lumaris::platform {
namespace {

bool IsValidUtf8WithoutNul(const std::string& s) {
    std::size_t i = 0;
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
        if (i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static const std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += std::size_t(extra) + 1;
    }
    return true;
}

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

// UTF-16LE (after its byte-order mark) to UTF-8; nullopt if malformed.
std::optional<std::string> DecodeUtf16Le(const std::string& bytes) {
    if (bytes.size() % 2) return std::nullopt;
    std::string out;
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        std::uint32_t u = std::uint8_t(bytes[i]) | (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 3 >= bytes.size()) return std::nullopt;
            std::uint32_t lo = std::uint8_t(bytes[i + 2]) | (std::uint32_t(std::uint8_t(bytes[i + 3])) << 8);
            if (lo < 0xDC00 || lo > 0xDFFF) return std::nullopt;
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            i += 2;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return std::nullopt;
        }
        if (u == 0) return std::nullopt;
        AppendUtf8(out, u);
    }
    return out;
}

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
    if (pos >= s.size() || s[pos] != '"') return false;
    out.clear();
    for (++pos; pos < s.size(); ++pos) {
        char c = s[pos];
        if (c == '\\') {
            if (++pos >= s.size()) return false;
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
        if (c == ' ' || c == '\t' || c == '\\' || c == '\n') continue;
        if (c == ',') {
            if (digits.size() != 2) return false;
            out.push_back(std::uint8_t(HexDigit(digits[0]) * 16 + HexDigit(digits[1])));
            digits.clear();
            continue;
        }
        if (HexDigit(c) < 0 || digits.size() == 2) return false;
        digits += c;
    }
    if (digits.empty()) return out.empty() || s.find_last_not_of(" \t\\\n") == std::string::npos;
    if (digits.size() != 2) return false;
    out.push_back(std::uint8_t(HexDigit(digits[0]) * 16 + HexDigit(digits[1])));
    return true;
}

// Reads "name"=data (or @=data) into the line; false if it is no value line.
bool ParseValue(const std::string& text, RegLine& line) {
    std::size_t pos = 0;
    std::string name;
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
    line.malformed = true;
    if (data.rfind("dword:", 0) == 0) {
        const std::string hex = data.substr(6);
        if (hex.empty() || hex.size() > 8) return true;
        std::uint32_t v = 0;
        for (char c : hex) {
            if (HexDigit(c) < 0) return true;
            v = v * 16 + std::uint32_t(HexDigit(c));
        }
        line.type = 4;
        line.data = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    } else if (!data.empty() && data[0] == '"') {
        std::size_t p = 0;
        std::string value;
        if (!ReadQuoted(data, p, value) || p != data.size()) return true;
        line.type = 1;
        line.data.assign(value.begin(), value.end());
        line.data.push_back(0);
    } else if (data.rfind("hex", 0) == 0) {
        std::size_t colon = data.find(':');
        if (colon == std::string::npos) return true;
        std::string kind = data.substr(3, colon - 3);
        DWORD type = 3;
        if (!kind.empty()) {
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

std::string FormatValue(const RegLine& line) {
    std::string name = line.name.empty() ? "@" : Quote(line.name);
    char buf[16];
    if (line.type == 4 && line.data.size() == 4) {
        std::uint32_t v = line.data[0] | (line.data[1] << 8) | (line.data[2] << 16) | (std::uint32_t(line.data[3]) << 24);
        std::snprintf(buf, sizeof buf, "%08x", v);
        return name + "=dword:" + buf;
    }
    if (line.type == 1 && !line.data.empty() && line.data.back() == 0) {
        std::string value(line.data.begin(), line.data.end() - 1);
        if (IsValidUtf8WithoutNul(value)) return name + "=" + Quote(value);
    }
    std::string out = name + "=hex";
    if (line.type != 3) {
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

bool RegNamesEqual(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<RegDocument> RegDocument::Parse(const std::string& bytes) {
    std::string text;
    if (bytes.size() >= 2 && std::uint8_t(bytes[0]) == 0xFF && std::uint8_t(bytes[1]) == 0xFE) {
        auto decoded = DecodeUtf16Le(bytes);
        if (!decoded) return std::nullopt;
        text = *decoded;
    } else {
        text = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes;
        if (!IsValidUtf8WithoutNul(text)) return std::nullopt;
    }
    RegDocument doc;
    std::vector<std::string> lines;
    std::size_t start = 0;
    bool sawCrlf = false, sawLf = false;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            sawCrlf = true;
        } else if (end != std::string::npos) {
            sawLf = true;
        }
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
    if (sawLf && !sawCrlf) doc.newline_ = "\n";

    std::size_t i = 0;
    while (i < lines.size() && Trim(lines[i]).empty()) ++i;
    if (i == lines.size()) return doc;  // an empty file holds no keys
    const std::string header = Trim(lines[i]);
    if (header != "Windows Registry Editor Version 5.00" && header != "REGEDIT4") return std::nullopt;
    doc.header_ = lines[i++];

    RegSection* section = nullptr;
    while (i < lines.size()) {
        std::string raw = lines[i++];
        const std::string trimmed = Trim(raw);
        if (!trimmed.empty() && trimmed.front() == '[' && trimmed.back() == ']') {
            doc.sections_.push_back(RegSection{trimmed.substr(1, trimmed.size() - 2), raw, {}});
            section = &doc.sections_.back();
            continue;
        }
        if (!section) {
            doc.preamble_.push_back(raw);
            continue;
        }
        RegLine line;
        line.text = raw;
        std::string joined = trimmed;
        if (!trimmed.empty() && (trimmed[0] == '"' || trimmed[0] == '@')) {
            // Hex data may continue on following lines after a trailing backslash.
            while (!joined.empty() && joined.back() == '\\' && i < lines.size() &&
                   joined.find("=hex") != std::string::npos) {
                line.text += "\n" + lines[i];
                joined += "\n" + Trim(lines[i++]);
            }
            ParseValue(joined, line);
        }
        section->lines.push_back(std::move(line));
    }
    return doc;
}

std::string RegDocument::Serialize() const {
    std::string out = header_ + newline_;
    auto put = [&](const std::string& text) {
        std::size_t start = 0;
        while (true) {  // joined continuation lines keep the file's line ends
            std::size_t end = text.find('\n', start);
            out += text.substr(start, end == std::string::npos ? std::string::npos : end - start) + newline_;
            if (end == std::string::npos) break;
            start = end + 1;
        }
    };
    for (const auto& line : preamble_) put(line);
    for (const auto& section : sections_) {
        put(section.headerText);
        for (const auto& line : section.lines) put(line.modified ? FormatValue(line) : line.text);
    }
    return out;
}

RegSection* RegDocument::FindSection(const std::string& path) {
    for (auto& section : sections_)
        if (RegNamesEqual(section.path, path)) return &section;
    return nullptr;
}

RegSection& RegDocument::AddSection(const std::string& path) {
    // Sections are separated by a blank line, as regedit writes them.
    if (!sections_.empty()) {
        auto& lines = sections_.back().lines;
        if (lines.empty() || !Trim(lines.back().text).empty()) lines.push_back(RegLine{});
    } else if (preamble_.empty() || !Trim(preamble_.back()).empty()) {
        preamble_.push_back("");
    }
    sections_.push_back(RegSection{path, "[" + path + "]", {}});
    return sections_.back();
}

RegLine* RegDocument::FindValue(RegSection& section, const std::string& name) {
    for (auto it = section.lines.rbegin(); it != section.lines.rend(); ++it)
        if ((it->isValue) && RegNamesEqual(it->name, name)) return &*it;
    return nullptr;
}

void RegDocument::SetValue(RegSection& section, const std::string& name, DWORD type, const std::uint8_t* data,
                           std::size_t size) {
    RegLine* line = FindValue(section, name);
    if (!line) {
        // New values go after the last value, before trailing blank lines.
        auto pos = section.lines.end();
        while (pos != section.lines.begin() && Trim((pos - 1)->text).empty() && !(pos - 1)->isValue) --pos;
        line = &*section.lines.insert(pos, RegLine{});
        line->isValue = true;
        line->name = name;
    }
    line->malformed = false;
    line->modified = true;
    line->type = type;
    line->data.assign(data, data + size);
}

}  // namespace lumaris::platform
