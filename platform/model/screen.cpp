#include "platform/model/screen.h"

#include "platform/seams/backend.h"

TScreen Screen;

int TScreen::Width() const { return lumaris::platform::CurrentDesktop().ScreenWidth(); }
int TScreen::Height() const { return lumaris::platform::CurrentDesktop().ScreenHeight(); }
