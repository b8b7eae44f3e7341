#include "core/clipboard_formats/clipboard_read.h"

#include <array>
#include <span>

#include "core/base/text.h"
#include "core/clipboard_formats/clipboard_bitmap.h"
#include "core/clipboard_formats/clipboard_decode.h"
#include "core/clipboard_formats/clipboard_native_read.h"
#include "core/clipboard_formats/dotnet_clipboard_string.h"
#include "core/clipboard_formats/format_names.h"
#include "platform/clipboard.h"
#include "platform/dropfiles.h"

namespace vantrell {

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::array<std::string_view, 3> kActionItemFormats = {kActionItemJsonFormatName, kActionDragItemFormatName,
                                                                kActionItemFormatName};
constexpr auto kLateImageDelay = std::chrono::milliseconds(100);
constexpr int kLateImageRetries = 2;

ClipboardOpenFailed open_failed(const ClipboardReadState& state) {
  return ClipboardOpenFailed{state.has_expected_sequence ? std::optional<std::uint32_t>(state.expected_sequence)
                                                         : std::nullopt};
}

void record_sequence(const DesktopIo& io, ClipboardReadState& state) {
  state.has_expected_sequence = true;
  state.expected_sequence = io.desktop.clipboard->sequence_number();
}

bool sequence_moved(const DesktopIo& io, const ClipboardReadState& state) {
  return state.has_expected_sequence && io.desktop.clipboard->sequence_number() != state.expected_sequence;
}

bool has_png_signature(const std::optional<Bytes>& bytes) {
  return bytes && bytes->size() >= kPngSignature.size() &&
         std::equal(kPngSignature.begin(), kPngSignature.end(), bytes->begin());
}

// The bitmap handle's pixels in an opening of their own.
std::expected<std::optional<BitmapPixels>, ClipboardReadError> read_clipboard_bitmap(const DesktopIo& io,
                                                                                     ClipboardReadState& state) {
  if (!open_clipboard_reader(io)) return std::unexpected(open_failed(state));
  ClipboardReadScope scope(io, platform::kCfBitmap);
  if (sequence_moved(io, state)) return std::unexpected(ClipboardSequenceChanged{});
  if (state.apply_skip_rules && owner_is_this_process(io)) {
    state.own_content_seen = true;
    return std::optional<BitmapPixels>{};
  }
  std::optional<BitmapPixels> pixels;
  if (io.desktop.clipboard->is_format_available(platform::kCfBitmap) && io.desktop.gdi) {
    const std::uint64_t handle = io.desktop.clipboard->get_data(platform::kCfBitmap);
    pixels = read_bitmap_pixels(*io.desktop.gdi, handle);
    if (!pixels && handle != 0) log_skipped_format(platform::kCfBitmap, "unreadable bitmap");
  }
  record_sequence(io, state);
  return pixels;
}

std::optional<Bytes> bitmap_png(const std::optional<BitmapPixels>& pixels) {
  if (!pixels) return std::nullopt;
  return bitmap_pixels_to_png(pixels->bgrx, pixels->width, pixels->height);
}

std::int32_t i32_at(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
                                   (static_cast<std::uint32_t>(b[at + 2]) << 16) |
                                   (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

}  // namespace

bool exceeds_captured_text_limit(std::string_view text) {
  if (text.size() <= kMaxCapturedTextUnits) return false;
  std::size_t units = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto c = text::decode_utf8_at(text, pos);
    units += (c && *c > 0xFFFF) ? 2 : 1;
    if (units > kMaxCapturedTextUnits) return true;
  }
  return false;
}

std::expected<ClipboardSnapshot, ClipboardReadError> open_clipboard_snapshot(const DesktopIo& io,
                                                                             ClipboardReadState& state) {
  ClipboardSnapshot snapshot;
  {
    if (!open_clipboard_reader(io)) return std::unexpected(open_failed(state));
    ClipboardReadScope scope(io, std::nullopt);
    if (sequence_moved(io, state)) return std::unexpected(ClipboardSequenceChanged{});
    if (state.apply_skip_rules && owner_is_this_process(io)) {
      state.own_content_seen = true;
    } else {
      snapshot.excluded = is_named_format_available(io, kExcludeFormatName);
      record_sequence(io, state);
    }
  }
  if (state.own_content_seen || (state.apply_skip_rules && snapshot.excluded)) return snapshot;
  auto marker = read_named_format(io, state, kSyncOriginFormatName);
  if (!marker) return std::unexpected(marker.error());
  if (*marker) snapshot.sync_origin = decode_dotnet_clipboard_string(**marker);
  return snapshot;
}

ClipboardReadResult read_clipboard_text(const DesktopIo& io, ClipboardReadState& state, ClipboardSnapshot& snapshot) {
  if (state.text_attempted) return {};
  state.text_attempted = true;
  auto bytes = read_clipboard_format(io, state, platform::kCfUnicodeText);
  if (!bytes) return std::unexpected(bytes.error());
  snapshot.text.reset();
  if (*bytes) {
    snapshot.text = decode_unicode_text(**bytes);
    if (!snapshot.text) log_skipped_format(platform::kCfUnicodeText, "not valid UTF-16 text");
  }
  return {};
}

ClipboardReadResult read_clipboard_files(const DesktopIo& io, ClipboardReadState& state, ClipboardSnapshot& snapshot) {
  if (state.files_attempted) return {};
  state.files_attempted = true;
  auto bytes = read_clipboard_format(io, state, platform::kCfHdrop);
  if (!bytes) return std::unexpected(bytes.error());
  snapshot.file_paths.clear();
  if (!*bytes) return {};
  const auto block = std::as_bytes(std::span<const std::uint8_t>(**bytes));
  const std::uint32_t count = platform::drag_query_file(block, 0xFFFFFFFF, nullptr, 0);
  if (count == 0 && block.size() >= 4 && static_cast<std::uint64_t>(static_cast<std::uint32_t>(i32_at(**bytes, 0))) >= block.size()) {
    log_skipped_format(platform::kCfHdrop, "file list offset past the block");
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t n = platform::drag_query_file(block, i, nullptr, 0);
    if (n == 0 || n >= block.size()) continue;
    std::u16string name(static_cast<std::size_t>(n) + 1, u'\0');
    if (platform::drag_query_file(block, i, name.data(), n + 1) != n) continue;
    name.resize(n);
    snapshot.file_paths.push_back(text::utf16_to_utf8(name));
  }
  return {};
}

std::expected<ClipboardImageAttempt, ClipboardReadError> read_clipboard_image(const DesktopIo& io,
                                                                              ClipboardReadState& state) {
  ClipboardImageAttempt attempt;
  auto done = [&](std::optional<Bytes> png) {
    attempt.png = std::move(png);
    attempt.image_format_present = true;
    attempt.sequence = state.expected_or_zero();
    return attempt;
  };
  auto png = read_named_format(io, state, kPngFormatName);
  if (!png) return std::unexpected(png.error());
  if (*png) return done(std::move(*png));

  auto v5 = read_clipboard_format(io, state, platform::kCfDibV5);
  if (!v5) return std::unexpected(v5.error());
  if (*v5) {
    std::optional<Bytes> converted;
    if (is_synthesised_dibv5(**v5)) {
      auto pixels = read_clipboard_bitmap(io, state);
      if (!pixels) return std::unexpected(pixels.error());
      const std::int32_t width = i32_at(**v5, 4);
      const std::int64_t height = std::abs(static_cast<std::int64_t>(i32_at(**v5, 8)));
      if (*pixels && (*pixels)->width == width && (*pixels)->height == height &&
          (*pixels)->bgrx.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        converted = bitmap_png(*pixels);
      }
    }
    if (!converted) converted = dibv5_to_rgba(**v5);
    if (converted) return done(std::move(converted));
    log_skipped_format(platform::kCfDibV5, "unsupported or malformed bitmap block");
  }

  auto dib = read_clipboard_format(io, state, platform::kCfDib);
  if (!dib) return std::unexpected(dib.error());
  if (*dib) {
    if (auto converted = dib_to_rgba(**dib)) return done(std::move(converted));
    log_skipped_format(platform::kCfDib, "unsupported or malformed bitmap block");
  }

  auto bitmap = read_clipboard_bitmap(io, state);
  if (!bitmap) return std::unexpected(bitmap.error());
  if (auto converted = bitmap_png(*bitmap)) return done(std::move(converted));

  // Nothing decoded: is an image offered at all?
  if (!open_clipboard_reader(io)) return std::unexpected(open_failed(state));
  {
    ClipboardReadScope scope(io, std::nullopt);
    if (sequence_moved(io, state)) return std::unexpected(ClipboardSequenceChanged{});
    if (state.apply_skip_rules && owner_is_this_process(io)) {
      state.own_content_seen = true;
    } else {
      auto& clipboard = *io.desktop.clipboard;
      const std::uint32_t png_format = clipboard.register_format(kPngFormatName);
      attempt.image_format_present = (png_format != 0 && clipboard.is_format_available(png_format)) ||
                                     clipboard.is_format_available(platform::kCfBitmap) ||
                                     clipboard.is_format_available(platform::kCfDib) ||
                                     clipboard.is_format_available(platform::kCfDibV5);
      record_sequence(io, state);
    }
  }
  attempt.sequence = state.expected_or_zero();
  return attempt;
}

ClipboardReadResult read_clipboard_image_with_retry(const DesktopIo& io, ClipboardReadState& state,
                                                    ClipboardSnapshot& snapshot) {
  if (state.image_attempted) return {};
  state.image_attempted = true;
  auto first = read_clipboard_image(io, state);
  if (!first) return std::unexpected(first.error());
  std::optional<Bytes> png = std::move(first->png);
  bool present = first->image_format_present;
  std::uint32_t sequence = first->sequence;
  if (!png && present) {
    int open_failures = 0;
    for (int retry = 0; retry < kLateImageRetries; ++retry) {
      io.clock.sleep_for(kLateImageDelay);
      state.has_expected_sequence = true;
      state.expected_sequence = sequence;
      auto attempt = read_clipboard_image(io, state);
      if (!attempt) {
        if (std::holds_alternative<ClipboardSequenceChanged>(attempt.error())) return std::unexpected(attempt.error());
        ++open_failures;
        continue;
      }
      present = present || attempt->image_format_present;
      sequence = attempt->sequence;
      if (attempt->png) {
        png = std::move(attempt->png);
        break;
      }
    }
    if (open_failures == kLateImageRetries) return std::unexpected(ClipboardOpenFailed{sequence});
  }
  snapshot.image_png = std::move(png);
  snapshot.image_format_present = present;
  return {};
}

ClipboardReadResult read_action_item_formats(const DesktopIo& io, ClipboardReadState& state,
                                             ClipboardSnapshot& snapshot) {
  snapshot.action_item.reset();
  for (std::string_view name : kActionItemFormats) {
    auto bytes = read_named_format(io, state, name);
    if (!bytes) return std::unexpected(bytes.error());
    if (!*bytes) continue;
    auto text = read_action_drag_object(**bytes);
    if (!text) continue;
    if (name == kActionItemJsonFormatName && !text->starts_with('{')) continue;
    snapshot.action_item = std::move(text);
    return {};
  }
  return {};
}

namespace {

ClipboardReadResult read_action_steps(const DesktopIo& io, ClipboardReadState& state, ClipboardSnapshot& snapshot) {
  auto bytes = read_named_format(io, state, kActionStepsFormatName);
  if (!bytes) return std::unexpected(bytes.error());
  snapshot.action_steps.reset();
  if (*bytes) snapshot.action_steps = decode_dotnet_clipboard_string(**bytes);
  return {};
}

ClipboardReadResult read_decoded(const DesktopIo& io, ClipboardReadState& state, std::string_view name,
                                 std::optional<std::string> (*decode)(std::span<const std::uint8_t>),
                                 std::optional<std::string>& field) {
  auto bytes = read_named_format(io, state, name);
  if (!bytes) return std::unexpected(bytes.error());
  field.reset();
  if (*bytes) field = decode(**bytes);
  return {};
}

ClipboardReadResult read_source_url(const DesktopIo& io, ClipboardReadState& state, ClipboardSnapshot& snapshot) {
  auto read = read_decoded(io, state, kSourceUrlFormatName, decode_html_format_bytes, snapshot.source_url);
  if (read && snapshot.source_url) snapshot.source_url = normalize_source_url(*snapshot.source_url);
  return read;
}

}  // namespace

ClipboardReadResult read_clipboard_kind(const DesktopIo& io, ClipboardReadState& state, char digit,
                                        ClipboardSnapshot& snapshot) {
  switch (digit) {
    case '1':
      return read_action_item_formats(io, state, snapshot);
    case '2':
      return read_action_steps(io, state, snapshot);
    case '3':
      return read_clipboard_files(io, state, snapshot);
    case '4': {
      if (auto r = read_clipboard_image_with_retry(io, state, snapshot); !r) return r;
      if (snapshot.image_format_present && !has_png_signature(snapshot.image_png)) {
        return read_clipboard_files(io, state, snapshot);
      }
      return {};
    }
    default:
      return {};
  }
}

ClipboardReadResult read_rich_content_kind(const DesktopIo& io, ClipboardReadState& state, int sub_kind,
                                           ClipboardSnapshot& snapshot) {
  if (sub_kind == 0) {
    if (auto r = read_decoded(io, state, kWeChatRichEditFormatName, decode_rich_edit_bytes, snapshot.wechat_rich_edit);
        !r) {
      return r;
    }
    if (!snapshot.wechat_rich_edit) {
      if (auto r = read_decoded(io, state, kQqRichEditFormatName, decode_rich_edit_bytes, snapshot.qq_rich_edit); !r) {
        return r;
      }
    }
    const auto& xml = snapshot.wechat_rich_edit ? snapshot.wechat_rich_edit : snapshot.qq_rich_edit;
    if (xml && !text::is_blank(*xml)) return read_clipboard_text(io, state, snapshot);
    return {};
  }
  if (sub_kind == 1) {
    if (auto r = read_decoded(io, state, kHtmlFormatName, decode_html_format_bytes, snapshot.html); !r) return r;
    if (!snapshot.html) return {};
    if (auto r = read_clipboard_text(io, state, snapshot); !r) return r;
    if (snapshot.text && !snapshot.text->empty() && !exceeds_captured_text_limit(*snapshot.text)) {
      return read_source_url(io, state, snapshot);
    }
    return {};
  }
  if (sub_kind == 2) return read_clipboard_text(io, state, snapshot);
  return {};
}

ClipboardReadResult probe_clipboard_kinds(const DesktopIo& io, ClipboardReadState& state, ClipboardSnapshot& snapshot) {
  bool item_present = false;
  bool steps_present = false;
  {
    if (!open_clipboard_reader(io)) return std::unexpected(open_failed(state));
    ClipboardReadScope scope(io, std::nullopt);
    if (sequence_moved(io, state)) return std::unexpected(ClipboardSequenceChanged{});
    if (state.apply_skip_rules && owner_is_this_process(io)) {
      state.own_content_seen = true;
    } else {
      for (std::string_view name : kActionItemFormats) {
        if (is_named_format_available(io, name)) {
          item_present = true;
          break;
        }
      }
      steps_present = is_named_format_available(io, kActionStepsFormatName);
      record_sequence(io, state);
    }
  }
  if (item_present && !snapshot.action_item) snapshot.action_item = std::string();
  if (steps_present && !snapshot.action_steps) snapshot.action_steps = std::string();
  if (item_present || steps_present) return {};
  if (auto r = read_clipboard_files(io, state, snapshot); !r) return r;
  if (!snapshot.file_paths.empty()) return {};
  if (auto r = read_clipboard_image_with_retry(io, state, snapshot); !r) return r;
  if (!snapshot.image_png) return read_clipboard_text(io, state, snapshot);
  return {};
}

std::expected<ClipboardFormatsRead, ClipboardReadError> read_clipboard_formats(
    const DesktopIo& io, bool apply_skip_rules, std::optional<std::uint32_t> expected_sequence) {
  ClipboardReadState state;
  state.apply_skip_rules = apply_skip_rules;
  state.has_expected_sequence = expected_sequence.has_value();
  state.expected_sequence = expected_sequence.value_or(0);
  auto snapshot = open_clipboard_snapshot(io, state);
  if (!snapshot) return std::unexpected(snapshot.error());
  if (!state.own_content_seen && !(apply_skip_rules && snapshot->excluded)) {
    ClipboardReadResult r =
        read_decoded(io, state, kWeChatRichEditFormatName, decode_rich_edit_bytes, snapshot->wechat_rich_edit);
    if (r) r = read_decoded(io, state, kQqRichEditFormatName, decode_rich_edit_bytes, snapshot->qq_rich_edit);
    if (r) r = read_decoded(io, state, kHtmlFormatName, decode_html_format_bytes, snapshot->html);
    if (r) r = read_source_url(io, state, *snapshot);
    if (r) r = read_clipboard_text(io, state, *snapshot);
    if (r) r = read_action_item_formats(io, state, *snapshot);
    if (r) r = read_action_steps(io, state, *snapshot);
    if (r) r = read_clipboard_files(io, state, *snapshot);
    if (r) r = read_clipboard_image_with_retry(io, state, *snapshot);
    if (!r) return std::unexpected(r.error());
  }
  ClipboardFormatsRead out;
  out.sequence = state.expected_or_zero();
  if (!state.own_content_seen) out.snapshot = std::move(*snapshot);
  return out;
}

}  // namespace vantrell
