#include "platform/image.h"

#include "platform/backend.h"

TImage::TImage(TComponent* owner) : TControl(owner) {}

TImage::~TImage() { lumaris::platform::CurrentBackend().ControlDestroyed(*this); }

TCanvas* TImage::Canvas() {
    if (!canvas_) {
        bitmap_ = std::make_unique<TBitmap>(Width(), Height(), lumaris::platform::CurrentBackend().MakePixelMemory(*this, Width(), Height()));
        canvas_ = std::make_unique<TCanvas>(bitmap_.get());
        canvas_->SetOnChange(
            [](void* image) {
                auto& self = *static_cast<TImage*>(image);
                if (self.Visible()) lumaris::platform::CurrentBackend().ImageChanged(self);
            },
            this);
    }
    return canvas_.get();
}

void TImage::SetPicture(const TBitmap& bitmap) {
    Canvas();
    *bitmap_ = bitmap;
    lumaris::platform::CurrentBackend().ImageChanged(*this);
}

void TImage::PartsChanged(lumaris::platform::TileDamage& parts) {
    if (bitmap_ && Visible()) lumaris::platform::CurrentBackend().ImagePartsChanged(*this, parts);
}
