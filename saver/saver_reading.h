#pragma once

#include <cstdint>
#include <optional>

#include "store/settings_table.h"

class TLumarisWindow;

namespace lumaris::saver {

// The saver's reading of the stored settings into the window's fields and
// its frame timer.
void LoadSaverSettings(TLumarisWindow& window);
// One value as the reading takes it: `read` is the stored data, or nullopt
// when the value was missing.
void ApplySaverSetting(TLumarisWindow& window, lumaris::store::ValueIndex index, std::optional<std::int32_t> read);

}  // namespace lumaris::saver
