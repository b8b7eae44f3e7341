#include "core/model/dismiss_behavior.h"

#include <string>

#include "core/base/text.h"

namespace vantrell {

std::optional<DismissBehavior> parse_dismiss_behavior(std::string_view setting) {
  const std::string folded = text::ascii_lower(text::trim(setting));
  if (folded == "hide") return DismissBehavior::Hide;
  if (folded == "fold") return DismissBehavior::Fold;
  if (folded == "edgehide") return DismissBehavior::EdgeHide;
  return std::nullopt;
}

}  // namespace vantrell
