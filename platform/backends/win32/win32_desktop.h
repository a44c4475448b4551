// The desktop: the saver's monitor as the screen, other programs' windows
// by class, message boxes.
#pragma once

#include <string>

#include "platform/seams/backend.h"

namespace lumaris::platform::win32 {

class SaverCopies;

class Win32Desktop : public Desktop {
public:
    explicit Win32Desktop(const SaverCopies& copies) : copies_(copies) {}
    // The screen of the saver is the monitor its window covers.
    int ScreenWidth() override;
    int ScreenHeight() override;
    bool WindowOfClassExists(const std::string& className) override;
    // The system code calls the real ShowCursor.
    void SetCursorVisible(bool) override {}
    int MessageBox(const std::string& text, const std::string& caption, UINT flags) override;

private:
    const SaverCopies& copies_;
};

}  // namespace lumaris::platform::win32
