// One frame. In full the scene stages paint the hidden Image2 in their one
// order (scene/stages.h), then a single copy shows it on Image1. Where the kept parts paint
// the whole picture, the same pixels come from the moving parts drawn
// straight into Image1 over the kept ones, and only the changed tiles are shown.
#include "saver/lumaris_window.h"
#include "scene/stages.h"

void TLumarisWindow::RenderFrame() {
    UpdateSceneClock();
    TBitmap& shown = *Image1->Canvas()->Bitmap();
    // The buffer this frame is drawn into, and how old what it holds is.
    const int bufferAge = shown.BeginFrame();
    if (DrawOverKeptPicture && keeper_.Render(*this, shown, bufferAge)) {
        Image1->PartsChanged(keeper_.Damage());
        return;
    }
    RenderWholeFrame();
}

void TLumarisWindow::RenderWholeFrame() {
    const TRect r = Rect(0, 0, Image1->Width() + 1, Image1->Height() + 1);
    lumaris::scene::DrawStages(*this, lumaris::scene::StagePass::Whole(*Image2));
    Image1->Canvas()->CopyRect(r, Image2->Canvas(), r);
}
