// The registry export text format ("Windows Registry Editor Version 5.00"):
// parsed into sections and lines so that everything the program does not
// touch is written back exactly as it was read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace lumaris::platform {

struct RegLine {
    std::string text;  // the line as read (continuation lines joined by '\n')
    bool isValue = false;
    bool malformed = false;  // a value line whose data could not be read
    bool modified = false;   // written since reading: serialised anew
    std::string name;
    DWORD type = 0;
    std::vector<std::uint8_t> data;
};

struct RegSection {
    std::string path;  // inside the brackets
    std::string headerText;
    std::vector<RegLine> lines;
};

class RegDocument {
public:
    // nullopt for bytes that are not a registry export: not text, or without
    // the header line.
    static std::optional<RegDocument> Parse(const std::string& bytes);
    std::string Serialize() const;

    RegSection* FindSection(const std::string& path);
    RegSection& AddSection(const std::string& path);

    // The last line of the section naming the value (names ignore case).
    static RegLine* FindValue(RegSection& section, const std::string& name);
    static void SetValue(RegSection& section, const std::string& name, DWORD type, const std::uint8_t* data,
                         std::size_t size);

private:
    std::string header_ = "Windows Registry Editor Version 5.00";
    std::string newline_ = "\r\n";
    std::vector<std::string> preamble_;  // lines between the header and the first section
    std::vector<RegSection> sections_;
};

// Case-insensitive comparison of ASCII letters, as registry names compare.
bool RegNamesEqual(const std::string& a, const std::string& b);

}  // namespace lumaris::platform
