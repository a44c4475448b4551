/*
 * Lists the monitors by a callback that appends to a vector passed through LPARAM, then puts the
 * primary in front.
 */
#include "platform/backends/win32/monitors.h"

#include <algorithm>

namespace lumaris::platform::win32 {
namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info))
        reinterpret_cast<std::vector<MonitorArea>*>(list)->push_back(
            {info.rcMonitor, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    // TRUE keeps the enumeration going, even past a monitor whose information could not be read.
    return TRUE;
}

}  // namespace

std::vector<MonitorArea> Monitors() {
    std::vector<MonitorArea> list;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&list));
    std::stable_partition(list.begin(), list.end(), [](const MonitorArea& m) { return m.primary; });
    // Guarantees a nonempty list with a primary in front, even when the enumeration yields
    // nothing.
    if (list.empty() || !list.front().primary) list.insert(list.begin(), {PrimaryMonitor(), true});
    return list;
}

RECT PrimaryMonitor() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

}  // namespace lumaris::platform::win32
