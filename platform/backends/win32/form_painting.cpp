#include "platform/backends/win32/form_painting.h"

#include <vector>

#include "platform/backends/win32/form_window.h"
#include "platform/model/form.h"
#include "platform/model/form_pictures.h"
#include "platform/model/image.h"
#include "platform/raster/picture_damage.h"

namespace lumaris::platform::win32 {
namespace {

// SetDIBitsToDevice of the picture's own pixels (32-bit, B, G, R, X), whole
// or a rectangle at a time. Each call is given just the rectangle's rows as a
// top-down DIB of their own, so its source origin is never ambiguous.
void Present(HDC dc, const ShownPicture& p, const std::vector<TRect>* parts = nullptr) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = p.bitmap.Width;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ForEachPart(p.width, p.height, parts, [&](const TRect& r, bool) {
        info.bmiHeader.biHeight = -r.Height();  // top-down
        SetDIBitsToDevice(dc, p.left + r.Left, p.top + r.Top, DWORD(r.Width()), DWORD(r.Height()), r.Left, 0, 0,
                          UINT(r.Height()), p.bitmap.Row(r.Top), &info, DIB_RGB_COLORS);
    });
}

// One picture placed on its form, whole (nullptr) or in these parts.
void PresentOnForm(const TImage& image, const std::vector<TRect>* parts) {
    const auto shown = ShownPictureOf(image);
    if (!shown) return;
    HWND window = WindowOf(*image.Parent());
    HDC dc = GetDC(window);
    Present(dc, *shown, parts);
    ReleaseDC(window, dc);
}

// A picture on a form: its pixels on the heap, in the layout
// SetDIBitsToDevice takes; its changed parts shown at once while its form
// has a window.
class FormPicture : public PresentTarget {
public:
    // The bitmap clears what it is given.
    FormPicture(const TImage& picture, int width, int height)
        : PresentTarget(picture), pixels_(new std::uint32_t[std::size_t(width) * std::size_t(height)]) {}
    std::uint32_t* Data() override { return pixels_.get(); }
    void Present(const std::vector<TRect>* parts) override {
        const TControl* form = Picture().Parent();
        if (form && form->Peer && !form->Parent()) PresentOnForm(Picture(), parts);
    }

private:
    std::unique_ptr<std::uint32_t[]> pixels_;
};

}  // namespace

void PaintForm(TForm& form, HDC dc, const RECT& area) {
    ForEachShownPicture(form, [dc](const ShownPicture& p) { Present(dc, p); });
    TRect background[2];
    HBRUSH brush = CreateSolidBrush(COLORREF(form.Color & 0xFFFFFF));
    for (int i = 0, n = UncoveredBackground(form, area.right, area.bottom, background); i < n; ++i) {
        RECT r{background[i].Left, background[i].Top, background[i].Right, background[i].Bottom};
        FillRect(dc, &r, brush);
    }
    DeleteObject(brush);
}

void Win32Presenter::ImageChanged(TImage& image) {
    TControl* parent = image.Parent();
    if (!parent || !parent->Peer) return;
    if (parent->Parent()) {
        if (image.Peer) InvalidateRect(WindowOf(image), nullptr, FALSE);
        return;
    }
    // A picture on the form: shown at once, one DIB copy a frame.
    PresentOnForm(image, nullptr);
}

std::unique_ptr<PresentTarget> Win32Presenter::MakePresentTarget(TImage& image, int width, int height) {
    if (!image.Visible() || !image.OnForm()) return nullptr;
    return std::make_unique<FormPicture>(image, width, height);
}

}  // namespace lumaris::platform::win32
