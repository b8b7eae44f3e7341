#include "core/storage_core/resources/record_resources.h"

#include "core/base/text.h"
#include "core/model/content_hash.h"
#include "core/storage_core/resources/resource_error.h"
#include "core/storage_core/resources/resource_file.h"
#include "core/storage_core/resources/resource_url.h"

namespace vantrell {
namespace {

bool has_text(const std::optional<std::string>& value) { return value && !value->empty(); }
bool has_rich_text(const std::optional<std::string>& value) { return value && !text::is_blank(*value); }

bool remote_page(const ClipRecord& record) {
  return record.html_source_url && is_remote_page_url(*record.html_source_url);
}

Status open_and_close(platform::FileSystem& fs, const ResourceContext& context, std::string_view path) {
  VANTRELL_TRY(open_resource_file(fs, path, context.selected_root));
  return {};
}

// A rewritten CF_HTML text no longer fits its envelope's byte offsets: it is
// wrapped afresh, keeping the source URL.
std::string rewrap_html(const std::string& input, std::string rewritten, const RecordDocumentOps& ops) {
  if (rewritten == input || !ops.is_cf_html_text(input)) return rewritten;
  return ops.build_cf_html(rewritten, ops.cf_html_source_url(input));
}

void rehash_rich_text_item(ClipRecord& record) {
  if (record.kind != ClipKind::QQRichTextItem) return;
  record.content_hash = content_hash_text("qq:" + record.qq_rich_text.value_or(std::string()));
}

}  // namespace

Result<ClipRecord> localize_record_resources(const ClipRecord& record, const ResourceContext& context,
                                             const RecordDocumentOps& ops) {
  ClipRecord copy = record;
  if (has_text(copy.image_path)) {
    VANTRELL_ASSIGN_OR_RETURN(auto resolved,
                              resolve_resource_locator(context, *copy.image_path, ResourceLocatorBase::ImageRoot));
    copy.image_path = std::move(resolved);
  }
  if (has_rich_text(copy.qq_rich_text)) {
    VANTRELL_ASSIGN_OR_RETURN(
        auto mapped, ops.map_rich_edit_paths(*copy.qq_rich_text, copy.source_process_name, [&](std::string_view path) {
          return resolve_resource_locator(context, path, ResourceLocatorBase::ImageRoot);
        }));
    copy.qq_rich_text = std::move(mapped);
  }
  const bool remote = remote_page(copy);
  if (copy.html_data) {
    VANTRELL_ASSIGN_OR_RETURN(auto rewritten,
                              ops.rewrite_document_image_sources(*copy.html_data, ImageSourceDocumentKind::Html, remote,
                                                                 copy.source_process_name, context));
    copy.html_data = rewrap_html(*copy.html_data, std::move(rewritten), ops);
  }
  if (copy.qq_rich_text) {
    VANTRELL_ASSIGN_OR_RETURN(
        auto rewritten, ops.rewrite_document_image_sources(*copy.qq_rich_text, ImageSourceDocumentKind::RichEdit, false,
                                                           copy.source_process_name, context));
    copy.qq_rich_text = std::move(rewritten);
  }
  rehash_rich_text_item(copy);
  return copy;
}

Result<ClipRecord> prepare_record_resources(platform::FileSystem& fs, const ClipRecord& record,
                                            const ResourceContext& context, const RecordDocumentOps& ops) {
  VANTRELL_ASSIGN_OR_RETURN(auto localized, localize_record_resources(record, context, ops));
  ClipRecord copy = std::move(localized);

  if (has_text(copy.image_path)) {
    VANTRELL_ASSIGN_OR_RETURN(auto resolved,
                              resolve_resource_locator(context, *copy.image_path, ResourceLocatorBase::Absolute));
    VANTRELL_TRY(open_and_close(fs, context, resolved));
  }
  for (auto& path : copy.file_paths) {
    VANTRELL_ASSIGN_OR_RETURN(auto resolved, resolve_resource_locator(context, path, ResourceLocatorBase::DataRoot));
    VANTRELL_TRY(open_and_close(fs, context, resolved));
    path = std::move(resolved);
  }
  if (has_rich_text(copy.qq_rich_text)) {
    // Only proves the files open; the document text stays as it is.
    VANTRELL_TRY(ops.map_rich_edit_paths(
        *copy.qq_rich_text, copy.source_process_name, [&](std::string_view path) -> Result<std::string> {
          VANTRELL_ASSIGN_OR_RETURN(auto resolved,
                                    resolve_resource_locator(context, path, ResourceLocatorBase::Absolute));
          VANTRELL_TRY(open_and_close(fs, context, resolved));
          return std::string(path);
        }));
  }
  const bool remote = remote_page(copy);
  if (copy.html_data) {
    VANTRELL_ASSIGN_OR_RETURN(auto checked,
                              ops.check_document_image_sources(*copy.html_data, ImageSourceDocumentKind::Html, remote,
                                                               copy.source_process_name, context));
    copy.html_data = rewrap_html(*copy.html_data, std::move(checked), ops);
  }
  if (copy.qq_rich_text) {
    VANTRELL_ASSIGN_OR_RETURN(
        auto checked, ops.check_document_image_sources(*copy.qq_rich_text, ImageSourceDocumentKind::RichEdit, false,
                                                       copy.source_process_name, context));
    copy.qq_rich_text = std::move(checked);
  }
  rehash_rich_text_item(copy);
  copy.storage_revision.reset();
  return copy;
}

Result<std::vector<std::uint8_t>> read_resource_bytes(platform::FileSystem& fs, const ResourceContext& context,
                                                      std::string_view locator, ResourceLocatorBase base) {
  VANTRELL_ASSIGN_OR_RETURN(auto resolved, resolve_resource_locator(context, locator, base));
  VANTRELL_ASSIGN_OR_RETURN(auto file, open_resource_file(fs, resolved, context.selected_root));
  auto info = file->info();
  if (!info) return io_fail(info.error());
  if (info->size > kResourceReadLimit) return resource_fail(resource_code::kSizeLimit);
  return read_resource_file_limited(*file, kResourceReadLimit, resource_code::kSizeLimit);
}

}  // namespace vantrell
