#include "app/startup.h"

#include "app/start_mode.h"
#include "platform/model/application.h"
#include "platform/base/winapi.h"
#include "saver/lumaris_window.h"
#include "settings/lumaris_set.h"

namespace lumaris::app {

namespace {

// Initialises the application, lets `create` make the main form (or none, or
// end at once by returning false), runs the loop; every exception ends in the
// standard error box. 0 on every path.
template <typename Create>
int RunGuarded(const platform::Target& target, Create create) {
    const platform::TargetScope installed(target);
    try {
        Application.Initialize();
        Application.Title = kApplicationTitle;
        if (!create()) return 0;
        Application.Run();
    } catch (const std::exception& error) {
        Application.ShowException(error);
    } catch (...) {
        Application.ShowException(std::string("Unknown exception"));
    }
    Application.FreeForms();  // the forms clear their global pointers as they go
    return 0;
}

}  // namespace

int RunLumaris(const std::vector<std::string>& args, const platform::Target& target) {
    return RunGuarded(target, [&args] {
        switch (ChooseStartMode(args)) {
            case StartMode::Settings: Application.CreateForm(LumarisSet); break;
            case StartMode::Saver:
                // The check and the claim in one step: of savers started at
                // once exactly one goes on (the mutex is held until it ends).
                CreateMutexA(nullptr, FALSE, kSaverMutexName);
                if (GetLastError() == ERROR_ALREADY_EXISTS || FindWindowA(kSaverWindowClass, nullptr)) return false;
                Application.CreateForm(LumarisWindow);
                break;
            case StartMode::None: break;
        }
        return true;
    });
}

int RunSaverCopy(const platform::Target& target) {
    return RunGuarded(target, [] {
        Application.CreateForm(LumarisWindow);
        return true;
    });
}

}  // namespace lumaris::app
