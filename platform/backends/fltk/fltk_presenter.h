// The presenter: the form windows' pictures in MIT-SHM segments, their
// changed parts put straight into the windows over a connection of their own.
#pragma once

#include <memory>

#include "platform/seams/backend.h"

struct _XDisplay;  // Xlib's Display

namespace lumaris::platform::xlib {
class XDestination;
}

namespace lumaris::platform::fltk {

class FltkDisplay;

class FltkPresenter : public Presenter {
public:
    explicit FltkPresenter(FltkDisplay& display);
    ~FltkPresenter() override;

    void ImageChanged(TImage& image) override;
    std::unique_ptr<PresentTarget> MakePresentTarget(TImage& image, int width, int height) override;
    // Before a window of a picture shown by `pictures_` goes: the puts sent
    // there are read.
    void PutsReadBeforeWindowGoes();

private:
    FltkDisplay& display_;
    std::unique_ptr<xlib::XDestination> partsGoTo_;  // the form windows, for pictures' present targets
    // A second connection to the display that only shows the form windows'
    // pictures (nullptr: none could be opened; they are shown on FLTK's).
    _XDisplay* pictures_ = nullptr;
};

}  // namespace lumaris::platform::fltk
