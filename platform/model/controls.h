// The standard controls the dialogs use. Each keeps its whole state here;
// backends mirror it and report user changes through the setters.
#pragma once

#include <string>
#include <vector>

#include "platform/model/control.h"
#include "platform/model/font.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TBevelCut { bvNone, bvLowered, bvRaised };
enum TScrollBarKind { sbHorizontal, sbVertical };
enum TComboBoxStyle { csDropDown, csDropDownList };

class TGroupBox : public TControl {
public:
    explicit TGroupBox(TComponent* owner) : TControl(owner) {}
    const char* ClassName() const override { return "TGroupBox"; }
};

class TPanel : public TControl {
public:
    explicit TPanel(TComponent* owner) : TControl(owner) {}
    const char* ClassName() const override { return "TPanel"; }
    TBevelCut BevelInner = bvNone;
    TBevelCut BevelOuter = bvRaised;
    int BevelWidth = 1;
};

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner) : TControl(owner) {}
    const char* ClassName() const override { return "TLabel"; }
    TFont Font;
    bool ParentFont = true;
    TAlignment Alignment = taLeftJustify;
    bool WordWrap = false;
    bool AutoSize = true;
    bool Transparent = false;
    TControl* FocusControl = nullptr;
    void Accelerate(TForm& form) override;
};

class TButton : public TControl {
public:
    explicit TButton(TComponent* owner);
    const char* ClassName() const override { return "TButton"; }
    bool Default = false;
    bool Cancel = false;
    int ModalResult = 0;
    // As a press: hands the modal result to the form, then runs OnClick.
    void Click();
    bool Press() override { return Click(), true; }
    bool TakesEnter() const override { return true; }
    bool IsDefaultButton() const override { return Default; }
    bool IsCancelButton() const override { return Cancel; }
};

class TCheckBox : public TControl {
public:
    explicit TCheckBox(TComponent* owner);
    const char* ClassName() const override { return "TCheckBox"; }
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    // As a click: toggles, then runs OnClick.
    void Click();
    bool Press() override { return Click(), true; }

private:
    bool checked_ = false;
};

class TRadioButton : public TControl {
public:
    explicit TRadioButton(TComponent* owner);
    const char* ClassName() const override { return "TRadioButton"; }
    bool Checked() const { return checked_; }
    // Checking one clears the other radio buttons of the same parent.
    void SetChecked(bool checked);
    // As a click: checks it, then runs OnClick.
    void Click();
    bool Press() override { return Click(), true; }
    // The arrows move the check through the radio buttons of the same parent.
    bool StepKey(TForm& form, bool back, bool page) override;
    TRadioButton* AsRadioButton() override { return this; }

private:
    bool checked_ = false;
};

class TScrollBar : public TControl {
public:
    explicit TScrollBar(TComponent* owner);
    const char* ClassName() const override { return "TScrollBar"; }
    TScrollBarKind Kind = sbHorizontal;
    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetRange(int min, int max);
    int Position() const { return position_; }
    // Clamped into [Min, Max].
    void SetPosition(int position);
    int SmallChange = 1;
    int LargeChange = 1;
    bool StepKey(TForm& form, bool back, bool page) override;

private:
    int min_ = 0, max_ = 100, position_ = 0;
};

class TComboBox : public TControl {
public:
    explicit TComboBox(TComponent* owner);
    const char* ClassName() const override { return "TComboBox"; }
    TComboBoxStyle Style = csDropDown;
    int ItemHeight = 16;
    std::vector<std::string> Items;
    int ItemIndex() const { return itemIndex_; }
    // An index outside the items selects nothing (-1).
    void SetItemIndex(int index);
    // The selected item's text, or "" without a selection.
    std::string Text() const;
    bool StepKey(TForm& form, bool back, bool page) override;

private:
    int itemIndex_ = -1;
};

class TMemo : public TControl {
public:
    explicit TMemo(TComponent* owner);
    const char* ClassName() const override { return "TMemo"; }
    std::vector<std::string> Lines;
    bool ReadOnly = false;
    bool Border = true;
    bool Ctl3D = true;
};
