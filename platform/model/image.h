// TImage: a control showing a bitmap. The bitmap is made at the first use of
// the canvas, at the dimensions of that moment, and keeps its size afterwards.
#pragma once

#include <memory>

#include "platform/raster/canvas.h"
#include "platform/model/control.h"
#include "platform/seams/present_target.h"

class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);
    ~TImage() override;
    const char* ClassName() const override { return "TImage"; }
    const TImage* AsImage() const override { return this; }

    TCanvas* Canvas();
    // The bitmap, or nullptr before the canvas was first used.
    const TBitmap* Picture() const { return bitmap_.get(); }
    // After drawing on the bitmap directly: only these parts changed. Shown
    // by the picture's present target when its backend made one, else whole.
    void PartsChanged(lumaris::platform::TileDamage& parts);
    // Where the backend shows the pixels from, or nullptr (heap pixels, or
    // before the canvas was first used).
    lumaris::platform::PresentTarget* Target() const { return target_; }
    // Loads a bitmap to show (for pictures made elsewhere, such as an icon).
    void SetPicture(const TBitmap& bitmap);

    bool Stretch = false;

    // Placed directly on a form, whose window paints it (no native widget).
    bool OnForm() const { return Parent() && !Parent()->Parent(); }

private:
    std::unique_ptr<TBitmap> bitmap_;
    std::unique_ptr<TCanvas> canvas_;
    lumaris::platform::PresentTarget* target_ = nullptr;  // the bitmap's memory, when it is one
};
