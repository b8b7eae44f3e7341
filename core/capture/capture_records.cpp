#include "core/capture/capture_records.h"

#include <array>

#include <date/date.h>
#include <fmt/format.h>

#include "core/base/local_time.h"
#include "core/base/log.h"
#include "core/base/sha256.h"
#include "core/base/text.h"
#include "core/capture/im_rich_html.h"
#include "core/capture/im_rich_images.h"
#include "core/capture/volatile_image.h"
#include "core/clipboard_formats/cf_html.h"
#include "core/clipboard_formats/clipboard_decode.h"
#include "core/clipboard_formats/clipboard_read.h"
#include "core/clipboard_formats/im_rich.h"
#include "core/clipboard_formats/im_rich_segments.h"
#include "core/clipboard_formats/process_name.h"
#include "core/model/clip_record_builders.h"
#include "core/model/content_hash.h"
#include "core/model/perceptual_hash.h"
#include "core/storage_core/resources/image_staging.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

constexpr std::string_view kClipboardTarget = "vantrell_core::clipboard";
constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

bool in_list(std::string_view key, std::initializer_list<std::string_view> list) {
  for (std::string_view item : list) {
    if (key == item) return true;
  }
  return false;
}

std::optional<ClipRecord> finished(ClipRecord record, const CaptureOptions& options) {
  if (!finish_captured_record(record, options.hook_context, options.skip_blank_text, options.text_rewrite_hook)) {
    return std::nullopt;
  }
  return record;
}

ClipRecord text_record(std::string text, ClipKind kind, const CaptureOptions& options, const CaptureFiles& files) {
  ClipRecord record = derive_text_record(std::move(text), options.source_name, files.clock);
  record.kind = kind;
  return record;
}

// "%Y%m%d_%H%M%S_%3f.png" in local time.
std::string image_file_name(const Clock& clock) {
  const UtcDateTime now = clock.now_utc();
  auto instant = date::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(now.unix_ms()));
  const std::chrono::milliseconds local = instant.time_since_epoch() + local_utc_offset_at(now);
  const auto day = date::floor<date::days>(date::sys_time<std::chrono::milliseconds>(local));
  const date::year_month_day ymd(day);
  const date::hh_mm_ss<std::chrono::milliseconds> tod(date::sys_time<std::chrono::milliseconds>(local) - day);
  return fmt::format("{:04}{:02}{:02}_{:02}{:02}{:02}_{:03}.png", static_cast<int>(ymd.year()),
                     static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), tod.hours().count(),
                     tod.minutes().count(), tod.seconds().count(), tod.subseconds().count());
}

std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
  return (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16) |
         (static_cast<std::uint32_t>(b[at + 2]) << 8) | b[at + 3];
}

// The perceptual hash, left empty for pictures above the pixel limit so that
// one huge image cannot stall the monitor.
std::string perceptual_hash_within_limit(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= 24 && std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(be32(bytes, 16)) * be32(bytes, 20);
    if (pixels > kMaxCapturedImagePixels) return {};
  }
  return image_perceptual_hash(bytes).value_or("");
}

std::optional<ClipRecord> image_record(std::span<const std::uint8_t> bytes, std::string path,
                                       const CaptureOptions& options, const CaptureFiles& files) {
  ClipRecord record = new_text_record("", options.source_name, files.clock);
  record.kind = ClipKind::ImageClipItem;
  record.image_path = std::move(path);
  record.content_hash = sha256_hex(bytes);
  record.perceptual_hash = perceptual_hash_within_limit(bytes);
  return finished(std::move(record), options);
}

bool is_image_extension(std::string_view path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t sep = path.find_last_of("\\/");
  if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)) return false;
  const std::string ext = text::ascii_lower(path.substr(dot + 1));
  return in_list(ext, {"png", "jpg", "jpeg", "bmp", "gif", "tif", "tiff"});
}

// Digit '4': the clipboard PNG, else the first image file of the list when
// an image was offered but could not be read.
std::optional<ClipRecord> capture_image_snapshot(const ClipboardSnapshot& snapshot, const CaptureOptions& options,
                                                 const CaptureFiles& files) {
  const std::string folder = capture_folder(options.data_root);
  const auto& png = snapshot.image_png;
  if (png && png->size() > kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), png->begin())) {
    auto staged = stage_image_file(files.fs, folder, image_file_name(files.clock), *png, true);
    if (staged) return image_record(*png, std::move(*staged), options, files);
    log::target(kClipboardTarget).warn("Clipboard image could not be saved error={}", staged.error().to_string());
  }
  if (!snapshot.image_format_present || snapshot.file_paths.empty()) return std::nullopt;
  for (const std::string& path : snapshot.file_paths) {
    if (!is_image_extension(path)) continue;
    const auto info = files.fs.info(path, true);
    if (!info || info->is_directory()) return std::nullopt;
    if (info->size > kMaxCapturedImageFileBytes) {
      log::target(kClipboardTarget).debug("Clipboard image file skipped reason=file above 64 MiB size={}", info->size);
      return std::nullopt;
    }
    auto copied = stage_image_copy(files.fs, path, folder, image_file_name(files.clock), true);
    if (!copied) return std::nullopt;
    auto bytes = files.fs.read_file(*copied);
    if (!bytes) return std::nullopt;
    const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    return image_record(view, std::move(*copied), options, files);
  }
  return std::nullopt;
}

}  // namespace

std::string capture_folder(std::string_view data_root) {
  std::string folder(data_root);
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder + "Image\\Temp";
}

std::string format_priority_for_process(std::string_view name, bool capture_steps) {
  const std::string key = text::ascii_lower(process_name_key(name));
  std::string order = "01234";
  if (in_list(key, {"chrome", "msedge", "firefox", "vivaldi", "360se", "360chrome", "360chromex"})) {
    order = "43012";
  } else if (in_list(key, {"qq", "tim", "wechat", "weixin", "wxwork"})) {
    order = "40123";
  }
  if (!capture_steps) std::erase(order, '2');
  return order;
}

std::optional<ClipRecord> capture_rich_content(const ClipboardSnapshot& snapshot, const CaptureOptions& options,
                                               const CaptureFiles& files, int sub_kind) {
  if (sub_kind == 0) {
    const auto& xml = snapshot.wechat_rich_edit ? snapshot.wechat_rich_edit : snapshot.qq_rich_edit;
    if (!xml || text::is_blank(*xml)) return std::nullopt;
    const std::string_view content = find_rich_edit_envelope(*xml).value_or(*xml);
    const ImRichOrigin origin = resolve_im_rich_origin(options.source_name, content);
    const std::string stored =
        persist_im_rich_images(files.fs, content, origin, capture_folder(options.data_root));
    std::string body = rich_edit_segments_plain_text(rich_edit_segments(stored, origin));
    if (body.empty()) body = snapshot.text ? *snapshot.text : stored;
    ClipRecord record = text_record(std::move(body), ClipKind::QQRichTextItem, options, files);
    record.qq_rich_text = stored;
    record.content_hash = content_hash_text("qq:" + stored);
    return finished(std::move(record), options);
  }
  if (sub_kind == 1) {
    if (!snapshot.html || !snapshot.text || snapshot.text->empty()) return std::nullopt;
    if (exceeds_captured_text_limit(*snapshot.text)) return std::nullopt;
    std::optional<std::string> header_url;
    std::string fragment;
    if (auto parts = parse_cf_html(*snapshot.html)) {
      header_url = parts->source_url;
      fragment = parts->fragment;
    } else {
      header_url = cf_html_source_url(*snapshot.html);
      fragment = *snapshot.html;
    }
    std::optional<std::string> url;
    if (snapshot.source_url) url = normalize_source_url(*snapshot.source_url);
    if (!url && header_url && !header_url->empty()) url = header_url;
    if (auto rich = html_to_im_rich(files.fs, fragment, *snapshot.text, options.source_name,
                                    capture_folder(options.data_root))) {
      ClipRecord record = text_record(std::move(rich->plain_text), ClipKind::QQRichTextItem, options, files);
      record.html_data = *snapshot.html;
      record.html_source_url = std::move(url);
      record.content_hash = content_hash_text("qq:" + rich->xml);
      record.qq_rich_text = std::move(rich->xml);
      return finished(std::move(record), options);
    }
    ClipRecord record = text_record(*snapshot.text, ClipKind::HtmlClipItem, options, files);
    record.html_data = *snapshot.html;
    record.html_source_url = std::move(url);
    return finished(std::move(record), options);
  }
  if (sub_kind == 2) {
    if (!snapshot.text || snapshot.text->empty()) return std::nullopt;
    if (exceeds_captured_text_limit(*snapshot.text)) return std::nullopt;
    if (options.skip_blank_text && text::is_blank(*snapshot.text)) return std::nullopt;
    return finished(text_record(*snapshot.text, ClipKind::TextClipItem, options, files), options);
  }
  return std::nullopt;
}

std::optional<ClipRecord> capture_kind_record(const ClipboardSnapshot& snapshot, const CaptureOptions& options,
                                              const CaptureFiles& files, char digit) {
  switch (digit) {
    case '0':
      for (int sub_kind = 0; sub_kind < 3; ++sub_kind) {
        if (auto record = capture_rich_content(snapshot, options, files, sub_kind)) return record;
      }
      return std::nullopt;
    case '1':
    case '2': {
      const auto& text = digit == '1' ? snapshot.action_item : snapshot.action_steps;
      if (!text || text->empty()) return std::nullopt;
      return finished(text_record(*text, digit == '1' ? ClipKind::ActionClipItem : ClipKind::StepClipItem, options,
                                  files),
                      options);
    }
    case '3': {
      if (snapshot.file_paths.empty()) return std::nullopt;
      ClipRecord record = text_record(text::join(snapshot.file_paths, "\n"), ClipKind::FileClipItem, options, files);
      record.file_paths = snapshot.file_paths;
      record.content_hash = content_hash_files(snapshot.file_paths);
      auto published = publish_volatile_image(files.fs, record, capture_folder(options.data_root), options.temp_folder);
      if (!published) {
        log::target(kClipboardTarget)
            .warn("Temporary clipboard image snapshot failed; keeping file reference reason={}",
                  published.error().message);
      } else if (*published) {
        record = std::move(**published);
      }
      return finished(std::move(record), options);
    }
    case '4':
      return capture_image_snapshot(snapshot, options, files);
    default:
      return std::nullopt;
  }
}

std::optional<ClipRecord> build_capture_records(ClipboardSnapshot snapshot, CaptureOptions options,
                                                const CaptureFiles& files) {
  if (snapshot.excluded) return std::nullopt;
  options.source_name = normalize_process_exe_name(options.source_name);
  for (char digit : format_priority_for_process(options.source_name, options.capture_steps)) {
    if (auto record = capture_kind_record(snapshot, options, files, digit)) return record;
  }
  return std::nullopt;
}

}  // namespace vantrell
