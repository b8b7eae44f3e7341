#include "core/config/config_file.h"

#include <utility>
#include <vector>

#include "core/base/text.h"
#include "core/config/config_compat.h"
#include "platform/temp_file.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace vantrell {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The system errors that mean the file (or a folder, drive or share on its
// way) does not exist.
bool is_missing_file_error(std::uint32_t code) {
  return code == platform::kErrorFileNotFound || code == platform::kErrorPathNotFound ||
         code == platform::kErrorInvalidDrive || code == platform::kErrorBadNetpath ||
         code == platform::kErrorBadNetName;
}

bool starts_with_bom(std::string_view bytes) { return bytes.size() >= 3 && bytes.starts_with(kByteOrderMark); }

struct PendingEntry {
  std::string path;
  TempFile prepared;
  std::optional<TempFile> backup;
};

void erase_keys_ci(json::Object& object, std::string_view key) {
  std::erase_if(object.members(), [&](const json::Member& m) { return text::equals_ascii_ci(m.key, key); });
}

// The file-specific rules and the merge into the stored document of a file
// shared with the earlier edition.
Status merge_with_previous(std::string_view path, std::string_view file_name, std::string_view previous_bytes,
                           json::Value& value) {
  auto previous = parse_config_json(path, previous_bytes);
  if (!previous) return fail(previous.error());
  if (!previous->is_object() || !value.is_object()) {
    return fail(Error::other("配置 " + std::string(path) + " 必须是对象，原内容未覆盖。"));
  }
  json::Object& stored = *previous->as_object();
  if (text::equals_ascii_ci(file_name, "ClipConfig.json")) {
    erase_keys_ci(stored, "ClipMonitorOn");
  } else if (text::equals_ascii_ci(file_name, "FileMenuConfig.json")) {
    VANTRELL_ASSIGN_OR_RETURN(auto opened, check_config_object(value, "KorvOpenedFolders"));
    if (!opened) erase_keys_ci(stored, "KorvOpenedFolders");
  }
  VANTRELL_ASSIGN_OR_RETURN(auto merged, merge_config_for_write(file_name, "", *previous, value));
  value = std::move(merged);
  return {};
}

// Phase 1 for one entry: everything up to the flushed temporary files.
Result<PendingEntry> prepare_entry(platform::FileSystem& fs, const ConfigFileEntry& entry) {
  std::optional<std::string> previous;
  if (auto bytes = fs.read_file(entry.path)) {
    previous = std::move(*bytes);
  } else if (!is_missing_file_error(bytes.error().code)) {
    return fail(Error::other("读取 " + entry.path + " 失败: " + bytes.error().text()));
  }

  json::Value value = entry.value;
  const std::string file_name = config_file_name(entry.path);
  const bool compat = is_compat_config_file(entry.path);
  if (!entry.as_held) VANTRELL_TRY(collapse_legacy_keys(file_name, value));
  // This file never carries the monitor switch, whether or not it exists yet.
  if (text::equals_ascii_ci(file_name, "ClipConfig.json") && value.is_object()) {
    erase_keys_ci(*value.as_object(), "ClipMonitorOn");
  }
  if (previous && compat && !entry.as_held) {
    VANTRELL_TRY(merge_with_previous(entry.path, file_name, *previous, value));
  }
  if (!entry.as_held) VANTRELL_TRY(collapse_legacy_keys(file_name, value));

  std::string bytes;
  if (previous && compat && starts_with_bom(*previous)) bytes = kByteOrderMark;
  bytes += json::json_to_vec_pretty(value);

  std::optional<TempFile> backup;
  if (previous) {
    VANTRELL_ASSIGN_OR_RETURN(auto b, write_temp_file_beside(fs, entry.path, *previous));
    backup.emplace(std::move(b));
  }
  VANTRELL_ASSIGN_OR_RETURN(auto prepared, write_temp_file_beside(fs, entry.path, bytes));
  return PendingEntry{entry.path, std::move(prepared), std::move(backup)};
}

// Phase 3 for one replaced target: its previous bytes back, or the target
// removed when it did not exist. Returns the failure detail, if any.
std::optional<std::string> restore_entry(const ConfigIo& io, PendingEntry& entry) {
  if (!entry.backup) {
    if (auto s = io.fs.delete_file(entry.path); !s) return s.error().text();
    return std::nullopt;
  }
  TempFile& backup = *entry.backup;
  auto restored = replace_with_retry(io.fs, io.clock, backup, entry.path);
  if (restored) return std::nullopt;
  // The previous content now lives only in the backup: keep it for the user.
  backup.keep();
  backup.close();
  std::string detail = restored.error().text() + "; 原配置备份保留在 " + backup.path();
  if (auto s = io.fs.set_attributes(backup.path(), platform::kAttrNormal); !s) {
    detail += "（移除临时属性失败：" + s.error().text() + "）";
  }
  return detail;
}

}  // namespace

std::recursive_mutex& config_write_lock() {
  static std::recursive_mutex lock;
  return lock;
}

Result<json::Value> parse_config_json(std::string_view path, std::string_view bytes) {
  if (starts_with_bom(bytes)) bytes.remove_prefix(kByteOrderMark.size());
  auto value = json::json_from_slice(bytes);
  if (!value) {
    return fail(Error::other("配置 " + std::string(path) + " JSON 无效，未使用默认值：" + value.error().message));
  }
  return value;
}

Result<std::optional<json::Value>> read_config_file(platform::FileSystem& fs, std::string_view path) {
  auto bytes = fs.read_file(path);
  if (!bytes) {
    if (is_missing_file_error(bytes.error().code)) return std::optional<json::Value>{};
    return fail(Error::other("读取配置 " + std::string(path) + " 失败：" + bytes.error().text()));
  }
  VANTRELL_ASSIGN_OR_RETURN(auto value, parse_config_json(path, *bytes));
  return std::optional<json::Value>(std::move(value));
}

Status update_config_files(const ConfigIo& io, std::span<const ConfigFileEntry> entries) {
  std::lock_guard lock(config_write_lock());

  std::vector<PendingEntry> pending;
  pending.reserve(entries.size());
  for (const ConfigFileEntry& entry : entries) {
    VANTRELL_ASSIGN_OR_RETURN(auto prepared, prepare_entry(io.fs, entry));
    pending.push_back(std::move(prepared));
  }

  std::size_t replaced = 0;
  for (; replaced < pending.size(); ++replaced) {
    PendingEntry& entry = pending[replaced];
    auto moved = replace_with_retry(io.fs, io.clock, entry.prepared, entry.path);
    if (moved) continue;
    std::string message =
        "保存 " + entry.path + " 失败: failed to persist temporary file: " + moved.error().text();
    for (std::size_t i = replaced; i-- > 0;) {
      if (auto detail = restore_entry(io, pending[i])) message += "; 恢复 " + pending[i].path + " 失败: " + *detail;
    }
    return fail(Error::other(std::move(message)));
  }
  return {};
}

Status save_settings_file(const ConfigIo& io, std::string_view path, const json::Value& value) {
  ConfigFileEntry entry{std::string(path), value};
  return update_config_files(io, std::span<const ConfigFileEntry>(&entry, 1));
}

}  // namespace vantrell
