#include "core/settings/clip_config_loader.h"

#include <string>

#include "core/base/text.h"
#include "core/config/config_compat.h"
#include "core/config/config_readers.h"
#include "platform/temp_file.h"
#include "core/windows/window_position.h"
#include "core/model/dismiss_behavior.h"

namespace vantrell {

namespace {

constexpr std::uint32_t kMaxAutoScrollIdleSeconds = 86400;

}  // namespace

Result<ClipConfigDto> load_clip_config(platform::FileSystem& fs, std::string_view config_folder) {
  const std::string path = join_windows_path(config_folder, "ClipConfig.json");
  ClipConfigDto config = default_clip_config();
  VANTRELL_ASSIGN_OR_RETURN(auto merged, read_config_over_defaults(fs, path, clip_config_to_value(config)));
  if (merged) {
    auto read = clip_config_from_value(*merged);
    if (!read) return fail(incompatible_config_error(path, read.error()));
    config = std::move(*read);
  }
  if (config.max_item_size < 1) {
    return fail(Error::other("ClipConfig.MaxItemSize 必须至少为 1，未使用默认值。"));
  }
  if (config.auto_scroll_to_top_idle_seconds == 0) config.auto_scroll_to_top_idle_seconds = 1;
  if (config.auto_scroll_to_top_idle_seconds > kMaxAutoScrollIdleSeconds) {
    config.auto_scroll_to_top_idle_seconds = kMaxAutoScrollIdleSeconds;
  }
  return config;
}

bool migrate_clip_config(ClipConfigDto& config) {
  const ClipConfigDto before = config;
  const bool auto_scroll_pending = !config.auto_scroll_to_top_default_applied;
  if (auto_scroll_pending) {
    config.auto_scroll_to_top = true;
    config.auto_scroll_to_top_default_applied = true;
  }

  if (!config.enable_edge_hide) {
    const auto dismiss = parse_dismiss_behavior(config.dismiss_behavior);
    if (!dismiss || *dismiss == DismissBehavior::EdgeHide) config.dismiss_behavior = "Hide";
  }

  if (!config.clip_list_appearance_migrated) {
    const auto& slot = config.clip_list_appearance_slot;
    if (text::equals_ascii_ci(config.clip_list_display_mode, "minimal") &&
        (!slot || text::equals_ascii_ci(*slot, "standard"))) {
      config.clip_list_appearance_slot = "simple";
    }
    config.clip_list_appearance_migrated = true;
  }

  normalize_show_window_locations(config);

  return auto_scroll_pending || config.clip_list_appearance_slot != before.clip_list_appearance_slot ||
         config.dismiss_behavior != before.dismiss_behavior ||
         config.clip_list_appearance_migrated != before.clip_list_appearance_migrated ||
         config.show_window_location2 != before.show_window_location2 ||
         config.show_window_location3 != before.show_window_location3 ||
         config.use_per_trigger_show_window_location != before.use_per_trigger_show_window_location;
}

void normalize_show_window_locations(ClipConfigDto& config) {
  const ShowWindowLocation location =
      parse_show_window_location(config.show_window_location).value_or(ShowWindowLocation::MouseRightBottom);
  const std::string name(show_window_location_name(location));
  config.show_window_location = name;
  config.show_window_location2 = name;
  config.show_window_location3 = name;
  config.use_per_trigger_show_window_location = false;
}

json::Value clip_config_file_value(const ClipConfigDto& config) {
  json::Value value = clip_config_to_value(config);
  value.as_object()->erase("clipMonitorOn");
  return value;
}

Status save_clip_config(const ConfigIo& io, std::string_view path, const ClipConfigDto& config) {
  return save_settings_file(io, path, clip_config_file_value(config));
}

json::Value default_filter_item_value() {
  ClipFilterItemDto empty;
  empty.type.clear();
  return clip_filter_item_to_value(empty);
}

Result<ClipFilterItemDto> read_filter_item(const json::Value& element, const json::Value& defaults) {
  if (!element.is_object()) return fail(Error::other("ClipFilterConfig 包含非对象分类。"));
  VANTRELL_ASSIGN_OR_RETURN(auto merged, merge_config_with_defaults("ClipFilterConfig.json", "", element, defaults));
  auto item = clip_filter_item_from_value(merged);
  if (!item) return fail(Error::other("剪贴板分类字段不兼容：" + item.error().message));
  return item;
}

}  // namespace vantrell
