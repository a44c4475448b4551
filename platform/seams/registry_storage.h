// Where the text of the HKEY_CURRENT_USER file lives. A session spans one open
// key: it holds the lock from opening to closing.
#pragma once

#include <memory>
#include <string>

#include "platform/base/winapi.h"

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
    // Reads the text without locking and without creating anything ("" when
    // there is none yet), for programs that never write.
    virtual LONG ReadOnly(std::string& text) const = 0;
};

// A registry kept in memory: for tests, and for programs that must not change
// the user's file (a copy of it taken at their start).
class MemoryRegistryStorage : public RegistryStorage {
public:
    explicit MemoryRegistryStorage(std::string text = "") : text_(std::move(text)) {}
    LONG Begin(std::unique_ptr<RegistrySession>& session, std::string& text) override;
    LONG ReadOnly(std::string& text) const override;
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace lumaris::platform
