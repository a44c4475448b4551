// Where the text of the HKEY_CURRENT_USER file lives. A session spans one open
// key: it holds the lock from opening to closing.
#pragma once

#include <memory>
#include <string>

#include "platform/winapi.h"

namespace lumaris::platform {

class RegistrySession {
public:
    virtual ~RegistrySession() = default;  // releases the lock
    // Replaces the stored text whole; a failure leaves the old text in place.
    virtual bool Save(const std::string& text) = 0;
};

class RegistryStorage {
public:
    virtual ~RegistryStorage() = default;
    // Locks the store and reads its text ("" when there is none yet). Returns
    // an error code (non-zero) when the store cannot be reached or read.
    virtual LONG Begin(std::unique_ptr<RegistrySession>& session, std::string& text) = 0;
};

// The per-user file: ${XDG_CONFIG_HOME:-$HOME/.config}/lumaris/registry.reg.
// Opening never blocks: anything but a regular file in its place is refused
// at once, and the wait for another process's lock is bounded.
class FileRegistryStorage : public RegistryStorage {
public:
    static constexpr int kDefaultLockWaitMs = 3000;
    explicit FileRegistryStorage(std::string directory = "", int lockWaitMs = kDefaultLockWaitMs)
        : directory_(std::move(directory)), lockWaitMs_(lockWaitMs) {}
    LONG Begin(std::unique_ptr<RegistrySession>& session, std::string& text) override;
    // Reads the text without locking and without creating anything ("" when
    // there is no file yet), for tools that never write.
    LONG ReadOnly(std::string& text) const;
    // The directory this storage uses (the default one worked out now).
    std::string Directory() const;
    static std::string DefaultDirectory();
    static constexpr const char* kFileName = "registry.reg";

private:
    std::string directory_;
    int lockWaitMs_;
};

// A registry kept in memory, for tools that must not change the user's file.
class MemoryRegistryStorage : public RegistryStorage {
public:
    explicit MemoryRegistryStorage(std::string text = "") : text_(std::move(text)) {}
    LONG Begin(std::unique_ptr<RegistrySession>& session, std::string& text) override;
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace lumaris::platform
