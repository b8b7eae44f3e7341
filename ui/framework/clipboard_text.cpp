#include "ui/framework/clipboard_text.h"

#include <bit>
#include <cstring>

#include "core/base/text.h"
#include "platform/clipboard.h"
#include "platform/global_memory.h"

namespace vantrell::ui {

namespace p = vantrell::platform;

namespace {

// Closes the clipboard when the scope ends.
class OpenClipboard {
 public:
  OpenClipboard(p::Clipboard& clipboard, std::uint64_t window) : clipboard_(clipboard), open_(clipboard.open(window)) {}
  ~OpenClipboard() {
    if (open_) clipboard_.close();
  }
  OpenClipboard(const OpenClipboard&) = delete;
  OpenClipboard& operator=(const OpenClipboard&) = delete;
  bool is_open() const { return open_; }

 private:
  p::Clipboard& clipboard_;
  bool open_;
};

// Clipboard text is UTF-16 little-endian.
void copy_units_from_le(const std::byte* bytes, std::u16string& units) {
  if constexpr (std::endian::native == std::endian::little) {
    if (!units.empty()) std::memcpy(units.data(), bytes, units.size() * 2);
  } else {
    for (std::size_t i = 0; i < units.size(); ++i) {
      units[i] = static_cast<char16_t>(static_cast<unsigned>(bytes[2 * i]) |
                                       static_cast<unsigned>(bytes[2 * i + 1]) << 8);
    }
  }
}

void copy_units_to_le(std::u16string_view units, std::byte* bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    if (!units.empty()) std::memcpy(bytes, units.data(), units.size() * 2);
  } else {
    for (std::size_t i = 0; i < units.size(); ++i) {
      bytes[2 * i] = static_cast<std::byte>(units[i] & 0xFF);
      bytes[2 * i + 1] = static_cast<std::byte>(units[i] >> 8);
    }
  }
}

}  // namespace

std::optional<std::string> read_clipboard_text(p::Clipboard& clipboard, p::GlobalMemory& memory, std::uint64_t window) {
  if (!clipboard.is_format_available(p::kCfUnicodeText)) return std::nullopt;
  OpenClipboard open(clipboard, window);
  if (!open.is_open()) return std::nullopt;
  const p::GlobalHandle handle = clipboard.get_data(p::kCfUnicodeText);
  if (handle == 0) return std::nullopt;
  const std::size_t size = memory.global_size(handle);
  const std::byte* bytes = memory.global_lock(handle);
  if (bytes == nullptr) return std::nullopt;
  // The block is copied whole and cut at its first NUL: a paste of many
  // megabytes must not go unit by unit.
  std::u16string units(size / 2, u'\0');
  copy_units_from_le(bytes, units);
  if (const std::size_t nul = units.find(u'\0'); nul != std::u16string::npos) units.resize(nul);
  const bool odd_tail = size % 2 == 1 && units.size() == size / 2;
  memory.global_unlock(handle);
  std::string out = text::utf16_to_utf8(units);
  if (odd_tail) out += "\xEF\xBF\xBD";
  return out;
}

Status write_clipboard_text(p::Clipboard& clipboard, p::GlobalMemory& memory, std::string_view text,
                            std::uint64_t window) {
  const std::u16string units = text::utf8_to_utf16(text);
  const std::size_t size = (units.size() + 1) * 2;
  OpenClipboard open(clipboard, window);
  if (!open.is_open()) return fail(Error::io("the clipboard is in use by another window"));
  if (!clipboard.empty()) return fail(Error::io("cannot empty the clipboard"));
  const p::GlobalHandle handle = memory.global_alloc(p::kGmemMoveable, size);
  if (handle == 0) return fail(Error::io("cannot allocate clipboard memory"));
  std::byte* bytes = memory.global_lock(handle);
  if (bytes == nullptr) {
    memory.global_free(handle);
    return fail(Error::io("cannot lock clipboard memory"));
  }
  copy_units_to_le(units, bytes);
  bytes[size - 2] = std::byte{0};
  bytes[size - 1] = std::byte{0};
  memory.global_unlock(handle);
  if (clipboard.set_data(p::kCfUnicodeText, handle) == 0) {
    memory.global_free(handle);
    return fail(Error::io("cannot place text on the clipboard"));
  }
  return {};
}

}  // namespace vantrell::ui
