// lumaris.scr: the module on the Win32 backend.
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/backends/win32/win32_backend.h"
// After <windows.h>, which it needs.
#include <shellapi.h>

namespace {

std::string Utf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n > 1 ? n - 1 : 0), '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The arguments as the command line splits them: blanks separate, double
    // quotes group and are removed.
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(Utf8(argv[i]));
    LocalFree(argv);
    // A further copy of a running saver, on a monitor of its own.
    const auto orders = lumaris::platform::win32::OrdersFromEnvironment();
    lumaris::platform::win32::Win32Backend backend(instance, orders);
    return orders ? lumaris::app::RunSaverCopy(backend.AsTarget()) : lumaris::app::RunLumaris(args, backend.AsTarget());
}
