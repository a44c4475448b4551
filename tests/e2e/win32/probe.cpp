// probe: what Win32 itself says about the program's windows, from inside Wine.
//   probe find CLASS        exit 0 when a top-level window of that class exists
//   probe count CLASS       how many top-level windows of that class there are
//   probe window CLASS      "zoomed=Z topmost=T rect=L,T,R,B" of that window
//   probe children CLASS    its child windows top to bottom: "class rect text"
//   probe focus             the focused window of the foreground thread: "class text"
//   probe menu              exit 0 when a menu (class #32768) is open
//   probe defaultpos W H    where CW_USEDEFAULT puts a new captioned window
//   probe monitors          each monitor "L,T,R,B primary=P", as EnumDisplayMonitors gives them
//   probe windows CLASS     every top-level window of that class: "L,T,R,B pid=PID hwnd=H"
//   probe client CLASS      its client area: "L,T WxH", the origin on the screen
//   probe dpichanged CLASS DPI W H   sends it WM_DPICHANGED as Windows would for
//                           that DPI, suggesting its place with a client area of W x H
//   probe displaychange CLASS        sends every top-level window of that class
//                           WM_DISPLAYCHANGE, as Windows does after a change
//   probe texts CLASS       its children's texts measured in their own fonts, inside
//                           its process (probe_hook.dll beside the probe says how);
//                           exit 3 without the window or the DLL, 4 when the hook
//                           cannot be set, 5 when it never ran in that process
//   probe screensaver       "active=A timeout=S" as SystemParametersInfo gives them
//   probe volatile KEY S    creates HKEY_CURRENT_USER\KEY as a volatile key (no
//                           non-volatile key can be made under it) and keeps the
//                           session alive S seconds
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

void Describe(HWND w) {
    char cls[64] = "", text[128] = "";
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, text, sizeof text);
    RECT r{};
    GetWindowRect(w, &r);
    std::printf("%s %ld,%ld,%ld,%ld %s\n", cls, r.left, r.top, r.right, r.bottom, text);
}

BOOL CALLBACK PrintMonitor(HMONITOR m, HDC, LPRECT, LPARAM) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoA(m, &info);
    const RECT& r = info.rcMonitor;
    std::printf("%ld,%ld,%ld,%ld primary=%d\n", r.left, r.top, r.right, r.bottom,
                (info.dwFlags & MONITORINFOF_PRIMARY) ? 1 : 0);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    // Physical pixels, as the saver sees them: a host that scales programs
    // unaware of DPI (Wine 10) would give this one shrunken coordinates.
    using SetAwarenessContextFn = BOOL(WINAPI*)(HANDLE);
    if (const auto setContext = reinterpret_cast<SetAwarenessContextFn>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDpiAwarenessContext"))))
        setContext(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4)));  // PER_MONITOR_AWARE_V2
    else
        SetProcessDPIAware();
    if (argc < 2) return 2;
    const char* what = argv[1];
    if (!std::strcmp(what, "find")) return argc == 3 && FindWindowA(argv[2], nullptr) ? 0 : 1;
    if (!std::strcmp(what, "count") && argc == 3) {
        int count = 0;
        for (HWND w = FindWindowExA(nullptr, nullptr, argv[2], nullptr); w;
             w = FindWindowExA(nullptr, w, argv[2], nullptr))
            ++count;
        std::printf("%d\n", count);
        return 0;
    }
    if (!std::strcmp(what, "window") || !std::strcmp(what, "children")) {
        HWND w = argc == 3 ? FindWindowA(argv[2], nullptr) : nullptr;
        if (!w) return 1;
        if (what[0] == 'w') {
            RECT r{};
            GetWindowRect(w, &r);
            const bool topmost = (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
            std::printf("zoomed=%d topmost=%d rect=%ld,%ld,%ld,%ld\n", IsZoomed(w) ? 1 : 0, topmost ? 1 : 0, r.left,
                        r.top, r.right, r.bottom);
            return 0;
        }
        for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) Describe(c);
        return 0;
    }
    if (!std::strcmp(what, "texts") && argc == 3) {
        HWND w = FindWindowA(argv[2], nullptr);
        wchar_t path[MAX_PATH] = L"", temp[MAX_PATH] = L"";
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        if (wchar_t* slash = wcsrchr(path, L'\\')) lstrcpyW(slash + 1, L"probe_hook.dll");
        HMODULE hook = LoadLibraryW(path);
        const auto proc =
            hook ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(hook, "ProbeHook"))) : nullptr;
        if (!w || !proc) return 3;
        HHOOK installed = SetWindowsHookExW(WH_CALLWNDPROC, proc, hook, GetWindowThreadProcessId(w, nullptr));
        if (!installed) return 4;
        GetTempPathW(MAX_PATH, temp);
        const std::wstring result = std::wstring(temp) + L"lumaris-probe-texts.txt";
        DeleteFileW(result.c_str());
        SendMessageTimeoutW(w, RegisterWindowMessageW(L"LumarisProbeTexts"), 0, 0, SMTO_NORMAL, 5000, nullptr);
        UnhookWindowsHookEx(installed);
        std::FILE* in = _wfopen(result.c_str(), L"r");
        if (!in) return 5;
        char line[1200];
        while (std::fgets(line, sizeof line, in)) std::fputs(line, stdout);
        std::fclose(in);
        return 0;
    }
    if (!std::strcmp(what, "screensaver")) {
        BOOL active = FALSE;
        UINT timeout = 0;
        SystemParametersInfoW(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
        SystemParametersInfoW(SPI_GETSCREENSAVETIMEOUT, 0, &timeout, 0);
        std::printf("active=%d timeout=%u\n", active ? 1 : 0, timeout);
        return 0;
    }
    if (!std::strcmp(what, "focus")) {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        HWND fg = GetForegroundWindow();
        if (!fg || !GetGUIThreadInfo(GetWindowThreadProcessId(fg, nullptr), &info) || !info.hwndFocus) return 1;
        Describe(info.hwndFocus);
        return 0;
    }
    if (!std::strcmp(what, "menu"))
        return FindWindowA("#32768", nullptr) && IsWindowVisible(FindWindowA("#32768", nullptr)) ? 0 : 1;
    if (!std::strcmp(what, "monitors")) {
        EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, 0);
        return 0;
    }
    if (!std::strcmp(what, "windows") && argc == 3) {
        for (HWND w = FindWindowExA(nullptr, nullptr, argv[2], nullptr); w;
             w = FindWindowExA(nullptr, w, argv[2], nullptr)) {
            RECT r{};
            GetWindowRect(w, &r);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            std::printf("%ld,%ld,%ld,%ld pid=%lu hwnd=%p\n", r.left, r.top, r.right, r.bottom, (unsigned long)pid,
                        static_cast<void*>(w));
        }
        return 0;
    }
    if (!std::strcmp(what, "client") || !std::strcmp(what, "displaychange")) {
        HWND w = argc == 3 ? FindWindowA(argv[2], nullptr) : nullptr;
        if (!w) return 1;
        if (what[0] == 'c') {
            RECT r{};
            GetClientRect(w, &r);
            POINT origin{0, 0};
            ClientToScreen(w, &origin);
            std::printf("%ld,%ld %ldx%ld\n", origin.x, origin.y, r.right, r.bottom);
        } else {
            const LPARAM size = MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
            for (; w; w = FindWindowExA(nullptr, w, argv[2], nullptr))
                SendMessageTimeoutW(w, WM_DISPLAYCHANGE, 32, size, SMTO_NORMAL, 5000, nullptr);
        }
        return 0;
    }
    if (!std::strcmp(what, "dpichanged") && argc == 6) {
        HWND w = FindWindowA(argv[2], nullptr);
        if (!w) return 1;
        const int dpi = std::atoi(argv[3]);
        RECT at{};
        GetWindowRect(w, &at);
        RECT r{0, 0, std::atoi(argv[4]), std::atoi(argv[5])};
        AdjustWindowRectEx(&r, DWORD(GetWindowLongW(w, GWL_STYLE)), FALSE, DWORD(GetWindowLongW(w, GWL_EXSTYLE)));
        const RECT suggested{at.left, at.top, at.left + r.right - r.left, at.top + r.bottom - r.top};
        // The rectangle lives in the window's own process, as Windows puts it there.
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
        void* there =
            process ? VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT, PAGE_READWRITE) : nullptr;
        if (!there || !WriteProcessMemory(process, there, &suggested, sizeof suggested, nullptr)) return 1;
        SendMessageW(w, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(there));
        VirtualFreeEx(process, there, 0, MEM_RELEASE);
        CloseHandle(process);
        return 0;
    }
    if (!std::strcmp(what, "volatile") && argc == 4) {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, argv[2], 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return 1;
        RegCloseKey(key);
        std::puts("created");
        std::fflush(stdout);
        Sleep(DWORD(std::atoi(argv[3])) * 1000);
        return 0;
    }
    if (!std::strcmp(what, "defaultpos") && argc == 4) {
        RECT r{0, 0, std::atoi(argv[2]), std::atoi(argv[3])};
        const DWORD style = WS_CAPTION | WS_SYSMENU;
        AdjustWindowRectEx(&r, style, FALSE, WS_EX_DLGMODALFRAME);
        HWND w =
            CreateWindowExA(WS_EX_DLGMODALFRAME, "STATIC", "probe", style, CW_USEDEFAULT, CW_USEDEFAULT,
                            r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        if (!w) return 1;
        RECT at{};
        GetWindowRect(w, &at);
        std::printf("%ld,%ld\n", at.left, at.top);
        DestroyWindow(w);
        return 0;
    }
    return 2;
}
