#include "saver/saver_reading.h"

#include "saver/lumaris_window.h"
#include "store/settings_store.h"

using namespace lumaris::store;

void LoadSaverSettings(TLumarisWindow& w) {
    // The fields start at the stored defaults, so that a reading that fails
    // (after its error box) leaves a saver that a key, a move or a click ends.
    for (int i = 0; i < kValueCount; ++i) ApplySaverSetting(w, ValueIndex(i), std::nullopt);
    ReadSettings([&w](ValueIndex index, std::optional<std::int32_t> read) { ApplySaverSetting(w, index, read); });
}

void ApplySaverSetting(TLumarisWindow& w, ValueIndex index, std::optional<std::int32_t> read) {
    const bool ok = read.has_value();
    const std::int32_t v = read.value_or(0);
    switch (index) {
        case kSpeed:
            if (ok) w.Timer1->SetInterval(std::uint32_t(v));
            break;
        case kStopKey: w.StopOnKey = ok ? v == 1 : true; break;
        case kStopMove: w.StopOnMove = ok ? v == 1 : true; break;
        case kStopClick: w.StopOnClick = ok ? v == 1 : true; break;
        case kTime:
            if (ok) w.UseFixedTime = v == 1;
            break;
        case kHour: w.FixedHour = ok ? std::uint32_t(v) : 0; break;
        // The stored index times five; wraps like the 32-bit product it is.
        case kMinute: w.FixedMinute = ok ? std::int32_t(std::uint32_t(v) * 5u) : 0; break;
        case kDontMoveStar:
            if (ok) w.StarsStill = v == 1;
            break;
        case kSeagull:
            if (ok) w.GullsOn = v == 1;
            break;
        case kMoonPhase:
            if (ok) w.MoonPhaseOn = v == 1;
            break;
        case kAirplane: w.PlaneRarity = ok ? std::int32_t(1000u - std::uint32_t(v)) : 1000; break;
        case kValueCount: break;
    }
}
