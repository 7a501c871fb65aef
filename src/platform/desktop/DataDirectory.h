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

// The same folder, not created.
std::filesystem::path profileDirectoryPath(const std::optional<std::string>& overrideDir);

// Where a player puts files for the game to read (gamecontrollerdb.txt):
// $XDG_CONFIG_HOME/dustline, else ~/.config/dustline. Not created.
std::filesystem::path configDirectory();

} // namespace dl
