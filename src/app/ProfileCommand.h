#pragma once
#include <optional>
#include <ostream>
#include <string>

namespace dl {

// `dustline profile dump|reset [--profile-dir DIR]`.
//   dump:  prints every entry as a JSON array of {"key", "kind", "value"}, sorted by key;
//          reads only, and exits 2 creating nothing when there is no profile.
//   reset: moves the profile and its backup aside (kept, never deleted) and starts a fresh one.
// Returns the process exit code: 0 done, 2 an unknown verb, a missing folder, or a profile
// that could not be opened or reset (dump also shows a profile that cannot be written).
int runProfileCommand(const std::string& verb, const std::optional<std::string>& profileDir,
                      std::ostream& out, std::ostream& err);

} // namespace dl
