#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Version resources of executables: the size of a file's resource, the
// resource itself, and values looked up in it by sub-block path
// ("\VarFileInfo\Translation", "\StringFileInfo\040904b0\FileDescription").
namespace vantrell::platform {

class VersionInfo {
 public:
  virtual ~VersionInfo() = default;
  // GetFileVersionInfoSizeW: 0 when the file has no version resource or
  // cannot be read.
  virtual std::uint32_t file_version_info_size(std::string_view path) = 0;
  // GetFileVersionInfoW into a buffer of `size` bytes: none on failure.
  virtual std::optional<std::vector<std::uint8_t>> file_version_info(std::string_view path, std::uint32_t size) = 0;
  // VerQueryValueW: the value's bytes (for a string value, UTF-16LE units,
  // the reported length in characters times two) or none when the block has
  // no such value.
  virtual std::optional<std::vector<std::uint8_t>> query_value(std::span<const std::uint8_t> block,
                                                               std::string_view sub_block) = 0;
};

}  // namespace vantrell::platform
