// A fresh headless platform per test: its own backend, an in-memory registry
// (or a temporary directory), and no forms left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/model/application.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/posix/file_registry_storage.h"
#include "scene/random_sources.h"

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.registry = &registry;
        lumaris::scene::ResetIntegerSource();
        Application.Initialize();
    }
    void TearDown() override {
        Application.FreeForms();
        Application.Initialize();
    }

    // The stored settings text, as the registry file would hold it.
    const std::string& RegistryText() const { return registry.Text(); }

    lumaris::platform::headless::HeadlessBackend backend;
    lumaris::platform::MemoryRegistryStorage registry;
    lumaris::platform::TargetScope installed{backend.AsTarget()};
};

// A store that cannot be opened, as a locked or unreadable file.
class FailingStorage : public lumaris::platform::RegistryStorage {
public:
    LONG Begin(std::unique_ptr<lumaris::platform::RegistrySession>&, std::string&) override {
        return ERROR_ACCESS_DENIED;
    }
    LONG ReadOnly(std::string&) const override { return ERROR_ACCESS_DENIED; }
};

// A registry export holding the settings key with the given value lines.
inline std::string SettingsFile(const std::string& valueLines) {
    return "Windows Registry Editor Version 5.00\r\n\r\n"
           "[HKEY_CURRENT_USER\\Software\\Corvanta\\lumaris]\r\n" +
           valueLines;
}

// A temporary directory removed at the end of its scope.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        char pattern[] = "/tmp/lumaris-test-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path, ec);
    }
};
