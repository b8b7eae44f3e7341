#include "core/reopen/host/shell_path_requests.h"

#include "core/base/text.h"
#include "core/host/external_open.h"
#include "core/host/host_helpers.h"
#include "core/host/request_params.h"
#include "core/host/runtime_modes.h"
#include "core/settings/request_params.h"
#include "core/store/history_records.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

using TextOr = std::expected<std::string, std::string>;

std::unexpected<std::string> refuse(std::string text) { return std::unexpected(std::move(text)); }

json::Value ok_reply() {
  json::Object out;
  out.push_back("ok", true);
  return out;
}

TextOr parse_local(const Host& host, const ShellPathServices& services, std::string_view path) {
  if (!services.parse_local_path) return refuse("Local path parsing is not available.");
  return services.parse_local_path(host, path);
}

TextOr required_text(const json::Value& params, std::string_view key) {
  auto value = require_string_param(params, key);
  if (!value) return refuse(value.error().to_string());
  return *value;
}

TextOr accessible(const Host& host, const json::Value& params, std::string_view key) {
  auto path = required_text(params, key);
  if (!path) return path;
  return resolve_accessible_path(host, *path);
}

std::expected<ClipRecord, std::string> load_record(const Host& host, std::string_view id) {
  auto store = store_handle(*host.shared).lock();
  auto record = get_clip_record(*store, id);
  if (!record) return refuse("剪贴项不存在。");
  return std::move(*record);
}

TextOr item_id(const json::Value& params) {
  auto id = param_item_id(params);
  if (!id) return refuse(id.error().to_string());
  return *id;
}

// A host handler over a function answering a reply or a text.
HostRequestHandler handler(std::function<std::expected<json::Value, std::string>(const Host&, const json::Value&)> body) {
  return [body = std::move(body)](const Host& host, const json::Value& params) -> Result<json::Value> {
    auto reply = body(host, params);
    if (!reply) return fail(Error::other(std::move(reply.error())));
    return std::move(*reply);
  };
}

std::string_view parent_folder(std::string_view path) {
  const auto cut = path.find_last_of("\\/");
  if (cut == std::string_view::npos) return {};
  std::string_view parent = path.substr(0, cut);
  // "C:\x" has the parent "C:\"; a drive root has none.
  if (parent.size() == 2 && parent[1] == ':') return path.substr(0, cut + 1 == path.size() ? 0 : 3);
  return parent;
}

}  // namespace

std::expected<std::string, std::string> item_reveal_path(const Host& host, const ShellPathServices&,
                                                         const json::Value& params) {
  auto id = item_id(params);
  if (!id) return id;
  bool folder = false;
  if (const json::Object* object = params.as_object()) {
    if (const json::Value* target = object->find("target"); target != nullptr && target->is_string()) {
      const std::string lower = text::ascii_lower(*target->as_string());
      folder = lower == "directory" || lower == "folder";
    }
  }
  auto record = load_record(host, *id);
  if (!record) return refuse(record.error());
  std::string path;
  if (record->kind == ClipKind::FileClipItem && !record->file_paths.empty()) path = record->file_paths.front();
  if (record->kind == ClipKind::ImageClipItem && record->image_path) path = *record->image_path;
  if (text::trim(path).empty()) return refuse("该剪贴项没有可用的文件路径。");
  auto resolved = resolve_accessible_path(host, path);
  if (!resolved || !folder) return resolved;
  const std::string_view parent = parent_folder(*resolved);
  if (parent.empty()) return refuse("无法解析目标文件夹路径。");
  return std::string(parent);
}

std::expected<json::Value, std::string> reveal_external_path(const Host& host, const ShellPathServices& services,
                                                             std::string_view path) {
  if (auto refused = ensure_side_effects_allowed(host, "reveal external files")) return refuse(*refused);
  auto local = parse_local(host, services, path);
  if (!local) return refuse(local.error());
  const auto info = host.shared->desktop->fs->info(*local, true);
  if (!info) return refuse("路径不存在或无法访问：" + *local);
  if (info->is_name_surrogate()) return refuse("目标不是文件或文件夹：" + *local);
  if (services.locate_in_target_window) {
    auto located = services.locate_in_target_window(host, *local);
    if (!located) return refuse(located.error());
    if (*located) return ok_reply();
  }
  if (info->is_directory()) {
    if (auto opened = open_external_target(host, *local); !opened) return refuse(opened.error());
    return ok_reply();
  }
  if (!services.select_in_explorer) return refuse("Showing files in Explorer is not available.");
  if (auto shown = services.select_in_explorer(host, *local); !shown) return refuse(shown.error());
  return ok_reply();
}

std::expected<std::string, std::string> ensure_path_in_item(platform::FileSystem& fs, const ClipRecord& record,
                                                            std::string_view path) {
  if (record.kind != ClipKind::FileClipItem) return refuse("该剪贴项不是文件类，无法按路径列表打开。");
  const std::string_view wanted = text::trim(path);
  for (const std::string& listed : record.file_paths) {
    const std::string_view entry = text::trim(listed);
    if (entry.empty() || !text::equals_ascii_ci(entry, wanted)) continue;
    if (!fs.info(wanted, true)) return refuse("路径在磁盘上不存在或无法访问：" + std::string(wanted));
    return std::string(wanted);
  }
  return refuse("该路径不在当前剪贴项的文件列表中。");
}

void register_shell_path_requests(HostRegistrations& registrations, std::shared_ptr<const ShellPathServices> services) {
  auto& handlers = registrations.services.request_handlers;
  handlers["clip.shell.openPath"] = handler([services](const Host& host, const json::Value& params)
                                                -> std::expected<json::Value, std::string> {
    auto path = accessible(host, params, "path");
    if (!path) return refuse(path.error());
    auto local = parse_local(host, *services, *path);
    if (!local) return refuse(local.error());
    if (auto opened = open_external_target(host, *local); !opened) return refuse(opened.error());
    return ok_reply();
  });
  handlers["clip.shell.revealPath"] = handler([services](const Host& host, const json::Value& params)
                                                  -> std::expected<json::Value, std::string> {
    auto path = accessible(host, params, "path");
    if (!path) return refuse(path.error());
    return reveal_external_path(host, *services, *path);
  });
  handlers["clip.shell.openUri"] = handler([services](const Host& host, const json::Value& params)
                                               -> std::expected<json::Value, std::string> {
    auto uri = required_text(params, "uri");
    if (!uri) return refuse(uri.error());
    if (!services->validate_open_uri) return refuse("Link checking is not available.");
    auto valid = services->validate_open_uri(*uri);
    if (!valid) return refuse(valid.error());
    if (auto opened = open_external_target(host, *valid); !opened) return refuse(opened.error());
    return ok_reply();
  });
  handlers["clip.pathExistence.get"] = handler([services](const Host& host, const json::Value& params)
                                                   -> std::expected<json::Value, std::string> {
    auto path = accessible(host, params, "path");
    if (!path) return refuse(path.error());
    auto local = parse_local(host, *services, *path);
    json::Object out;
    out.push_back("ok", local.has_value());
    out.push_back("exists", local.has_value() && host.shared->desktop->fs->info(*local, true).has_value());
    return json::Value(std::move(out));
  });
  handlers["clip.items.reveal"] = handler([services](const Host& host, const json::Value& params)
                                              -> std::expected<json::Value, std::string> {
    auto path = item_reveal_path(host, *services, params);
    if (!path) return refuse(path.error());
    return reveal_external_path(host, *services, *path);
  });
  handlers["clip.items.openPath"] = handler([](const Host& host, const json::Value& params)
                                                -> std::expected<json::Value, std::string> {
    auto id = item_id(params);
    if (!id) return refuse(id.error());
    std::string path;
    if (const json::Object* object = params.as_object()) {
      if (const json::Value* value = object->find("path"); value != nullptr && value->is_string()) {
        path = *value->as_string();
      }
    }
    if (text::trim(path).empty()) return refuse("path is required.");
    auto record = load_record(host, *id);
    if (!record) return refuse(record.error());
    auto prepared = store_lookup_record(*host.shared, *record);
    if (!prepared) return refuse(prepared.error());
    auto resolved = resolve_accessible_path(host, path);
    if (!resolved) return refuse(resolved.error());
    auto listed = ensure_path_in_item(*host.shared->desktop->fs, *prepared, *resolved);
    if (!listed) return refuse(listed.error());
    if (auto opened = open_external_target(host, *listed); !opened) return refuse(opened.error());
    return ok_reply();
  });
}

}  // namespace vantrell
