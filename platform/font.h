// Fonts as the forms name them; the desktop backend maps the names to
// installed fonts.
#pragma once

#include <string>

#include "platform/types.h"

enum TFontStyle { fsBold = 1 };
constexpr int DEFAULT_CHARSET = 1;
constexpr int SHIFTJIS_CHARSET = 128;

struct TFont {
    std::string Name = "ＭＳ Ｐゴシック";
    int Height = -12;  // negative: character height in pixels
    unsigned Style = 0;
    TColor Color = clBlack;
    int Charset = DEFAULT_CHARSET;
};
