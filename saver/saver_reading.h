#pragma once

class TLumarisWindow;

// The saver's reading of the stored settings into the window's fields and
// its frame timer.
void LoadSaverSettings(TLumarisWindow& window);
