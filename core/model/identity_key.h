#pragma once

#include <string>

#include "core/records/clip_record.h"

namespace vantrell::platform {
class FileSystem;
}

// Identity keys: the kind and a normalised content, so that two captures of
// the same content get the same key ("text:...", "rich:HtmlClipItem:<digest>",
// "image:phash:...", "file:FileClipItem:a|b", "link:...", "cmd:...",
// "action:<id>", "strict:<kind>:<content hash>").
namespace vantrell {

// Resolves image and file paths through the file system to their final
// form. Used by the request handlers and the same-content test.
std::string record_content_identity(const ClipRecord& record, platform::FileSystem& fs);

// The same key with paths only normalised as text, never touching the file
// system. Used by capture and as the newer storage layout's de-duplication
// key.
std::string record_identity_key(const ClipRecord& record);

// Whether an HTML or rich-edit record has rich content (a non-blank HTML or,
// for rich-edit records, rich-edit document).
bool record_has_rich_content(const ClipRecord& record);

}  // namespace vantrell
