#pragma once

#include <cstdint>

#include "ui/framework/geometry.h"
#include "ui/native/native_thread_state.h"

// Caption regions: while a window renders its own title bar it publishes the
// caption rectangle and the interactive holes inside it (device-independent
// client coordinates); the native window subclass answers hit tests from
// them, so the drawn title bar drags the window and its buttons stay
// clickable.
namespace vantrell::ui {

class Window;

// What publication reads of the window: its viewport size (device-independent
// pixels), scale factor and the current content mask of the element.
struct CaptionFrame {
  float viewport_width = 0;
  float viewport_height = 0;
  float scale = 1;
  Bounds content_mask;
};

void publish_caption_region(Hwnd window, const CaptionFrame& frame, Bounds rect);
void publish_caption_region(Window& window, Bounds rect);
void add_caption_hole(Hwnd window, const Bounds& content_mask, Bounds rect);
void add_caption_hole(Window& window, Bounds rect);

enum class CaptionHit : std::uint8_t { Unknown, NotCaption, Caption };

// A client point in pixels against the window's caption region: unknown
// without a usable region (none, invalidated, or published for another
// client size or DPI).
CaptionHit caption_hit_test(Hwnd window, std::int32_t x, std::int32_t y, std::int32_t client_width,
                            std::int32_t client_height, std::uint32_t dpi);

// After a size or DPI change: the region stays unusable until the next
// publication.
void invalidate_caption_region(Hwnd window);
void remove_caption_region(Hwnd window);

}  // namespace vantrell::ui
