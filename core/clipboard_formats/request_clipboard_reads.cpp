#include "core/clipboard_formats/request_clipboard_reads.h"

#include <variant>

#include "core/base/text.h"
#include "core/clipboard_formats/clipboard_decode.h"
#include "core/clipboard_formats/clipboard_native_read.h"
#include "core/clipboard_formats/clipboard_read.h"
#include "core/clipboard_formats/path_lines.h"

namespace vantrell {

namespace {

constexpr std::uint32_t kCfUnicodeText = 13;

std::string compose_read_message(const ClipboardReadError& error) {
  return std::holds_alternative<ClipboardSequenceChanged>(error) ? "剪贴板已变化，请重新粘贴。"
                                                                 : "暂时无法读取剪贴板，请重试。";
}

}  // namespace

std::expected<ClipboardSnapshot, std::string> read_clipboard_for_compose(const DesktopIo& io) {
  ClipboardSnapshot snapshot;
  if (io.headless()) return snapshot;
  ClipboardReadState state;
  if (auto files = read_clipboard_files(io, state, snapshot); !files) {
    return std::unexpected(compose_read_message(files.error()));
  }
  if (snapshot.file_paths.empty()) {
    if (auto image = read_clipboard_image_with_retry(io, state, snapshot); !image) {
      return std::unexpected(compose_read_message(image.error()));
    }
  }
  if (auto read = read_clipboard_text(io, state, snapshot); !read) {
    return std::unexpected(compose_read_message(read.error()));
  }
  return snapshot;
}

std::expected<std::optional<std::string>, ClipboardTextReadFailed> read_clipboard_text_or_error(const DesktopIo& io) {
  if (io.headless()) return std::optional<std::string>();
  ClipboardReadState state;
  auto bytes = read_clipboard_format(io, state, kCfUnicodeText);
  if (!bytes) return std::unexpected(ClipboardTextReadFailed{});
  if (!*bytes) return std::optional<std::string>();
  std::optional<std::string> decoded = decode_unicode_text(**bytes);
  if (!decoded || text::is_blank(*decoded)) return std::optional<std::string>();
  return decoded;
}

std::optional<std::string> read_clipboard_text_now(const DesktopIo& io) {
  return read_clipboard_text_or_error(io).value_or(std::nullopt);
}

std::optional<std::string> clipboard_text_path(const DesktopIo& io) {
  const std::optional<std::string> clipboard_text = read_clipboard_text_now(io);
  if (!clipboard_text) return std::nullopt;
  std::optional<std::string> path = first_path_line(*clipboard_text);
  if (!path || !local_path_exists(*io.desktop.fs, *path)) return std::nullopt;
  return path;
}

}  // namespace vantrell
