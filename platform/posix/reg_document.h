// The registry export text format ("Windows Registry Editor Version 5.00",
// "REGEDIT4"): parsed into sections and lines that keep their own bytes, so
// that everything the program does not change is written back exactly as it
// was read, in the file's own encoding and line ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/text_encoding.h"
#include "platform/winapi.h"

namespace lumaris::platform {

struct RegLine {
    std::string text;  // decoded; continuation lines joined by '\n'
    std::optional<std::string> raw;  // the bytes as read (inner line ends included); none for a new line
    std::string eol;   // the line end after it: "\r\n", "\n", or "" at the end of a file without one
    bool isValue = false;
    bool malformed = false;  // a value line whose data could not be read
    bool modified = false;   // written since reading: serialised anew
    std::string name;
    DWORD type = 0;
    std::vector<std::uint8_t> data;
};

struct RegSection {
    std::string path;  // inside the brackets
    RegLine header;
    std::vector<RegLine> lines;
};

class RegDocument {
public:
    // nullopt for bytes that are not a registry export: not text, or without
    // the header line.
    static std::optional<RegDocument> Parse(const std::string& bytes);
    // nullopt when a changed line has no form in the file's encoding.
    std::optional<std::string> Serialize() const;

    // True for a file without a header yet (empty or blank).
    bool Blank() const { return !header_.raw; }

    const std::vector<RegLine>& Preamble() const { return preamble_; }
    const std::vector<RegSection>& Sections() const { return sections_; }
    RegSection* FindSection(const std::string& path);
    RegSection& AddSection(const std::string& path);

    // The last line of the section naming the value (names ignore case).
    static RegLine* FindValue(RegSection& section, const std::string& name);
    void SetValue(RegSection& section, const std::string& name, DWORD type, const std::uint8_t* data,
                  std::size_t size);

private:
    RegLine NewLine(std::string text) const;

    TextEncoding encoding_ = TextEncoding::Utf8;
    std::string bom_;             // as read
    std::vector<RegLine> lead_;  // blank lines before the header
    RegLine header_;
    std::string newline_ = "\r\n";
    std::vector<RegLine> preamble_;  // lines between the header and the first section
    std::vector<RegSection> sections_;
};

// Case-insensitive comparison of ASCII letters, as registry names compare.
bool RegNamesEqual(const std::string& a, const std::string& b);

}  // namespace lumaris::platform
