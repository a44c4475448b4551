// The forms' pictures on their windows: a whole window painted from its
// pictures and background, and the presenter, which shows a picture's
// changed parts at once by SetDIBitsToDevice of its own B, G, R, X pixels.
#pragma once

#include <memory>

#include "platform/seams/backend.h"
#include "platform/base/winapi.h"

class TForm;

namespace lumaris::platform::win32 {

// WM_PAINT: the form's pictures, then the background they leave uncovered.
void PaintForm(TForm& form, HDC dc, const RECT& area);

class Win32Presenter : public Presenter {
public:
    void ImageChanged(TImage& image) override;
    // A picture on a form: its pixels where SetDIBitsToDevice takes them, its
    // changed parts shown at once on the form's window.
    std::unique_ptr<PresentTarget> MakePresentTarget(TImage& image, int width, int height) override;
};

}  // namespace lumaris::platform::win32
