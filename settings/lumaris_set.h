// The settings dialog: every stored setting in a control, OK stores them,
// Version opens the version box.
#pragma once

#include "platform/model/application.h"
#include "platform/model/controls.h"

// The controls are public because the binding table reads and fills them through member pointers;
// a new stored value needs a control here and a row there.
class TLumarisSet : public TForm {
public:
    explicit TLumarisSet(TComponent* owner);
    ~TLumarisSet() override;
    const char* ClassName() const override { return "TLumarisSet"; }

    // The form owns the controls, so the destructor does not delete them.
    TGroupBox* GroupBox1;
    TLabel *Label1, *Label3, *Label4, *Label2, *Label5, *Label6;
    TScrollBar* SpeedSet;
    TGroupBox* GroupBox2;
    TCheckBox *CheckKey, *CheckMouseMove, *CheckMouseClick;
    TButton *Button1, *Button2, *Button3;
    TGroupBox* GroupBox3;
    TRadioButton *NowTime, *EditTime;
    TComboBox *EditHour, *EditMinute;
    TLabel *Label7, *Label8;
    TCheckBox* CheckDontMoveStars;
    TGroupBox* GroupBox4;
    TLabel *Label9, *Label10, *Label11, *Label12, *Label13;
    TScrollBar* AirPlaneCount;
    TCheckBox *CheckMoonPhase, *CheckSeagull;

    void FormCreate(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    // Loading calls these two as well, after checking the matching radio button.
    void NowTimeClick(TObject* Sender);
    void EditTimeClick(TObject* Sender);

private:
    TScrollBar* MakeSlider(TGroupBox* group, const char* name, int min, int max, int position);
    // Places its box in GroupBox3, which must exist before the call.
    TComboBox* MakeTimeBox(const char* name, int left, int tabOrder, int step, int count);
};

extern TLumarisSet* LumarisSet;
