#pragma once

class TLumarisSet;

// The dialog's reading of the stored settings into its controls, and its
// writing of the controls back (the OK button; false when nothing could be
// stored, after the error box).
namespace lumaris::settings {

void LoadDialogSettings(TLumarisSet& dialog);
bool SaveDialogSettings(TLumarisSet& dialog);

}  // namespace lumaris::settings
