#include "core/model/favor_text_forms.h"

#include <string_view>

#include "core/base/text.h"
#include "core/model/favor_kind_icon.h"
#include "core/model/path_file_name.h"
#include "core/model/record_text_forms.h"
#include "core/records/tovrask_action_data.h"
#include "core/records/tovrask_steps.h"
#include "platform/fs.h"

namespace vantrell {
namespace {

using text::join;
using text::or_empty;

constexpr std::string_view kFavoritesLabel = "【收藏夹】";

bool names_existing_file(platform::FileSystem& fs, std::string_view path) {
  const auto info = fs.info(path, /*follow_links=*/true);
  return info && !info->is_directory();
}

bool names_existing_folder(platform::FileSystem* fs, std::string_view path) {
  if (fs == nullptr) return false;
  const auto info = fs->info(path, /*follow_links=*/true);
  return info && info->is_directory();
}

}  // namespace

std::string_view favor_kind_label(const FavorRecord& favor, platform::FileSystem* fs) {
  if (favor.is_folder) return "Favorites";
  switch (favor.kind) {
    case ClipKind::TextClipItem: return "Text";
    case ClipKind::HtmlClipItem: return "Html";
    case ClipKind::ImageClipItem: return "Image";
    case ClipKind::FileClipItem:
      return !favor.file_paths.empty() && names_existing_folder(fs, favor.file_paths.front()) ? "Directory" : "File";
    case ClipKind::QQRichTextItem: return "QQRichText";
    case ClipKind::LinkClipItem: return "Link";
    case ClipKind::CmdClipItem: return "Cmd";
    case ClipKind::StepClipItem: return "TovraskActionSteps";
    case ClipKind::ActionClipItem: return "TovraskAction";
    case ClipKind::FavoriteClipItem: return "Favorites";
  }
  return "";
}

std::string favor_action_display_name(const FavorRecord& favor) {
  if (auto data = parse_tovrask_action_data(or_empty(favor.body_text)); data && data->title) {
    return std::move(*data->title);
  }
  return favor.name;
}

std::string favor_item_display_text(const FavorRecord& favor) {
  if (favor.is_folder) return std::string(kFavoritesLabel);
  switch (favor.kind) {
    case ClipKind::ImageClipItem:
      return std::string(or_empty(favor.image_path));
    case ClipKind::FileClipItem:
      return join(favor.file_paths, ",");
    case ClipKind::LinkClipItem:
      return favor.name + "\r\n" + std::string(or_empty(favor.body_text));
    case ClipKind::CmdClipItem:
      return "【命令】";
    case ClipKind::StepClipItem:
      return action_steps_preview_text(or_empty(favor.body_text));
    case ClipKind::ActionClipItem:
      return "动作：" + favor_action_display_name(favor) + "\r\n参数：" + favor.execute_param + "\r\n";
    case ClipKind::FavoriteClipItem:
      return std::string(kFavoritesLabel);
    case ClipKind::TextClipItem:
    case ClipKind::HtmlClipItem:
    case ClipKind::QQRichTextItem:
      return std::string(or_empty(favor.body_text));
  }
  return {};
}

std::string favor_item_preview_text(const FavorRecord& favor) {
  if (const std::string_view name = text::trim(favor.name); !name.empty()) return std::string(name);
  switch (favor.kind) {
    case ClipKind::ImageClipItem:
      return std::string(or_empty(favor.image_path));
    case ClipKind::FileClipItem:
      if (favor.file_paths.empty()) return {};
      return path_file_name(favor.file_paths.front()).value_or(std::string());
    case ClipKind::ActionClipItem: {
      std::string preview = favor_action_display_name(favor);
      if (!favor.execute_param.empty()) {
        preview += ':';
        preview += first_parameter_line(favor.execute_param);
      }
      return preview;
    }
    default:
      return favor_item_display_text(favor);
  }
}

std::string favor_item_icon_source(const FavorRecord& favor, platform::FileSystem& fs) {
  switch (favor.kind) {
    case ClipKind::ImageClipItem: {
      const std::string_view path = text::trim(or_empty(favor.image_path));
      if (!path.empty() && names_existing_file(fs, path)) return std::string(path);
      return {};
    }
    case ClipKind::FileClipItem: {
      if (favor.file_paths.empty()) return {};
      const std::string_view first = text::trim(favor.file_paths.front());
      return first.empty() ? std::string() : "icon:" + std::string(first);
    }
    case ClipKind::ActionClipItem: {
      auto data = parse_tovrask_action_data(or_empty(favor.body_text));
      return data && data->icon ? std::move(*data->icon) : std::string();
    }
    default:
      return {};
  }
}

std::string favor_item_icon(const FavorRecord& favor, const UserIcon& user_icons, platform::FileSystem& fs) {
  if (const std::string_view own = text::trim(favor.icon); !own.empty()) return std::string(own);
  const std::string source = favor_item_icon_source(favor, fs);
  if (const std::string_view derived = text::trim(source); !derived.empty()) return std::string(derived);
  return default_favor_kind_icon(user_icons, favor_kind_label(favor, &fs));
}

}  // namespace vantrell
