#include "platform/posix/xscreensaver_prefs.h"

#include <charconv>
#include <cstddef>
#include <optional>
#include <vector>

namespace lumaris::platform::posix {

namespace {

constexpr const char* kSeparator = "\\n";  // a literal backslash and n

struct Resource {
    std::size_t first = 0, last = 0;  // physical lines
    std::string name;
};

struct Parsed {
    std::vector<std::string> lines;
    bool endsWithNewline = true;
    std::vector<Resource> resources;
    std::string error;
};

bool Continues(const std::string& line) { return !line.empty() && line.back() == '\\'; }

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

bool Blank(const std::string& s) { return Trim(s).empty(); }

// "*programs", "XScreenSaver.programs" and "programs" name the same resource.
std::string BareName(std::string name) {
    name = Trim(name);
    const auto dot = name.find_last_of(".*");
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

Parsed Parse(const std::string& text) {
    Parsed p;
    if (text.find('\0') != std::string::npos) {
        p.error = "it holds NUL bytes, so it is no text file";
        return p;
    }
    std::size_t at = 0;
    while (at < text.size()) {
        const auto nl = text.find('\n', at);
        if (nl == std::string::npos) {
            p.lines.push_back(text.substr(at));
            p.endsWithNewline = false;
            break;
        }
        p.lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    for (std::size_t i = 0; i < p.lines.size(); ++i) {
        const std::string t = Trim(p.lines[i]);
        if (t.empty() || t[0] == '#' || t[0] == '!') continue;
        Resource r;
        r.first = i;
        while (Continues(p.lines[i]) && i + 1 < p.lines.size()) ++i;
        r.last = i;
        if (Continues(p.lines[i])) {
            p.error = "its last line ends in a backslash, continuing into nothing";
            return p;
        }
        const auto colon = p.lines[r.first].find(':');
        if (colon == std::string::npos) {
            p.error = "line " + std::to_string(r.first + 1) + " is neither a comment nor a \"name: value\" line";
            return p;
        }
        r.name = BareName(p.lines[r.first].substr(0, colon));
        p.resources.push_back(r);
    }
    return p;
}

std::string Join(const Parsed& p) {
    std::string out;
    for (std::size_t i = 0; i < p.lines.size(); ++i) {
        out += p.lines[i];
        if (i + 1 < p.lines.size() || p.endsWithNewline) out += '\n';
    }
    return out;
}

std::optional<std::size_t> Find(const Parsed& p, const std::string& name, std::string& error) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < p.resources.size(); ++i) {
        if (p.resources[i].name != name) continue;
        if (found) {
            error = "it sets \"" + name + "\" twice (lines " + std::to_string(p.resources[*found].first + 1) + " and " +
                    std::to_string(p.resources[i].first + 1) + ")";
            return std::nullopt;
        }
        found = i;
    }
    return found;
}

// One line's part of a list: its text after the name (first line) without
// the continuing backslash, and what comes before and after that part.
struct Fragment {
    std::string head, body, tail;
};

Fragment FragmentOf(const Parsed& p, const Resource& r, std::size_t line) {
    const std::string& l = p.lines[line];
    Fragment f;
    std::size_t from = 0;
    if (line == r.first) from = l.find(':') + 1;
    f.head = l.substr(0, from);
    std::size_t to = l.size();
    if (line < r.last) {
        f.tail = "\\";
        --to;
    }
    f.body = l.substr(from, to - from);
    return f;
}

// Whether a list entry runs the program: "[-] [VISUAL:] ["Name"] command ...".
bool RunsProgram(std::string entry, const std::string& program, bool* disabled = nullptr) {
    entry = Trim(entry);
    bool off = false;
    if (!entry.empty() && entry[0] == '-') {
        off = true;
        entry = Trim(entry.substr(1));
    }
    if (!entry.empty() && entry[0] != '"') {
        const auto space = entry.find_first_of(" \t");
        const std::string word = entry.substr(0, space);
        if (word.size() > 1 && word.back() == ':') entry = Trim(space == std::string::npos ? "" : entry.substr(space));
    }
    if (!entry.empty() && entry[0] == '"') {
        const auto close = entry.find('"', 1);
        if (close == std::string::npos) return false;
        entry = Trim(entry.substr(close + 1));
    }
    std::string command = entry.substr(0, entry.find_first_of(" \t"));
    const auto slash = command.rfind('/');
    if (slash != std::string::npos) command = command.substr(slash + 1);
    if (disabled) *disabled = off;
    return !command.empty() && command == program;
}

struct Entry {
    std::size_t line;    // physical line holding it
    std::size_t begin;   // in that line's body
    std::size_t length;  // with its separator
    std::size_t index;   // among the list's non-blank entries
    bool ours, disabled;
};

// The list's entries that lie within one line each; `spans` says whether one
// of ours runs across lines (it cannot then be edited safely).
std::vector<Entry> Entries(const Parsed& p, const Resource& r, const std::string& program, bool& spans,
                           std::size_t& count) {
    std::vector<Entry> out;
    std::size_t index = 0;
    spans = false;
    std::string open;  // an entry begun on an earlier line
    for (std::size_t line = r.first; line <= r.last; ++line) {
        const std::string body = FragmentOf(p, r, line).body;
        std::size_t at = 0;
        while (at <= body.size()) {
            auto sep = body.find(kSeparator, at);
            const bool closed = sep != std::string::npos;
            const bool lastPiece = !closed;
            if (lastPiece && line < r.last) {
                if (!Blank(body.substr(at))) open += body.substr(at);
                break;
            }
            const std::string piece = body.substr(at, (closed ? sep : body.size()) - at);
            const std::size_t length = (closed ? sep + 2 : body.size()) - at;
            if (!open.empty()) {
                if (RunsProgram(open + piece, program)) spans = true;
                if (!Blank(open + piece)) ++index;
                open.clear();
            } else if (!Blank(piece)) {
                Entry e{line, at, length, index++, false, false};
                e.ours = RunsProgram(piece, program, &e.disabled);
                out.push_back(e);
            }
            if (!closed) break;
            at = sep + 2;
        }
    }
    count = index;
    return out;
}

// Sets a one-word resource, keeping its name and the space after it, or
// appends it.
void SetValue(Parsed& p, const std::string& name, const std::string& value) {
    std::string unused;
    const auto found = Find(p, name, unused);
    if (!found) {
        p.lines.push_back(name + ":\t\t" + value);
        p.endsWithNewline = true;
        return;
    }
    const Resource r = p.resources[*found];
    std::string& l = p.lines[r.first];
    const auto colon = l.find(':');
    const auto start = l.find_first_not_of(" \t", colon + 1);
    l = l.substr(0, start == std::string::npos ? l.size() : start) + value;
    p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(r.first) + 1,
                  p.lines.begin() + static_cast<std::ptrdiff_t>(r.last) + 1);
}

std::optional<long> Number(const Parsed& p, const std::string& name) {
    std::string unused;
    const auto found = Find(p, name, unused);
    if (!found) return std::nullopt;
    const std::string& l = p.lines[p.resources[*found].first];
    const std::string v = Trim(l.substr(l.find(':') + 1));
    long n = 0;
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (error != std::errc() || end != v.data() + v.size()) return std::nullopt;
    return n;
}

std::string Word(const Parsed& p, const std::string& name) {
    std::string unused;
    const auto found = Find(p, name, unused);
    if (!found) return "";
    const std::string& l = p.lines[p.resources[*found].first];
    return Trim(l.substr(l.find(':') + 1));
}

// The lines of the daemon's built-in list, named as a user's file names it.
std::vector<std::string> DefaultList(const std::string& defaults) {
    Parsed d = Parse(defaults);
    std::string unused;
    const auto found = d.error.empty() ? Find(d, "programs", unused) : std::nullopt;
    if (!found) return {"programs:"};
    const Resource& r = d.resources[*found];
    std::vector<std::string> lines(d.lines.begin() + static_cast<std::ptrdiff_t>(r.first),
                                   d.lines.begin() + static_cast<std::ptrdiff_t>(r.last) + 1);
    lines[0] = "programs:" + lines[0].substr(lines[0].find(':') + 1);
    return lines;
}

}  // namespace

HackEdit EditHackList(const std::string& prefs, bool exists, const std::string& defaults, HackChange change,
                      const std::string& program, const std::string& entry) {
    HackEdit out;
    Parsed p = Parse(prefs);
    auto list = p.error.empty() ? Find(p, "programs", p.error) : std::nullopt;
    if (!p.error.empty()) {
        out.error = p.error;
        return out;
    }
    if (!list && change == HackChange::Remove) {
        out.ok = true;
        out.text = prefs;
        out.done = exists ? "Lumaris was not in its list; nothing changed" : "there is no such file; nothing changed";
        return out;
    }
    if (!list) {
        // The daemon's own list, which the file did not name, to add to.
        for (const auto& l : DefaultList(defaults)) p.lines.push_back(l);
        p.endsWithNewline = true;
        p = Parse(Join(p));
        list = Find(p, "programs", p.error);
    }
    bool spans = false;
    std::size_t count = 0;
    std::vector<Entry> entries = Entries(p, p.resources[*list], program, spans, count);
    if (spans) {
        out.error = "Lumaris's entry in \"programs\" runs across lines; edit it by hand";
        return out;
    }
    std::vector<Entry> ours;
    for (const auto& e : entries)
        if (e.ours) ours.push_back(e);

    if (change == HackChange::Remove) {
        if (ours.empty()) {
            out.ok = true;
            out.text = prefs;
            out.done = "Lumaris was not in its list; nothing changed";
            return out;
        }
        Resource r = p.resources[*list];
        std::optional<long> selected = Number(p, "selected");
        bool wasSelected = false;
        // From the last to the first, so that the earlier places hold.
        for (auto e = ours.rbegin(); e != ours.rend(); ++e) {
            if (selected && *selected == static_cast<long>(e->index)) wasSelected = true;
            if (selected && *selected > static_cast<long>(e->index)) --*selected;
            Fragment f = FragmentOf(p, r, e->line);
            f.body.erase(e->begin, e->length);
            if (Blank(f.body) && e->line != r.first) {
                p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(e->line));
                --r.last;
            } else {
                p.lines[e->line] = f.head + (Blank(f.body) ? "" : f.body) + f.tail;
            }
        }
        // The list's last line continues no more.
        if (Continues(p.lines[r.last])) p.lines[r.last].pop_back();
        p = Parse(Join(p));
        if (selected) SetValue(p, "selected", std::to_string(*selected));
        if (wasSelected && Word(p, "mode") == "one") SetValue(p, "mode", "random");
        out.done = wasSelected && Word(p, "mode") == "random"
                       ? "removed Lumaris from its list; as it was the one shown, the mode is \"random\" again"
                       : "removed Lumaris from its list";
    } else {
        std::size_t index = 0;
        if (!ours.empty()) {
            const Entry& e = ours.front();
            index = e.index;
            if (e.disabled) {
                std::string& l = p.lines[e.line];
                const std::size_t start = FragmentOf(p, p.resources[*list], e.line).head.size() + e.begin;
                l.erase(l.find('-', start), 1);
                out.done = "Lumaris was in its list, turned off; it is on again";
            } else {
                out.done = "Lumaris is in its list already";
            }
        } else {
            const Resource& r = p.resources[*list];
            std::string& last = p.lines[r.last];
            const Fragment f = FragmentOf(p, r, r.last);
            const std::string body = Trim(f.body);
            const bool terminated =
                body.empty() || (body.size() >= 2 && body.compare(body.size() - 2, 2, kSeparator) == 0);
            last += terminated ? "\\" : "\\n\\";
            p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(r.last) + 1, "  " + entry + "  \\n");
            index = count;
            out.done = "added Lumaris to its list";
            p = Parse(Join(p));
        }
        if (change == HackChange::AddAndSelect) {
            if (Word(p, "mode") != "one" || Number(p, "selected") != static_cast<long>(index)) {
                SetValue(p, "mode", "one");
                SetValue(p, "selected", std::to_string(index));
                out.done += "; it is the one shown now (mode \"one\")";
            } else {
                out.done += "; it is the one shown already";
            }
        }
    }
    out.ok = true;
    out.text = Join(p);
    out.changed = out.text != prefs || !exists;
    return out;
}

}  // namespace lumaris::platform::posix
