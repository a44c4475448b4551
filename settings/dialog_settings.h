#pragma once

class TLumarisSet;

// The dialog's reading of the stored settings into its controls, and its
// writing of the controls back (the OK button).
namespace lumaris::settings {

void LoadDialogSettings(TLumarisSet& dialog);
void SaveDialogSettings(TLumarisSet& dialog);

}  // namespace lumaris::settings
