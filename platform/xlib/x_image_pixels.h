// Pictures on an X display without conversion: the bitmap's B, G, R, X
// pixels are what a 24/32-bit TrueColor visual with the usual masks takes.
// A picture's pixels can live in memory the X server shares (a memory file
// passed to it, else a System V segment), so that writing them is the upload
// and one XShmPutImage shows them; without MIT-SHM (a remote display) the
// same memory goes out by XPutImage.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/raster/bitmap.h"
#include "platform/model/image.h"
#include "platform/seams/present_target.h"

namespace lumaris::platform::xlib {

// Whether pictures can be shown on this visual as they are; else why not.
bool VisualTakesPixels(Display* display, const Visual* visual, int depth, std::string& why);

// Where an X program shows a picture's changed parts.
class XDestination {
public:
    virtual ~XDestination() = default;
    // The drawable and GC of the picture's window; false when the picture is
    // to be shown whole instead (its window waits to be drawn, or shows no form).
    virtual bool PartsGoTo(const TImage& picture, Drawable& drawable, GC& gc) = 0;
    // Shows the picture whole, as its window's drawing shows it.
    virtual void ShowWhole(const TImage& picture) = 0;
};

// The present target of a picture on an X display. Every present target an X
// program makes is one of these.
class XImagePixels : public PresentTarget {
public:
    // A segment the server reads when it can, else plain memory. With
    // `connectionOfItsOwn`, `display` is a connection that shows pictures and
    // nothing else: the server's word that it has read a frame's puts then
    // waits there, unseen by the event loop, which would wake a second time
    // a frame for it; the picture is shown with a GC of that connection, and
    // each frame's puts are sent at once.
    static std::unique_ptr<XImagePixels> Make(const TImage& picture, XDestination& destination, Display* display,
                                              Visual* visual, int depth, int width, int height,
                                              bool connectionOfItsOwn = false);
    ~XImagePixels() override;

    std::uint32_t* Data() override { return reinterpret_cast<std::uint32_t*>(image_->data); }
    // The changed parts where its destination says, else the picture whole.
    void Present(const std::vector<TRect>* parts) override;
    // The server copies each rectangle row by row.
    PartShape ShapeOfParts() const override { return kRowsOfTiles; }

    // Shows the top-left w x h of the pixels at (x, y) of the drawable, or
    // only these rectangles of it (with `gc`, unless on a connection of its own).
    void Present(Drawable drawable, GC gc, int x, int y, int w, int h, const std::vector<TRect>* parts = nullptr);
    // Before the pixels are written again: waits until the server has read
    // the last ones shown (its completion event).
    void WaitUntilRead();
    static void WaitUntilAllRead();
    // Whether the server has yet to finish reading a put of any picture.
    static bool AnyBeingRead();
    // Takes note of a completion event the event loop has seen.
    static void OnEvent(const XEvent& event);

private:
    XImagePixels(const TImage& picture, XDestination& destination, Display* display);
    bool AttachSegment(Visual* visual, int depth, int width, int height);
    bool AttachMemoryFile(std::size_t bytes);
    bool AttachSystemVSegment(std::size_t bytes);

    XDestination& destination_;
    Display* display_;
    XImage* image_ = nullptr;
    bool shared_ = false;
    XShmSegmentInfo segment_{};
    std::size_t mapped_ = 0;           // the size of a memory file's mapping; 0 for a System V segment
    std::vector<std::uint32_t> heap_;  // without a segment
    int beingRead_ = 0;                // puts the server has not finished reading
    bool connectionOfItsOwn_ = false;
    GC ownGc_ = nullptr;  // on a connection of its own: made for the first drawable shown on
    // Many parts from the segment go as one put through a clip of them: the
    // server then copies each part without a request of its own. The clip
    // lives in a GC of this picture's, so that no other drawing sees it.
    GC partsGc_ = nullptr;
    std::vector<XRectangle> clip_;  // its memory kept between frames
    void PresentThroughClip(Drawable drawable, int x, int y, const TRect& bounds, bool banded);
};

// The present target of a picture shown from its own pixels: a visible
// picture on a form; nullptr (the heap) for any other.
std::unique_ptr<PresentTarget> TargetFor(const TImage& image, XDestination& destination, Display* display,
                                         Visual* visual, int depth, int width, int height,
                                         bool connectionOfItsOwn = false);

}  // namespace lumaris::platform::xlib
