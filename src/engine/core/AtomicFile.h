#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dl {

// Writes a whole file so that a crash or a kill at any moment leaves either
// the old file or the complete new one: the bytes go to a temporary file
// beside it ("NAME.tmp-PID"), which is synced and then renamed over the
// target, and the folder is synced. False with the reason in `error`; the
// temporary file is removed.
bool writeFileAtomically(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size,
                         std::string& error);

// Reads a whole file of at most `maxBytes`. False with the reason in `error`.
bool readWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::string& error,
                   std::size_t maxBytes = std::size_t(1) << 30);
// The same into a string, for text: one read of the file's size, no stream copy.
bool readWholeFile(const std::filesystem::path& path, std::string& out, std::string& error,
                   std::size_t maxBytes = std::size_t(1) << 30);

// Whether a file name is one writeFileAtomically leaves behind when killed.
bool isAtomicTempName(const std::string& fileName);

} // namespace dl
