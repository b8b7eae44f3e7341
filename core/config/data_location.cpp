#include "core/config/data_location.h"

#include <utility>
#include <vector>

#include "core/base/text.h"
#include "core/config/data_location_support.h"
#include "core/config/json_members.h"
#include "platform/temp_file.h"
#include "platform/windows_path.h"

namespace vantrell {

namespace {

constexpr std::string_view kDefaultFolderName = "HalvorstenLisker";
constexpr std::string_view kConfigFileName = "application-data-root.json";
constexpr std::string_view kInvalidFolder = "无效的数据文件夹路径。";

Error text_error(std::string_view message) { return Error::other(std::string(message)); }

}  // namespace

// ---- path texts ------------------------------------------------------------

std::string comparable_path_text(std::string_view path) {
  std::string text = text::sanitize_utf8(path);
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  if (text.starts_with("\\\\?\\")) text.erase(0, 4);
  while (!text.empty() && text.back() == '\\') text.pop_back();
  return text::ascii_lower(text);
}

bool paths_equal(std::string_view a, std::string_view b) { return comparable_path_text(a) == comparable_path_text(b); }

bool is_same_or_inside(std::string_view child, std::string_view parent) {
  std::string c = comparable_path_text(child);
  std::string p = comparable_path_text(parent);
  return c == p || (c.size() > p.size() && c.starts_with(p) && c[p.size()] == '\\');
}

Result<std::string> normalize_absolute_path(platform::FileSystem& fs, std::string_view path) {
  if (!platform::is_absolute_windows_path(path) || path.find('\0') != std::string_view::npos) {
    return fail(text_error("数据文件夹必须是有效的绝对路径。"));
  }
  auto full = fs.full_path(path);
  if (!full) return fail(Error::other(full.error().text()));
  platform::WindowsPath parsed = platform::parse_windows_path(*full);
  std::vector<std::string> parts;
  for (std::string& segment : parsed.segments) {
    if (segment == ".") continue;
    if (segment == "..") {
      if (parts.empty()) return fail(text_error(kInvalidFolder));
      parts.pop_back();
      continue;
    }
    parts.push_back(std::move(segment));
  }
  std::string out = platform::windows_path_prefix(parsed) + "\\";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '\\';
    out += parts[i];
  }
  return out;
}

Result<std::string> canonicalize_existing_prefix(platform::FileSystem& fs, std::string_view path) {
  std::vector<std::string> set_aside;
  std::string current(path);
  while (true) {
    platform::OpenRequest request;
    request.path = current;
    request.access = platform::kFileReadAttributes;
    request.share = platform::kFileShareAll;
    request.flags_and_attributes = platform::kFileFlagBackupSemantics;
    platform::Win32Error failure;
    if (auto file = fs.open(request)) {
      auto final_path = (*file)->final_path();
      if (final_path) {
        std::string out = std::move(*final_path);
        for (auto it = set_aside.rbegin(); it != set_aside.rend(); ++it) out = join_windows_path(out, *it);
        return out;
      }
      failure = final_path.error();
    } else {
      failure = file.error();
    }
    if (!config_detail::is_not_found(failure.code)) {
      return fail(Error::other("无法读取数据文件夹 " + std::string(path) + ": " + failure.text()));
    }
    platform::WindowsPath parsed = platform::parse_windows_path(current);
    std::string parent = windows_parent_path(current);
    if (parsed.segments.empty() || parent.empty()) return fail(text_error(kInvalidFolder));
    set_aside.push_back(parsed.segments.back());
    current = std::move(parent);
  }
}

// ---- the data root ---------------------------------------------------------

DataLocationContext data_location_from_environment(platform::SystemFacts& system, platform::Processes& processes) {
  DataLocationContext context;
  if (auto local = system.environment().get("LOCALAPPDATA")) {
    context.default_root = join_windows_path(*local, kDefaultFolderName);
  }
  if (auto exe = processes.own_executable_path()) {
    std::string folder = windows_parent_path(*exe);
    if (!folder.empty()) context.program_folder = std::move(folder);
  }
  context.env_override = config_detail::trimmed_variable(system, "HALVORSTEN_LISKER_DATA_ROOT");
  return context;
}

Result<std::string> data_root_config_path(const DataLocationContext& context) {
  if (!context.default_root) return fail(text_error(config_detail::kLocalAppDataNotSet));
  return join_windows_path(*context.default_root, kConfigFileName);
}

Result<std::optional<DataRootConfig>> read_data_root_config(platform::FileSystem& fs,
                                                            const DataLocationContext& context) {
  VANTRELL_ASSIGN_OR_RETURN(auto path, data_root_config_path(context));
  auto bytes = fs.read_file(path);
  if (!bytes) {
    if (config_detail::is_not_found(bytes.error().code)) return std::optional<DataRootConfig>{};
    return fail(Error::other("读取数据位置配置 " + path + " 失败: " + bytes.error().text()));
  }
  auto value = config_detail::parse_skipping_bom(*bytes);
  if (!value) return fail(Error::other("数据位置配置无效: " + value.error().message));

  const json::Value* folder = config_detail::data_root_key_value(*value);
  const std::string* folder_text = folder ? folder->as_string() : nullptr;
  std::string_view trimmed = folder_text ? text::trim(*folder_text) : std::string_view();
  if (trimmed.empty()) return fail(text_error("数据位置配置缺少有效路径；请修复配置后重试。"));

  DataRootConfig config{std::string(trimmed), false};
  if (const json::Value* use_default = config_detail::first_value(*value->as_object(), "useDefault")) {
    const bool* flag = use_default->as_bool();
    if (!flag) return fail(text_error("数据位置配置的默认目录标记无效。"));
    config.use_default = *flag;
  }
  if (config.use_default && !paths_equal(config.path, context.default_root.value_or(""))) {
    return fail(text_error("数据位置配置的默认目录路径不一致。"));
  }
  return std::optional<DataRootConfig>(std::move(config));
}

Result<std::string> validate_data_folder(platform::FileSystem& fs, const DataLocationContext& context,
                                         std::string_view candidate) {
  auto normalized = normalize_absolute_path(fs, candidate);
  if (!normalized) return normalized;
  VANTRELL_ASSIGN_OR_RETURN(auto canonical, canonicalize_existing_prefix(fs, *normalized));
  if (!is_own_data_root(*normalized) || !is_own_data_root(canonical)) {
    return fail(text_error("不能把 Vantrell 数据目录设为 DRAV HalvorstenQx 的数据目录。"));
  }
  if (context.program_folder) {
    VANTRELL_ASSIGN_OR_RETURN(auto program, normalize_absolute_path(fs, *context.program_folder));
    VANTRELL_ASSIGN_OR_RETURN(auto program_canonical, canonicalize_existing_prefix(fs, program));
    if (is_same_or_inside(canonical, program_canonical)) {
      return fail(text_error("数据文件夹不能使用程序所在目录或其子目录。"));
    }
  }
  return normalized;
}

bool is_same_data_folder(platform::FileSystem& fs, const DataLocationContext& context, std::string_view a,
                         std::string_view b) {
  auto canonical_of = [&](std::string_view path) -> std::optional<std::string> {
    auto valid = validate_data_folder(fs, context, path);
    if (!valid) return std::nullopt;
    auto canonical = canonicalize_existing_prefix(fs, *valid);
    if (!canonical) return std::nullopt;
    return *canonical;
  };
  std::optional<std::string> first = canonical_of(a);
  if (!first) return false;
  std::optional<std::string> second = canonical_of(b);
  return second && paths_equal(*first, *second);
}

Status write_data_root_config(const DataLocationIo& io, const DataLocationContext& context,
                              const std::optional<std::string>& folder) {
  VANTRELL_ASSIGN_OR_RETURN(auto path, data_root_config_path(context));

  if (folder) {
    VANTRELL_ASSIGN_OR_RETURN(auto valid, validate_data_folder(io.fs, context, *folder));
    if (auto s = io.fs.create_directory_all(valid); !s) {
      return fail(Error::other("无法创建数据文件夹 " + valid + ": " + s.error().text()));
    }
    // The probe file is deleted when it goes out of scope.
    if (auto probe = create_temp_file_in(io.fs, valid); !probe) {
      return fail(Error::other("数据文件夹不可写 " + valid + ": " + probe.error().message));
    }
    json::Object content;
    content.push_back("dataRoot", valid);
    return save_settings_file(io.config(), path, json::Value(std::move(content)));
  }

  VANTRELL_ASSIGN_OR_RETURN(auto valid, validate_data_folder(io.fs, context, context.default_root.value_or("")));
  json::Object content;
  content.push_back("dataRoot", valid);
  content.push_back("useDefault", true);
  if (auto s = save_settings_file(io.config(), path, json::Value(std::move(content))); !s) {
    return fail(Error::other("恢复默认数据位置失败: " + s.error().message));
  }
  return {};
}

Result<DataPaths> resolve_startup_data_root(const DataLocationIo& io) {
  const DataLocationContext context = data_location_from_environment(io.system, io.processes);

  if (context.env_override) {
    VANTRELL_ASSIGN_OR_RETURN(auto valid, validate_data_folder(io.fs, context, *context.env_override));
    return data_paths_from_root(valid);
  }

  VANTRELL_ASSIGN_OR_RETURN(auto config, read_data_root_config(io.fs, context));
  if (config) {
    VANTRELL_ASSIGN_OR_RETURN(auto valid, validate_data_folder(io.fs, context, config->path));
    return data_paths_from_root(valid);
  }

  // First start: the earlier edition's root when there is one, else the
  // default; from now on the file decides.
  if (!context.default_root) return fail(text_error(config_detail::kLocalAppDataNotSet));
  Result<LegacyRootProbe> probe = context.legacy_probe
                                      ? Result<LegacyRootProbe>(*context.legacy_probe)
                                      : legacy_probe_from_default_root(io.system, *context.default_root);
  if (!probe) return fail(probe.error());
  VANTRELL_ASSIGN_OR_RETURN(auto earlier, search_legacy_data_root(io, *probe));
  VANTRELL_ASSIGN_OR_RETURN(auto valid, validate_data_folder(io.fs, context, earlier.value_or(*context.default_root)));

  json::Object content;
  content.push_back("dataRoot", valid);
  content.push_back("useDefault", paths_equal(valid, *context.default_root));
  VANTRELL_ASSIGN_OR_RETURN(auto path, data_root_config_path(context));
  VANTRELL_TRY(save_settings_file(io.config(), path, json::Value(std::move(content))));
  return data_paths_from_root(valid);
}

}  // namespace vantrell
