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

#include "platform/bitmap.h"
#include "platform/image.h"

namespace lumaris::platform::xlib {

// Whether pictures can be shown on this visual as they are; else why not.
bool VisualTakesPixels(Display* display, const Visual* visual, int depth, std::string& why);

class XImagePixels : public PixelMemory {
public:
    // A segment the server reads when it can, else plain memory.
    static std::unique_ptr<XImagePixels> Make(Display* display, Visual* visual, int depth, int width, int height);
    ~XImagePixels() override;

    std::uint32_t* Data() override { return reinterpret_cast<std::uint32_t*>(image_->data); }

    // Shows the top-left w x h of the pixels at (x, y) of the drawable, or
    // only these rectangles of it.
    void Present(Drawable drawable, GC gc, int x, int y, int w, int h, const std::vector<TRect>* parts = nullptr);
    // Before the pixels are written again: waits until the server has read
    // the last ones shown (its completion event).
    void WaitUntilRead();
    static void WaitUntilAllRead();
    // Takes note of a completion event the event loop has seen.
    static void OnEvent(const XEvent& event);

private:
    explicit XImagePixels(Display* display);
    bool AttachSegment(Visual* visual, int depth, int width, int height);
    bool AttachMemoryFile(std::size_t bytes);
    bool AttachSystemVSegment(std::size_t bytes);

    Display* display_;
    XImage* image_ = nullptr;
    bool shared_ = false;
    XShmSegmentInfo segment_{};
    std::size_t mapped_ = 0;  // the size of a memory file's mapping; 0 for a System V segment
    std::vector<std::uint32_t> heap_;  // without a segment
    int beingRead_ = 0;  // puts the server has not finished reading
};

// Memory for a picture shown from its own pixels: a visible picture on a form;
// nullptr (the heap) for any other.
std::unique_ptr<PixelMemory> PixelsFor(const TImage& image, Display* display, Visual* visual, int depth, int width,
                                       int height);

}  // namespace lumaris::platform::xlib
