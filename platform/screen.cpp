#include "platform/screen.h"

#include "platform/backend.h"

TScreen Screen;

int TScreen::Width() const { return lumaris::platform::CurrentBackend().ScreenWidth(); }
int TScreen::Height() const { return lumaris::platform::CurrentBackend().ScreenHeight(); }
