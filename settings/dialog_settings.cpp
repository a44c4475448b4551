#include "settings/dialog_settings.h"

#include "settings/lumaris_set.h"
#include "store/settings_store.h"

using namespace lumaris::store;

void LoadDialogSettings(TLumarisSet& d) {
    ReadSettings([&d](ValueIndex index, std::optional<std::int32_t> read) {
        const std::int32_t v = read.value_or(kStoredValues[index].defaultValue);
        switch (index) {
            case kSpeed: d.SpeedSet->SetPosition(v); break;
            case kStopKey: d.CheckKey->SetChecked(v == 1); break;
            case kStopMove: d.CheckMouseMove->SetChecked(v == 1); break;
            case kStopClick: d.CheckMouseClick->SetChecked(v == 1); break;
            case kTime:
                if (v == 1) {
                    d.EditTime->SetChecked(true);
                    d.EditTimeClick(d.EditTime);
                } else {
                    d.NowTime->SetChecked(true);
                    d.NowTimeClick(d.NowTime);
                }
                break;
            case kHour: d.EditHour->SetItemIndex(v); break;
            case kMinute: d.EditMinute->SetItemIndex(v); break;
            case kDontMoveStar: d.CheckDontMoveStars->SetChecked(v == 1); break;
            case kSeagull: d.CheckSeagull->SetChecked(v == 1); break;
            case kMoonPhase: d.CheckMoonPhase->SetChecked(v == 1); break;
            // 1000 - v in 64 bits: a hand-edited value cannot overflow before the clamp.
            case kAirplane: {
                const std::int64_t position = 1000 - std::int64_t(v);
                d.AirPlaneCount->SetPosition(position < 0 ? 0 : position > 1000 ? 1000 : int(position));
                break;
            }
            case kValueCount: break;
        }
    });
}

void SaveDialogSettings(TLumarisSet& d) {
    HKEY key = OpenSettingsKey();
    if (!key) return;
    auto flag = [](bool on) { return on ? 1 : 0; };
    WriteSetting(key, kSpeed, d.SpeedSet->Position());
    WriteSetting(key, kStopKey, flag(d.CheckKey->Checked()));
    WriteSetting(key, kStopMove, flag(d.CheckMouseMove->Checked()));
    WriteSetting(key, kStopClick, flag(d.CheckMouseClick->Checked()));
    if (d.NowTime->Checked()) {
        WriteSetting(key, kTime, 0);
    } else {
        WriteSetting(key, kTime, 1);
        WriteSetting(key, kHour, d.EditHour->ItemIndex());
        WriteSetting(key, kMinute, d.EditMinute->ItemIndex());
    }
    WriteSetting(key, kSeagull, flag(d.CheckSeagull->Checked()));
    WriteSetting(key, kDontMoveStar, flag(d.CheckDontMoveStars->Checked()));
    WriteSetting(key, kMoonPhase, flag(d.CheckMoonPhase->Checked()));
    WriteSetting(key, kAirplane, 1000 - d.AirPlaneCount->Position());
    RegCloseKey(key);
}
