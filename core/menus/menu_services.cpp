#include "core/menus/menu_services.h"

#include <chrono>

#include "core/base/text.h"
#include "core/menus/path_probes.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

constexpr std::chrono::milliseconds kProbeLimit{50};

PathProbe from_answer(std::optional<bool> answer) {
  if (!answer) return PathProbe::Unknown;
  return *answer ? PathProbe::Present : PathProbe::Missing;
}

std::string action_text(const json::Value& action, std::string_view key) {
  const json::Value* value = action.find(key);
  return value != nullptr && value->as_string() != nullptr ? *value->as_string() : std::string();
}

}  // namespace

PathProbe menu_probe_presence(const MenuServices& services, std::string_view path) {
  if (services.probe_presence) return services.probe_presence(path);
  if (path.empty() || !services.fs) return PathProbe::Missing;
  if (services.clock == nullptr) return services.fs->info(path, true) ? PathProbe::Present : PathProbe::Missing;
  return from_answer(path_present_within(services.fs, *services.clock, path, kProbeLimit));
}

PathProbe menu_probe_folder(const MenuServices& services, std::string_view path) {
  if (services.probe_folder) return services.probe_folder(path);
  if (path.empty() || !services.fs) return PathProbe::Missing;
  if (services.clock == nullptr) return is_folder_path(*services.fs, path) ? PathProbe::Present : PathProbe::Missing;
  return folder_exists_within(services.fs, *services.clock, path, kProbeLimit) ? PathProbe::Present
                                                                                : PathProbe::Missing;
}

std::vector<std::string> menu_drive_roots(const MenuServices& services) {
  if (services.drive_roots) return services.drive_roots();
  std::vector<std::string> roots;
  if (!services.fs) return roots;
  const std::uint32_t mask = services.fs->logical_drives();
  for (int bit = 0; bit < 26; ++bit) {
    if ((mask & (1u << bit)) != 0) roots.push_back(std::string(1, static_cast<char>('A' + bit)) + ":\\");
  }
  return roots;
}

std::optional<std::string> menu_environment(const MenuServices& services, std::string_view name) {
  if (!services.environment) return std::nullopt;
  return services.environment(name);
}

std::string menu_text_action_title(const MenuServices& services, const json::Value& action) {
  if (services.text_action_title) return services.text_action_title(action);
  std::string title = action_text(action, "Title");
  return title.empty() ? action_text(action, "title") : title;
}

std::string menu_text_action_description(const MenuServices& services, const json::Value& action) {
  if (services.text_action_description) return services.text_action_description(action);
  return action_text(action, "Description");
}

std::string menu_remote_icon(const MenuServices& services, std::string_view name) {
  return services.remote_icon_base + "/" + std::string(name);
}

}  // namespace vantrell
