#include "core/model/favor_kind_icon.h"

#include <array>
#include <utility>

#include "core/base/text.h"

namespace vantrell {
namespace {

constexpr std::string_view kFolderIcon = "fa:Light_Folder";

const std::string* user_icon_entry(const UserIcon& icons, std::string_view kind_name) {
  const std::array<std::pair<std::string_view, const std::string*>, 11> entries = {{
      {"File", &icons.file},
      {"TovraskActionSteps", &icons.tovrask_action_steps},
      {"Favorites", &icons.favorites},
      {"Link", &icons.link},
      {"Directory", &icons.directory},
      {"Text", &icons.text},
      {"Html", &icons.html},
      {"TovraskAction", &icons.tovrask_action},
      {"QQRichText", &icons.qq_rich_text},
      {"Image", &icons.image},
      {"Cmd", &icons.cmd},
  }};
  for (const auto& [name, entry] : entries) {
    if (name == kind_name) return entry;
  }
  return nullptr;
}

}  // namespace

std::string default_favor_kind_icon(const UserIcon& icons, std::string_view kind_name) {
  if (const std::string* entry = user_icon_entry(icons, kind_name)) {
    if (const std::string_view icon = text::trim(*entry); !icon.empty()) return std::string(icon);
  }
  if (kind_name == "Directory" || kind_name == "Favorites") return std::string(kFolderIcon);
  return {};
}

}  // namespace vantrell
