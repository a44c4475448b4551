// The per-user key "Software\Corvanta\lumaris" and its eleven DWORD values.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/base/winapi.h"
#include "store/settings_table.h"

namespace lumaris::store {

constexpr const char* kSettingsKeyPath = "Software\\Corvanta\\lumaris";
constexpr const char* kRegistryErrorText = "レジストリアクセスエラー";
constexpr const char* kRegistryErrorCaption = "Error";

// Opens the key for reading and writing, creating it when missing. On failure
// shows the registry error box and returns nullptr.
HKEY OpenSettingsKey();
// Closes the key, which saves what was written. When the save fails (the
// stored file keeps its old text) shows the registry error box and returns
// false.
bool CloseSettingsKey(HKEY key);
std::optional<std::int32_t> QuerySetting(HKEY key, const char* name);
void WriteSetting(HKEY key, const char* name, std::int32_t value);
inline void WriteSetting(HKEY key, ValueIndex value, std::int32_t data) {
    WriteSetting(key, kStoredValues[value].name, data);
}

// The loop shared by both readings: every value in table order is queried;
// a missing one first gets its default written back. `apply` receives the
// value read, or nullopt when it was missing. Returns false (after the error
// box) when the key could not be opened; a failing write of the defaults
// goes unnoticed (the reading goes on with them).
bool ReadSettings(const std::function<void(ValueIndex, std::optional<std::int32_t>)>& apply);

}  // namespace lumaris::store
