// The one way in for programs that run the saver window without the module's
// own start-up: the front ends, the snapshot tool and the benchmark. The
// stored settings are read from a copy taken at the start, so nothing is ever
// written; a run's overrides go to the window directly.
#pragma once

#include <functional>
#include <vector>

#include "platform/seams/backend.h"
#include "platform/seams/registry_storage.h"
#include "store/settings_table.h"

class TLumarisWindow;

namespace lumaris::app {

class SaverEntry {
public:
    // Installs the target with a copy of `stored`, read without locking or
    // creating anything; an unreadable store gives the defaults, which
    // `program` says on stderr.
    SaverEntry(const char* program, const platform::Target& target, const platform::RegistryStorage& stored);
    // Frees the window.
    ~SaverEntry();
    SaverEntry(const SaverEntry&) = delete;
    SaverEntry& operator=(const SaverEntry&) = delete;

    // Creates the saver window (its settings read, the overrides applied).
    TLumarisWindow& Open(const std::vector<store::SettingOverride>& overrides);
    // Opens the window and runs the message loop, and again while `again`
    // says so after it ended (a new size). 0, or 1 when the window failed.
    int Run(const std::vector<store::SettingOverride>& overrides, const std::function<bool()>& again);

private:
    const char* program_;
    platform::MemoryRegistryStorage copy_;
    platform::TargetScope installed_;
};

}  // namespace lumaris::app
