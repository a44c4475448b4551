// The HKEY_CURRENT_USER file of a Linux user.
#pragma once

#include <memory>
#include <string>

#include "platform/seams/registry_storage.h"

namespace lumaris::platform::posix {

// The per-user file: ${XDG_CONFIG_HOME:-$HOME/.config}/lumaris/registry.reg.
// Opening never blocks: anything but a regular file in its place is refused
// at once, and the wait for another process's lock is bounded. Saves are
// serialised by registry.lock beside it, a file only its owner may open.
class FileRegistryStorage : public RegistryStorage {
public:
    static constexpr int kDefaultLockWaitMs = 3000;
    explicit FileRegistryStorage(std::string directory = "", int lockWaitMs = kDefaultLockWaitMs)
        : directory_(std::move(directory)), lockWaitMs_(lockWaitMs) {}
    LONG Begin(std::unique_ptr<RegistrySession>& session, std::string& text) override;
    LONG ReadOnly(std::string& text) const override;
    // The directory this storage uses (the default one worked out now).
    std::string Directory() const;
    static std::string DefaultDirectory();
    static constexpr const char* kFileName = "registry.reg";

private:
    std::string directory_;
    int lockWaitMs_;
};

}  // namespace lumaris::platform::posix
