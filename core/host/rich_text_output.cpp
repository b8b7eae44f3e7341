#include "core/host/rich_text_output.h"

#include "core/capture/capture_records.h"
#include "core/capture/im_rich_images.h"
#include "core/clipboard_formats/im_rich.h"
#include "core/clipboard_formats/im_rich_segments.h"
#include "core/earlier_edition/record_document_ops.h"
#include "core/model/clip_record_builders.h"
#include "core/storage_core/resources/record_resources.h"
#include "core/storage_core/resources/resource_context.h"
#include "platform/temp_file.h"

namespace vantrell {

namespace {

Result<std::string> relocated_rich_text(platform::FileSystem& fs, std::string_view rich_text, ImRichOrigin origin,
                                        const std::optional<std::string>& data_root) {
  if (!data_root || data_root->empty()) return fail(Error::other("图片库缺少数据根。"));
  VANTRELL_ASSIGN_OR_RETURN(auto context, load_resource_context(fs, *data_root));
  ClipRecord carrier = new_text_record("", "");
  carrier.kind = ClipKind::QQRichTextItem;
  carrier.qq_rich_text = std::string(rich_text);
  VANTRELL_ASSIGN_OR_RETURN(auto localized, localize_record_resources(carrier, context, record_document_ops(fs)));
  if (!localized.qq_rich_text) return fail(Error::other("富文本输出缺少原文。"));
  return relocate_im_rich_images(fs, *localized.qq_rich_text, origin, join_windows_path(*data_root, "Image"));
}

}  // namespace

Result<RichTextOutput> build_rich_text_output(platform::FileSystem& fs, std::string_view source_program,
                                              std::string_view rich_text, const std::optional<std::string>& data_root,
                                              bool relocate) {
  const ImRichOrigin origin = resolve_im_rich_origin(source_program, rich_text);
  RichTextOutput output;
  if (relocate) {
    VANTRELL_ASSIGN_OR_RETURN(output.rich_text, relocated_rich_text(fs, rich_text, origin, data_root));
  } else if (data_root && !data_root->empty()) {
    output.rich_text = persist_im_rich_images(fs, rich_text, origin, capture_folder(*data_root));
  } else {
    output.rich_text = std::string(rich_text);
  }
  output.plain_text = rich_edit_segments_plain_text(rich_edit_segments(output.rich_text, origin));
  return output;
}

}  // namespace vantrell
