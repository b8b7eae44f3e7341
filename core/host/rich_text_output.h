#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "platform/fs.h"

// An edited instant-messaging rich text made ready to store: its pictures
// saved where the item's layout keeps them, and its plain text derived from
// the saved document.
namespace vantrell {

struct RichTextOutput {
  std::string rich_text;
  std::string plain_text;
};

// The messaging family comes from the source program, else the document.
// With `relocate` (items of the newer layout) every picture must move under
// the data root's image folder, and the first that cannot fails the edit;
// otherwise pictures are copied into the capture folder where they can be.
Result<RichTextOutput> build_rich_text_output(platform::FileSystem& fs, std::string_view source_program,
                                              std::string_view rich_text, const std::optional<std::string>& data_root,
                                              bool relocate);

}  // namespace vantrell
