// TForm: a top-level window with its events, window state and message dispatcher.
#pragma once

#include <functional>

#include "platform/model/control.h"
#include "platform/model/font.h"

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poScreenCenter };
// What a form is to the backend: a window among others, or the full-screen
// saver, which covers the screen, takes every input itself and holds it.
enum TFormRole { frWindow, frScreenSaver };

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;

class TForm : public TControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;
    const char* ClassName() const override { return "TForm"; }

    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState state);
    // The client area: the screen when maximised, else the form's own size.
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientSize(int width, int height) { SetBounds(Left(), Top(), width, height); }

    TFormBorderStyle BorderStyle = bsSizeable;
    TFormStyle FormStyle = fsNormal;
    TPosition Position = poDesigned;
    bool MinimizeIcon = false;
    bool KeyPreview = false;
    TFormRole Role = frWindow;
    TFont Font;

    // Keyboard focus among the form's controls.
    TControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TControl* control);
    // Enabled, visible tab stops in tab order, depth first through containers.
    std::vector<TControl*> TabStops() const;
    void SelectNext(bool forward);
    // The dialog keys: Tab, Enter (focused or default button), Esc (the first
    // cancel button in creation order), Space, arrows, Alt+accelerator.
    // Returns whether the key was used.
    bool DialogKey(WORD key, TShiftState shift);

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TKeyEvent OnKeyDown;

    void Show();
    // Closes the form: ends the application for the main form, ends the modal
    // loop for a modal form, otherwise hides it.
    void Close();
    int ShowModal();
    bool Modal() const { return modal_; }
    int ModalResult = mrNone;

    // The message dispatcher; forms override it to filter messages.
    virtual void Dispatch(TMessage& message);
    LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);

    // Called by Application.CreateForm once the form is fully constructed.
    void DoCreate();
    void BeforeDestruction() override;

    // Input from the backend, in client coordinates. Mouse events go to the
    // topmost control under the pointer that handles them, else to the form.
    // A key is used when OnKeyDown clears it or it is a dialog key the form
    // acted on; an unused one belongs to the system's default handling.
    bool DeliverKeyDown(WORD key, TShiftState shift);
    void DeliverMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void DeliverMouseMove(TShiftState shift, int x, int y);

private:
    TControl* activeControl_ = nullptr;
    TWindowState windowState_ = wsNormal;
    bool modal_ = false;
    bool destroyed_ = false;
};
