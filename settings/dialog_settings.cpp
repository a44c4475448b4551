#include "settings/dialog_settings.h"

#include "settings/lumaris_set.h"
#include "store/setting_bindings.h"

using namespace lumaris::store;

namespace {

using DialogBinding = SettingBinding<TLumarisSet>;
using CheckBoxField = TCheckBox* TLumarisSet::*;
using ComboBoxField = TComboBox* TLumarisSet::*;

// A check box: checked exactly when the stored value is 1; stored as 1 or 0.
template <ValueIndex value, CheckBoxField box>
constexpr DialogBinding Check() {
    return {value, [](TLumarisSet& d, std::int32_t v) { (d.*box)->SetChecked(v == 1); },
            [](const TLumarisSet& d) -> std::optional<std::int32_t> { return (d.*box)->Checked() ? 1 : 0; }};
}

// The fixed time's hour or minute index, stored only with the fixed time on.
// A box left without a selection (a stored index it has no item for) keeps
// the stored value: -1 would make the scene show hour 255.
template <ValueIndex value, ComboBoxField box>
constexpr DialogBinding FixedTimeIndex() {
    return {value, [](TLumarisSet& d, std::int32_t v) { (d.*box)->SetItemIndex(v); },
            [](const TLumarisSet& d) -> std::optional<std::int32_t> {
                const int index = (d.*box)->ItemIndex();
                if (d.NowTime->Checked() || index < 0) return std::nullopt;  // keeps its stored value
                return index;
            }};
}

// The dialog's reading and writing, one row per stored value, in the order OK
// writes them.
constexpr DialogBinding kDialogBindings[] = {
    {kSpeed, [](TLumarisSet& d, std::int32_t v) { d.SpeedSet->SetPosition(v); },
     [](const TLumarisSet& d) -> std::optional<std::int32_t> { return d.SpeedSet->Position(); }},
    Check<kStopKey, &TLumarisSet::CheckKey>(),
    Check<kStopMove, &TLumarisSet::CheckMouseMove>(),
    Check<kStopClick, &TLumarisSet::CheckMouseClick>(),
    {kTime,
     [](TLumarisSet& d, std::int32_t v) {
         if (v == 1) {
             d.EditTime->SetChecked(true);
             d.EditTimeClick(d.EditTime);
         } else {
             d.NowTime->SetChecked(true);
             d.NowTimeClick(d.NowTime);
         }
     },
     [](const TLumarisSet& d) -> std::optional<std::int32_t> { return d.NowTime->Checked() ? 0 : 1; }},
    FixedTimeIndex<kHour, &TLumarisSet::EditHour>(),
    FixedTimeIndex<kMinute, &TLumarisSet::EditMinute>(),
    Check<kSeagull, &TLumarisSet::CheckSeagull>(),
    Check<kDontMoveStar, &TLumarisSet::CheckDontMoveStars>(),
    Check<kMoonPhase, &TLumarisSet::CheckMoonPhase>(),
    // 1000 - v wrapping in 32 bits, as the saver reads it, then clamped.
    {kAirplane,
     [](TLumarisSet& d, std::int32_t v) {
         const std::int32_t position = std::int32_t(1000u - std::uint32_t(v));
         d.AirPlaneCount->SetPosition(position < 0 ? 0 : position > 1000 ? 1000 : position);
     },
     [](const TLumarisSet& d) -> std::optional<std::int32_t> { return 1000 - d.AirPlaneCount->Position(); }},
};
static_assert(BindsEachValueOnce(kDialogBindings), "the dialog binds every stored value once");

}  // namespace

namespace lumaris::settings {

void LoadDialogSettings(TLumarisSet& d) { LoadAllBound(kDialogBindings, d); }

bool SaveDialogSettings(TLumarisSet& d) { return SaveAllBound(kDialogBindings, d); }

}  // namespace lumaris::settings
