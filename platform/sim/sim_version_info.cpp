// A simulated version resource is serialised as a list of entries, each the
// sub-block path, a NUL, a 32-bit little-endian length and the value bytes;
// `query_value` reads it back the way a real resource is walked.

#include "platform/sim/sim_version_info.h"

#include <cstring>

#include "core/base/text.h"

namespace vantrell::platform::sim {

namespace {

void put_entry(std::vector<std::uint8_t>& out, std::string_view name, std::span<const std::uint8_t> value) {
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(0);
  const auto n = static_cast<std::uint32_t>(value.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  out.insert(out.end(), value.begin(), value.end());
}

}  // namespace

std::uint32_t SimVersionInfo::file_version_info_size(std::string_view path) {
  std::lock_guard lock(mutex_);
  ++calls_[VersionOp::Size];
  if (failures_.take(VersionOp::Size)) return 0;
  auto it = blocks_.find(text::ascii_lower(path));
  return it == blocks_.end() ? 0 : static_cast<std::uint32_t>(it->second.size());
}

std::optional<std::vector<std::uint8_t>> SimVersionInfo::file_version_info(std::string_view path, std::uint32_t size) {
  std::lock_guard lock(mutex_);
  ++calls_[VersionOp::Read];
  if (failures_.take(VersionOp::Read)) return std::nullopt;
  auto it = blocks_.find(text::ascii_lower(path));
  if (it == blocks_.end() || it->second.size() > size) return std::nullopt;
  std::vector<std::uint8_t> out = it->second;
  out.resize(size, 0);
  return out;
}

std::optional<std::vector<std::uint8_t>> SimVersionInfo::query_value(std::span<const std::uint8_t> block,
                                                                     std::string_view sub_block) {
  {
    std::lock_guard lock(mutex_);
    ++calls_[VersionOp::Query];
    if (failures_.take(VersionOp::Query)) return std::nullopt;
  }
  std::size_t at = 0;
  while (at < block.size() && block[at] != 0) {
    const auto* start = reinterpret_cast<const char*>(block.data() + at);
    const std::size_t name_len = ::strnlen(start, block.size() - at);
    if (at + name_len + 5 > block.size()) return std::nullopt;
    const std::string_view name(start, name_len);
    at += name_len + 1;
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(block[at + i]) << (8 * i);
    at += 4;
    if (n > block.size() - at) return std::nullopt;
    if (text::equals_ascii_ci(name, sub_block)) return std::vector<std::uint8_t>(block.begin() + at, block.begin() + at + n);
    at += n;
  }
  return std::nullopt;
}

void SimVersionInfo::set_resource(std::string_view path, SimVersionResource resource) {
  std::vector<std::uint8_t> block;
  if (!resource.translations.empty()) {
    std::vector<std::uint8_t> table;
    for (auto [language, code_page] : resource.translations) {
      for (std::uint16_t v : {language, code_page}) {
        table.push_back(static_cast<std::uint8_t>(v & 0xFF));
        table.push_back(static_cast<std::uint8_t>(v >> 8));
      }
    }
    put_entry(block, "\\VarFileInfo\\Translation", table);
  }
  for (const auto& [name, value] : resource.strings) {
    std::vector<std::uint8_t> units;
    for (char16_t u : value) {
      units.push_back(static_cast<std::uint8_t>(u & 0xFF));
      units.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    put_entry(block, name, units);
  }
  block.push_back(0);
  std::lock_guard lock(mutex_);
  blocks_[text::ascii_lower(path)] = std::move(block);
}

int SimVersionInfo::call_count(VersionOp op) const {
  std::lock_guard lock(mutex_);
  auto it = calls_.find(op);
  return it == calls_.end() ? 0 : it->second;
}

}  // namespace vantrell::platform::sim
