// UTF-8 text as the wide-character API takes it.
#pragma once

#include <string>

namespace lumaris::platform::win32 {

std::wstring Wide(const std::string& utf8);

}  // namespace lumaris::platform::win32
