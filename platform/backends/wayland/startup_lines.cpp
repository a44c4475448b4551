#include "platform/backends/wayland/startup_lines.h"

#include <vector>

namespace lumaris::platform::wayland {
namespace {

// Each marks the one line after it.
constexpr const char* kLineMark =
    "# lumaris-wayland --at-login on: the Lumaris idle watch (--at-login off takes it out)";
// A file this program made begins with one of these (the second marks the
// line after it, which takes in the system's own file).
constexpr const char* kMadeMark = "# lumaris-wayland --at-login on made this file";
constexpr const char* kMadeOverMark = "# lumaris-wayland --at-login on made this file, the system's own first:";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A text without a last newline stays so.
std::string Joined(const std::vector<std::string>& lines, bool lastNewline = true) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    if (!lastNewline && !text.empty()) text.pop_back();
    return text;
}

// What a new file begins with.
std::vector<std::string> Made(const std::string& header) {
    if (header.empty()) return {kMadeMark};
    return {kMadeOverMark, header};
}

// Whether the lines are only the beginning of a file this program made.
bool OnlyMade(const std::vector<std::string>& lines) {
    return (lines.size() == 1 && lines[0] == kMadeMark) || (lines.size() == 2 && lines[0] == kMadeOverMark);
}

// The lines without the marked pairs of `mark`.
std::vector<std::string> Unmarked(const std::vector<std::string>& lines, const char* mark) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == mark)
            ++i;  // the marked line goes with its mark
        else
            kept.push_back(lines[i]);
    return kept;
}

}  // namespace

bool HasStartLine(const std::string& text) {
    for (const auto& line : Lines(text))
        if (line == kLineMark) return true;
    return false;
}

std::string WithStartLine(const std::optional<std::string>& text, const std::string& header, const std::string& line) {
    auto lines = text ? Unmarked(Lines(*text), kLineMark) : Made(header);
    std::size_t at = !lines.empty() && lines[0].rfind("#!", 0) == 0 ? 1 : 0;
    if (at < lines.size() && lines[at] == kMadeMark) at += 1;
    if (at < lines.size() && lines[at] == kMadeOverMark) at = std::min(at + 2, lines.size());
    lines.insert(lines.begin() + std::ptrdiff_t(at), {kLineMark, line});
    return Joined(lines, !text || text->empty() || text->back() == '\n');
}

std::optional<std::string> WithoutStartLine(const std::string& text) {
    const auto lines = Unmarked(Lines(text), kLineMark);
    if (OnlyMade(lines)) return std::nullopt;
    return Joined(lines, text.empty() || text.back() == '\n');
}

}  // namespace lumaris::platform::wayland
