// probe_hook.dll: loaded into a program's process by the probe's hook, it
// measures the texts of a window's children there, in the fonts the
// children use (a font cannot be asked for from another process), and
// writes one line a child with text into the file the probe reads:
//   class width height extent-width extent-height lines rows text
// width and height are the client area's (an edit's formatting rectangle);
// the extent is the widest line's width and the lines' total height; lines
// is how many lines the window shows its text in (an edit's count after
// wrapping) and rows how many of them its height holds whole.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::wstring ResultPath() {
    wchar_t dir[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + L"lumaris-probe-texts.txt";
}

void Measure(HWND w, std::FILE* out) {
    wchar_t text[512] = L"";
    const int n = GetWindowTextW(w, text, 512);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0));
    if (n <= 0 || !font) return;
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    const bool edit = lstrcmpiA(cls, "Edit") == 0;
    HDC dc = GetDC(w);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    long widest = 0, height = 0, lines = 0;
    for (const wchar_t* line = text; *line;) {
        const wchar_t* end = line;
        while (*end && *end != L'\r' && *end != L'\n') ++end;
        SIZE size{};
        GetTextExtentPoint32W(dc, line, int(end - line), &size);
        widest = size.cx > widest ? size.cx : widest;
        height += size.cy;
        ++lines;
        line = end;
        if (*line == L'\r') ++line;
        if (*line == L'\n') ++line;
    }
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    RECT box{};
    if (edit) {
        SendMessageW(w, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&box));
        lines = long(SendMessageW(w, EM_GETLINECOUNT, 0, 0));
    } else {
        GetClientRect(w, &box);
    }
    const long rows = metrics.tmHeight > 0 ? (box.bottom - box.top) / metrics.tmHeight : 0;
    // Lines joined by "|".
    std::wstring joined;
    for (const wchar_t* c = text; *c; ++c)
        if (*c != L'\r') joined += *c == L'\n' ? L'|' : *c;
    char utf8[1024] = "";
    WideCharToMultiByte(CP_UTF8, 0, joined.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
    std::fprintf(out, "%s %ld %ld %ld %ld %ld %ld %s\n", cls, box.right - box.left, box.bottom - box.top, widest,
                 height, lines, rows, utf8);
}

BOOL CALLBACK MeasureChild(HWND w, LPARAM out) {
    Measure(w, reinterpret_cast<std::FILE*>(out));
    return TRUE;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK ProbeHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == RegisterWindowMessageW(L"LumarisProbeTexts")) {
        if (std::FILE* out = _wfopen(ResultPath().c_str(), L"w")) {
            EnumChildWindows(message->hwnd, MeasureChild, reinterpret_cast<LPARAM>(out));
            std::fclose(out);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
