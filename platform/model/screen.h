// The primary display, as the Screen object reports it.
#pragma once

class TScreen {
public:
    int Width() const;
    int Height() const;
};

extern TScreen Screen;
