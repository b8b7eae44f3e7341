#include "core/windows/exe_description.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "core/base/text.h"
#include "core/windows/window_menu.h"
#include "platform/version_info.h"

namespace vantrell {

namespace {

constexpr std::uint32_t kMaxResourceBytes = 4 * 1024 * 1024;
// Tried after the resource's own translations: US English and Simplified
// Chinese, both Unicode.
constexpr std::pair<std::uint16_t, std::uint16_t> kFixedTranslations[] = {{0x0409, 0x04B0}, {0x0804, 0x04B0}};

std::optional<std::string> read_description(platform::VersionInfo& versions, std::string_view path) {
  const std::uint32_t size = versions.file_version_info_size(path);
  if (size == 0 || size > kMaxResourceBytes) return std::nullopt;
  auto block = versions.file_version_info(path, size);
  if (!block) return std::nullopt;

  std::vector<std::pair<std::uint16_t, std::uint16_t>> translations;
  if (auto table = versions.query_value(*block, "\\VarFileInfo\\Translation"); table && table->size() >= 4) {
    for (std::size_t i = 0; i + 4 <= table->size(); i += 4) {
      const auto at = [&](std::size_t k) { return static_cast<std::uint16_t>((*table)[k] | ((*table)[k + 1] << 8)); };
      translations.emplace_back(at(i), at(i + 2));
    }
  }
  for (auto fixed : kFixedTranslations) translations.push_back(fixed);

  for (auto [language, code_page] : translations) {
    const std::string sub_block = fmt::format("\\StringFileInfo\\{:04x}{:04x}\\FileDescription", language, code_page);
    auto value = versions.query_value(*block, sub_block);
    if (!value || value->size() < 4) continue;  // fewer than 2 characters
    std::u16string units;
    for (std::size_t i = 0; i + 1 < value->size(); i += 2) {
      const auto unit = static_cast<char16_t>((*value)[i] | ((*value)[i + 1] << 8));
      if (unit == 0) break;
      units.push_back(unit);
    }
    std::string description(text::trim(text::utf16_to_utf8(units)));
    if (!description.empty()) return description;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ExeDescriptionCache::find(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

void ExeDescriptionCache::insert(std::string key, std::string text) {
  std::lock_guard lock(mutex_);
  if (entries_.size() > kLimit) entries_.clear();
  entries_.insert_or_assign(std::move(key), std::move(text));
}

std::size_t ExeDescriptionCache::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

ExeDescriptionCache& process_exe_description_cache() {
  static ExeDescriptionCache cache;
  return cache;
}

std::string exe_description(const ForeignWindowContext& ctx, ExeDescriptionCache& cache, std::string_view path,
                            std::string_view fallback) {
  if (path.empty()) return std::string(fallback);
  std::string key = text::ascii_lower(path);
  if (auto known = cache.find(key)) return *known;
  std::optional<std::string> description;
  if (!ctx.is_headless() && ctx.desktop->version_info) description = read_description(*ctx.desktop->version_info, path);
  std::string result = description ? std::move(*description) : std::string(fallback);
  cache.insert(std::move(key), result);
  return result;
}

std::optional<std::string> window_exe_description(const ForeignWindowContext& ctx, ExeDescriptionCache& cache,
                                                  platform::Hwnd hwnd) {
  const ProcessIdentity identity = window_process_identity(ctx, hwnd);
  if (identity.exe_path.empty() && identity.process_name.empty()) return std::nullopt;
  return exe_description(ctx, cache, identity.exe_path, identity.process_name);
}

}  // namespace vantrell
