// Which window the module opens, from its command line.
#pragma once

#include <string>
#include <vector>

namespace lumaris::app {

enum class StartMode { Settings, Saver, None };

// args excludes the program name. Only the first two characters of the
// lower-cased first argument count.
StartMode ChooseStartMode(const std::vector<std::string>& args);

}  // namespace lumaris::app
