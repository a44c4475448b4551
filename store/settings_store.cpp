#include "store/settings_store.h"

#include <cstring>

#include "platform/model/application.h"

namespace lumaris::store {

HKEY OpenSettingsKey() {
    HKEY key = nullptr;
    char keyClass[] = "";
    DWORD disposition = 0;
    LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKeyPath, 0, keyClass, REG_OPTION_NON_VOLATILE,
                                  KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &key, &disposition);
    if (status != ERROR_SUCCESS) {
        Application.MessageBox(kRegistryErrorText, kRegistryErrorCaption, MB_ICONWARNING | MB_OK);
        return nullptr;
    }
    return key;
}

bool CloseSettingsKey(HKEY key) {
    if (RegCloseKey(key) == ERROR_SUCCESS) return true;
    Application.MessageBox(kRegistryErrorText, kRegistryErrorCaption, MB_ICONWARNING | MB_OK);
    return false;
}

std::optional<std::int32_t> QuerySetting(HKEY key, const char* name) {
    BYTE data[4] = {};
    DWORD size = 4, type = 0;
    // A value longer than four bytes fails here too, with ERROR_MORE_DATA, and so counts as
    // missing.
    if (RegQueryValueExA(key, name, nullptr, &type, data, &size) != ERROR_SUCCESS) return std::nullopt;
    std::uint32_t bits = 0;
    std::memcpy(&bits, data, 4);
    return std::int32_t(bits);
}

void WriteSetting(HKEY key, const char* name, std::int32_t value) {
    BYTE data[4];
    std::memcpy(data, &value, 4);
    RegSetValueExA(key, name, 0, REG_DWORD, data, 4);
}

bool ReadSettings(const std::function<void(ValueIndex, std::optional<std::int32_t>)>& apply) {
    HKEY key = OpenSettingsKey();
    if (!key) return false;
    for (int i = 0; i < kValueCount; ++i) {
        const StoredValue& value = kStoredValues[i];
        std::optional<std::int32_t> read = QuerySetting(key, value.name);
        if (!read) WriteSetting(key, value.name, value.defaultValue);
        // `read` stays nullopt even though the default was just written, so the callback can tell
        // a missing value from a stored one.
        apply(ValueIndex(i), read);
    }
    RegCloseKey(key);
    return true;
}

}  // namespace lumaris::store
