#include "platform/model/application.h"

#include "platform/seams/backend.h"

using lumaris::platform::CurrentDesktop;
using lumaris::platform::CurrentEventLoop;

TApplication Application;

void TApplication::Initialize() { terminated_ = false; }

void TApplication::Run() {
    if (!mainForm_) return;
    mainForm_->Show();
    if (!terminated_) CurrentEventLoop().RunMessageLoop();
}

void TApplication::Terminate() {
    terminated_ = true;
    CurrentEventLoop().WakeUp();
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
    return CurrentDesktop().MessageBox(text, caption, flags);
}

void TApplication::ShowException(const std::exception& error) { ShowException(std::string(error.what())); }

void TApplication::ShowException(const std::string& message) {
    CurrentDesktop().MessageBox(message, Title, MB_OK | MB_ICONERROR);
}

void TApplication::Guard(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(std::string("Unknown exception"));
    }
}

void TApplication::FreeForms() {
    mainForm_ = nullptr;
    while (!Components().empty()) FreeComponent(Components().back());
}
