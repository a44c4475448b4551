#include "app/startup.h"

#include "app/start_mode.h"
#include "platform/application.h"
#include "platform/winapi.h"
#include "saver/lumaris_window.h"
#include "settings/lumaris_set.h"

namespace lumaris::app {

int RunLumaris(const std::vector<std::string>& args, const platform::Target& target) {
    const platform::TargetScope installed(target);
    try {
        Application.Initialize();
        Application.Title = kApplicationTitle;
        switch (ChooseStartMode(args)) {
            case StartMode::Settings:
                Application.CreateForm(LumarisSet);
                break;
            case StartMode::Saver:
                // The check and the claim in one step: of savers started at
                // once exactly one goes on (the mutex is held until it ends).
                CreateMutexA(nullptr, FALSE, kSaverMutexName);
                if (GetLastError() == ERROR_ALREADY_EXISTS || FindWindowA(kSaverWindowClass, nullptr)) return 0;
                Application.CreateForm(LumarisWindow);
                break;
            case StartMode::None:
                break;
        }
        Application.Run();
    } catch (const std::exception& error) {
        Application.ShowException(error);
    } catch (...) {
        Application.ShowException(std::string("Unknown exception"));
    }
    Application.FreeForms();  // the forms clear their global pointers as they go
    return 0;
}

}  // namespace lumaris::app
