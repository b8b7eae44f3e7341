#include "platform/dropfiles.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/base/text.h"

namespace vantrell::platform {
namespace {

constexpr std::size_t kHeaderSize = 20;

std::uint32_t read_u32(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void put_u32(std::vector<std::byte>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>((v >> (8 * i)) & 0xFF));
}

// The names of a block as UTF-16 units; false when the header is malformed.
bool split_names(std::span<const std::byte> block, std::vector<std::u16string>& names) {
  if (block.size() < kHeaderSize) return false;
  const std::uint32_t offset = read_u32(block, 0);
  const bool wide = read_u32(block, 16) != 0;
  if (offset < kHeaderSize || offset > block.size()) return false;
  std::size_t pos = offset;
  const std::size_t unit = wide ? 2 : 1;
  while (pos + unit <= block.size()) {
    std::u16string name;
    bool terminated = false;
    while (pos + unit <= block.size()) {
      char16_t c = wide ? static_cast<char16_t>(static_cast<std::uint16_t>(block[pos]) |
                                                static_cast<std::uint16_t>(block[pos + 1]) << 8)
                        : static_cast<char16_t>(static_cast<std::uint8_t>(block[pos]));
      pos += unit;
      if (c == 0) {
        terminated = true;
        break;
      }
      name.push_back(c);
    }
    if (name.empty()) break;  // the empty name ends the list
    names.push_back(std::move(name));
    if (!terminated) break;
  }
  return true;
}

}  // namespace

std::vector<std::byte> encode_dropfiles(std::span<const std::string> paths) {
  std::vector<std::byte> out;
  put_u32(out, kHeaderSize);  // offset of the list
  put_u32(out, 0);            // drop point x
  put_u32(out, 0);            // drop point y
  put_u32(out, 0);            // not in a non-client area
  put_u32(out, 1);            // wide characters
  auto put_unit = [&](char16_t u) {
    out.push_back(static_cast<std::byte>(u & 0xFF));
    out.push_back(static_cast<std::byte>(u >> 8));
  };
  for (const std::string& path : paths) {
    for (char16_t u : text::utf8_to_utf16(path)) put_unit(u);
    put_unit(0);
  }
  put_unit(0);
  return out;
}

Result<std::vector<std::string>> decode_dropfiles(std::span<const std::byte> block) {
  std::vector<std::u16string> names;
  if (!split_names(block, names)) {
    return fail(Error::other("malformed file list: " + std::to_string(block.size()) + " bytes"));
  }
  std::vector<std::string> out;
  out.reserve(names.size());
  for (const auto& n : names) out.push_back(text::utf16_to_utf8(n));
  return out;
}

std::uint32_t drag_query_file(std::span<const std::byte> block, std::uint32_t index, char16_t* buffer,
                              std::uint32_t buffer_units) {
  std::vector<std::u16string> names;
  if (!split_names(block, names)) return 0;
  if (index == 0xFFFFFFFF) return static_cast<std::uint32_t>(names.size());
  if (index >= names.size()) return 0;
  const std::u16string& name = names[index];
  if (buffer == nullptr) return static_cast<std::uint32_t>(name.size());
  if (buffer_units == 0) return 0;
  const std::size_t n = std::min<std::size_t>(name.size(), buffer_units - 1);
  std::memcpy(buffer, name.data(), n * sizeof(char16_t));
  buffer[n] = 0;
  return static_cast<std::uint32_t>(n);
}

}  // namespace vantrell::platform
