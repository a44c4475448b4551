// The settings dialog.
#pragma once

#include "platform/application.h"

class TLumarisSet : public TForm {
public:
    explicit TLumarisSet(TComponent* owner);
    const char* ClassName() const override { return "TLumarisSet"; }
};

extern TLumarisSet* LumarisSet;
