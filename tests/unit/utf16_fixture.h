// Text in regedit's own encoding, for registry file fixtures.
#pragma once

#include <string>

// ASCII text as UTF-16LE with its byte-order mark.
inline std::string Utf16Le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}
