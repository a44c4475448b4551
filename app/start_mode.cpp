#include "app/start_mode.h"

namespace lumaris::app {

StartMode ChooseStartMode(const std::vector<std::string>& args) {
    if (args.empty()) return StartMode::Settings;
    // ASCII lower-casing: the keys compared are ASCII, and no other byte can
    // lower-case into one of them.
    std::string key = args[0].substr(0, 2);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (key == "/c" || key == "-c") return StartMode::Settings;
    if (key == "/s" || key == "-s") return StartMode::Saver;
    return StartMode::None;
}

}  // namespace lumaris::app
