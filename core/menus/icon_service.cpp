#include "core/menus/icon_service.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/clipboard_formats/process_name.h"
#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/processes.h"
#include "platform/shell_icons.h"

namespace vantrell {

namespace {

constexpr std::string_view kNoIcon = "no icon";

std::optional<std::string_view> present(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  const std::string_view trimmed = text::trim(*text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

bool is_word_byte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// "(?i)^(?:fa:)?(?:(?:Light|Solid|Regular|Brands)_\w+)(?::[^:]+)?$"
bool is_icon_font_name(std::string_view text) {
  if (text::starts_with_ascii_ci(text, "fa:")) text.remove_prefix(3);
  bool styled = false;
  for (std::string_view style : {"light_", "solid_", "regular_", "brands_"}) {
    if (text::starts_with_ascii_ci(text, style)) {
      text.remove_prefix(style.size());
      styled = true;
      break;
    }
  }
  if (!styled) return false;
  std::size_t name = 0;
  while (name < text.size() && is_word_byte(text[name])) ++name;
  if (name == 0) return false;
  text.remove_prefix(name);
  if (text.empty()) return true;
  if (text.front() != ':') return false;
  text.remove_prefix(1);
  return !text.empty() && text.find(':') == std::string_view::npos;
}

std::string file_name_of(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string stem_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

}  // namespace

IconService::IconService(IconServiceDeps deps) : deps_(std::move(deps)) {}

std::optional<std::string> IconService::parse_shell_icon_spec(std::string_view spec) const {
  std::string_view text = text::trim(spec);
  if (text.empty()) return std::nullopt;
  if (text::starts_with_ascii_ci(text, "icon:")) {
    text = text::trim(text.substr(5));
    if (text.empty()) return std::nullopt;
  }
  for (std::string_view other : {"fa:", "text:", "url:", "http://", "https://"}) {
    if (text::starts_with_ascii_ci(text, other)) return std::nullopt;
  }
  if (is_icon_font_name(text)) return std::nullopt;
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == '%') {
      const std::size_t close = text.find('%', pos + 1);
      if (close != std::string_view::npos && close > pos + 1 && deps_.environment) {
        const auto value = deps_.environment->get(text.substr(pos + 1, close - pos - 1));
        if (value && text::is_valid_utf8(*value)) {
          out += *value;
          pos = close + 1;
          continue;
        }
      }
    }
    out += text[pos++];
  }
  return out;
}

std::optional<std::string> IconService::resolve_process_exe_path(std::string_view name) {
  const std::string wanted = normalize_process_exe_name(name);
  if (wanted.empty() || !deps_.processes) return std::nullopt;
  const std::string stem = stem_of(wanted);
  auto snapshot = deps_.processes->snapshot();
  if (!snapshot) return std::nullopt;
  for (const platform::ProcessEntry& entry : *snapshot) {
    if (!text::equals_ascii_ci(stem_of(entry.exe_name), stem)) continue;
    auto image = deps_.processes->image_path(entry.pid);
    if (!image) continue;
    const auto info = deps_.fs->info(*image, true);
    if (!info || info->is_directory()) return std::nullopt;
    if (!text::equals_ascii_ci(normalize_process_exe_name(file_name_of(*image)), wanted)) return std::nullopt;
    return text::sanitize_utf8(*image);
  }
  return std::nullopt;
}

IconResult IconService::resolve_icon_request(std::optional<std::string_view> path, std::optional<std::string_view> proc,
                                             std::optional<std::string_view> spec) {
  if (const auto name = present(proc)) {
    const auto exe = resolve_process_exe_path(*name);
    if (!exe) return std::unexpected(std::string("process exe not found"));
    return get_file_icon_png(*exe);
  }
  if (const auto given = present(spec)) {
    const auto file = parse_shell_icon_spec(*given);
    if (!file) return std::unexpected(std::string("spec is not a shell/file icon path."));
    return get_file_icon_png(*file);
  }
  if (const auto given = present(path)) {
    const auto file = parse_shell_icon_spec(*given);
    return get_file_icon_png(file ? *file : std::string(*given));
  }
  return std::unexpected(std::string("path, proc, or spec is required."));
}

template <class Make>
IconResult IconService::cached(const std::string& key, Make make) {
  {
    std::lock_guard lock(cache_lock_);
    if (auto hit = icon_cache_get(cache_, key, deps_.clock->steady_now())) return std::move(*hit);
  }
  std::shared_ptr<std::mutex> key_lock;
  {
    std::lock_guard lock(inflight_lock_);
    std::erase_if(inflight_, [](const auto& item) { return item.second.expired(); });
    if (auto it = inflight_.find(key); it != inflight_.end()) key_lock = it->second.lock();
    if (!key_lock) {
      key_lock = std::make_shared<std::mutex>();
      inflight_.insert_or_assign(key, key_lock);
    }
  }
  std::lock_guard hold(*key_lock);
  {
    std::lock_guard lock(cache_lock_);
    if (auto hit = icon_cache_get(cache_, key, deps_.clock->steady_now())) return std::move(*hit);
  }
  std::optional<PngBytes> png = make();
  if (!png) return std::unexpected(std::string(kNoIcon));
  {
    std::lock_guard lock(cache_lock_);
    icon_cache_put(cache_, key, *png, deps_.clock->steady_now());
  }
  return std::move(*png);
}

IconResult IconService::get_file_icon_png(std::string_view path) {
  const IconExtractServices services{*deps_.fs, *deps_.icons};
  return cached(icon_cache_key(*deps_.fs, path), [&] { return extract_icon_png(services, path); });
}

IconResult IconService::get_file_icon_png_sized(std::string_view path, std::uint32_t size) {
  const std::uint32_t clamped = std::clamp<std::uint32_t>(size, 16, 256);
  const IconExtractServices services{*deps_.fs, *deps_.icons};
  const std::string key = icon_cache_key(*deps_.fs, path) + "|" + std::to_string(clamped) + "px";
  return cached(key, [&] { return extract_icon_png_sized(services, path, clamped); });
}

std::size_t IconService::cached_entries() {
  std::lock_guard lock(cache_lock_);
  return cache_.entries.size();
}

}  // namespace vantrell
