#include "platform/registry/reg_document.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "platform/base/winapi.h"

namespace lumaris::platform::registry {
namespace {

// Only spaces and tabs go, since line ends are kept apart from a line's text. The result views the
// caller's storage and must not outlive it.
std::string_view TrimView(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

std::string Trim(const std::string& s) { return std::string(TrimView(s)); }

// A line that starts a value: "name"=... or @=...
bool StartsValue(std::string_view trimmed) { return !trimmed.empty() && (trimmed[0] == '"' || trimmed[0] == '@'); }

// A value's hex data goes on in the next line after a trailing backslash.
bool ContinuesOnNextLine(std::string_view joined) {
    // The whole value so far is searched for =hex, because its continuation lines do not repeat
    // it.
    return !joined.empty() && joined.back() == '\\' && joined.find("=hex") != std::string_view::npos;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted string with \\ and \" escapes starting at s[pos] == '"'.
bool ReadQuoted(const std::string& s, std::size_t& pos, std::string& out) {
    // On success pos ends just past the closing quote, so the caller can check what follows:
    // "a\\b" gives a\b and leaves pos at 6. A missing closing quote fails.
    if (pos >= s.size() || s[pos] != '"') return false;
    out.clear();
    for (++pos; pos < s.size(); ++pos) {
        char c = s[pos];
        if (c == '\\') {
            if (++pos >= s.size()) return false;
            // The escaped character is taken as it stands, so \n gives the letter n and no line
            // break.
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
    // Ending on a comma, as in 01, is refused, while no data at all gives an empty value.
    if (digits.empty()) return out.empty() || s.find_last_not_of(" \t\\\n") == std::string::npos;
    if (digits.size() != 2) return false;
    out.push_back(std::uint8_t(HexDigit(digits[0]) * 16 + HexDigit(digits[1])));
    return true;
}

// Reads "name"=data (or @=data): its name, type and data, or malformed;
// nullopt for a line that is no value line, or asks to delete one (an import
// file's "name"=-).
std::optional<RegValue> ParseValue(const std::string& text) {
    std::size_t pos = 0;
    std::string name;
    if (text[0] == '@') {
        pos = 1;
    } else if (!ReadQuoted(text, pos, name)) {
        return std::nullopt;
    }
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    if (pos >= text.size() || text[pos] != '=') return std::nullopt;
    ++pos;
    const std::string data = Trim(text.substr(pos));
    if (data == "-") return std::nullopt;
    std::optional<RegValue> parsed(std::in_place);
    RegValue& line = *parsed;
    line.name = name;
    line.malformed = true;
    if (data.rfind("dword:", 0) == 0) {
        const std::string hex = data.substr(6);
        if (hex.empty() || hex.size() > 8) return parsed;
        std::uint32_t v = 0;
        for (char c : hex) {
            if (HexDigit(c) < 0) return parsed;
            v = v * 16 + std::uint32_t(HexDigit(c));
        }
        line.type = REG_DWORD;
        line.data = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    } else if (!data.empty() && data[0] == '"') {
        std::size_t p = 0;
        std::string value;
        if (!ReadQuoted(data, p, value) || p != data.size()) return parsed;
        line.type = REG_SZ;
        line.data.assign(value.begin(), value.end());
        line.data.push_back(0);
    } else if (data.rfind("hex", 0) == 0) {
        std::size_t colon = data.find(':');
        if (colon == std::string::npos) return parsed;
        std::string kind = data.substr(3, colon - 3);
        DWORD type = REG_BINARY;
        if (!kind.empty()) {
            if (kind.size() < 3 || kind.front() != '(' || kind.back() != ')' || kind.size() > 10) return parsed;
            type = 0;
            for (std::size_t i = 1; i + 1 < kind.size(); ++i) {
                if (HexDigit(kind[i]) < 0) return parsed;
                type = type * 16 + DWORD(HexDigit(kind[i]));
            }
        }
        if (!ParseHexBytes(data.substr(colon + 1), line.data)) return parsed;
        line.type = type;
    } else {
        return parsed;
    }
    line.malformed = false;
    return parsed;
}

std::string FormatValue(const RegValue& line, TextEncoding encoding, const CodePage& ansi) {
    std::string name = line.name.empty() ? "@" : Quote(line.name);
    char buf[16];
    if (line.type == REG_DWORD && line.data.size() == 4) {
        std::uint32_t v =
            line.data[0] | (line.data[1] << 8) | (line.data[2] << 16) | (std::uint32_t(line.data[3]) << 24);
        std::snprintf(buf, sizeof buf, "%08x", v);
        return name + "=dword:" + buf;
    }
    if (line.type == REG_SZ && !line.data.empty() && line.data.back() == 0) {
        std::string value(line.data.begin(), line.data.end() - 1);
        if (IsValidUtf8WithoutNul(value) && EncodeText(value, encoding, ansi)) return name + "=" + Quote(value);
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

// Must fold as RegNamesEqual does: the name filter and the absent list hold lowered names, and a
// difference would hide a value that is there.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

constexpr std::size_t kNameBits = 8192;

std::uint64_t NameHash(std::string_view lowerName) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : lowerName) h = (h ^ std::uint8_t(c)) * 1099511628211ull;
    return h;
}

// A Bloom filter: each name sets three bits, picked from one 64-bit hash at shifts 0, 21 and 42.
// The 128 words for its 8192 bits are allocated with the first name, so a run without values
// carries none.
void AddName(std::vector<std::uint64_t>& filter, std::string_view lowerName) {
    if (filter.empty()) filter.assign(kNameBits / 64, 0);
    const std::uint64_t h = NameHash(lowerName);
    for (int k = 0; k < 3; ++k) {
        const std::size_t bit = (h >> (k * 21)) % kNameBits;
        filter[bit / 64] |= std::uint64_t(1) << (bit % 64);
    }
}

// False means the name was not added; true may be chance, so FindValue still scans the run. The
// name must come from Lower, as it did for AddName.
bool MayHoldName(const std::vector<std::uint64_t>& filter, std::string_view lowerName) {
    if (filter.empty()) return false;
    const std::uint64_t h = NameHash(lowerName);
    for (int k = 0; k < 3; ++k) {
        const std::size_t bit = (h >> (k * 21)) % kNameBits;
        if (!(filter[bit / 64] & (std::uint64_t(1) << (bit % 64)))) return false;
    }
    return true;
}

// The quoted name at the start of a value line ("" for @), without reading
// its data; false when the line names nothing.
bool NameOf(std::string_view joined, std::string& name) {
    if (joined.empty()) return false;
    if (joined[0] == '@') return name.clear(), true;
    const std::string line(joined.substr(0, joined.find('\n')));
    std::size_t pos = 0;
    return ReadQuoted(line, pos, name);
}

// A run of lines as read, which more lines may join and values be read from.
RegText* RunAsRead(RegLine& line) {
    RegText* run = std::get_if<RegText>(&line);
    return run && run->raw ? run : nullptr;
}

// A value read from the line that holds it, which it keeps as read.
RegValue ReadFrom(RegValue value, RegText&& line) {
    value.text = std::move(line.text);
    value.raw = std::move(line.raw);
    value.eol = std::move(line.eol);
    return value;
}
}  // namespace

// Folds byte by byte: in the default C locale ASCII letters match in either case, and other UTF-8
// bytes must be equal.
bool RegNamesEqual(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<RegDocument> RegDocument::Parse(const std::string& bytes, const CodePage& ansi, const std::string* only) {
    LineReader reader(bytes, ansi);
    if (!reader.Ok()) return std::nullopt;
    RegDocument doc;
    doc.encoding_ = reader.Encoding();
    doc.bom_ = reader.Bom();

    PhysicalLine physical;
    bool have = reader.Next(physical);
    auto take = [&] {
        RegText line;
        line.text = physical.text;
        line.raw = std::string(physical.raw);
        line.eol = physical.eol;
        have = reader.Next(physical);
        return line;
    };
    std::string blanks;
    while (have && TrimView(physical.text).empty()) {
        doc.AppendText(doc.lead_, physical);
        if (!physical.eol.empty()) doc.AppendBlankLines(doc.lead_, reader, blanks);
        have = reader.Next(physical);
    }
    if (!reader.Ok()) return std::nullopt;
    if (!have) {
        // An empty file holds no keys; a header is written before the first one.
        if (doc.encoding_ == TextEncoding::Cp932) return std::nullopt;
        doc.header_ = doc.NewLine("Windows Registry Editor Version 5.00");
        return doc;
    }
    const std::string header(TrimView(physical.text));
    if (header != "REGEDIT4" &&
        (header != "Windows Registry Editor Version 5.00" || doc.encoding_ == TextEncoding::Cp932))
        return std::nullopt;
    doc.header_ = take();
    if (!doc.header_.eol.empty()) {
        doc.newline_ = doc.header_.eol;
    } else if (doc.encoding_ == TextEncoding::Utf8 && header == "REGEDIT4") {
        doc.newline_ = "\r\n";
    }

    RegSection* section = nullptr;
    bool onlySeen = false;
    while (have) {
        const std::string_view trimmed = TrimView(physical.text);
        const bool isHeader = !trimmed.empty() && trimmed.front() == '[' && trimmed.back() == ']';
        const bool valueLike = StartsValue(trimmed);
        if (!isHeader && !(section && valueLike)) {
            // The common line: nothing the program reads one by one.
            auto& lines = section ? section->lines : doc.preamble_;
            doc.AppendText(lines, physical);
            // Blank lines after a blank line with its line end join its run at once.
            if (trimmed.empty() && !physical.eol.empty()) doc.AppendBlankLines(lines, reader, blanks);
            have = reader.Next(physical);
            continue;
        }
        if (isHeader) {
            std::string path(trimmed.substr(1, trimmed.size() - 2));
            if (!only || (!onlySeen && RegNamesEqual(path, *only))) {
                onlySeen = only != nullptr;
                doc.sections_.push_back(RegSection{std::move(path), take(), {}, false, {}});
            } else {
                if (doc.sections_.empty() || !doc.sections_.back().opaque) {
                    doc.sections_.emplace_back();
                    doc.sections_.back().opaque = true;
                }
                doc.AppendText(doc.sections_.back().lines, physical);
                have = reader.Next(physical);
            }
            section = &doc.sections_.back();
            continue;
        }
        // Hex data may continue on following lines after a trailing backslash;
        // such a value is kept whole, its data read when it is asked for.
        std::string joined(trimmed);
        RegText line = take();
        while (have && ContinuesOnNextLine(joined)) {
            line.text += '\n';
            line.text += physical.text;
            *line.raw += doc.EncodedEol(line.eol);
            *line.raw += physical.raw;
            line.eol = physical.eol;
            joined += "\n";
            joined += TrimView(physical.text);
            have = reader.Next(physical);
        }
        PhysicalLine whole{line.text, *line.raw, line.eol, {}};
        doc.AppendText(section->lines, whole);
        if (std::string name; !section->opaque && NameOf(joined, name))
            AddName(std::get<RegText>(section->lines.back()).names, Lower(name));
    }
    if (!reader.Ok()) return std::nullopt;
    return doc;
}

void RegDocument::AppendBlankLines(std::vector<RegLine>& lines, LineReader& reader, std::string& text) const {
    std::string_view raw, lastEol;
    if (!reader.TakeBlankLines(raw, text, lastEol)) return;
    RegText& run = std::get<RegText>(lines.back());  // a run ending in a blank line: its blank tail is set
    run.raw->append(EncodedEol(run.eol)).append(raw);
    run.text += '\n';
    run.text += text;
    run.eol = lastEol;
}

// The result may refer to the argument itself, so it must be used before that string changes. Raw
// offsets count its encoded size: a CRLF is two bytes in UTF-8 but four in UTF-16LE.
const std::string& RegDocument::EncodedEol(const std::string& eol) const {
    static const std::string kUtf16Crlf("\r\0\n\0", 4), kUtf16Lf("\n\0", 2), kUtf16Cr("\r\0", 2), kNone;
    if (encoding_ != TextEncoding::Utf16Le) return eol;  // ASCII in UTF-8 and CP932
    return eol == "\r\n" ? kUtf16Crlf : eol == "\n" ? kUtf16Lf : eol == "\r" ? kUtf16Cr : kNone;
}

void RegDocument::AppendText(std::vector<RegLine>& lines, const PhysicalLine& line) const {
    const bool blank = TrimView(line.text).empty();
    RegText* run = lines.empty() ? nullptr : RunAsRead(lines.back());
    if (!run) {
        RegText first;
        first.text = line.text;
        first.raw = std::string(line.raw);
        first.eol = line.eol;
        first.blankTailRaw = first.blankTailText = blank ? 0 : std::string::npos;
        lines.push_back(std::move(first));
        return;
    }
    const std::string& eol = EncodedEol(run->eol);
    if (!blank) {
        run->blankTailRaw = run->blankTailText = std::string::npos;
    } else if (!run->EndsBlank()) {
        run->blankTailRaw = run->raw->size() + eol.size();
        run->blankTailText = run->text.size() + 1;
        run->eolBeforeTail = run->eol;
    }
    run->raw->append(eol).append(line.raw);
    run->text += '\n';
    run->text += line.text;
    if (run->eol != line.eol) run->eol = line.eol;
}

std::optional<std::string> RegDocument::Serialize(const CodePage& ansi) const {
    std::string out = bom_;
    bool ok = true;
    bool needsLineEnd = false;  // the previous line ended the file without a line end
    bool openCr = false;        // the previous line ended in a lone CR
    bool oursBefore = false;    // the previous line is one of ours
    const std::string lf = *EncodeText("\n", encoding_, ansi), cr = *EncodeText("\r", encoding_, ansi);
    // A line as read is written as its bytes; one of ours, a new line or a
    // value set, is encoded anew.
    auto put = [&](const RegLine& line) {
        const RegValue* value = std::get_if<RegValue>(&line);
        const std::optional<std::string>& raw = value ? value->raw : std::get<RegText>(line).raw;
        const std::string& eol = value ? value->eol : std::get<RegText>(line).eol;
        const bool ours = !raw;
        if (needsLineEnd) {
            out += *EncodeText(newline_, encoding_, ansi);
            openCr = newline_ == "\r", oursBefore = true;
        }
        std::optional<std::string> body = raw     ? raw
                                          : value ? EncodeText(FormatValue(*value, encoding_, ansi), encoding_, ansi)
                                                  : EncodeText(std::get<RegText>(line).text, encoding_, ansi);
        if (!body) {
            ok = false;
            return;
        }
        *body += *EncodeText(eol, encoding_, ansi);
        // A lone CR before an LF would make one CRLF of both and swallow the
        // line the LF ends. Where the CR is ours, ours ends in CRLF; where
        // the LF is ours (a blank line after another's lone CR), ours starts
        // with CRLF. Lines of the file itself stand as they stood.
        if (openCr && body->compare(0, lf.size(), lf) == 0) {
            if (oursBefore)
                out += lf;
            else if (ours)
                out += cr;
        }
        out += *body;
        needsLineEnd = eol.empty();
        openCr = eol == "\r";
        oursBefore = ours;
    };
    for (const auto& line : lead_) put(line);
    put(header_);
    for (const auto& line : preamble_) put(line);
    for (const auto& section : sections_) {
        if (!section.opaque) put(section.header);
        for (const auto& line : section.lines) put(line);
    }
    if (!ok) return std::nullopt;
    return out;
}

RegText RegDocument::NewLine(std::string text) const {
    RegText line;
    line.text = std::move(text);
    line.eol = newline_;
    return line;
}

// The first match wins when a file repeats a path. The pointer holds only until AddSection grows
// sections_.
RegSection* RegDocument::FindSection(const std::string& path) {
    for (auto& section : sections_)
        if (!section.opaque && RegNamesEqual(section.path, path)) return &section;
    return nullptr;
}

RegSection& RegDocument::AddSection(const std::string& path) {
    // Sections are separated by a blank line, as regedit writes them.
    auto& before = sections_.empty() ? preamble_ : sections_.back().lines;
    const RegText* last = before.empty() ? nullptr : std::get_if<RegText>(&before.back());
    if (!last || !last->EndsBlank()) {
        RegText blank = NewLine("");
        blank.blankTailRaw = blank.blankTailText = 0;
        before.push_back(std::move(blank));
    }
    sections_.push_back(RegSection{path, NewLine("[" + path + "]"), {}, false, {}});
    return sections_.back();
}

void RegDocument::ScanRun(const RegText& run,
                          const std::function<void(const RegSpan&, std::string_view joined)>& visit) const {
    const std::string& raw = *run.raw;
    const std::string& text = run.text;
    const bool utf16 = encoding_ == TextEncoding::Utf16Le;
    std::size_t rp = 0, tp = 0;
    std::string eolBefore;
    // The next physical line of the run.
    auto next = [&](RegSpan& line) {
        if (tp > text.size()) return false;
        line.rawBegin = rp;
        line.textBegin = tp;
        const std::size_t te = text.find('\n', tp);
        if (te == std::string::npos) {
            line.textEnd = text.size();
            line.rawEnd = raw.size();
            line.eol = run.eol;
            tp = text.size() + 1;
            return true;
        }
        line.textEnd = te;
        tp = te + 1;
        std::size_t nl = rp;
        if (utf16) {
            auto at = [&](std::size_t k, char c) { return k + 1 < raw.size() && raw[k] == c && raw[k + 1] == '\0'; };
            while (!at(nl, '\n') && !at(nl, '\r')) nl += 2;
            line.eol = at(nl, '\n') ? "\n" : at(nl + 2, '\n') ? "\r\n" : "\r";
            line.rawEnd = nl;
            rp = nl + 2 * line.eol.size();
        } else {
            nl = raw.find_first_of("\r\n", rp);
            line.eol = raw[nl] == '\n' ? "\n" : nl + 1 < raw.size() && raw[nl + 1] == '\n' ? "\r\n" : "\r";
            line.rawEnd = nl;
            rp = nl + line.eol.size();
        }
        return true;
    };
    RegSpan physical;
    bool have = next(physical);
    std::string joined;
    while (have) {
        RegSpan logical = physical;
        logical.eolBefore = eolBefore;
        const std::string_view trimmed =
            TrimView(std::string_view(text).substr(physical.textBegin, physical.textEnd - physical.textBegin));
        joined.assign(trimmed);
        have = next(physical);
        if (StartsValue(trimmed)) {
            while (have && ContinuesOnNextLine(joined)) {
                joined += '\n';
                joined +=
                    TrimView(std::string_view(text).substr(physical.textBegin, physical.textEnd - physical.textBegin));
                logical.rawEnd = physical.rawEnd;
                logical.textEnd = physical.textEnd;
                logical.eol = physical.eol;
                have = next(physical);
            }
        }
        visit(logical, joined);
        eolBefore = logical.eol;
    }
}

RegText RegDocument::Piece(const RegText& run, std::size_t rawBegin, std::size_t rawEnd, std::size_t textBegin,
                           std::size_t textEnd, const std::string& eol) const {
    RegText piece;
    piece.raw = run.raw->substr(rawBegin, rawEnd - rawBegin);
    piece.text = run.text.substr(textBegin, textEnd - textBegin);
    piece.eol = eol;
    piece.names = run.names;  // a superset of its own names
    // Where its trailing blank lines start, line by line.
    ScanRun(piece, [&](const RegSpan& line, std::string_view joined) {
        if (!joined.empty()) {
            piece.blankTailRaw = piece.blankTailText = std::string::npos;
        } else if (!piece.EndsBlank()) {
            piece.blankTailRaw = line.rawBegin;
            piece.blankTailText = line.textBegin;
            piece.eolBeforeTail = line.eolBefore;
        }
    });
    return piece;
}

std::size_t RegDocument::SplitRun(std::vector<RegLine>& lines, std::size_t index, const RegSpan& span) const {
    const RegText run = std::get<RegText>(std::move(lines[index]));
    std::vector<RegLine> pieces;
    if (span.rawBegin > 0)
        pieces.push_back(
            Piece(run, 0, span.rawBegin - EncodedEol(span.eolBefore).size(), 0, span.textBegin - 1, span.eolBefore));
    const std::size_t at = index + pieces.size();
    RegText line = Piece(run, span.rawBegin, span.rawEnd, span.textBegin, span.textEnd, span.eol);
    line.blankTailRaw = line.blankTailText = std::string::npos;
    pieces.push_back(std::move(line));
    if (span.textEnd < run.text.size())
        pieces.push_back(Piece(run, span.rawEnd + EncodedEol(span.eol).size(), run.raw->size(), span.textEnd + 1,
                               run.text.size(), run.eol));
    lines.erase(lines.begin() + std::ptrdiff_t(index));
    lines.insert(lines.begin() + std::ptrdiff_t(index), std::make_move_iterator(pieces.begin()),
                 std::make_move_iterator(pieces.end()));
    return at;
}

RegValue* RegDocument::FindValue(RegSection& section, const std::string& name) {
    const std::string lower = Lower(name);
    const bool searched = std::find(section.absent.begin(), section.absent.end(), lower) != section.absent.end();
    for (std::size_t i = section.lines.size(); i-- > 0;) {
        if (RegValue* value = std::get_if<RegValue>(&section.lines[i])) {
            if (RegNamesEqual(value->name, name)) return value;
            continue;
        }
        const RegText* run = RunAsRead(section.lines[i]);
        if (searched || !run || !MayHoldName(run->names, lower)) continue;
        // The last value line of the run naming it.
        std::optional<RegSpan> found;
        std::optional<RegValue> parsed;
        std::string candidate;
        ScanRun(*run, [&](const RegSpan& span, std::string_view joined) {
            if (NameOf(joined, candidate) && RegNamesEqual(candidate, name)) {
                if (auto value = ParseValue(std::string(joined))) found = span, parsed = std::move(value);
            }
        });
        if (!found) continue;
        const std::size_t at = SplitRun(section.lines, i, *found);
        RegLine& line = section.lines[at];
        return &line.emplace<RegValue>(ReadFrom(std::move(*parsed), std::get<RegText>(std::move(line))));
    }
    if (!searched) section.absent.push_back(lower);
    return nullptr;
}

void RegDocument::ForEachLine(const RegSection& section, const std::function<void(const RegLine&)>& visit) const {
    for (const RegLine& line : section.lines) {
        const RegText* run = std::get_if<RegText>(&line);
        if (!run || !run->raw) {
            visit(line);
            continue;
        }
        ScanRun(*run, [&](const RegSpan& span, std::string_view joined) {
            RegText one;
            one.text = run->text.substr(span.textBegin, span.textEnd - span.textBegin);
            one.raw = run->raw->substr(span.rawBegin, span.rawEnd - span.rawBegin);
            one.eol = span.eol;
            std::optional<RegValue> value = StartsValue(joined) ? ParseValue(std::string(joined)) : std::nullopt;
            visit(value ? RegLine(ReadFrom(std::move(*value), std::move(one))) : RegLine(std::move(one)));
        });
    }
}

void RegDocument::SetValue(RegSection& section, const std::string& name, DWORD type, const std::uint8_t* data,
                           std::size_t size) {
    RegValue* line = FindValue(section, name);
    if (!line) {
        // New values go after the last value, before trailing blank lines. A
        // line left open by a trailing backslash stays after the new one, so
        // that it cannot swallow it.
        auto& lines = section.lines;
        auto text = [&](std::size_t i) { return std::get_if<RegText>(&lines[i]); };
        std::size_t pos = lines.size();
        while (pos > 0 && text(pos - 1) && text(pos - 1)->Blank()) --pos;
        if (pos > 0 && text(pos - 1) && text(pos - 1)->EndsBlank()) {
            // A run of lines ending in blank ones: those stay after the new value.
            RegText& run = *text(pos - 1);
            RegText tail;
            tail.raw = run.raw->substr(run.blankTailRaw);
            tail.text = run.text.substr(run.blankTailText);
            tail.eol = run.eol;
            tail.blankTailRaw = tail.blankTailText = 0;
            run.raw->resize(run.blankTailRaw - EncodedEol(run.eolBeforeTail).size());
            run.text.resize(run.blankTailText - 1);
            run.eol = run.eolBeforeTail;
            run.blankTailRaw = run.blankTailText = std::string::npos;
            lines.insert(lines.begin() + std::ptrdiff_t(pos), std::move(tail));
        }
        if (pos > 0) {
            // A value's text as read, even once set.
            const RegText* run = text(pos - 1);
            const std::string lastText = Trim(run ? run->text : std::get<RegValue>(lines[pos - 1]).text);
            if (!lastText.empty() && lastText.back() == '\\') {
                // Just before that line: split it off its run.
                if (run && run->raw && run->text.find('\n') != std::string::npos) {
                    RegSpan last;
                    ScanRun(*run, [&](const RegSpan& span, std::string_view) { last = span; });
                    pos = SplitRun(lines, pos - 1, last) + 1;
                }
                --pos;
            }
        }
        RegValue value;
        value.name = name;
        value.eol = newline_;
        line = &std::get<RegValue>(*lines.insert(lines.begin() + std::ptrdiff_t(pos), std::move(value)));
    }
    line->malformed = false;
    line->raw.reset();
    line->type = type;
    line->data.assign(data, data + size);
}

}  // namespace lumaris::platform::registry
