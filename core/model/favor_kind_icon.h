#pragma once

#include <string>
#include <string_view>

#include "core/records/user_icon.h"

namespace vantrell {

// The icon of a favourite that has none of its own: the user's icon for the
// kind name ("File", "TovraskActionSteps", "Favorites", "Link", "Directory",
// "Text", "Html", "TovraskAction", "QQRichText", "Image", "Cmd"; exact
// spelling), trimmed, when it is not blank; otherwise "fa:Light_Folder" for
// "Directory" and "Favorites" and the empty text for every other name.
std::string default_favor_kind_icon(const UserIcon& icons, std::string_view kind_name);

}  // namespace vantrell
