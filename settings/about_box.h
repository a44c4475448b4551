// The version box: the product's name and version in a framed panel with a
// picture, closed with OK.
#pragma once

#include "platform/model/application.h"
#include "platform/model/controls.h"
#include "platform/model/image.h"

class TAboutBox : public TForm {
public:
    explicit TAboutBox(TComponent* owner);
    ~TAboutBox() override;
    const char* ClassName() const override { return "TAboutBox"; }

    TPanel* Panel1;
    TLabel *ProductName, *Version, *Rights, *Label1, *Label2, *Label3, *Comments, *Label4;
    TMemo* Memo1;
    TPanel* Panel2;
    TImage* Image1;
    TButton* OKButton;

    void OKButtonClick(TObject* Sender);
};

extern TAboutBox* AboutBox;

// The version box's 32 x 32 picture in 16 colours: sun over the sea.
TBitmap MakeAboutIcon();
