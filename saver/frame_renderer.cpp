// One frame: the scene stages paint the hidden Image2 in a fixed order, then
// a single copy shows it on Image1.
#include "saver/lumaris_window.h"

void TLumarisWindow::RenderFrame() {
    const TRect r = Rect(0, 0, Image1->Width() + 1, Image1->Height() + 1);
    UpdateSceneClock();
    DrawSky();
    DrawSunAndMoon();
    DrawSea();
    if (GullsOn) DrawSeagulls();
    Image1->Canvas()->CopyRect(r, Image2->Canvas(), r);
}
