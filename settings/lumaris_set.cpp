#include "settings/lumaris_set.h"

#include <string>

#include "settings/about_box.h"
#include "settings/dialog_settings.h"
#include "settings/form_builder.h"

TLumarisSet* LumarisSet = nullptr;

// Both sliders sit at the same place in their group, in steps of 100.
TScrollBar* TLumarisSet::MakeSlider(TGroupBox* group, const char* name, int min, int max, int position) {
    TScrollBar* slider = MakeControl<TScrollBar>(this, group, name, 40, 36, 229, 16, "", 0);
    // The range goes in first, so that the position is set against the slider's own limits.
    slider->SetRange(min, max);
    slider->SetPosition(position);
    slider->SmallChange = 100;
    slider->LargeChange = 100;
    return slider;
}

// The hour and minute boxes: disabled drop-down lists of 0, step, 2 step, ...
TComboBox* TLumarisSet::MakeTimeBox(const char* name, int left, int tabOrder, int step, int count) {
    TComboBox* box = MakeControl<TComboBox>(this, GroupBox3, name, left, 32, 45, 20, "", tabOrder);
    box->Style = csDropDownList;
    box->ItemHeight = 12;
    // Starts disabled to match the system time button, which the constructor checks.
    box->SetEnabled(false);
    // The binding table stores the index, not the text: with a step of 5, index 7 shows 35.
    // Changing step or count therefore changes what stored values mean.
    for (int i = 0; i < count; ++i) box->Items.push_back(std::to_string(i * step));
    return box;
}

// A group box must be made before the controls placed in it. Tab order follows the numbers passed,
// not the order of creation: the seagull box is made last but comes fourth, by its place on the
// form.
TLumarisSet::TLumarisSet(TComponent* owner) : TForm(owner) {
    Name = "LumarisSet";
    SetCaption("Lumaris Settings");
    BorderStyle = bsDialog;
    SetClientSize(430, 366);
    Color = clBtnFace;
    Font.Name = "ＭＳ Ｐゴシック";
    Font.Height = -12;
    Font.Charset = SHIFTJIS_CHARSET;
    Position = poDefaultPosOnly;

    GroupBox1 = MakeControl<TGroupBox>(this, this, "GroupBox1", 8, 8, 329, 81, "Lumaris", 0);
    Label1 = MakeControl<TLabel>(this, GroupBox1, "Label1", 8, 16, 48, 12, "更新回数");
    Label3 = MakeControl<TLabel>(this, GroupBox1, "Label3", 8, 36, 23, 12, "多い");
    Label4 = MakeControl<TLabel>(this, GroupBox1, "Label4", 277, 36, 34, 12, "少ない");
    // The end labels are 1000 divided by the slider's position: 100 at the left is 10 a second,
    // 1000 at the right is 1.
    Label2 = MakeControl<TLabel>(this, GroupBox1, "Label2", 58, 56, 12, 12, "10");
    Label5 = MakeControl<TLabel>(this, GroupBox1, "Label5", 249, 56, 6, 12, "1");
    Label6 = MakeControl<TLabel>(this, GroupBox1, "Label6", 152, 56, 38, 12, "(回/秒)");
    SpeedSet = MakeSlider(GroupBox1, "SpeedSet", 100, 1000, 100);
    Label1->FocusControl = SpeedSet;

    GroupBox2 = MakeControl<TGroupBox>(this, this, "GroupBox2", 8, 96, 329, 41, "停止動作", 1);
    CheckKey = MakeControl<TCheckBox>(this, GroupBox2, "CheckKey", 8, 16, 85, 17, "キーボード", 0);
    CheckMouseMove = MakeControl<TCheckBox>(this, GroupBox2, "CheckMouseMove", 118, 16, 89, 17, "マウス移動", 1);
    CheckMouseClick = MakeControl<TCheckBox>(this, GroupBox2, "CheckMouseClick", 228, 16, 93, 17, "マウスクリック", 2);

    Button1 = MakeControl<TButton>(this, this, "Button1", 348, 12, 75, 25, "&OK", 7);
    Button1->Default = true;
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button2 = MakeControl<TButton>(this, this, "Button2", 348, 46, 75, 25, "Canc&el", 8);
    Button2->Cancel = true;
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    Button3 = MakeControl<TButton>(this, this, "Button3", 348, 80, 75, 25, "&Version", 9);
    Button3->Cancel = true;
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };

    GroupBox3 = MakeControl<TGroupBox>(this, this, "GroupBox3", 8, 144, 329, 61, "表示時間", 2);
    NowTime = MakeControl<TRadioButton>(this, GroupBox3, "NowTime", 8, 16, 96, 17, "システム時刻", 0);
    // Checked before its handler is attached, because the handler touches the hour and minute
    // boxes, which are not made yet.
    NowTime->SetChecked(true);
    NowTime->OnClick = [this](TObject* s) { NowTimeClick(s); };
    EditTime = MakeControl<TRadioButton>(this, GroupBox3, "EditTime", 8, 36, 96, 17, "時刻指定", 1);
    EditTime->OnClick = [this](TObject* s) { EditTimeClick(s); };
    EditHour = MakeTimeBox("EditHour", 136, 2, 1, 24);
    Label7 = MakeControl<TLabel>(this, GroupBox3, "Label7", 187, 37, 17, 17, "時");
    Label7->AutoSize = false;
    EditMinute = MakeTimeBox("EditMinute", 233, 3, 5, 12);
    Label8 = MakeControl<TLabel>(this, GroupBox3, "Label8", 284, 37, 37, 17, "分 頃");
    Label8->AutoSize = false;

    CheckDontMoveStars = MakeControl<TCheckBox>(this, this, "CheckDontMoveStars", 8, 320, 329, 17, "星は動かない", 5);

    GroupBox4 = MakeControl<TGroupBox>(this, this, "GroupBox4", 8, 212, 329, 81, "飛行機", 3);
    Label9 = MakeControl<TLabel>(this, GroupBox4, "Label9", 8, 16, 48, 12, "出現頻度");
    Label10 = MakeControl<TLabel>(this, GroupBox4, "Label10", 8, 36, 23, 12, "多い");
    Label11 = MakeControl<TLabel>(this, GroupBox4, "Label11", 277, 36, 34, 12, "出ない");
    Label12 = MakeControl<TLabel>(this, GroupBox4, "Label12", 58, 56, 12, 12, "10");
    Label13 = MakeControl<TLabel>(this, GroupBox4, "Label13", 249, 56, 6, 12, "0");
    // Runs against the stored value, which is 1000 less the position: position 300 is stored as
    // 700, and the right end as 0.
    AirPlaneCount = MakeSlider(GroupBox4, "AirPlaneCount", 0, 1000, 500);
    Label9->FocusControl = AirPlaneCount;

    CheckMoonPhase = MakeControl<TCheckBox>(this, this, "CheckMoonPhase", 8, 340, 329, 17, "月の形が変わる", 6);
    CheckSeagull = MakeControl<TCheckBox>(this, this, "CheckSeagull", 8, 300, 329, 17, "カモメが飛ぶ", 4);

    // Loading waits for the create event, when the controls it fills exist.
    OnCreate = [this](TObject* s) { FormCreate(s); };
}

// The global pointer never outlives its dialog.
TLumarisSet::~TLumarisSet() {
    if (LumarisSet == this) LumarisSet = nullptr;
}

// A value missing from the store arrives as its default, so the starting values set in the
// constructor do not survive a successful load.
void TLumarisSet::FormCreate(TObject*) { lumaris::settings::LoadDialogSettings(*this); }

// A save that failed has shown the error box; the dialog stays open with the
// user's values, to try again or cancel.
void TLumarisSet::Button1Click(TObject*) {
    if (lumaris::settings::SaveDialogSettings(*this)) Close();
}

void TLumarisSet::Button2Click(TObject*) { Close(); }

// The box is freed after the modal call returns; left to its owner, one more would stay with the
// dialog at each click.
void TLumarisSet::Button3Click(TObject*) {
    AboutBox = new TAboutBox(this);
    AboutBox->ShowModal();
    FreeComponent(AboutBox);
    AboutBox = nullptr;
}

// The boxes keep their selection while disabled, so going back to the fixed time shows the earlier
// choice.
void TLumarisSet::NowTimeClick(TObject*) {
    EditHour->SetEnabled(false);
    EditMinute->SetEnabled(false);
}

// Loading calls this directly when the stored time switch is 1, so the boxes are enabled without a
// click.
void TLumarisSet::EditTimeClick(TObject*) {
    EditHour->SetEnabled(true);
    EditMinute->SetEnabled(true);
}
