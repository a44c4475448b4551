// The desktop: the first screen, other programs' windows by class, the
// pointer over the program's windows, message boxes.
#pragma once

#include <string>

#include "platform/seams/backend.h"

namespace lumaris::platform::fltk {

class FltkDisplay;

class FltkDesktop : public Desktop {
public:
    explicit FltkDesktop(FltkDisplay& display) : display_(display) {}

    int ScreenWidth() override;
    int ScreenHeight() override;
    bool WindowOfClassExists(const std::string& className) override;
    void SetCursorVisible(bool visible) override;
    int MessageBox(const std::string& text, const std::string& caption, UINT flags) override;

    // The cursor a new window takes.
    bool CursorVisible() const { return cursorVisible_; }

private:
    FltkDisplay& display_;
    bool cursorVisible_ = true;
};

}  // namespace lumaris::platform::fltk
