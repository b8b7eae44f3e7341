#include "core/clipboard_out/ole_drag.h"

#include <fmt/format.h>

#include "core/clipboard_formats/cf_html.h"
#include "core/clipboard_out/output_rules.h"
#include "core/clipboard_formats/im_rich.h"
#include "core/clipboard_out/clipboard_payload.h"
#include "core/clipboard_out/record_payload.h"
#include "core/clipboard_out/clipboard_payload_text.h"
#include "platform/clipboard.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

class AlwaysAgree final : public DragGuard {
 public:
  Status check() override { return {}; }
};

// Balances a successful OLE start on this thread.
class OleSession {
 public:
  explicit OleSession(platform::OleDragDrop& ole) : ole_(ole) {}
  ~OleSession() { ole_.ole_uninitialize(); }
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;

 private:
  platform::OleDragDrop& ole_;
};

void add_one_record(platform::FileSystem& fs, DragContent& content, const ClipRecord& record, bool plain_text_only,
                    bool standard_text, bool append_line_break, std::string_view foreground_process) {
  content.text = record_clipboard_text(record, append_line_break, standard_text).value_or("");
  switch (record.kind) {
    case ClipKind::HtmlClipItem:
    case ClipKind::QQRichTextItem:
      if (plain_text_only) break;
      if (record.html_data && !record.html_data->empty()) {
        content.html = is_cf_html(*record.html_data) ? *record.html_data
                                                     : build_cf_html(*record.html_data, record.html_source_url);
      }
      if (record.kind == ClipKind::QQRichTextItem && record.qq_rich_text && !record.qq_rich_text->empty()) {
        if (is_wechat_family_target(foreground_process)) {
          content.wechat_rich_edit =
              convert_im_rich_output(*record.qq_rich_text, record.source_process_name, ImRichOrigin::WeChat);
        } else {
          content.qq_rich_edit =
              convert_im_rich_output(*record.qq_rich_text, record.source_process_name, ImRichOrigin::Qq);
        }
      }
      break;
    case ClipKind::ImageClipItem:
      if (record.image_path && !record.image_path->empty()) {
        drag_image_content(fs, content, *record.image_path, foreground_process);
      }
      break;
    case ClipKind::FileClipItem:
      if (record.file_paths.size() == 1 && is_image_file_name(record.file_paths[0])) {
        drag_image_content(fs, content, record.file_paths[0], foreground_process);
      } else {
        content.files = existing_file_paths(fs, record.file_paths);
      }
      break;
    case ClipKind::StepClipItem:
      if (record.body_text && !record.body_text->empty()) content.action_steps = *record.body_text;
      break;
    default:
      break;
  }
}

}  // namespace

Result<DragContent> build_drag_content(platform::FileSystem& fs, std::span<const ClipRecord> records,
                                       bool plain_text_only, bool standard_text, bool append_line_break,
                                       std::string_view foreground_process) {
  for (const ClipRecord& record : records) {
    if (is_core_layout_record(record)) return fail(Error::other(std::string(kCoreOutputRefusal)));
  }
  DragContent content;
  if (records.size() > 1) {
    RecordsTextAndFiles merged = collect_records_text_and_files(records);
    content.text = std::move(merged.text);
    content.files = std::move(merged.files);
  } else if (records.size() == 1) {
    add_one_record(fs, content, records[0], plain_text_only, standard_text, append_line_break, foreground_process);
  }
  return content;
}

void drag_image_content(platform::FileSystem& fs, DragContent& content, std::string_view image_path,
                        std::string_view foreground_process) {
  switch (image_paste_mode_for_file(fs, image_path, foreground_process)) {
    case ImagePasteMode::RichEditReference:
      content.qq_rich_edit = im_rich_file_reference(image_path);
      return;
    case ImagePasteMode::BitmapAndFile:
      content.files = {std::string(image_path)};
      if (auto dib = image_file_to_dib(fs, image_path)) content.image = std::move(*dib);
      return;
    case ImagePasteMode::FileOnly:
      content.files = {std::string(image_path)};
      return;
  }
}

Status begin_record_drag_out(const DesktopIo& io, const DragContent& content, std::shared_ptr<DragGuard> guard) {
  if (!guard) guard = std::make_shared<AlwaysAgree>();
  VANTRELL_TRY(guard->check());
  if (io.headless()) return {};
  if (content.offers_nothing()) return fail(Error::other(std::string(kNoTransferableFormatsMessage)));
  VANTRELL_TRY(guard->check());

  platform::OleDragDrop& ole = *io.desktop.drag_drop;
  const platform::HResult started = ole.ole_initialize();
  if (!platform::hresult_succeeded(started)) {
    std::string message = platform::hresult_message(started);
    return fail(Error::other(message.empty() ? platform::hresult_error_text(started) : std::move(message)));
  }
  const OleSession session(ole);

  platform::Clipboard& clipboard = *io.desktop.clipboard;
  DragFormatNumbers numbers;
  numbers.html = clipboard.register_format(kHtmlFormatName);
  numbers.qq_rich_edit = clipboard.register_format(kQqRichEditFormatName);
  numbers.wechat_rich_edit = clipboard.register_format(kWeChatRichEditFormatName);
  numbers.action_steps = clipboard.register_format(kActionStepsFormatName);
  numbers.marker = clipboard.register_format(kInternalDragFormatName);

  auto data = std::make_shared<RecordDataObject>(content, numbers, io.desktop.global_memory, guard);
  auto source = std::make_shared<RecordDropSource>(guard);
  VANTRELL_TRY(guard->check());

  set_last_drop_effect(platform::kDropEffectNone);
  const platform::DragResult result = ole.do_drag_drop(data, source, platform::kDropEffectCopy);
  set_last_drop_effect(result.hr == platform::kDragDropSDrop ? result.effect : platform::kDropEffectNone);

  VANTRELL_TRY(guard->check());
  if (result.hr == platform::kDragDropSDrop || result.hr == platform::kDragDropSCancel || result.hr == platform::kSOk) {
    return {};
  }
  return fail(Error::other(fmt::format("DoDragDrop failed: HRESULT(0x{:08X})", static_cast<std::uint32_t>(result.hr))));
}

Status begin_record_drag(const DesktopIo& io, const DragContent& content) {
  return begin_record_drag_out(io, content, std::make_shared<AlwaysAgree>());
}

}  // namespace vantrell
