#include "core/earlier_edition/record_document_ops.h"

#include "core/clipboard_formats/cf_html.h"
#include "core/clipboard_formats/im_rich.h"
#include "core/clipboard_formats/im_rich_document.h"
#include "core/clipboard_formats/im_rich_edit.h"
#include "core/earlier_edition/import_assets.h"
#include "core/storage_core/resources/resource_error.h"

namespace vantrell {
namespace {

Result<std::string> map_rich_edit_paths(std::string_view rich_text, std::string_view source_process_name,
                                        const ResourcePathMapper& map_path) {
  auto document = parse_rich_edit_document(rich_text, resolve_im_rich_origin(source_process_name, rich_text));
  if (!document) return resource_fail(resource_code::kInvalidImOutputDocument);
  // Ids, not positions: setting a path rebuilds the element.
  std::vector<std::pair<std::uint64_t, std::string>> paths;
  for (const RichEditNode& node : document->nodes) {
    const bool has_path = node.kind == RichEditNodeKind::Image || node.kind == RichEditNodeKind::File;
    if (has_path && !node.path.empty()) paths.emplace_back(node.id, node.path);
  }
  for (const auto& [id, path] : paths) {
    auto mapped = map_path(path);
    if (!mapped) return fail(mapped.error());
    if (!set_rich_edit_node_path(*document, id, *mapped)) return resource_fail(resource_code::kInvalidImOutputPath);
  }
  return serialize_rich_edit_document(*document);
}

}  // namespace

RecordDocumentOps record_document_ops(platform::FileSystem& fs) {
  RecordDocumentOps ops;
  ops.map_rich_edit_paths = map_rich_edit_paths;
  ops.rewrite_document_image_sources = [](std::string_view document, ImageSourceDocumentKind kind, bool remote_page,
                                          std::string_view source_process_name, const ResourceContext& context) {
    return rewrite_rich_image_sources(document, kind == ImageSourceDocumentKind::RichEdit, remote_page,
                                      source_process_name, output_image_resolver(context));
  };
  ops.check_document_image_sources = [&fs](std::string_view document, ImageSourceDocumentKind kind,
                                           bool remote_page, std::string_view source_process_name,
                                           const ResourceContext& context) {
    return rewrite_rich_image_sources(document, kind == ImageSourceDocumentKind::RichEdit, remote_page,
                                      source_process_name, store_image_resolver(fs, context));
  };
  ops.is_cf_html_text = [](std::string_view text) { return is_cf_html(text); };
  ops.cf_html_source_url = [](std::string_view cf_html) { return cf_html_source_url(cf_html); };
  ops.build_cf_html = [](std::string_view html, const std::optional<std::string>& source_url) {
    return build_cf_html(html, source_url ? std::optional<std::string_view>(*source_url) : std::nullopt);
  };
  return ops;
}

}  // namespace vantrell
