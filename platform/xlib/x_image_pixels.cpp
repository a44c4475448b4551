#include "platform/xlib/x_image_pixels.h"

#include <X11/Xutil.h>
#include <X11/Xlib-xcb.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/raster/picture_damage.h"
#include "platform/xlib/x_errors.h"

namespace lumaris::platform::xlib {
namespace {

std::vector<XImagePixels*>& Live() {
    static std::vector<XImagePixels*> live;
    return live;
}

// XShmAttach fails asynchronously (a remote display): catch that error.
bool g_attachFailed = false;
int OnAttachError(Display*, XErrorEvent*) {
    g_attachFailed = true;
    return 0;
}

bool HostIsLittleEndian() {
    const std::uint32_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

// The server hands out extension event numbers at run time, so this is no constant and has to be
// asked for per display.
int CompletionEventType(Display* display) { return XShmGetEventBase(display) + ShmCompletion; }

}  // namespace

bool VisualTakesPixels(Display* display, const Visual* visual, int depth, std::string& why) {
    // Pixels are handed over as 32-bit integers in the host's byte order, so server and host must
    // agree: both little-endian or both big-endian passes, a mix does not.
    const bool orderOk = (ImageByteOrder(display) == LSBFirst) == HostIsLittleEndian();
    if (visual->c_class == TrueColor && (depth == 24 || depth == 32) && visual->red_mask == 0xFF0000 &&
        visual->green_mask == 0x00FF00 && visual->blue_mask == 0x0000FF && orderOk)
        return true;
    why = "the display's visual (depth " + std::to_string(depth) +
          ") is not 24/32-bit TrueColor with 8-bit red, green and blue; the saver cannot show its pictures";
    return false;
}

XImagePixels::XImagePixels(const TImage& picture, XDestination& destination, Display* display)
    : PresentTarget(picture), destination_(destination), display_(display) {
    // Live holds plain pointers; the destructor takes this one out again, also when Make gives up
    // on the object.
    Live().push_back(this);
}

std::unique_ptr<XImagePixels> XImagePixels::Make(const TImage& picture, XDestination& destination, Display* display,
                                                 Visual* visual, int depth, int width, int height,
                                                 bool connectionOfItsOwn) {
    std::unique_ptr<XImagePixels> pixels(new XImagePixels(picture, destination, display));
    pixels->connectionOfItsOwn_ = connectionOfItsOwn;
    if (XShmQueryExtension(display) && pixels->AttachSegment(visual, depth, width, height)) return pixels;
    // No segment: the same layout on the heap, sent by XPutImage.
    pixels->heap_.assign(std::size_t(width) * std::size_t(height), 0u);
    // The image points into heap_, which must therefore not be resized while the image exists.
    // Rows are width * 4 bytes without padding, the same layout that AttachSegment insists on.
    pixels->image_ =
        XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, reinterpret_cast<char*>(pixels->heap_.data()),
                     unsigned(width), unsigned(height), 32, width * 4);
    return pixels->image_ ? std::move(pixels) : nullptr;
}

bool XImagePixels::AttachSegment(Visual* visual, int depth, int width, int height) {
    // The image keeps a pointer to segment_, which therefore lives in this object.
    image_ = XShmCreateImage(display_, visual, unsigned(depth), ZPixmap, nullptr, &segment_, unsigned(width),
                             unsigned(height));
    if (!image_) return false;
    // A server that wants padded rows or another pixel size gets no segment, because the pixels
    // are laid out as width 32-bit values per row.
    if (image_->bytes_per_line == width * 4 && image_->bits_per_pixel == 32) {
        const std::size_t bytes = std::size_t(image_->bytes_per_line) * std::size_t(height);
        if (AttachMemoryFile(bytes) || AttachSystemVSegment(bytes)) {
            image_->data = segment_.shmaddr;
            shared_ = true;
            return true;
        }
    }
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
    return false;
}

// MIT-SHM 1.2: the server maps a memory file whose descriptor it is sent.
// Nothing outlives the process, however it ends.
bool XImagePixels::AttachMemoryFile(std::size_t bytes) {
    xcb_connection_t* connection = XGetXCBConnection(display_);
    xcb_shm_query_version_reply_t* version =
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
    // Descriptors can be passed from version 1.2 on: 1.1 fails, 1.2 and 2.0 pass. A missing reply
    // counts as too old.
    const bool passesFds =
        version && (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2));
    std::free(version);
    if (!passesFds) return false;
    const int fd = memfd_create("lumaris-picture", MFD_CLOEXEC);
    if (fd < 0) return false;
    // A new memory file is empty, so it has to be given its size before the mapping can be used.
    void* memory =
        ftruncate(fd, off_t(bytes)) == 0 ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    XFlush(display_);  // Xlib's requests before ours
    const xcb_shm_seg_t seg = xcb_generate_id(connection);
    // xcb closes the descriptor once it is sent.
    xcb_generic_error_t* error = xcb_request_check(connection, xcb_shm_attach_fd_checked(connection, seg, fd, 0));
    // The request is a checked one, so a refusal arrives here and not in Xlib's error handler. The
    // caller then tries a System V segment.
    if (error) {
        std::free(error);
        munmap(memory, bytes);
        return false;
    }
    segment_.shmseg = seg;
    segment_.shmid = -1;
    segment_.shmaddr = static_cast<char*>(memory);
    segment_.readOnly = False;
    // A size other than zero tells the destructor to release the memory with munmap; the System V
    // path does not set it and is released with shmdt.
    mapped_ = bytes;
    return true;
}

// A System V segment, marked for removal as soon as it is attached here, so
// that it goes with the last process using it (the server attaches to it
// afterwards, as Linux allows).
bool XImagePixels::AttachSystemVSegment(std::size_t bytes) {
    segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment_.shmid < 0) return false;
    segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    // Done before the result of shmat is looked at, so that the segment is removed even if
    // attaching it failed.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (segment_.shmaddr == reinterpret_cast<char*>(-1)) return false;
    segment_.readOnly = False;
    g_attachFailed = false;
    // Brings in the errors of earlier requests while the usual handler is still installed, so that
    // they are not taken for a failed attach. The second XSync does the same for the attach
    // itself: its error must arrive before the handler is put back.
    XSync(display_, False);
    auto* previous = XSetErrorHandler(OnAttachError);
    XShmAttach(display_, &segment_);
    XSync(display_, False);
    XSetErrorHandler(previous);
    if (!g_attachFailed) return true;
    shmdt(segment_.shmaddr);
    return false;
}

XImagePixels::~XImagePixels() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (shared_) {
        WaitUntilRead();
        XShmDetach(display_, &segment_);
        // Returns once the server has dealt with the detach, so the server has let go of the
        // segment before the memory is released here.
        XSync(display_, False);
        if (mapped_)
            munmap(segment_.shmaddr, mapped_);
        else
            shmdt(segment_.shmaddr);
    }
    if (ownGc_) XFreeGC(display_, ownGc_);
    if (partsGc_) XFreeGC(display_, partsGc_);
    if (!image_) return;
    image_->data = nullptr;  // the memory is the segment's or heap_'s
    XDestroyImage(image_);
}

void XImagePixels::Present(const std::vector<TRect>* parts) {
    Drawable drawable = 0;
    GC gc = nullptr;
    // The destination decides: either it names a drawable for the parts, or it is asked to show
    // the whole picture itself.
    if (!destination_.PartsGoTo(Picture(), drawable, gc)) {
        destination_.ShowWhole(Picture());
        return;
    }
    int left = 0, top = 0, width = 0, height = 0;
    if (Placement(left, top, width, height)) Present(drawable, gc, left, top, width, height, parts);
}

void XImagePixels::Present(Drawable drawable, GC gc, int x, int y, int w, int h, const std::vector<TRect>* parts) {
    w = std::min(w, image_->width);
    h = std::min(h, image_->height);
    if (connectionOfItsOwn_) {
        // The caller's GC belongs to another connection, whose requests
        // (a clip, say) this one's may overtake.
        if (!ownGc_) {
            XGCValues values{};
            values.graphics_exposures = False;
            ownGc_ = XCreateGC(display_, drawable, GCGraphicsExposures, &values);
        }
        gc = ownGc_;
    }
    if (shared_ && parts && parts->size() > 1) {
        clip_.clear();
        TRect bounds{};
        bool banded = true;
        ForEachPart(w, h, parts, [&](const TRect& r, bool) {
            // Each after the last in its band, or in a band below it.
            if (!clip_.empty()) {
                const XRectangle& p = clip_.back();
                const int top = p.y, bottom = p.y + p.height, right = p.x + p.width;
                banded = banded && ((r.Top == top && r.Bottom == bottom && r.Left >= right) || r.Top >= bottom);
            }
            bounds = clip_.empty() ? r
                                   : Rect(std::min(bounds.Left, r.Left), std::min(bounds.Top, r.Top),
                                          std::max(bounds.Right, r.Right), std::max(bounds.Bottom, r.Bottom));
            clip_.push_back(XRectangle{short(r.Left), short(r.Top), static_cast<unsigned short>(r.Width()),
                                       static_cast<unsigned short>(r.Height())});
        });
        if (clip_.size() > 1) {
            PresentThroughClip(drawable, x, y, bounds, banded);
            if (connectionOfItsOwn_) XFlush(display_);
            return;
        }
    }
    ForEachPart(w, h, parts, [&](const TRect& r, bool last) {
        const unsigned rw = unsigned(r.Width()), rh = unsigned(r.Height());
        if (!shared_) {
            XPutImage(display_, drawable, gc, image_, r.Left, r.Top, x + r.Left, y + r.Top, rw, rh);
            return;
        }
        // The server reads the puts in order: the last one's completion
        // says it has read them all.
        XShmPutImage(display_, drawable, gc, image_, r.Left, r.Top, x + r.Left, y + r.Top, rw, rh, last ? True : False);
        if (last) ++beingRead_;
    });
    // Nobody else sends what a connection of its own holds.
    if (connectionOfItsOwn_) XFlush(display_);
}

// The parts in clip_ within `bounds`, by one put. In bands, as the damage
// gives them, the server takes them as they come; others it sorts itself
// (said to be banded, they would be refused and end the program).
void XImagePixels::PresentThroughClip(Drawable drawable, int x, int y, const TRect& bounds, bool banded) {
    if (!partsGc_) {
        XGCValues values{};
        values.graphics_exposures = False;
        partsGc_ = XCreateGC(display_, drawable, GCGraphicsExposures, &values);
    }
    XSetClipRectangles(display_, partsGc_, x, y, clip_.data(), int(clip_.size()), banded ? YXBanded : Unsorted);
    XShmPutImage(display_, drawable, partsGc_, image_, bounds.Left, bounds.Top, x + bounds.Left, y + bounds.Top,
                 unsigned(bounds.Width()), unsigned(bounds.Height()), True);
    ++beingRead_;
}

void XImagePixels::WaitUntilRead() {
    // No completion comes for a put the server refused (the window is gone),
    // and none from a server that stopped answering: the wait is bounded.
    constexpr int kLongestWaitMs = 1000;
    // Also the way out for heap pixels, which are never counted.
    if (beingRead_ == 0) return;
    // Puts still in Xlib's buffer must reach the server before their completion can come.
    XFlush(display_);
    auto isOurs = [](Display*, XEvent* e, XPointer self) -> Bool {
        auto* pixels = reinterpret_cast<XImagePixels*>(self);
        // The type is tested first, because only a completion event has a shmseg to compare.
        return e->type == CompletionEventType(e->xany.display) &&
               reinterpret_cast<XShmCompletionEvent*>(e)->shmseg == pixels->segment_.shmseg;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongestWaitMs);
    while (beingRead_ > 0) {
        XEvent event;
        // Takes only this segment's completions out of the queue; other events stay there for the
        // event loop, and OnEvent does not see the taken ones a second time.
        if (XCheckIfEvent(display_, &event, isOurs, reinterpret_cast<XPointer>(this))) {
            --beingRead_;
            continue;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (WindowGone() || left.count() <= 0) {
            // Gives up on the missing completions, so that the next call does not wait for them
            // again.
            beingRead_ = 0;
            return;
        }
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        // Sleeps until something arrives or the time is up. An unrelated event also ends the
        // sleep, and the loop then looks again with the time that is left.
        poll(&connection, 1, int(left.count()));
    }
}

void XImagePixels::WaitUntilAllRead() {
    // The limit applies to each picture in turn, so three that get no answer can take about three
    // seconds together.
    for (XImagePixels* pixels : Live()) pixels->WaitUntilRead();
}

bool XImagePixels::AnyBeingRead() {
    for (const XImagePixels* pixels : Live())
        if (pixels->beingRead_ > 0) return true;
    return false;
}

void XImagePixels::OnEvent(const XEvent& event) {
    for (XImagePixels* pixels : Live()) {
        // Event numbers belong to a connection, so the type is compared with that of each object's
        // own display.
        if (!pixels->shared_ || event.type != CompletionEventType(pixels->display_)) continue;
        // The count is tested because a completion may still arrive after WaitUntilRead gave up
        // and set it to zero; it must not drop below that.
        if (reinterpret_cast<const XShmCompletionEvent&>(event).shmseg == pixels->segment_.shmseg &&
            pixels->beingRead_ > 0)
            --pixels->beingRead_;
    }
}

std::unique_ptr<PresentTarget> TargetFor(const TImage& image, XDestination& destination, Display* display,
                                         Visual* visual, int depth, int width, int height, bool connectionOfItsOwn) {
    // Callers have to expect nullptr, both for a picture that is hidden, off the form or without
    // area and when Make cannot create an image.
    if (!image.Visible() || !image.OnForm() || width <= 0 || height <= 0) return nullptr;
    return XImagePixels::Make(image, destination, display, visual, depth, width, height, connectionOfItsOwn);
}

}  // namespace lumaris::platform::xlib
