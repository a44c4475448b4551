// Fonts as the forms name them; the desktop backend maps the names to
// installed fonts.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/base/winapi.h"

enum TFontStyle { fsBold = 1 };

struct TFont {
    std::string Name = "ＭＳ Ｐゴシック";
    int Height = -12;  // negative: character height in pixels
    unsigned Style = 0;
    TColor Color = clBlack;
    int Charset = DEFAULT_CHARSET;
};
