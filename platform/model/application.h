// The application object: the main form, the message loop and the standard
// error box.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "platform/model/component.h"
#include "platform/model/form.h"

class TApplication : public TComponent {
public:
    TApplication() : TComponent(nullptr) {}

    void Initialize();
    std::string Title;

    // Constructs a form owned by the application, stores it in `ref`, makes the
    // first one the main form and runs its OnCreate. If OnCreate throws, the
    // form is freed, `ref` is cleared and the exception passes on.
    template <class T>
    void CreateForm(T*& ref) {
        T* form = new T(this);
        ref = form;
        if (!mainForm_) mainForm_ = form;
        try {
            form->DoCreate();
        } catch (...) {
            if (mainForm_ == form) mainForm_ = nullptr;
            ref = nullptr;
            FreeComponent(form);
            throw;
        }
    }

    TForm* MainForm() const { return mainForm_; }
    // Shows the main form and runs the message loop until Terminate; returns at
    // once without a main form.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    int MessageBox(const std::string& text, const std::string& caption, UINT flags);
    // The standard error box: the message, the title as caption, an error icon.
    void ShowException(const std::exception& error);
    void ShowException(const std::string& message);

    // Runs an event handler; an exception from it is shown and swallowed, as
    // the message loop does.
    void Guard(const std::function<void()>& handler);

    // Frees every form the application owns (OnDestroy runs) and forgets the
    // main form; the application can then be used again.
    void FreeForms();

private:
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
};

extern TApplication Application;
