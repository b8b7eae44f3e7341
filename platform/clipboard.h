#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop_types.h"
#include "platform/global_memory.h"

// The system clipboard: one shared set of formats, each holding a global
// memory block (or a bitmap handle for the bitmap format). Writers open the
// clipboard with a window of theirs, empty it (which makes that window the
// owner), set formats and close it; readers open it, read and close it. Only
// one window has it open at a time.
namespace vantrell::platform {

// Standard format numbers used by the program.
inline constexpr std::uint32_t kCfText = 1;          // 8-bit text in the ANSI code page
inline constexpr std::uint32_t kCfBitmap = 2;        // a bitmap handle (see gdi.h)
inline constexpr std::uint32_t kCfDib = 8;           // a bitmap with a 40-byte header
inline constexpr std::uint32_t kCfUnicodeText = 13;  // UTF-16LE text with a NUL unit
inline constexpr std::uint32_t kCfHdrop = 15;        // a DROPFILES block (see dropfiles.h)
inline constexpr std::uint32_t kCfDibV5 = 17;        // a bitmap with a 124-byte header

// Registered format numbers lie in 0xC000..0xFFFF.
inline constexpr std::uint32_t kFirstRegisteredFormat = 0xC000;

// The message a listener window receives after the clipboard changed.
inline constexpr std::uint32_t kWmClipboardUpdate = 0x031D;
// Sent to the owner of a format offered with delayed rendering when a reader
// asks for it (wParam = the format); the owner answers by setting the data.
inline constexpr std::uint32_t kWmRenderFormat = 0x0305;
// Sent to the owner when it is about to lose the clipboard (it may render
// every delayed format now).
inline constexpr std::uint32_t kWmRenderAllFormats = 0x0306;
// Sent to the old owner when the clipboard is emptied.
inline constexpr std::uint32_t kWmDestroyClipboard = 0x0307;

class Clipboard {
 public:
  virtual ~Clipboard() = default;

  // The format number of a name; the same name (ASCII letter case ignored)
  // always gives the same number. 0 when registration fails.
  virtual std::uint32_t register_format(std::string_view name) = 0;
  // The registered name of a format number, none for standard formats.
  virtual std::optional<std::string> format_name(std::uint32_t format) = 0;

  // Moves with every change of the clipboard; 0 means the system refused to
  // tell.
  virtual std::uint32_t sequence_number() = 0;

  // Opens the clipboard for the window (0 for none). Fails (last error 5)
  // while another window or thread has it open.
  virtual bool open(Hwnd window) = 0;
  // Fails (last error 1418) when the calling thread does not have it open.
  // Listeners learn of a change made while it was open after this call.
  virtual bool close() = 0;
  // Removes every format and makes the opening window the owner.
  virtual bool empty() = 0;
  // Places a format. A handle of 0 offers the format for delayed rendering
  // by the owner. On success the handle belongs to the clipboard and the
  // result is the handle; on failure the result is 0 and the caller still owns
  // (and must free) the handle.
  virtual std::uint64_t set_data(std::uint32_t format, std::uint64_t handle) = 0;
  // The handle of a format (the clipboard keeps owning it), or 0 when the
  // format is absent or its delayed rendering produced nothing.
  virtual std::uint64_t get_data(std::uint32_t format) = 0;
  // Works without opening the clipboard.
  virtual bool is_format_available(std::uint32_t format) = 0;
  // Formats in the order they were set, synthesised ones after them.
  virtual std::vector<std::uint32_t> formats() = 0;

  // The window that emptied the clipboard last, or 0.
  virtual Hwnd owner() = 0;
  // The window that has the clipboard open, or 0.
  virtual Hwnd open_window() = 0;

  // The window receives `kWmClipboardUpdate` after every change. Registration
  // may fail; callers then poll `sequence_number`.
  virtual bool add_listener(Hwnd window) = 0;
  virtual bool remove_listener(Hwnd window) = 0;
};

}  // namespace vantrell::platform
