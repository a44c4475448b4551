#include "platform/backends/fltk/box_peers.h"

#include <FL/Fl_RGB_Image.H>

#include <cstdint>
#include <vector>

#include "platform/backends/fltk/fltk_widgets.h"
#include "platform/backends/fltk/peer_support.h"
#include "platform/model/controls.h"
#include "platform/model/image.h"

namespace lumaris::platform::fltk {
namespace {

Fl_Boxtype PanelBox(const TPanel& panel) {
    if (panel.BevelOuter == bvLowered && panel.BevelInner == bvRaised) return FL_THIN_DOWN_BOX;
    if (panel.BevelInner == bvLowered) return FL_DOWN_BOX;
    if (panel.BevelOuter == bvRaised) return FL_UP_BOX;
    return FL_FLAT_BOX;
}

}  // namespace

Fl_Widget* ImagePeer::Create(TControl& c, int x, int y) {
    auto& image = static_cast<TImage&>(c);
    if (image.OnForm()) return nullptr;  // the form's window paints it
    auto* box = new ImageBox(x, y, c.Width(), c.Height());
    if (const TBitmap* picture = image.Picture(); picture && picture->Width > 0) {
        // Three bytes a pixel: FLTK reads a fourth one as alpha.
        std::vector<uchar> rgb;
        rgb.reserve(picture->PixelCount() * 3);
        for (std::size_t i = 0; i < picture->PixelCount(); ++i) {
            const std::uint32_t p = picture->Pixels()[i];
            rgb.insert(rgb.end(), {uchar(p >> 16), uchar(p >> 8), uchar(p)});
        }
        Fl_RGB_Image source(rgb.data(), picture->Width, picture->Height, 3);
        box->image(image.Stretch ? source.copy(c.Width(), c.Height()) : source.copy());
    }
    return box;
}

Fl_Widget* GroupBoxPeer::Create(TControl& c, int x, int y) {
    auto* g = new GroupBoxWidget(x, y, c.Width(), c.Height());
    g->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
    return g;
}

Fl_Widget* PanelPeer::Create(TControl& c, int x, int y) {
    auto& panel = static_cast<TPanel&>(c);
    auto* g = new PanelWidget(x, y, c.Width(), c.Height());
    g->box(PanelBox(panel));
    g->color(Colour(panel.Color));
    return g;
}

}  // namespace lumaris::platform::fltk
