#include "saver/saver_reading.h"

#include "saver/lumaris_window.h"
#include "store/setting_bindings.h"

using namespace lumaris::store;

namespace {

using SaverBinding = SettingBinding<TLumarisWindow>;
using SceneSwitch = bool TLumarisScene::*;

// A switch of the scene: on exactly when the stored value is 1.
template <ValueIndex value, SceneSwitch field>
constexpr SaverBinding Switch() {
    return {value, [](TLumarisWindow& w, std::int32_t v) { w.*field = v == 1; }};
}

// The saver's reading, one row per stored value.
constexpr SaverBinding kSaverBindings[] = {
    // Without any range check: 0 leaves the frame timer without an interval.
    {kSpeed, [](TLumarisWindow& w, std::int32_t v) { w.Timer1->SetInterval(std::uint32_t(v)); }},
    Switch<kStopKey, &TLumarisScene::StopOnKey>(),
    Switch<kStopMove, &TLumarisScene::StopOnMove>(),
    Switch<kStopClick, &TLumarisScene::StopOnClick>(),
    Switch<kTime, &TLumarisScene::UseFixedTime>(),
    {kHour, [](TLumarisWindow& w, std::int32_t v) { w.FixedHour = std::uint32_t(v); }},
    // The stored index times five; wraps like the 32-bit product it is.
    {kMinute, [](TLumarisWindow& w, std::int32_t v) { w.FixedMinute = std::int32_t(std::uint32_t(v) * 5u); }},
    Switch<kDontMoveStar, &TLumarisScene::StarsStill>(),
    Switch<kSeagull, &TLumarisScene::GullsOn>(),
    Switch<kMoonPhase, &TLumarisScene::MoonPhaseOn>(),
    // The slider's position: 0 the most frequent airplanes, 1000 none.
    {kAirplane, [](TLumarisWindow& w, std::int32_t v) { w.PlaneRarity = std::int32_t(1000u - std::uint32_t(v)); }},
};
static_assert(BindsEachValueOnce(kSaverBindings), "the saver binds every stored value once");

}  // namespace

namespace lumaris::saver {

void LoadSaverSettings(TLumarisWindow& w) {
    // The fields start at the stored defaults, so that a reading that fails
    // (after its error box) leaves a saver that a key, a move or a click ends.
    for (int i = 0; i < kValueCount; ++i) LoadBound(kSaverBindings, w, ValueIndex(i), std::nullopt);
    LoadAllBound(kSaverBindings, w);
}

void ApplySaverSetting(TLumarisWindow& w, ValueIndex index, std::optional<std::int32_t> read) {
    LoadBound(kSaverBindings, w, index, read);
}

}  // namespace lumaris::saver
