// lumaris-snapshot: runs the real saver window on the headless backend and
// writes Image1 as PNG. The user's settings file is read, never written.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/saver_entry.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/posix/file_registry_storage.h"
#include "platform/posix/os_clock.h"
#include "saver/lumaris_window.h"
#include "scene/random_sources.h"
#include "store/setting_options.h"
#include "store/settings_table.h"
#include "tools/png/png_writer.h"

using namespace lumaris;

namespace {

constexpr const char* kUsage =
    "usage: lumaris-snapshot --out FILE.png [options]\n"
    "  --size WxH          screen size (default 1024x768)\n"
    "  --time HH:MM        scene time, stored as the fixed time (minute rounded down to 5)\n"
    "  --local             with --time: use it as the local clock instead\n"
    "  --date YYYY-MM-DD   local date for the moon phase (default today)\n"
    "  --set NAME=VALUE    a stored setting by its registry name (repeatable)\n"
    "  --frames N          frames to run before writing (default 1)\n"
    "  --seed S            seed of the real random source\n"
    "  --ticks C           tick counter value during the frames\n"
    "  --out FILE.png      the last frame\n"
    "  --out-dir DIR       with --every K: every K-th frame as DIR/frame-NNNNN.png\n"
    "  --every K\n"
    "  --help              this text\n"
    "A picture may hold at most 2^26 (67108864) pixels.\n";

// Each picture of the saver is four bytes a pixel, and a night frame holds four
// of them: beyond this the tool would need gigabytes.
constexpr long long kMaxPixels = 1LL << 26;

// The parsed command line. An empty optional means the option was not given, which main treats
// differently from any value; every does the same with 0, as the parser accepts only 1 and up.
struct Options {
    int width = 1024, height = 768;
    std::optional<std::pair<int, int>> time;
    bool local = false;
    struct Day {
        int year, month, day;
    };
    std::optional<Day> date;
    std::vector<store::SettingOverride> sets;
    long frames = 1;
    std::optional<unsigned long long> seed;
    std::optional<std::int32_t> ticks;
    std::string out, outDir;
    long every = 0;
    bool help = false;
};

// month must be 1 to 12, as it indexes the table; Parse checks that first. Century years are leap
// only when divisible by 400: February has 28 days in 1900 and 29 in 2000.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool ParseLong(const std::string& s, long long lo, long long hi, long long& value) {
    return store::ParseNumber(s.c_str(), lo, hi, value);
}

// Splits at the first sep and checks each half against its own range: "1024x768" with 'x' gives a
// = 1024 and b = 768. When the second half fails, a may already be set, so use the results only on
// true.
bool ParsePair(const std::string& s, char sep, long long lo1, long long hi1, long long lo2, long long hi2, long long& a,
               long long& b) {
    const auto pos = s.find(sep);
    return pos != std::string::npos && ParseLong(s.substr(0, pos), lo1, hi1, a) &&
           ParseLong(s.substr(pos + 1), lo2, hi2, b);
}

// The match is exact, case included. The position in kStoredValues is itself the ValueIndex, so
// the table and the enumeration must keep the same order.
std::optional<store::ValueIndex> SettingNamed(const std::string& name) {
    for (int i = 0; i < store::kValueCount; ++i)
        if (name == store::kStoredValues[i].name) return store::ValueIndex(i);
    return std::nullopt;
}

// Returns nothing, with the reason in error, at the first bad argument. A repeated option replaces
// its earlier value, except --set, which adds to a list.
std::optional<Options> Parse(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the following argument whatever it looks like and moves i past it, so "--out
        // --local" names a file "--local".
        auto next = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        long long a = 0, b = 0;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            // Returns before the checks at the end, so that help works without --out.
            return o;
        }
        if (arg == "--local") {
            o.local = true;
            continue;
        }
        auto value = next();
        if (!value) {
            // Every option that takes no value has been dealt with above, so a last argument
            // without a successor ends up here, be it a known option or a stray word.
            error = arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unknown argument " + arg;
            return std::nullopt;
        }
        if (arg == "--size") {
            // The comma sets error first and then yields nullopt as the value returned; the other
            // one-line failures below work the same way.
            if (!ParsePair(*value, 'x', 1, 65535, 1, 65535, a, b)) return error = "bad --size " + *value, std::nullopt;
            // The product is taken in long long, since 65535 * 65535 does not fit in 32 bits. The
            // limit itself is allowed: 8192x8192 is exactly 2^26.
            if (a * b > kMaxPixels) return error = "--size " + *value + " has more than 2^26 pixels", std::nullopt;
            o.width = int(a);
            o.height = int(b);
        } else if (arg == "--time") {
            if (!ParsePair(*value, ':', 0, 23, 0, 59, a, b)) return error = "bad --time " + *value, std::nullopt;
            o.time = std::pair{int(a), int(b)};
        } else if (arg == "--date") {
            long long y = 0, m = 0, d = 0;
            const auto dash = value->find('-');
            if (dash == std::string::npos || !ParseLong(value->substr(0, dash), 1900, 9999, y) ||
                !ParsePair(value->substr(dash + 1), '-', 1, 12, 1, 31, m, d))
                return error = "bad --date " + *value, std::nullopt;
            // The range check lets any day up to 31 through, so 2023-02-29 is only refused here.
            if (d > DaysInMonth(int(y), int(m)))
                return error = "--date " + *value + " is no day of the calendar", std::nullopt;
            o.date = Options::Day{int(y), int(m), int(d)};
        } else if (arg == "--set") {
            const auto eq = value->find('=');
            const auto setting = SettingNamed(eq == std::string::npos ? "" : value->substr(0, eq));
            // The range covers both the signed and the unsigned way to write a 32-bit value;
            // 4294967295 and -1 end up as the same stored bits.
            if (!setting || !ParseLong(value->substr(eq + 1), INT32_MIN, UINT32_MAX, a))
                return error = "bad --set " + *value + " (NAME is one of the stored settings)", std::nullopt;
            o.sets.push_back({*setting, std::int32_t(std::uint32_t(std::uint64_t(a)))});
        } else if (arg == "--frames") {
            if (!ParseLong(*value, 1, 1000000, a)) return error = "bad --frames " + *value, std::nullopt;
            o.frames = long(a);
        } else if (arg == "--seed") {
            if (!ParseLong(*value, 0, INT64_MAX, a)) return error = "bad --seed " + *value, std::nullopt;
            o.seed = (unsigned long long)a;
        } else if (arg == "--ticks") {
            if (!ParseLong(*value, INT32_MIN, INT32_MAX, a)) return error = "bad --ticks " + *value, std::nullopt;
            o.ticks = std::int32_t(a);
        } else if (arg == "--out") {
            o.out = *value;
        } else if (arg == "--out-dir") {
            o.outDir = *value;
        } else if (arg == "--every") {
            if (!ParseLong(*value, 1, 1000000, a)) return error = "bad --every " + *value, std::nullopt;
            o.every = long(a);
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    // Checks between options wait until all are read, so their order on the command line does not
    // matter.
    if (o.out.empty() && o.outDir.empty()) return error = "--out is required", std::nullopt;
    if (!o.outDir.empty() && o.every == 0) return error = "--out-dir needs --every", std::nullopt;
    if (o.local && !o.time) return error = "--local needs --time", std::nullopt;
    return o;
}

// The system's local time, with the time of day and the date replaced where asked.
SYSTEMTIME SnapshotLocalTime(const Options& o) {
    SYSTEMTIME st = platform::posix::OsLocalTime();
    // Without --local the time goes into the stored settings in main instead, and the clock keeps
    // the system's time of day.
    if (o.local && o.time) {
        st.wHour = WORD(o.time->first);
        st.wMinute = WORD(o.time->second);
        st.wSecond = 0;
        st.wMilliseconds = 0;
    }
    if (o.date) {
        st.wYear = WORD(o.date->year);
        st.wMonth = WORD(o.date->month);
        st.wDay = WORD(o.date->day);
    }
    return st;
}

bool Write(const TBitmap& bitmap, const std::string& path) {
    std::string error;
    if (tools::WritePng(bitmap, path, error)) return true;
    std::fprintf(stderr, "lumaris-snapshot: cannot write %s: %s\n", path.c_str(), error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    // Exit status 2 means a bad command line, 1 a picture that could not be written.
    const auto options = Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "lumaris-snapshot: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    const Options& o = *options;
    if (o.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }

    platform::headless::HeadlessBackend backend;
    backend.screenWidth = o.width;
    backend.screenHeight = o.height;
    // Holds o by reference, so options must outlive the backend; it does, being declared before
    // it. The system clock is read anew at each call, so without --local the time of day moves on
    // with it.
    backend.localTime = [&o] { return SnapshotLocalTime(o); };
    backend.utcTime = platform::posix::OsUtcTime;

    std::vector<store::SettingOverride> sets;
    if (o.time) {
        sets.push_back({store::kTime, o.local ? 0 : 1});
        if (!o.local) {
            sets.push_back({store::kHour, o.time->first});
            // Minutes are stored in steps of five: 47 / 5 = 9, which stands for minute 45.
            sets.push_back({store::kMinute, o.time->second / 5});
        }
    }
    // The explicit --set values come after those derived from --time.
    sets.insert(sets.end(), o.sets.begin(), o.sets.end());

    app::SaverEntry entry("lumaris-snapshot", backend.AsTarget(), platform::posix::FileRegistryStorage());
    TLumarisWindow& window = entry.Open(sets);
    if (o.seed) scene::SeedRealSource(*o.seed);
    // The timer is stopped so that its ticks cannot disturb the Tag given by --ticks while the
    // frames run.
    if (o.ticks) window.RandTimer->SetEnabled(false);

    // Advancing by one period of Timer1 makes one frame, in simulated time, without waiting for
    // it.
    const std::uint64_t interval = window.Timer1->Period();
    bool ok = true;
    for (long frame = 1; frame <= o.frames; ++frame) {
        // Set again before each frame, so a change made during the last one does not carry over.
        if (o.ticks) window.RandTimer->Tag = *o.ticks;
        backend.Advance(interval);
        // With --frames 10 --every 4 this writes frames 4 and 8; frame 10 is written only by
        // --out.
        if (!o.outDir.empty() && frame % o.every == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%05ld.png", frame);
            // Write stands before ok in the condition, so later frames are still written after one
            // has failed, while the failure is kept for the exit status.
            ok = Write(*window.Image1->Canvas()->Bitmap(), o.outDir + name) && ok;
        }
    }
    // Nobody sees the headless message boxes, so their text goes to stderr; they do not change the
    // exit status.
    for (const auto& box : backend.messageBoxes)
        std::fprintf(stderr, "lumaris-snapshot: the saver said \"%s\" (%s)\n", box.text.c_str(), box.caption.c_str());
    if (!o.out.empty()) ok = Write(*window.Image1->Canvas()->Bitmap(), o.out) && ok;
    return ok ? 0 : 1;
}
