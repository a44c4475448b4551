#include "platform/model/image.h"

#include "platform/seams/backend.h"
#include "platform/raster/picture_damage.h"

TImage::TImage(TComponent* owner) : TControl(owner) {}

TImage::~TImage() { lumaris::platform::CurrentWidgetSet().ControlDestroyed(*this); }

TCanvas* TImage::Canvas() {
    if (!canvas_) {
        auto target = lumaris::platform::CurrentPresenter().MakePresentTarget(*this, Width(), Height());
        target_ = target.get();
        bitmap_ = std::make_unique<TBitmap>(Width(), Height(), std::move(target));
        // An empty picture keeps no memory of the backend's.
        if (bitmap_->Memory() != target_) target_ = nullptr;
        canvas_ = std::make_unique<TCanvas>(bitmap_.get());
        canvas_->SetOnChange(
            [](void* image) {
                auto& self = *static_cast<TImage*>(image);
                if (self.Visible()) lumaris::platform::CurrentPresenter().ImageChanged(self);
            },
            this);
    }
    return canvas_.get();
}

void TImage::SetPicture(const TBitmap& bitmap) {
    Canvas();
    *bitmap_ = bitmap;
    // Another size takes the pixels to the heap, away from the target.
    if (bitmap_->Memory() != target_) target_ = nullptr;
    lumaris::platform::CurrentPresenter().ImageChanged(*this);
}

void TImage::PartsChanged(lumaris::platform::TileDamage& parts) {
    if (!bitmap_ || !Visible()) return;
    if (target_)
        target_->Present(&parts.Rectangles(target_->ShapeOfParts()));
    else
        lumaris::platform::CurrentPresenter().ImageChanged(*this);
}
