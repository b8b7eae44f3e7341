#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/base/error.h"

// The DROPFILES block of the file-list clipboard format: a 20-byte header
// (offset of the list, drop point x and y, non-client flag, wide flag)
// followed by NUL-terminated names and one more NUL. Names are UTF-16LE when
// the wide flag is set, else 8-bit text.
namespace vantrell::platform {

// The block for `paths` (UTF-8), wide, drop point (0, 0), not in a
// non-client area.
std::vector<std::byte> encode_dropfiles(std::span<const std::string> paths);

// The names of a block, in order, as UTF-8 (unpaired surrogates become
// U+FFFD). Fails when the header is short or the list offset lies outside.
Result<std::vector<std::string>> decode_dropfiles(std::span<const std::byte> block);

// The file-query call over a block: with index 0xFFFFFFFF the number of
// names; otherwise the length of name `index` in characters (without its
// NUL), copying at most `buffer_units - 1` of them and a NUL into `buffer`
// when one is given. 0 for an index past the end or a malformed block.
std::uint32_t drag_query_file(std::span<const std::byte> block, std::uint32_t index, char16_t* buffer,
                              std::uint32_t buffer_units);

}  // namespace vantrell::platform
