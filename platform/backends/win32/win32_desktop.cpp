#include "platform/backends/win32/win32_desktop.h"

#include "platform/backends/win32/saver_copies.h"
#include "platform/backends/win32/wide_text.h"

namespace lumaris::platform::win32 {

int Win32Desktop::ScreenWidth() {
    const RECT m = copies_.SaverMonitor();
    return m.right - m.left;
}

int Win32Desktop::ScreenHeight() {
    const RECT m = copies_.SaverMonitor();
    return m.bottom - m.top;
}

bool Win32Desktop::WindowOfClassExists(const std::string& className) {
    return FindWindowW(Wide(className).c_str(), nullptr) != nullptr;
}

int Win32Desktop::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
    HWND owner = GetActiveWindow();
    return MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), flags);
}

}  // namespace lumaris::platform::win32
