#include "platform/model/form.h"

#include "platform/model/application.h"
#include "platform/seams/backend.h"
#include "platform/model/screen.h"

using lumaris::platform::CurrentEventLoop;
using lumaris::platform::CurrentWidgetSet;

TForm::TForm(TComponent* owner) : TControl(owner) { SetVisible(false); }

TForm::~TForm() { CurrentWidgetSet().ControlDestroyed(*this); }

void TForm::SetWindowState(TWindowState state) {
    if (state == windowState_) return;
    windowState_ = state;
    Changed();
}

int TForm::ClientWidth() const { return windowState_ == wsMaximized ? Screen.Width() : Width(); }
int TForm::ClientHeight() const { return windowState_ == wsMaximized ? Screen.Height() : Height(); }

void TForm::Show() {
    if (!ActiveControl()) {
        const auto stops = TabStops();
        if (!stops.empty()) SetActiveControl(stops.front());
    }
    SetVisible(true);
    CurrentWidgetSet().FormShown(*this);
}

void TForm::Close() {
    if (modal_) {
        if (ModalResult == mrNone) ModalResult = mrCancel;
        CurrentEventLoop().WakeUp();
        return;
    }
    if (Application.MainForm() == this) {
        Application.Terminate();
        return;
    }
    SetVisible(false);
    CurrentWidgetSet().FormHidden(*this);
}

int TForm::ShowModal() {
    ModalResult = mrNone;
    modal_ = true;
    Show();
    CurrentEventLoop().RunModalLoop(*this);
    modal_ = false;
    SetVisible(false);
    CurrentWidgetSet().FormHidden(*this);
    return ModalResult;
}

void TForm::Dispatch(TMessage& message) {
    bool closes = message.Msg == WM_CLOSE || (message.Msg == WM_SYSCOMMAND && (message.WParam & 0xFFF0) == SC_CLOSE);
    if (closes) {
        Close();
        message.Result = 0;
        return;
    }
    // What the form does not handle goes to the system's default handling.
    CurrentWidgetSet().DefaultHandler(*this, message);
}

LRESULT TForm::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage message{msg, wParam, lParam, 0};
    Dispatch(message);
    return message.Result;
}

void TForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

void TForm::BeforeDestruction() {
    if (!destroyed_ && OnDestroy) OnDestroy(this);
    destroyed_ = true;
}

bool TForm::DeliverKeyDown(WORD key, TShiftState shift) {
    bool used = true;
    Application.Guard([&] {
        if (OnKeyDown) OnKeyDown(this, key, shift);
        if (key != 0) used = DialogKey(key, shift);
    });
    return used;
}

void TForm::DeliverMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    Application.Guard([&] {
        int lx = x, ly = y;
        TControl* target = ControlAt(x, y, lx, ly);
        if (target != this && target->OnMouseDown)
            target->OnMouseDown(target, button, shift, lx, ly);
        else if (OnMouseDown)
            OnMouseDown(this, button, shift, x, y);
    });
}

void TForm::DeliverMouseMove(TShiftState shift, int x, int y) {
    Application.Guard([&] {
        int lx = x, ly = y;
        TControl* target = ControlAt(x, y, lx, ly);
        if (target != this && target->OnMouseMove)
            target->OnMouseMove(target, shift, lx, ly);
        else if (OnMouseMove)
            OnMouseMove(this, shift, x, y);
    });
}
