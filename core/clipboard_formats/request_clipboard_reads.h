#pragma once

#include <expected>
#include <optional>
#include <string>

#include "core/clipboard_formats/clipboard_snapshot.h"
#include "core/clipboard_formats/desktop_io.h"

// The clipboard read on the user's behalf when a request runs (composing a
// LAN message, collecting from the super menu, the automation host's
// clipboard request, a copied path taken as a file). These reads are
// explicit: the program's own content and content marked for exclusion are
// read like any other. Headless, they find nothing.
namespace vantrell {

// The file list, else the picture, then the text. A change of the clipboard
// between the reads gives "剪贴板已变化，请重新粘贴。", a clipboard that cannot be
// opened "暂时无法读取剪贴板，请重试。".
std::expected<ClipboardSnapshot, std::string> read_clipboard_for_compose(const DesktopIo& io);

struct ClipboardTextReadFailed {};

// The Unicode text as it stands, when it holds more than white space.
std::expected<std::optional<std::string>, ClipboardTextReadFailed> read_clipboard_text_or_error(const DesktopIo& io);
// The same, a failed read counting as no text.
std::optional<std::string> read_clipboard_text_now(const DesktopIo& io);
// The first path line of the text when it names something that exists.
std::optional<std::string> clipboard_text_path(const DesktopIo& io);

}  // namespace vantrell
