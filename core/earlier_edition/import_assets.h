#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/storage_core/resources/resource_locator.h"
#include "platform/fs.h"

// Image references in rich content (HTML and instant-messaging rich-edit
// XML). Before such text is handed out for paste and copy, or stored, every
// local image an image element names is rewritten to the resolved absolute
// location of its file: a file URL in HTML, a plain path in rich-edit XML.
// Web, inline and in-document references stay as written. Everything that
// cannot be carried over safely is refused with a message for the user:
// local images in places that are not rewritten (srcset, CSS url(), poster,
// background, other source-like attributes), unknown URL schemes, malformed,
// duplicate or unclosed image sources, unknown character entities, NUL
// characters, and every file the resolver refuses. Files are never copied,
// renamed or hashed here.
namespace vantrell {

// Resolves one local path (absolute or relative, as written) to the file's
// absolute location, or fails with the resolver's code.
using RichImageResolver = std::function<Result<std::string>(std::string_view local_path)>;

// The text with every local image reference of an image element rewritten,
// or the first refusal (no partial text). `rich_edit` selects rich-edit XML
// (else HTML); `remote_source` says that the HTML came from a web page (its
// relative references are then left alone; ignored for rich-edit XML);
// `source_program` helps tell the rich-edit dialects apart.
Result<std::string> rewrite_rich_image_sources(std::string_view text, bool rich_edit, bool remote_source,
                                               std::string_view source_program, const RichImageResolver& resolve);

// The resolve step for rich output (paste and copy): relative names lie in
// the selected root's image folder. The context must outlive the resolver.
RichImageResolver output_image_resolver(const ResourceContext& context);

// The resolve step before storing: only absolute paths, and the file must
// open as a regular file inside the selected root (it is closed at once).
// The file system and the context must outlive the resolver.
RichImageResolver store_image_resolver(platform::FileSystem& fs, const ResourceContext& context);

}  // namespace vantrell
