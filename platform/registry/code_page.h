// The ANSI code page a regedit 4 export is written in, to and from UTF-8.
// The document reads and writes through it and leaves the conversion itself
// to the OS (platform/posix/iconv_cp932.h on Linux).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumaris::platform::registry {

class CodePage {
public:
    virtual ~CodePage() = default;
    // The bytes as UTF-8. A byte the code page does not map (or a lead byte
    // without its trail) stands for itself as U+F700 + byte, a private code
    // point with no form in the code page: the line it is in is read, and
    // written back from its own bytes. nullopt when the code page cannot be
    // used at all.
    virtual std::optional<std::string> Decode(std::string_view bytes) const = 0;
    // UTF-8 text in the code page; nullopt when it has no form there.
    virtual std::optional<std::string> Encode(const std::string& utf8) const = 0;
};

}  // namespace lumaris::platform::registry
