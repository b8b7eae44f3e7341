#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/error.h"
#include "core/clipboard_formats/format_names.h"
#include "core/clipboard_out/output_rules.h"
#include "platform/clipboard.h"
#include "platform/global_memory.h"

namespace vantrell::platform {
class FileSystem;
}

// Everything the program puts on the clipboard is first a list of formats
// with their exact bytes; preparing it turns each entry into a movable global
// memory block, and placing hands the blocks to the clipboard in order. A
// block belongs to the prepared payload until the clipboard accepts it, and
// the payload frees every block it still owns when it goes.
namespace vantrell {

// One format: a standard number or a name to register, and the bytes to
// place exactly as they are.
struct ClipboardFormatEntry {
  std::variant<std::uint32_t, std::string> format;
  std::vector<std::byte> data;

  friend bool operator==(const ClipboardFormatEntry&, const ClipboardFormatEntry&) = default;
};

// The formats in the order they go on the clipboard.
using ClipboardPayload = std::vector<ClipboardFormatEntry>;

// (format number, global memory block) pairs in entry order.
class PreparedClipboardPayload {
 public:
  using Format = std::pair<std::uint32_t, platform::GlobalHandle>;

  PreparedClipboardPayload() = default;
  explicit PreparedClipboardPayload(std::shared_ptr<platform::GlobalMemory> memory) : memory_(std::move(memory)) {}
  ~PreparedClipboardPayload() { free_all(); }
  PreparedClipboardPayload(PreparedClipboardPayload&& other) noexcept;
  PreparedClipboardPayload& operator=(PreparedClipboardPayload&& other) noexcept;
  PreparedClipboardPayload(const PreparedClipboardPayload&) = delete;
  PreparedClipboardPayload& operator=(const PreparedClipboardPayload&) = delete;

  const std::vector<Format>& formats() const { return formats_; }
  bool empty() const { return formats_.empty(); }
  // Takes ownership of a block.
  void add(std::uint32_t format, platform::GlobalHandle handle) { formats_.emplace_back(format, handle); }
  // Hands every block over; the payload owns nothing afterwards.
  std::vector<Format> release() { return std::exchange(formats_, {}); }
  platform::GlobalMemory* memory() const { return memory_.get(); }

 private:
  void free_all();

  std::shared_ptr<platform::GlobalMemory> memory_;
  std::vector<Format> formats_;
};

// The text as UTF-16LE units followed by one 0 unit.
std::vector<std::byte> utf16z_bytes(std::string_view text);
// The text's UTF-8 bytes followed by one 0 byte.
std::vector<std::byte> utf8z_bytes(std::string_view text);

// A named format holding the text as UTF-8 with a 0 byte.
void add_named_text_format(ClipboardPayload& payload, std::string_view name, std::string_view text);
// One file drop (format 15) with every path in the given order.
void add_file_drop_format(ClipboardPayload& payload, const std::vector<std::string>& paths);
// The entries of an image file for its paste mode: the file drop alone; the
// messaging programs' rich-edit reference alone; or the bitmap (when the file
// decodes), the "PNG" bytes (when the file is a PNG) and the file drop.
void add_image_file_formats(platform::FileSystem& fs, ClipboardPayload& payload, std::string_view path,
                            ImagePasteMode mode);

// The messaging programs' rich-edit document that refers to one file.
std::string im_rich_file_reference(std::string_view path);

// Registers the names and copies every entry into a movable block, in order.
// Errors: "No clipboard data to copy." for no entries, "RegisterClipboardFormatW
// failed for " + the name, the system's text for a failed allocation,
// "GlobalLock failed". On failure nothing stays allocated.
Result<PreparedClipboardPayload> prepare_clipboard_payload(platform::Clipboard& clipboard,
                                                           std::shared_ptr<platform::GlobalMemory> memory,
                                                           ClipboardPayload payload);

// Places the blocks in order on the clipboard, which the caller has opened
// and emptied. When one is refused, it and every later block are freed and
// the result is "Clipboard format N failed: " + the system's text; the
// formats placed before it stay.
Status set_prepared_clipboard_formats(platform::Clipboard& clipboard, PreparedClipboardPayload prepared);

}  // namespace vantrell
