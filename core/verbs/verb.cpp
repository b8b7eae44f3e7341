#include "core/verbs/verb.h"

#include <array>
#include <utility>

#include "core/base/text.h"

namespace vantrell {
namespace {

constexpr std::array<std::pair<std::string_view, ClipAction>, 10> kActionWords{{
    {"none", ClipAction::None},
    {"show", ClipAction::Show},
    {"hide", ClipAction::Hide},
    {"toggle", ClipAction::Toggle},
    {"show_or_hide", ClipAction::ShowOrHide},
    {"start", ClipAction::Start},
    {"stop", ClipAction::Stop},
    {"start_or_stop", ClipAction::StartOrStop},
    {"close", ClipAction::Close},
    {"handle", ClipAction::Handle},
}};

}  // namespace

std::optional<ClipAction> parse_clip_action(std::string_view word) {
  const std::string lower = text::ascii_lower(word);
  if (lower == "import_old_data") return ClipAction::None;
  for (const auto& [name, action] : kActionWords) {
    if (lower == name) return action;
  }
  return std::nullopt;
}

std::string_view clip_action_word(ClipAction action) {
  for (const auto& [name, value] : kActionWords) {
    if (value == action) return name;
  }
  return "none";
}

std::string_view pin_mode_word(PinMode mode) {
  switch (mode) {
    case PinMode::On:
      return "true";
    case PinMode::Off:
      return "false";
    case PinMode::Toggle:
      return "toggle";
    case PinMode::Unchanged:
      break;
  }
  return "none";
}

}  // namespace vantrell
