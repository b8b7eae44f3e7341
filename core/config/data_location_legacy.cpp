#include <utility>

#include "core/base/text.h"
#include "core/config/data_location.h"
#include "core/config/data_location_support.h"
#include "platform/temp_file.h"
#include "platform/windows_path.h"

// The earlier edition's data root: found at the first start (and offered by
// the settings page) so that its userdata.db is used in place. These searches
// only read; they never change a file of the earlier edition.
namespace vantrell {

namespace {

constexpr std::string_view kDatabaseName = "userdata.db";

// Opens the folder's database for reading, sharing everything, and closes it.
platform::Win32Status open_database_for_reading(platform::FileSystem& fs, std::string_view folder) {
  platform::OpenRequest request;
  request.path = join_windows_path(folder, kDatabaseName);
  request.access = platform::kGenericRead;
  request.share = platform::kFileShareAll;
  VANTRELL_TRY(fs.open(request));
  return {};
}

Result<std::optional<std::string>> from_environment(platform::FileSystem& fs, const std::string& root) {
  std::string reason;
  if (!platform::is_absolute_windows_path(root)) {
    reason = "必须是绝对路径";
  } else if (auto has = has_legacy_database(fs, root); !has) {
    reason = has.error().message;
  } else if (!*has) {
    reason = "没有 userdata.db 文件";
  } else if (auto open = open_database_for_reading(fs, root); !open) {
    reason = open.error().text();
  }
  if (!reason.empty()) {
    return fail(Error::other("HALVORSTEN_DATA_ROOT 指定的旧版数据目录不可用：" + reason +
                             "。请修复路径或清除该环境变量后重试。"));
  }
  return std::optional<std::string>(root);
}

// The earlier edition's own application-data-root.json: the folder it names
// when that folder holds the database; nothing to go on searching.
Result<std::optional<std::string>> from_earlier_config(platform::FileSystem& fs, const std::string& file) {
  auto bytes = fs.read_file(file);
  if (!bytes) {
    if (config_detail::is_not_found(bytes.error().code)) return std::optional<std::string>{};
    return fail(Error::other("读取旧版数据位置配置 " + file + " 失败: " + bytes.error().text()));
  }
  auto value = config_detail::parse_skipping_bom(*bytes);
  if (!value) return fail(Error::other("读取旧版数据位置配置 " + file + " 失败: " + value.error().message));
  const json::Value* folder = config_detail::data_root_key_value(*value);
  const std::string* folder_text = folder ? folder->as_string() : nullptr;
  std::string trimmed(folder_text ? text::trim(*folder_text) : std::string_view());
  if (trimmed.empty()) return fail(Error::other("旧版数据位置配置 " + file + " 缺少有效路径。"));
  if (!platform::is_absolute_windows_path(trimmed)) return fail(Error::other("旧版数据位置配置必须是绝对路径。"));
  VANTRELL_ASSIGN_OR_RETURN(auto has, has_legacy_database(fs, trimmed));
  if (!has) return std::optional<std::string>{};
  return std::optional<std::string>(std::move(trimmed));
}

}  // namespace

Result<LegacyRootProbe> legacy_probe_from_default_root(platform::SystemFacts& system, std::string_view default_root) {
  std::string parent = windows_parent_path(default_root);
  if (parent.empty()) return fail(Error::other("数据位置配置目录无父目录。"));
  LegacyRootProbe probe;
  probe.env_root = config_detail::trimmed_variable(system, "HALVORSTEN_DATA_ROOT");
  probe.config_file = join_windows_path(parent, "Halvorsten\\application-data-root.json");
  probe.default_folder = join_windows_path(parent, "Halvorsten\\userdata");
  probe.probe_documents = true;
  return probe;
}

Result<bool> has_legacy_database(platform::FileSystem& fs, std::string_view folder) {
  const std::string database = join_windows_path(folder, kDatabaseName);
  auto info = fs.info(database, /*follow_links=*/true);
  if (!info) {
    if (config_detail::is_not_found(info.error().code)) return false;
    return fail(Error::other("无法检查旧版数据库 " + database + ": " + info.error().text()));
  }
  return !info->is_directory();
}

Result<std::optional<std::string>> search_legacy_data_root(const DataLocationIo& io, const LegacyRootProbe& probe) {
  // The variable, when set, decides alone.
  if (probe.env_root) return from_environment(io.fs, *probe.env_root);

  if (probe.config_file) {
    auto configured = from_earlier_config(io.fs, *probe.config_file);
    if (!configured || *configured) return configured;
  }

  std::optional<std::string> first_candidate = probe.extra_folder;
  const std::optional<std::string>& default_candidate = probe.default_folder;
  if (probe.probe_documents) {
    auto documents = io.system.known_folder_path(platform::KnownFolder::Documents);
    if (!documents) {
      return fail(Error::other("无法读取 Windows 文档目录: " + platform::hresult_error_text(documents.error())));
    }
    first_candidate = join_windows_path(*documents, "Tovrask\\Morvend");
  }
  for (const std::optional<std::string>* candidate : {&std::as_const(first_candidate), &default_candidate}) {
    if (!*candidate) continue;
    VANTRELL_ASSIGN_OR_RETURN(auto has, has_legacy_database(io.fs, **candidate));
    if (has) return std::optional<std::string>(**candidate);
  }
  return std::optional<std::string>{};
}

Status require_legacy_database(platform::FileSystem& fs, std::string_view folder) {
  VANTRELL_ASSIGN_OR_RETURN(auto has, has_legacy_database(fs, folder));
  if (!has) return fail(Error::other("旧版数据目录 " + std::string(folder) + " 中没有 userdata.db 文件。"));
  if (auto open = open_database_for_reading(fs, folder); !open) {
    return fail(Error::other("旧版数据库 " + std::string(folder) + " 不可读: " + open.error().text()));
  }
  return {};
}

Result<std::optional<std::string>> find_legacy_data_root(const DataLocationIo& io,
                                                          const DataLocationContext& context) {
  if (context.isolated) return std::optional<std::string>{};
  LegacyRootProbe probe;
  if (context.legacy_probe) {
    probe = *context.legacy_probe;
  } else {
    if (!context.default_root) return fail(Error::other(std::string(config_detail::kLocalAppDataNotSet)));
    VANTRELL_ASSIGN_OR_RETURN(auto derived, legacy_probe_from_default_root(io.system, *context.default_root));
    probe = std::move(derived);
  }
  auto found = search_legacy_data_root(io, probe);
  if (!found || !*found) return found;
  VANTRELL_ASSIGN_OR_RETURN(auto valid, validate_data_folder(io.fs, context, **found));
  VANTRELL_TRY(require_legacy_database(io.fs, valid));
  return std::optional<std::string>(std::move(valid));
}

}  // namespace vantrell
