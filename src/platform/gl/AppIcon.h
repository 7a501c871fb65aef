#pragma once
#include <string>

namespace dl {

// The game's desktop icon: the HUD's helmet on a sunset-over-the-road tile,
// drawn by the game's own icon code and written as a size x size PNG. Used at
// install time (`dustline --write-icon FILE`). False with `error` set when the
// file cannot be written.
bool writeAppIcon(const std::string& path, int size, std::string* error = nullptr);

} // namespace dl
