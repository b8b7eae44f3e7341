#pragma once

#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/clipboard_formats/im_rich_document.h"
#include "platform/fs.h"

// The pictures an instant-messaging rich text refers to, copied into a
// folder the caller names and the references rewritten to the copies, so
// that an item no longer depends on the messaging program's own files.
namespace vantrell {

// Copies every picture it can and keeps the old reference of each one it
// cannot (logged); never fails. An unreadable text comes back unchanged.
std::string persist_im_rich_images(platform::FileSystem& fs, std::string_view text, ImRichOrigin hint,
                                   std::string_view folder);

// One picture: its path in `folder` (the existing copy when the same bytes
// already lie there under its name), or empty text when it cannot be copied.
std::string persist_im_rich_image(platform::FileSystem& fs, std::string_view source, std::string_view folder);

// Like persisting, but every picture must arrive under the checked resource
// rules, and the first that cannot ends the whole relocation with its code:
// "invalid_im_resource_document", "invalid_im_resource_destination",
// "invalid_image_filename" or a code of the resource store.
Result<std::string> relocate_im_rich_images(platform::FileSystem& fs, std::string_view text, ImRichOrigin hint,
                                            std::string_view folder);

// One picture under the checked rules: its new path, or the code.
Result<std::string> resolve_im_image_destination(platform::FileSystem& fs, std::string_view source,
                                                 std::string_view folder);

}  // namespace vantrell
