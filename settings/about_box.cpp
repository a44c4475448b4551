#include "settings/about_box.h"

#include "platform/raster/canvas.h"
#include "settings/form_builder.h"
#include "settings/version.h"

TAboutBox* AboutBox = nullptr;

namespace {

constexpr TColor kHeadingColour = 8388863;  // red 255, green 0, blue 128

// Makes an opaque bold label at the panel's left margin. The parent's font is switched off so that
// its own font holds, and automatic sizing is off because centred and right-aligned text needs the
// full given width.
TLabel* MakeLabel(TForm* form, TControl* parent, const char* name, int top, int width, int height, const char* caption,
                  TAlignment alignment, TColor colour) {
    TLabel* label = MakeControl<TLabel>(form, parent, name, 8, top, width, height, caption);
    label->ParentFont = false;
    label->Font.Name = "ＭＳ Ｐ明朝";
    label->Font.Height = -12;
    label->Font.Style = fsBold;
    label->Font.Color = colour;
    label->Alignment = alignment;
    label->AutoSize = false;
    label->Transparent = false;
    label->Color = clBtnFace;
    return label;
}

}  // namespace

// Paints from back to front, each shape over the earlier ones. Colours are in the order 0xBBGGRR,
// which is why blue is 0xFF0000 and red 0x0000FF.
TBitmap MakeAboutIcon() {
    // Colours of the classic 16-colour palette only.
    constexpr TColor navy = 0x800000, blue = 0xFF0000, teal = 0x808000, aqua = 0xFFFF00, yellow = 0x00FFFF,
                     white = 0xFFFFFF, olive = 0x008080, red = 0x0000FF;
    TBitmap icon(32, 32);
    TCanvas canvas(&icon);
    const TColor sky[] = {navy, blue, teal, aqua};
    // Four bands of 5 rows fill rows 0 to 19, down to where the sea starts.
    for (int band = 0; band < 4; ++band) {
        canvas.Brush.Color = sky[band];
        canvas.FillRect(Rect(0, band * 5, 32, band * 5 + 5));
    }
    canvas.Pen.Color = red;
    canvas.Brush.Color = yellow;
    canvas.Ellipse(9, 6, 23, 20);
    canvas.Brush.Color = olive;
    // Fills the sea to the bottom edge; the teal below then covers it from row 26, leaving olive
    // in rows 20 to 25.
    canvas.FillRect(Rect(0, 20, 32, 32));
    canvas.Brush.Color = teal;
    canvas.FillRect(Rect(0, 26, 32, 32));
    canvas.Pen.Color = white;
    // Start column, row and length of each wave line.
    for (auto [x, y, len] : {std::tuple{12, 22, 8}, {10, 24, 5}, {18, 25, 4}, {14, 28, 6}, {6, 30, 3}}) {
        canvas.MoveTo(x, y);
        canvas.LineTo(x + len, y);
    }
    return icon;
}

// The form's own colour is set before the panels are made, because they copy it.
TAboutBox::TAboutBox(TComponent* owner) : TForm(owner) {
    Name = "AboutBox";
    SetCaption("Version Information");
    BorderStyle = bsDialog;
    MinimizeIcon = true;
    SetClientSize(298, 184);
    Color = clBtnFace;
    Font.Name = "ＭＳ Ｐゴシック";
    Font.Height = -12;
    Position = poDefaultPosOnly;

    OKButton = MakeControl<TButton>(this, this, "OKButton", 111, 152, 75, 25, "OK", 0);
    OKButton->Default = true;
    OKButton->ModalResult = mrOk;
    OKButton->OnClick = [this](TObject* s) { OKButtonClick(s); };

    Panel1 = MakeControl<TPanel>(this, this, "Panel1", 8, 8, 281, 137, "", 1);
    Panel1->BevelInner = bvRaised;
    Panel1->BevelOuter = bvLowered;
    Panel1->Color = Color;

    // Stacked in this order, each over the earlier ones.
    ProductName = MakeLabel(this, Panel1, "ProductName", 6, 265, 12, "Product Name", taLeftJustify, kHeadingColour);
    Version = MakeLabel(this, Panel1, "Version", 42, 265, 12, "Product Version", taCenter, kHeadingColour);
    Rights = MakeLabel(this, Panel1, "Rights", 78, 265, 12, "Copyright", taRightJustify, kHeadingColour);
    Label1 = MakeLabel(this, Panel1, "Label1", 22, 265, 12, "Lumaris ScreenSaver", taLeftJustify, clBlue);
    Label2 = MakeLabel(this, Panel1, "Label2", 58, 265, 12, LUMARIS_VERSION, taCenter, clBlue);
    Label3 = MakeLabel(this, Panel1, "Label3", 94, 265, 12, "Copyright (C) 2026", taRightJustify, clBlue);
    // Covers the left 61 pixels of Label2, whose rows it overlaps. A version text long enough to
    // reach there would be hidden, as this label is opaque and made later.
    Comments = MakeLabel(this, Panel1, "Comments", 60, 61, 13, "Comments", taLeftJustify, kHeadingColour);
    Comments->WordWrap = true;
    Label4 = MakeLabel(this, Panel1, "Label4", 110, 265, 12, "Corvanta", taRightJustify, clBlue);

    // The windowed controls lie above the labels.
    Memo1 = MakeControl<TMemo>(this, Panel1, "Memo1", 8, 76, 109, 53, "", 0);
    Memo1->Lines = {"Comments, requests", "and fault reports", "are welcome at:", LUMARIS_CONTACT};
    Memo1->ReadOnly = true;
    Memo1->Border = false;
    Memo1->Ctl3D = false;
    Memo1->Color = clBtnFace;
    Panel2 = MakeControl<TPanel>(this, Panel1, "Panel2", 204, 4, 73, 57, "", 1);
    Panel2->BevelInner = bvLowered;
    Panel2->BevelWidth = 2;
    Panel2->Color = Color;
    // Leaves 4 pixels on each side of the 73 x 57 panel for its bevel. Stretching fills 65 x 49
    // from a 32 x 32 picture, so the sun comes out wider than it is high.
    Image1 = MakeControl<TImage>(this, Panel2, "Image1", 4, 4, 65, 49);
    Image1->Stretch = true;
    Image1->SetPicture(MakeAboutIcon());
}

// The global pointer never outlives its box.
TAboutBox::~TAboutBox() {
    if (AboutBox == this) AboutBox = nullptr;
}

void TAboutBox::OKButtonClick(TObject*) { Close(); }
