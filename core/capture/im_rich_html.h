#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/fs.h"

// HTML that a messaging program put on the clipboard, with pictures that are
// local files, turned into that program's rich-edit text so that the item
// pastes back with its pictures. The kept pictures are copied into the
// image folder first.
namespace vantrell {

struct ImRichFromHtml {
  std::string xml;
  std::string plain_text;
};

// Nothing when the source is no messaging program, the HTML has no image
// tag, or no image is a readable local file.
std::optional<ImRichFromHtml> html_to_im_rich(platform::FileSystem& fs, std::string_view html,
                                              std::string_view fallback_text, std::string_view source_executable,
                                              std::string_view image_folder);

}  // namespace vantrell
