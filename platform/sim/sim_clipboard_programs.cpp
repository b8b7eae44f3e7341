// Bitmap formats the clipboard synthesises, and the clipboard as scripted
// programs and tests use it.

#include <algorithm>
#include <cstring>

#include "core/base/text.h"
#include "platform/sim/sim_dib.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

namespace {

std::vector<std::byte> block_bytes(const std::map<GlobalHandle, MemoryBlock>& memory, std::uint64_t handle) {
  auto it = memory.find(handle);
  return it == memory.end() ? std::vector<std::byte>{} : it->second.bytes;
}

std::string standard_format_name(std::uint32_t format) {
  switch (format) {
    case kCfText:
      return "CF_TEXT";
    case kCfBitmap:
      return "CF_BITMAP";
    case kCfDib:
      return "CF_DIB";
    case kCfUnicodeText:
      return "CF_UNICODETEXT";
    case kCfHdrop:
      return "CF_HDROP";
    case kCfDibV5:
      return "CF_DIBV5";
    default:
      return "#" + std::to_string(format);
  }
}

}  // namespace

bool SimSession::can_synthesise_locked(std::uint32_t format) {
  if (!clipboard_.synthesise_bitmaps) return false;
  auto has = [&](std::uint32_t f) { return clipboard_entry_locked(f) != nullptr; };
  switch (format) {
    case kCfDibV5:
      return has(kCfBitmap) || has(kCfDib);
    case kCfDib:
      return has(kCfBitmap) || has(kCfDibV5);
    case kCfBitmap:
      return has(kCfDib) || has(kCfDibV5);
    default:
      return false;
  }
}

std::uint64_t SimSession::synthesise_locked(std::uint32_t format) {
  // The source, rendered first when a scripted program offered it late.
  auto source = [&](std::uint32_t f) -> std::uint64_t {
    ClipboardEntry* e = clipboard_entry_locked(f);
    if (e == nullptr) return 0;
    if (e->handle == 0 && e->scripted) render_scripted_locked(*e);
    return e->handle;
  };
  std::optional<std::vector<std::byte>> bytes;
  std::uint64_t made_bitmap = 0;
  auto from_bitmap = [&](bool v5) {
    const std::uint64_t h = source(kCfBitmap);
    auto it = bitmaps_.find(h);
    if (it == bitmaps_.end()) return false;
    Pixels p{it->second.width, std::abs(it->second.height), it->second.pixels};
    bytes = v5 ? dibv5_from_pixels(p) : dib_from_pixels(p);
    return true;
  };
  switch (format) {
    case kCfDibV5:
      if (!from_bitmap(true)) {
        if (const std::uint64_t h = source(kCfDib)) bytes = dibv5_from_dib(block_bytes(memory_, h));
      }
      break;
    case kCfDib:
      if (!from_bitmap(false)) {
        if (const std::uint64_t h = source(kCfDibV5)) bytes = dib_from_dibv5(block_bytes(memory_, h));
      }
      break;
    case kCfBitmap: {
      std::uint64_t h = source(kCfDib);
      if (h == 0) h = source(kCfDibV5);
      if (auto p = pixels_from_dib(block_bytes(memory_, h))) {
        made_bitmap = new_bitmap_locked(p->width, p->height, false);
        bitmaps_[made_bitmap].pixels = std::move(p->bgra);
        bitmaps_[made_bitmap].owned_by_clipboard = true;
      }
      break;
    }
    default:
      break;
  }
  std::uint64_t handle = made_bitmap;
  if (bytes) handle = alloc_block_locked(std::move(*bytes), true);
  if (handle == 0) return 0;
  clipboard_.entries.push_back(ClipboardEntry{format, handle, true, std::nullopt});
  return handle;
}

ProgramFormat ProgramFormat::data(std::uint32_t format, std::vector<std::byte> bytes) {
  ProgramFormat f;
  f.format = format;
  f.bytes = std::move(bytes);
  return f;
}

ProgramFormat ProgramFormat::text(std::string_view utf8) {
  return data(kCfUnicodeText, SimSession::unicode_text_bytes(utf8));
}

ProgramFormat ProgramFormat::bitmap_handle(std::uint64_t bitmap) {
  ProgramFormat f;
  f.format = kCfBitmap;
  f.bitmap = bitmap;
  return f;
}

ProgramFormat& ProgramFormat::delay(std::optional<std::chrono::milliseconds> after) {
  delayed = true;
  ready_after = after;
  never_rendered = !after.has_value();
  return *this;
}

std::vector<std::byte> SimSession::unicode_text_bytes(std::string_view utf8) {
  std::vector<std::byte> out;
  for (char16_t u : text::utf8_to_utf16(utf8)) {
    out.push_back(static_cast<std::byte>(u & 0xFF));
    out.push_back(static_cast<std::byte>(u >> 8));
  }
  out.push_back(std::byte{0});
  out.push_back(std::byte{0});
  return out;
}

std::uint64_t SimSession::create_program_bitmap(std::int32_t width, std::int32_t height,
                                                std::vector<std::uint8_t> pixels) {
  Lock lk(mu_);
  const std::uint64_t h = new_bitmap_locked(width, height, false);
  Bitmap& b = bitmaps_[h];
  if (pixels.size() == b.pixels.size()) b.pixels = std::move(pixels);
  return h;
}

std::uint32_t SimSession::program_copy(const ProgramCopy& copy) {
  Lock lk(mu_);
  return program_copy_locked(copy);
}

std::uint32_t SimSession::program_copy_locked(const ProgramCopy& copy) {
  Window* w = window_locked(copy.window);
  if (w == nullptr) return 0;
  const std::uint32_t pid = w->pid;
  if ((clipboard_.is_open) || (clipboard_held_locked() && clipboard_.held_pid != pid)) return 0;
  clear_clipboard_locked();
  clipboard_.owner = copy.window;
  clipboard_.owner_pid = pid;
  ++clipboard_.sequence;
  for (const ProgramFormat& f : copy.formats) {
    ClipboardEntry entry{f.format, 0, false, std::nullopt};
    if (f.raw_handle != 0) {
      entry.handle = f.raw_handle;
    } else if (f.delayed) {
      ScriptedRender r;
      r.bytes = f.bytes;
      r.bitmap = f.bitmap;
      if (f.ready_after) r.ready_at = after(*f.ready_after);
      r.never = f.never_rendered;
      entry.scripted = std::move(r);
    } else if (f.format == kCfBitmap) {
      auto it = bitmaps_.find(f.bitmap);
      if (it == bitmaps_.end()) continue;
      it->second.owned_by_clipboard = true;
      entry.handle = f.bitmap;
    } else {
      entry.handle = alloc_block_locked(f.bytes, true);
    }
    if (ClipboardEntry* old = clipboard_entry_locked(f.format)) {
      free_clipboard_handle_locked(old->format, old->handle);
      *old = std::move(entry);
    } else {
      clipboard_.entries.push_back(std::move(entry));
    }
    ++clipboard_.sequence;
  }
  notify_clipboard_listeners_locked();
  return clipboard_.sequence;
}

void SimSession::hold_clipboard(std::uint32_t pid, std::chrono::milliseconds duration) {
  Lock lk(mu_);
  clipboard_.held_until = after(duration);
  clipboard_.held_pid = pid;
}

void SimSession::release_clipboard_hold() {
  Lock lk(mu_);
  clipboard_.held_until.reset();
  clipboard_.held_pid = 0;
  cv_.notify_all();
}

void SimSession::force_sequence_zero(bool on) {
  Lock lk(mu_);
  clipboard_.force_sequence_zero = on;
}

void SimSession::fail_set_format(std::uint32_t format, bool fail) {
  Lock lk(mu_);
  if (fail) {
    clipboard_.failing_formats.insert(format);
  } else {
    clipboard_.failing_formats.erase(format);
  }
}

void SimSession::synthesise_bitmaps(bool on) {
  Lock lk(mu_);
  clipboard_.synthesise_bitmaps = on;
}

// GCC 12 sees an overlapping copy inside std::string's inlined code here (its bug 105329): a false positive.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
std::vector<ClipboardItem> SimSession::clipboard_contents() {
  Lock lk(mu_);
  std::vector<ClipboardItem> out;
  for (const ClipboardEntry& e : clipboard_.entries) {
    ClipboardItem item;
    item.format = e.format;
    auto name = clipboard_.names.find(e.format);
    item.name = name != clipboard_.names.end() ? name->second : standard_format_name(e.format);
    item.rendered = e.handle != 0;
    if (e.format == kCfBitmap) {
      auto it = bitmaps_.find(e.handle);
      if (it != bitmaps_.end()) {
        item.bytes.resize(it->second.pixels.size());
        std::memcpy(item.bytes.data(), it->second.pixels.data(), it->second.pixels.size());
      }
    } else {
      item.bytes = block_bytes(memory_, e.handle);
    }
    out.push_back(std::move(item));
  }
  return out;
}
#pragma GCC diagnostic pop

std::uint32_t SimSession::clipboard_owner_pid() {
  Lock lk(mu_);
  if (Window* w = window_locked(clipboard_.owner)) return w->pid;
  return clipboard_.owner_pid;
}

std::vector<Hwnd> SimSession::clipboard_listeners() {
  Lock lk(mu_);
  return clipboard_.listeners;
}

}  // namespace vantrell::platform::sim
