#include "core/clipboard_out/record_payload.h"

#include "core/base/text.h"
#include "core/clipboard_formats/cf_html.h"
#include "core/clipboard_out/output_rules.h"
#include "core/clipboard_formats/im_rich.h"
#include "core/clipboard_formats/window_process.h"
#include "core/clipboard_out/clipboard_payload_text.h"
#include "core/records/tovrask_action_data.h"
#include "platform/fs.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

constexpr std::string_view kNoClipboardData = "No clipboard data to copy.";

// Steps that refuse a record before anything outside is looked at.
Status check_record_for_output(const ClipRecord& record) {
  if (is_core_layout_record(record)) return fail(Error::other(std::string(kCoreOutputRefusal)));
  if (record.kind == ClipKind::ActionClipItem) {
    if (auto id = action_id_of(record.body_text.value_or("")); !id) return fail(std::move(id.error()));
  }
  return {};
}

bool is_existing_file(platform::FileSystem& fs, const std::optional<std::string>& path) {
  if (!path) return false;
  const auto info = fs.info(*path, true);
  return info.has_value() && !info->is_directory();
}

void add_rich_content(ClipboardPayload& payload, const ClipRecord& record, std::string_view target_process) {
  if (record.html_data && !record.html_data->empty()) {
    const std::string html =
        is_cf_html(*record.html_data) ? *record.html_data : build_cf_html(*record.html_data, record.html_source_url);
    add_named_text_format(payload, kHtmlFormatName, html);
  }
  if (record.kind == ClipKind::QQRichTextItem && record.qq_rich_text) {
    const bool wechat = is_wechat_family_target(target_process);
    const std::string converted = convert_im_rich_output(*record.qq_rich_text, record.source_process_name,
                                                         wechat ? ImRichOrigin::WeChat : ImRichOrigin::Qq);
    add_named_text_format(payload, wechat ? kWeChatRichEditFormatName : kQqRichEditFormatName, converted);
  }
}

Result<ClipboardPayload> checked_record_entries(platform::FileSystem& fs, const ClipRecord& record,
                                                const PasteFormatOptions& options, std::string_view target_process) {
  std::vector<std::string> existing;
  if (record.kind == ClipKind::FileClipItem) {
    existing = existing_file_paths(fs, record.file_paths);
    if (existing.empty()) return fail(Error::other(std::string(kNoExistingFilesMessage)));
  } else if (record.kind == ClipKind::ImageClipItem && !is_existing_file(fs, record.image_path)) {
    return fail(Error::other(std::string(kImageFileNotFoundMessage)));
  }

  ClipboardPayload payload;
  if (const auto text = record_clipboard_text(record, options.append_line_break, options.standard_text)) {
    payload.push_back(ClipboardFormatEntry{platform::kCfUnicodeText, utf16z_bytes(*text)});
  }
  switch (record.kind) {
    case ClipKind::HtmlClipItem:
    case ClipKind::QQRichTextItem:
      if (!options.plain_text_only) add_rich_content(payload, record, target_process);
      break;
    case ClipKind::ImageClipItem:
      add_image_file_formats(fs, payload, *record.image_path,
                             image_paste_mode_for_file(fs, *record.image_path, target_process));
      break;
    case ClipKind::FileClipItem:
      if (record.file_paths.size() == 1 && is_image_file_name(record.file_paths[0])) {
        add_image_file_formats(fs, payload, record.file_paths[0],
                               image_paste_mode_for_file(fs, record.file_paths[0], target_process));
      } else {
        add_file_drop_format(payload, existing);
      }
      break;
    case ClipKind::StepClipItem:
      if (record.body_text) {
        payload.push_back(ClipboardFormatEntry{std::string(kActionStepsFormatName), utf16z_bytes(*record.body_text)});
      }
      break;
    default:
      break;
  }
  if (payload.empty()) return fail(Error::other(std::string(kNoClipboardData)));
  return payload;
}

}  // namespace

bool is_core_layout_record(const ClipRecord& record) {
  return record.storage_revision && record.storage_revision->starts_with("core2:");
}

ImagePasteMode image_paste_mode_for_file(platform::FileSystem& fs, std::string_view path,
                                         std::string_view target_process) {
  const auto info = fs.info(path, true);
  return image_paste_mode(target_process, info ? info->size : 0);
}

Result<ClipboardPayload> record_clipboard_entries(platform::FileSystem& fs, const ClipRecord& record,
                                                  const PasteFormatOptions& options, std::string_view target_process) {
  if (auto checked = check_record_for_output(record); !checked) return fail(std::move(checked.error()));
  return checked_record_entries(fs, record, options, target_process);
}

Result<PreparedClipboardPayload> build_clipboard_payload(const DesktopIo& io, const ClipRecord& record,
                                                         const PasteFormatOptions& options) {
  if (auto checked = check_record_for_output(record); !checked) return fail(std::move(checked.error()));
  if (io.headless()) return PreparedClipboardPayload{};
  const platform::Desktop& d = io.desktop;
  const WindowProcessInfo target = window_process_info(*d.windows, *d.processes, d.windows->foreground_window());
  auto entries = checked_record_entries(*d.fs, record, options, target.exe_name);
  if (!entries) return fail(std::move(entries.error()));
  return prepare_clipboard_payload(*d.clipboard, d.global_memory, std::move(*entries));
}

RecordsTextAndFiles collect_records_text_and_files(std::span<const ClipRecord> records) {
  RecordsTextAndFiles out;
  bool first_text = true;
  const auto add_file = [&](std::string_view path) {
    const std::string trimmed(text::trim(path));
    if (trimmed.empty()) return;
    for (const std::string& known : out.files) {
      if (known == trimmed) return;
    }
    out.files.push_back(trimmed);
  };
  for (const ClipRecord& record : records) {
    switch (record.kind) {
      case ClipKind::TextClipItem:
      case ClipKind::HtmlClipItem:
      case ClipKind::QQRichTextItem:
        if (record.body_text && !record.body_text->empty()) {
          if (!first_text) out.text += "\r\n";
          out.text += *record.body_text;
          first_text = false;
        }
        break;
      case ClipKind::ImageClipItem:
        if (record.image_path) add_file(*record.image_path);
        break;
      case ClipKind::FileClipItem:
        for (const std::string& path : record.file_paths) add_file(path);
        break;
      default:
        break;
    }
  }
  return out;
}

}  // namespace vantrell
