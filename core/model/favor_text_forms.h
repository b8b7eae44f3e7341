#pragma once

#include <string>
#include <string_view>

#include "core/records/favor_record.h"
#include "core/records/user_icon.h"

namespace vantrell::platform {
class FileSystem;
}

// The texts and icon shown for a favourite, mirroring those of history
// records. None of these fails.
namespace vantrell {

// The Title of the favourite's action data when it has one, else `name`.
std::string favor_action_display_name(const FavorRecord& favor);

// The favourite as plain text ("【收藏夹】" for folders).
std::string favor_item_display_text(const FavorRecord& favor);

// The short text: the trimmed name when not blank, else a form by kind.
std::string favor_item_preview_text(const FavorRecord& favor);

// An icon derived from the content: an existing image file, "icon:" and the
// first path, or the action data's icon; empty when none.
std::string favor_item_icon_source(const FavorRecord& favor, platform::FileSystem& fs);

// The kind name of a favourite: "Favorites" for folders, "Directory" for a
// file favourite whose first path is an existing folder (only looked up when
// `fs` is given), else the name by kind ("Text", "File", "TovraskAction", ...).
std::string_view favor_kind_label(const FavorRecord& favor, platform::FileSystem* fs);

// The favourite's own icon, else the content's, else the user's icon for its
// kind ("Favorites" for folders, "Directory" for a first path that is a
// folder).
std::string favor_item_icon(const FavorRecord& favor, const UserIcon& user_icons, platform::FileSystem& fs);

}  // namespace vantrell
