// Captions in the user's language. The captions in the code are Japanese; a
// Windows whose UI language is Japanese shows them as they are, any other
// the English of po/en.po, the catalog the Linux programs read, compiled in.
#pragma once

#include <string>

namespace lumaris::platform::win32 {

// The caption as this user sees it.
const std::string& Shown(const std::string& caption);

}  // namespace lumaris::platform::win32
