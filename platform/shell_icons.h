#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "platform/gdi.h"
#include "platform/win32_error.h"

// The shell's icons of files, folders, file types and module resources, and
// the pixels of an icon: SHGetFileInfoW, ExtractIconExW, SHDefExtractIconW,
// GetIconInfo, GetObjectW, and DrawIconEx into a 32-bit bitmap read back
// with GetDIBits. Icons and the bitmaps GetIconInfo makes belong to the
// caller, who destroys and deletes them. Thread-safe.
namespace vantrell::platform {

using IconHandle = std::uint64_t;

// SHGetFileInfoW flags.
inline constexpr std::uint32_t kShgfiUseFileAttributes = 0x10;
inline constexpr std::uint32_t kShgfiIcon = 0x100;

struct ExtractedIcons {
  IconHandle large = 0;
  IconHandle small = 0;
  std::uint32_t count = 0;  // icons extracted
};

// GetIconInfo: the colour bitmap (0 for a monochrome icon) and the mask.
struct IconBitmaps {
  GdiHandle color = 0;
  GdiHandle mask = 0;
};

class ShellIcons {
 public:
  virtual ~ShellIcons() = default;

  // CoInitializeEx(COINIT_APARTMENTTHREADED) and CoUninitialize on the
  // calling thread.
  virtual HResult co_initialize() = 0;
  virtual void co_uninitialize() = 0;
  // SHGetFileInfoW with SHGFI_ICON (large icon): the icon or 0.
  virtual IconHandle shell_file_icon(std::string_view path, std::uint32_t attributes, std::uint32_t flags) = 0;
  // ExtractIconExW for one large and one small icon; a negative index names
  // a resource id.
  virtual ExtractedIcons extract_icon_ex(std::string_view file, std::int32_t index) = 0;
  // SHDefExtractIconW, the large icon only, at `size` pixels.
  virtual std::expected<IconHandle, HResult> def_extract_icon(std::string_view file, std::int32_t index,
                                                              std::uint32_t flags, std::uint32_t size) = 0;
  virtual std::optional<IconBitmaps> icon_info(IconHandle icon) = 0;
  // GetObjectW on a bitmap.
  virtual std::optional<BitmapInfo> bitmap_info(GdiHandle bitmap) = 0;
  // GetDIBits through a memory device context: `height` top-down rows of
  // `width` 32-bit pixels into `pixels`; the rows read (0 on failure).
  virtual std::int32_t bitmap_pixels(GdiHandle bitmap, std::int32_t width, std::int32_t height,
                                     std::uint8_t* pixels) = 0;
  // The screen's compatible memory bitmap of `width` x `height`, the icon
  // drawn stretched with DrawIconEx (DI_NORMAL, no background brush) and read
  // back top-down; the rows read (0 on failure). Every context and bitmap is
  // released inside.
  virtual std::int32_t draw_icon(IconHandle icon, std::int32_t width, std::int32_t height, std::uint8_t* pixels) = 0;
  virtual bool delete_bitmap(GdiHandle bitmap) = 0;
  virtual bool destroy_icon(IconHandle icon) = 0;
};

}  // namespace vantrell::platform
