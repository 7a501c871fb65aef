#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace dl {

// Where the player's profile lives: the --profile-dir override if given, else
// $XDG_DATA_HOME/dustline, else ~/.local/share/dustline. The folder is created
// if missing; when that fails the path is still returned and the error logged,
// so opening the profile there reports it to the player.
std::filesystem::path dataDirectory(const std::optional<std::string>& overrideDir);

} // namespace dl
