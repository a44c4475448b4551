#include "app/saver_entry.h"

#include <cstdio>
#include <exception>
#include <string>

#include "app/startup.h"
#include "platform/model/application.h"
#include "saver/lumaris_window.h"
#include "saver/saver_reading.h"

namespace lumaris::app {
namespace {

std::string ReadCopy(const char* program, const platform::RegistryStorage& stored) {
    std::string text;
    if (stored.ReadOnly(text) != ERROR_SUCCESS) {
        std::fprintf(stderr, "%s: the settings file cannot be read; using the defaults\n", program);
        text.clear();
    }
    return text;
}

}  // namespace

SaverEntry::SaverEntry(const char* program, const platform::Target& target, const platform::RegistryStorage& stored)
    : program_(program), copy_(ReadCopy(program, stored)),
      installed_(
          platform::Target{target.loop, target.presenter, target.widgets, target.desktop, target.services, &copy_}) {}

// This body runs before the members are destroyed, so the window goes while its target is still
// installed. After it installed_ goes before copy_, to which it handed out a pointer.
SaverEntry::~SaverEntry() { Application.FreeForms(); }

TLumarisWindow& SaverEntry::Open(const std::vector<store::SettingOverride>& overrides) {
    // CreateForm sets the main form only when there is none, so an earlier window must go first.
    Application.FreeForms();
    Application.Initialize();
    Application.Title = kApplicationTitle;
    Application.CreateForm(LumarisWindow);
    for (const store::SettingOverride& o : overrides) saver::ApplySaverSetting(*LumarisWindow, o.value, o.data);
    return *LumarisWindow;
}

int SaverEntry::Run(const std::vector<store::SettingOverride>& overrides, const std::function<bool()>& again) {
    do {
        try {
            Open(overrides);
            Application.Run();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", program_, e.what());
            Application.FreeForms();
            return 1;
        }
        Application.FreeForms();
    } while (again());
    return 0;
}

}  // namespace lumaris::app
