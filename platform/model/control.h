// Visual controls: bounds, visibility, parent/child tree and mouse events.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/model/component.h"
#include "platform/base/types.h"

class TControl;
class TForm;
class TImage;
class TRadioButton;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    virtual const char* ClassName() const { return "TControl"; }
    TControl* AsControl() override { return this; }

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& v);

    TControl* Parent() const { return parent_; }
    void SetParent(TControl* parent);
    const std::vector<TControl*>& Controls() const { return children_; }

    // The topmost visible child (at any depth) under a point in this control's
    // coordinates, or this control itself.
    TControl* ControlAt(int x, int y, int& localX, int& localY);

    // Tells the backend that state it mirrors has changed.
    void Changed();

    // The dialog keys as each kind of control answers them; the form routes
    // them to the focused control or the one they name.
    // Space, or an accelerator: acts as a click. False where nothing is pressed.
    virtual bool Press() { return false; }
    // Enter on it presses it rather than the form's default button.
    virtual bool TakesEnter() const { return false; }
    // The buttons Enter and Esc press when the focused control does not take Enter.
    virtual bool IsDefaultButton() const { return false; }
    virtual bool IsCancelButton() const { return false; }
    // An arrow (`page`: Page Up or Down) while it has the focus; `back` is
    // left, up or Page Up. True when it used the key.
    virtual bool StepKey(TForm& /*form*/, bool /*back*/, bool /*page*/) { return false; }
    // Alt and the accelerator of its caption: focuses and presses it; a label
    // focuses its FocusControl instead.
    virtual void Accelerate(TForm& form);
    virtual TRadioButton* AsRadioButton() { return nullptr; }
    virtual const TImage* AsImage() const { return nullptr; }

    int TabOrder = -1;
    bool TabStop = false;
    TColor Color = clBtnFace;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnClick;

    // The backend's native counterpart, if it made one.
    void* Peer = nullptr;

private:
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    std::string caption_;
    TControl* parent_ = nullptr;
    std::vector<TControl*> children_;
};
