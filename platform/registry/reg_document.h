// The registry export text format ("Windows Registry Editor Version 5.00",
// "REGEDIT4"): parsed into sections and lines that keep their own bytes, so
// that everything the program does not change is written back exactly as it
// was read, in the file's own encoding and line ends.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <string>
#include <variant>
#include <vector>

#include "platform/registry/code_page.h"
#include "platform/registry/text_encoding.h"
#include "platform/base/winapi.h"

namespace lumaris::platform::registry {

// Lines kept as the file holds them: one line (a header), or a run of lines
// the program never reads one by one (blank lines, comments, other keys,
// values not asked for), kept as one, so that a file's size and not its
// number of lines bounds the memory it takes.
struct RegText {
    std::string text;                // decoded; the lines it holds joined by '\n'
    std::optional<std::string> raw;  // the bytes as read (inner line ends included); none for a new line
    std::string eol;  // the line end after it: "\r\n", "\n", a lone "\r", or "" at the end of a file without one
    // Where its trailing run of blank lines starts in `raw` and `text`: 0 when
    // it is all blank, npos when its last line is not blank.
    std::size_t blankTailRaw = std::string::npos, blankTailText = std::string::npos;
    std::string eolBeforeTail;  // the line end just before that run
    // The names of the value lines a run holds, as a Bloom filter (empty when
    // it holds none), so that looking a value up skips runs without it.
    std::vector<std::uint64_t> names;
    bool Blank() const { return blankTailText == 0; }
    bool EndsBlank() const { return blankTailText != std::string::npos; }
};

// A value line ("name"=data, or @=data), continued over lines or not: read
// from the file, or set by the program.
struct RegValue {
    std::string name;
    DWORD type = 0;
    std::vector<std::uint8_t> data;
    bool malformed = false;          // its data could not be read
    std::string text;                // as read, decoded ("" for a new value)
    std::optional<std::string> raw;  // the bytes as read; none once set: written anew from its data
    std::string eol;                 // the line end after it, as for RegText
};

using RegLine = std::variant<RegText, RegValue>;

// A span of one line (or a continued value) inside a run of lines.
struct RegSpan {
    std::size_t rawBegin = 0, rawEnd = 0, textBegin = 0, textEnd = 0;  // without its line end
    std::string eolBefore, eol;                                        // the line ends before and after it
};

struct RegSection {
    std::string path;  // inside the brackets
    RegText header;
    // Values are read from the runs of text when they are asked for.
    std::vector<RegLine> lines;
    bool opaque = false;              // keys other than the one asked for, kept as text
    std::vector<std::string> absent;  // names the runs were searched for in vain (lower case)
};

class RegDocument {
public:
    // nullopt for bytes that are not a registry export: not text, or without
    // the header line. With `only`, the keys of any other path (and later
    // keys of that path) are kept as text, never read line by line. `ansi`
    // reads bytes that are not UTF-8 (a regedit 4 export).
    static std::optional<RegDocument> Parse(const std::string& bytes, const CodePage& ansi,
                                            const std::string* only = nullptr);
    // nullopt when a changed line has no form in the file's encoding; `ansi`
    // writes a document that was read through it.
    std::optional<std::string> Serialize(const CodePage& ansi) const;

    const std::vector<RegLine>& Preamble() const { return preamble_; }
    const std::vector<RegSection>& Sections() const { return sections_; }
    RegSection* FindSection(const std::string& path);
    RegSection& AddSection(const std::string& path);

    // The last line of the section naming the value (names ignore case).
    RegValue* FindValue(RegSection& section, const std::string& name);
    // Each line of the section as read: values with their data, other lines
    // one by one (a value continued over lines is one).
    void ForEachLine(const RegSection& section, const std::function<void(const RegLine&)>& visit) const;
    void SetValue(RegSection& section, const std::string& name, DWORD type, const std::uint8_t* data, std::size_t size);

private:
    RegText NewLine(std::string text) const;
    // Appends a line the program does not read one by one, to the run of
    // such lines before it when there is one.
    void AppendText(std::vector<RegLine>& lines, const PhysicalLine& line) const;
    // After a blank line that ended a run: the blank lines that follow, at once.
    void AppendBlankLines(std::vector<RegLine>& lines, LineReader& reader, std::string& text) const;
    // Calls `visit` with each line (a continued value as one) of a run, in order.
    void ScanRun(const RegText& run, const std::function<void(const RegSpan&, std::string_view joined)>& visit) const;
    // Splits the run at `index` around `span`; returns the index of the span's line.
    std::size_t SplitRun(std::vector<RegLine>& lines, std::size_t index, const RegSpan& span) const;
    RegText Piece(const RegText& run, std::size_t rawBegin, std::size_t rawEnd, std::size_t textBegin,
                  std::size_t textEnd, const std::string& eol) const;
    // A line end as the file's bytes hold it.
    const std::string& EncodedEol(const std::string& eol) const;

    TextEncoding encoding_ = TextEncoding::Utf8;
    std::string bom_;            // as read
    std::vector<RegLine> lead_;  // blank lines before the header
    RegText header_;
    std::string newline_ = "\r\n";
    std::vector<RegLine> preamble_;  // lines between the header and the first section
    std::vector<RegSection> sections_;
};

// Case-insensitive comparison of ASCII letters, as registry names compare.
bool RegNamesEqual(const std::string& a, const std::string& b);

}  // namespace lumaris::platform::registry
