#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/records/clip_record.h"
#include "core/storage_core/resources/resource_locator.h"
#include "platform/fs.h"

// Records whose resources are stored as locators become records whose every
// pointer is an absolute path under the selected root, before they leave the
// store for display, search, paste, drag or sending. Inputs are never
// changed; a code ends an operation without a partial result.
namespace vantrell {

enum class ImageSourceDocumentKind { Html, RichEdit };

using ResourcePathMapper = std::function<Result<std::string>(std::string_view path)>;

// The document formats these operations reach into belong to capture
// (instant-messaging rich-edit documents, CF_HTML envelopes) and to the
// earlier-edition import (image sources of documents); they are supplied
// here. Every member must be set.
struct RecordDocumentOps {
  // Parses `rich_text` in the flavour of its source program (QQ for qq and
  // tim, WeChat for wechat and weixin, the third for wxwork); failing that,
  // the flavour the text shows; failing that, WeChat when its envelope is
  // longer than 20 bytes and begins with "<WeChatRichEditFormat", else QQ.
  // Calls `map_path` with the path of each image and file element whose path
  // is not empty, in document order, sets the element's path to the answer,
  // and writes the document back. Codes: "invalid_im_output_document" (no
  // such document), "invalid_im_output_path" (an element refused the path),
  // or the first code of `map_path`.
  std::function<Result<std::string>(std::string_view rich_text, std::string_view source_process_name,
                                    const ResourcePathMapper& map_path)>
      map_rich_edit_paths;
  // Replaces every local image reference of the document by its resolution
  // under "image_root" (a file URL in HTML, a path in rich-edit text).
  std::function<Result<std::string>(std::string_view document, ImageSourceDocumentKind kind, bool remote_page,
                                    std::string_view source_process_name, const ResourceContext& context)>
      rewrite_document_image_sources;
  // The same, but each local reference is resolved under "absolute" and its
  // file opened under the selected root; the first failure gives its code.
  std::function<Result<std::string>(std::string_view document, ImageSourceDocumentKind kind, bool remote_page,
                                    std::string_view source_process_name, const ResourceContext& context)>
      check_document_image_sources;
  std::function<bool(std::string_view text)> is_cf_html_text;
  std::function<std::optional<std::string>(std::string_view cf_html)> cf_html_source_url;
  std::function<std::string(std::string_view html, const std::optional<std::string>& source_url)> build_cf_html;
};

inline constexpr std::uint64_t kResourceReadLimit = 536'870'912;  // 512 MiB

// The record with its image path, the image and file paths of its rich-edit
// document and the image sources of its HTML resolved under the selected
// root; a rich-edit item's content hash describes the new document.
Result<ClipRecord> localize_record_resources(const ClipRecord& record, const ResourceContext& context,
                                             const RecordDocumentOps& ops);

// Localises the record, then proves that every file it names opens as a
// regular file under the selected root (image, listed files, rich-edit
// images and files, local HTML image sources); listed files come back
// resolved. The copy carries no storage revision.
Result<ClipRecord> prepare_record_resources(platform::FileSystem& fs, const ClipRecord& record,
                                            const ResourceContext& context, const RecordDocumentOps& ops);

// Resolves one locator and reads its file whole (at most 512 MiB).
Result<std::vector<std::uint8_t>> read_resource_bytes(platform::FileSystem& fs, const ResourceContext& context,
                                                      std::string_view locator, ResourceLocatorBase base);

}  // namespace vantrell
