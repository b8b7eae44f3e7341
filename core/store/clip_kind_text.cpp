#include "core/store/clip_kind_text.h"

namespace vantrell {

ClipKind parse_clip_kind(std::string_view text) {
  for (std::size_t i = 0; i < kClipKindNames.size(); ++i) {
    if (text == kClipKindNames[i]) return static_cast<ClipKind>(i);
  }
  if (text == "html" || text == "rich" || text == "richtext") return ClipKind::HtmlClipItem;
  if (text == "image") return ClipKind::ImageClipItem;
  if (text == "file") return ClipKind::FileClipItem;
  if (text == "step" || text == "other") return ClipKind::StepClipItem;
  return ClipKind::TextClipItem;
}

}  // namespace vantrell
