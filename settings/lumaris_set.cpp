#include "settings/lumaris_set.h"

TLumarisSet* LumarisSet = nullptr;

TLumarisSet::TLumarisSet(TComponent* owner) : TForm(owner) {
    Name = "LumarisSet";
    SetCaption("Lumaris Settings");
    BorderStyle = bsDialog;
    SetClientSize(430, 366);
}
