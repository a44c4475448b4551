/*
 * Hands a monitor and the first process's id to further copies of this module through an
 * environment variable, and holds their process handles until EndAll. Start sets the variable just
 * around each CreateProcessW, so the child inherits it; the child reads and clears it in
 * OrdersFromEnvironment.
 */
#include "platform/backends/win32/companions.h"

#include <cstdio>
#include <cwchar>
#include <string>

namespace lumaris::platform::win32 {
namespace {

constexpr const wchar_t* kOrdersVariable = L"LUMARIS_SAVER_COPY";

}  // namespace

std::optional<CopyOrders> OrdersFromEnvironment() {
    wchar_t text[128];
    const DWORD n = GetEnvironmentVariableW(kOrdersVariable, text, DWORD(std::size(text)));
    // 0 means unset or empty; 128 or more is the size needed for a text that did not fit.
    if (n == 0 || n >= std::size(text)) return std::nullopt;
    SetEnvironmentVariableW(kOrdersVariable, nullptr);  // not for anything this copy starts
    unsigned long process = 0;
    long l = 0, t = 0, r = 0, b = 0;
    // "1234 1920 0 3840 1080" gives process 1234 and a 1920 by 1080 monitor; left and top may be
    // negative, but an empty rectangle is refused.
    if (std::swscanf(text, L"%lu %ld %ld %ld %ld", &process, &l, &t, &r, &b) != 5 || r <= l || b <= t)
        return std::nullopt;
    return CopyOrders{DWORD(process), RECT{l, t, r, b}};
}

void Companions::Start(const std::vector<MonitorArea>& monitors) {
    wchar_t module[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    std::vector<HANDLE> started;
    for (const MonitorArea& m : monitors) {
        if (m.primary) continue;
        const std::wstring orders = std::to_wstring(GetCurrentProcessId()) + L" " + std::to_wstring(m.rect.left) +
                                    L" " + std::to_wstring(m.rect.top) + L" " + std::to_wstring(m.rect.right) + L" " +
                                    std::to_wstring(m.rect.bottom);
        // CreateProcessW may write into its command line, so this must be a modifiable string.
        std::wstring commandLine = L"\"" + std::wstring(module) + L"\" /s";
        SetEnvironmentVariableW(kOrdersVariable, orders.c_str());
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        const BOOL ok =
            CreateProcessW(module, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
        SetEnvironmentVariableW(kOrdersVariable, nullptr);
        if (!ok) continue;  // that monitor stays as it is; the others are covered
        CloseHandle(info.hThread);
        started.push_back(info.hProcess);
    }
    // Waiting after the loop lets the copies start up side by side; the limit is 5 seconds for
    // each.
    for (HANDLE process : started) WaitForInputIdle(process, 5000);
    processes_.insert(processes_.end(), started.begin(), started.end());
}

void Companions::EndAll() {
    for (HANDLE process : processes_) {
        // Termination is asynchronous, hence the bounded wait before the handle is closed.
        TerminateProcess(process, 0);
        WaitForSingleObject(process, 2000);
        CloseHandle(process);
    }
    processes_.clear();
}

}  // namespace lumaris::platform::win32
