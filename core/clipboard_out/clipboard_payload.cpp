#include "core/clipboard_out/clipboard_payload.h"

#include <fmt/format.h>

#include <cstring>

#include "core/base/text.h"
#include "platform/clipboard.h"
#include "platform/dropfiles.h"
#include "platform/fs.h"
#include "platform/last_error.h"
#include "platform/win32_error.h"

namespace vantrell {

namespace {

constexpr std::string_view kNoClipboardData = "No clipboard data to copy.";
constexpr std::uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

bool starts_with_png_signature(std::string_view bytes) {
  return bytes.size() >= sizeof kPngSignature && std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
}

std::vector<std::byte> to_bytes(std::string_view s) {
  const auto* p = reinterpret_cast<const std::byte*>(s.data());
  return std::vector<std::byte>(p, p + s.size());
}

}  // namespace

PreparedClipboardPayload::PreparedClipboardPayload(PreparedClipboardPayload&& other) noexcept
    : memory_(std::move(other.memory_)), formats_(std::exchange(other.formats_, {})) {}

PreparedClipboardPayload& PreparedClipboardPayload::operator=(PreparedClipboardPayload&& other) noexcept {
  if (this != &other) {
    free_all();
    memory_ = std::move(other.memory_);
    formats_ = std::exchange(other.formats_, {});
  }
  return *this;
}

void PreparedClipboardPayload::free_all() {
  if (memory_) {
    for (const auto& [format, handle] : formats_) memory_->global_free(handle);
  }
  formats_.clear();
}

std::vector<std::byte> utf16z_bytes(std::string_view text) {
  const std::u16string units = text::utf8_to_utf16(text);
  std::vector<std::byte> out;
  out.reserve((units.size() + 1) * 2);
  for (char16_t u : units) {
    out.push_back(static_cast<std::byte>(u & 0xFF));
    out.push_back(static_cast<std::byte>(u >> 8));
  }
  out.push_back(std::byte{0});
  out.push_back(std::byte{0});
  return out;
}

std::vector<std::byte> utf8z_bytes(std::string_view text) {
  std::vector<std::byte> out = to_bytes(text);
  out.push_back(std::byte{0});
  return out;
}

void add_named_text_format(ClipboardPayload& payload, std::string_view name, std::string_view text) {
  payload.push_back(ClipboardFormatEntry{std::string(name), utf8z_bytes(text)});
}

void add_file_drop_format(ClipboardPayload& payload, const std::vector<std::string>& paths) {
  payload.push_back(ClipboardFormatEntry{platform::kCfHdrop, platform::encode_dropfiles(paths)});
}

std::string im_rich_file_reference(std::string_view path) {
  return "<QQRichEditFormat><Info version=\"1001\"></Info><EditElement type=\"1\" filepath=\"" + text::escape_xml_text(path) +
         "\"></EditElement></QQRichEditFormat>";
}

void add_image_file_formats(platform::FileSystem& fs, ClipboardPayload& payload, std::string_view path,
                            ImagePasteMode mode) {
  const std::vector<std::string> one_path{std::string(path)};
  switch (mode) {
    case ImagePasteMode::FileOnly:
      add_file_drop_format(payload, one_path);
      return;
    case ImagePasteMode::RichEditReference:
      add_named_text_format(payload, kQqRichEditFormatName, im_rich_file_reference(path));
      return;
    case ImagePasteMode::BitmapAndFile:
      break;
  }
  if (const auto bytes = fs.read_file(path)) {
    // A file that does not decode simply has no bitmap.
    if (auto dib = image_bytes_to_dib(std::as_bytes(std::span(bytes->data(), bytes->size())))) {
      payload.push_back(ClipboardFormatEntry{platform::kCfDib, std::move(*dib)});
    }
    if (starts_with_png_signature(*bytes)) {
      payload.push_back(ClipboardFormatEntry{std::string(kPngFormatName), to_bytes(*bytes)});
    }
  }
  add_file_drop_format(payload, one_path);
}

Result<PreparedClipboardPayload> prepare_clipboard_payload(platform::Clipboard& clipboard,
                                                           std::shared_ptr<platform::GlobalMemory> memory,
                                                           ClipboardPayload payload) {
  if (payload.empty()) return fail(Error::other(std::string(kNoClipboardData)));
  platform::GlobalMemory& blocks = *memory;
  PreparedClipboardPayload prepared(std::move(memory));
  for (const ClipboardFormatEntry& entry : payload) {
    std::uint32_t format = 0;
    if (const auto* number = std::get_if<std::uint32_t>(&entry.format)) {
      format = *number;
    } else {
      const std::string& name = std::get<std::string>(entry.format);
      // A name that cannot become a NUL-terminated wide string registers as
      // the empty name, which the system refuses.
      const bool convertible = text::is_valid_utf8(name) && name.find('\0') == std::string::npos;
      format = clipboard.register_format(convertible ? std::string_view(name) : std::string_view());
      if (format == 0) return fail(Error::other("RegisterClipboardFormatW failed for " + name));
    }
    const platform::GlobalHandle handle = blocks.global_alloc(platform::kGmemMoveable, entry.data.size());
    if (handle == 0) return fail(Error::other(platform::win32_error_text(platform::last_error())));
    std::byte* bytes = blocks.global_lock(handle);
    if (bytes == nullptr) {
      blocks.global_free(handle);
      return fail(Error::other("GlobalLock failed"));
    }
    if (!entry.data.empty()) std::memcpy(bytes, entry.data.data(), entry.data.size());
    blocks.global_unlock(handle);
    prepared.add(format, handle);
  }
  return prepared;
}

Status set_prepared_clipboard_formats(platform::Clipboard& clipboard, PreparedClipboardPayload prepared) {
  if (prepared.empty()) return fail(Error::other(std::string(kNoClipboardData)));
  platform::GlobalMemory* memory = prepared.memory();
  const std::vector<PreparedClipboardPayload::Format> formats = prepared.release();
  for (std::size_t i = 0; i < formats.size(); ++i) {
    const auto [format, handle] = formats[i];
    if (clipboard.set_data(format, handle) != 0) continue;
    const std::uint32_t code = platform::last_error();
    if (memory != nullptr) {
      for (std::size_t j = i; j < formats.size(); ++j) memory->global_free(formats[j].second);
    }
    return fail(Error::other(fmt::format("Clipboard format {} failed: {}", format, platform::win32_error_text(code))));
  }
  return {};
}

}  // namespace vantrell
