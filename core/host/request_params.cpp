#include "core/host/request_params.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "core/base/text.h"
#include "core/config/extra_settings.h"
#include "core/base/local_time.h"
#include "core/clipboard_formats/cf_html.h"
#include "core/list_items/item_detail.h"
#include "platform/windows_path.h"

namespace vantrell {
namespace {

constexpr std::string_view kNewLayoutRevisionPrefix = "core2:";
constexpr std::string_view kMissingRevision = "WRITE_CONFLICT:新存储编辑缺少修订值，请重新读取后保存。";
constexpr std::string_view kChangedElsewhere = "WRITE_CONFLICT:条目已在另一窗口中更改，本次操作未保存。请刷新数据后再试。";

const json::Value* param(const json::Value& params, std::string_view key) {
  const json::Object* object = params.as_object();
  return object ? object->find(key) : nullptr;
}

// An optional sign and at least one digit, fitting 64 signed bits.
std::optional<std::int64_t> signed_decimal(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::int64_t> usable_number(const json::Value& value) {
  if (const std::string* text = value.as_string()) return signed_decimal(*text);
  if (auto i = value.as_i64()) return i;
  if (auto u = value.as_u64()) return static_cast<std::int64_t>(*u);
  return std::nullopt;
}

template <class Record, class ToJson>
Status check_revision(const json::Value& params, const Record& record, const std::optional<std::string>& stored,
                      ToJson to_json) {
  const json::Value* expected = param(params, "expectedRevision");
  const std::string* expected_text = expected ? expected->as_string() : nullptr;
  if (stored && stored->starts_with(kNewLayoutRevisionPrefix)) {
    if (!expected_text) return fail(Error::other(std::string(kMissingRevision)));
    if (*expected_text != *stored) return fail(Error::other(std::string(kChangedElsewhere)));
    return {};
  }
  if (!expected_text) return {};
  if (record_revision_token(to_json(record)) != *expected_text) return fail(Error::other(std::string(kChangedElsewhere)));
  return {};
}

std::string describe_with(const Error& error, std::string_view not_found) {
  return error.kind == ErrorKind::NotFound ? std::string(not_found) : error.to_string();
}

}  // namespace

Result<std::string> require_string_param(const json::Value& params, std::string_view key) {
  const json::Value* value = param(params, key);
  const std::string* text = value ? value->as_string() : nullptr;
  if (!text || text->empty()) return fail(Error::other(std::string(key) + " is required."));
  return *text;
}

std::int64_t json_params_lookup(const json::Value& params, std::span<const std::string_view> aliases) {
  for (std::string_view alias : aliases) {
    const json::Value* value = param(params, alias);
    if (!value) continue;
    if (auto number = usable_number(*value)) return *number;
  }
  return 0;
}

std::optional<std::string> parse_initial_path_param(const json::Value& params) {
  const json::Value* value = param(params, "initialPath");
  if (!value) value = param(params, "InitialPath");
  const std::string* text = value ? value->as_string() : nullptr;
  if (!text) return std::nullopt;
  const std::string_view trimmed = text::trim(*text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

Result<TitleChange> parse_title_param(const json::Value* value, bool trim) {
  if (!value) return TitleChange(TitleNotGiven{});
  if (value->is_null()) return TitleChange(TitleCleared{});
  const std::string* text = value->as_string();
  if (!text) return fail(Error::other("标题必须是字符串或 null。"));
  const std::string_view trimmed = text::trim(*text);
  if (trimmed.empty()) return TitleChange(TitleCleared{});
  return TitleChange(trim ? std::string(trimmed) : *text);
}

std::optional<UtcDateTime> parse_time_filter_value(const json::Value* value) {
  const std::string* text = value ? value->as_string() : nullptr;
  if (!text) return std::nullopt;
  return parse_time_filter_text(*text);
}

std::optional<UtcDateTime> parse_time_filter_text(std::string_view text) {
  text = text::trim(text);
  if (text.empty()) return std::nullopt;
  if (auto instant = parse_rfc3339(text)) return *instant;
  // "%Y-%m-%d": digits only, a month and a day of one or two digits.
  auto number = [](std::string_view digits, std::size_t max_length) -> std::optional<unsigned> {
    if (digits.empty() || digits.size() > max_length || digits.find_first_not_of("0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    unsigned value = 0;
    for (char c : digits) value = value * 10 + static_cast<unsigned>(c - '0');
    return value;
  };
  // "%Y-%m-%dT%H:%M:%S" without an offset is a UTC time.
  std::string_view clock_part;
  if (const std::size_t t = text.find('T'); t != std::string_view::npos) {
    clock_part = text.substr(t + 1);
    text = text.substr(0, t);
    if (clock_part.empty()) return std::nullopt;
  }
  const std::size_t first = text.find('-');
  const std::size_t second = first == std::string_view::npos ? first : text.find('-', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  auto year = number(text.substr(0, first), 4);
  auto month = number(text.substr(first + 1, second - first - 1), 2);
  auto day = number(text.substr(second + 1), 2);
  if (!year || !month || !day) return std::nullopt;
  if (clock_part.empty()) return local_midnight_to_utc(*year, *month, *day);
  const std::size_t colon = clock_part.find(':');
  const std::size_t colon2 = colon == std::string_view::npos ? colon : clock_part.find(':', colon + 1);
  if (colon2 == std::string_view::npos) return std::nullopt;
  auto hour = number(clock_part.substr(0, colon), 2);
  auto minute = number(clock_part.substr(colon + 1, colon2 - colon - 1), 2);
  auto second_of_minute = number(clock_part.substr(colon2 + 1), 2);
  if (!hour || !minute || !second_of_minute || *hour > 23 || *minute > 59 || *second_of_minute > 60) {
    return std::nullopt;
  }
  if (*month < 1 || *month > 12 || *day < 1) return std::nullopt;
  const std::int64_t days = days_from_civil(*year, *month, *day);
  const CivilDate check = civil_from_days(days);
  if (check.month != *month || check.day != *day) return std::nullopt;  // "2024-02-30"
  return UtcDateTime{days * kSecondsPerDay + *hour * 3600 + *minute * 60 + *second_of_minute, 0};
}

Status check_clip_revision(const json::Value& params, const ClipRecord& record,
                           const std::optional<std::string>& stored_revision) {
  return check_revision(params, record, stored_revision, clip_record_to_json);
}

Status check_favorite_revision(const json::Value& params, const FavorRecord& record,
                               const std::optional<std::string>& stored_revision) {
  return check_revision(params, record, stored_revision, favor_record_to_json);
}

std::string describe_store_error(const Error& error) { return describe_with(error, "Item not found."); }
std::string describe_favorite_error(const Error& error) { return describe_with(error, "Favorite not found."); }
std::string describe_panel_item_error(const Error& error) { return describe_with(error, "Panel item not found."); }
std::string describe_panel_folder_error(const Error& error) { return describe_with(error, "Panel folder not found."); }

bool is_copy_click_action(std::string_view action) { return parse_default_click_action(action) == "Copy"; }
bool is_paste_click_action(std::string_view action) { return parse_default_click_action(action) == "Paste"; }

std::string record_primary_path(const ClipRecord& record) {
  if (record.kind == ClipKind::FileClipItem && !record.file_paths.empty()) return record.file_paths.front();
  if (record.kind == ClipKind::ImageClipItem && record.image_path) return *record.image_path;
  return "";
}

void resolve_html_source_url(std::optional<std::string>& html, std::optional<std::string>& url,
                             const std::optional<std::string>& new_html, const std::optional<std::string>& new_url) {
  if (new_html) {
    std::optional<std::string_view> header_url;
    if (new_url && new_url != url) header_url = *new_url;
    html = merge_cf_html_fragment(html ? std::optional<std::string_view>(*html) : std::nullopt, *new_html, header_url);
    if (new_url) {
      url = *new_url;
    } else if (!url || url->empty()) {
      url = cf_html_source_url(*html);
    }
    return;
  }
  if (!new_url) return;
  if (new_url != url && html && is_cf_html(*html)) html = build_cf_html(*html, *new_url);
  url = *new_url;
}

void apply_optional_pair(const std::pair<std::string, std::optional<std::string>>& pair, std::string& first_target,
                         std::optional<std::string>& second_target) {
  first_target = pair.first;
  if (pair.second && !pair.second->empty()) second_target = pair.second;
}

json::Value file_entry_to_value(const FileEntry& entry) {
  json::Object object;
  object.push_back("path", entry.path);
  object.push_back("name", entry.name);
  object.push_back("exists", entry.exists);
  object.push_back("sizeBytes", entry.size_bytes ? json::Value(*entry.size_bytes) : json::Value());
  object.push_back("sizeText", entry.size_text);
  return object;
}

std::string format_file_size(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + "B";
  static constexpr std::string_view kUnits[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1024.0;
  std::size_t unit = 0;
  while (value >= 1024.0 && unit + 1 < std::size(kUnits)) {
    value /= 1024.0;
    ++unit;
  }
  std::string text = fmt::format("{:.2f}", value);
  while (text.ends_with('0')) text.pop_back();
  if (text.ends_with('.')) text.pop_back();
  return text + std::string(kUnits[unit]);
}

std::optional<FileEntry> FileEntryWalk::next_file_entry() {
  while (next_ < paths_.size()) {
    const std::string_view path = text::trim(paths_[next_++]);
    if (path.empty()) continue;
    FileEntry entry;
    entry.path = std::string(path);
    if (auto resolved = resolve_(path)) {
      if (auto info = fs_.info(*resolved, true)) {
        entry.exists = true;
        if (!info->is_directory()) entry.size_bytes = info->size;
      }
    }
    const std::size_t cut = path.find_last_of("\\/");
    const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    entry.name = name.empty() ? entry.path : std::string(name);
    if (entry.size_bytes) entry.size_text = format_file_size(*entry.size_bytes);
    return entry;
  }
  return std::nullopt;
}

std::vector<std::string> non_empty_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view piece = text.substr(start, end - start);
    while (piece.ends_with('\r')) piece.remove_suffix(1);
    if (!piece.empty()) lines.emplace_back(piece);
    start = end + 1;
  }
  return lines;
}

}  // namespace vantrell
