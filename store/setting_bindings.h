// How one consumer of the stored settings (the saver window, the dialog)
// binds them: a table of its own with one row per stored value, saying what
// a value read does to it and, for a consumer that stores, what it writes
// back. A table that leaves a value out or binds one twice does not compile
// (static_assert(BindsEachValueOnce(rows))).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "store/settings_store.h"
#include "store/settings_table.h"

namespace lumaris::store {

template <class Target>
struct SettingBinding {
    ValueIndex value;
    // The value as read; a missing one arrives as the table's default.
    void (*load)(Target& target, std::int32_t stored);
    // What a save writes (nullopt: nothing this time); nullptr: never written.
    std::optional<std::int32_t> (*save)(const Target& target) = nullptr;
};

template <class Target, std::size_t N>
constexpr bool BindsEachValueOnce(const SettingBinding<Target> (&rows)[N]) {
    if (N != kValueCount) return false;
    for (int v = 0; v < kValueCount; ++v) {
        int rowsOfValue = 0;
        for (const SettingBinding<Target>& row : rows) rowsOfValue += row.value == v;
        if (rowsOfValue != 1) return false;
    }
    return true;
}

// One value as the reading takes it (nullopt: it was missing).
template <class Target, std::size_t N>
void LoadBound(const SettingBinding<Target> (&rows)[N], Target& target, ValueIndex value,
               std::optional<std::int32_t> read) {
    for (const SettingBinding<Target>& row : rows)
        if (row.value == value) row.load(target, read.value_or(kStoredValues[value].defaultValue));
}

// Every stored value through its row, in table order; missing ones are
// written with their defaults first. False when the key could not be opened.
template <class Target, std::size_t N>
bool LoadAllBound(const SettingBinding<Target> (&rows)[N], Target& target) {
    return ReadSettings(
        [&](ValueIndex value, std::optional<std::int32_t> read) { LoadBound(rows, target, value, read); });
}

// Writes what each row's save gives, in the rows' order, and closes the key.
// False (after the error box) when the key could not be opened or saved.
template <class Target, std::size_t N>
bool SaveAllBound(const SettingBinding<Target> (&rows)[N], const Target& target) {
    HKEY key = OpenSettingsKey();
    if (!key) return false;
    for (const SettingBinding<Target>& row : rows) {
        if (!row.save) continue;
        if (const std::optional<std::int32_t> data = row.save(target)) WriteSetting(key, row.value, *data);
    }
    return CloseSettingsKey(key);
}

}  // namespace lumaris::store
