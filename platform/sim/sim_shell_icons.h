#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/failure_plan.h"
#include "platform/shell_icons.h"

namespace vantrell::platform {
class FileSystem;
}

// Simulated shell icons: a test gives pictures per file type, for folders,
// per path and per module resource (index or negative id); every call can be
// made to fail, extractions are counted and live handles are tracked.
namespace vantrell::platform::sim {

// One picture: top-down BGRA pixels and an optional mask (one byte a pixel,
// 0 where the icon is opaque).
struct SimIconImage {
  std::int32_t width = 32;
  std::int32_t height = 32;
  std::vector<std::uint8_t> bgra;
  std::vector<std::uint8_t> mask;

  // A picture of one colour; `alpha` 0 makes a picture without alpha.
  static SimIconImage solid(std::int32_t size, std::uint8_t blue, std::uint8_t green, std::uint8_t red,
                            std::uint8_t alpha);
};

enum class IconOp { CoInitialize, ShellFileIcon, ExtractIconEx, DefExtractIcon, IconInfo, BitmapInfo, BitmapPixels,
                    DrawIcon };

class SimShellIcons final : public ShellIcons {
 public:
  explicit SimShellIcons(std::shared_ptr<FileSystem> fs);

  HResult co_initialize() override;
  void co_uninitialize() override;
  IconHandle shell_file_icon(std::string_view path, std::uint32_t attributes, std::uint32_t flags) override;
  ExtractedIcons extract_icon_ex(std::string_view file, std::int32_t index) override;
  std::expected<IconHandle, HResult> def_extract_icon(std::string_view file, std::int32_t index, std::uint32_t flags,
                                                      std::uint32_t size) override;
  std::optional<IconBitmaps> icon_info(IconHandle icon) override;
  std::optional<BitmapInfo> bitmap_info(GdiHandle bitmap) override;
  std::int32_t bitmap_pixels(GdiHandle bitmap, std::int32_t width, std::int32_t height,
                             std::uint8_t* pixels) override;
  std::int32_t draw_icon(IconHandle icon, std::int32_t width, std::int32_t height, std::uint8_t* pixels) override;
  bool delete_bitmap(GdiHandle bitmap) override;
  bool destroy_icon(IconHandle icon) override;

  // --- test hooks ---
  // ".txt" (any case).
  void set_type_icon(std::string_view extension, SimIconImage image);
  void set_folder_icon(SimIconImage image);
  // The shell's generic document icon, for files of a type without an icon.
  void set_default_file_icon(SimIconImage image);
  // An existing file's own icon (ExtractIconEx / SHDefExtractIcon index 0,
  // and the shell's icon of that path).
  void set_path_icon(std::string_view path, SimIconImage image);
  // Icon `index` (negative: resource id) of a module or icon file.
  void set_resource_icon(std::string_view file, std::int32_t index, SimIconImage image);
  FailurePlan<IconOp, HResult>& failures() { return failures_; }
  // Icons made by the three extraction calls.
  std::uint32_t extraction_count() const { return extractions_.load(); }
  // Runs at each extraction, outside the lock (to hold one up).
  void on_extraction(std::function<void()> hook);
  std::size_t live_icons() const;
  std::size_t live_bitmaps() const;
  // Whether CoInitialize and CoUninitialize paired up on every thread.
  std::int32_t com_balance() const { return com_balance_.load(); }

 private:
  IconHandle new_icon(const SimIconImage& image);
  std::optional<SimIconImage> find(const std::map<std::string, SimIconImage, std::less<>>& table,
                                   const std::string& key) const;
  void extracted();

  std::shared_ptr<FileSystem> fs_;
  mutable std::mutex mutex_;
  std::map<std::string, SimIconImage, std::less<>> types_;
  std::map<std::string, SimIconImage, std::less<>> paths_;
  std::map<std::string, SimIconImage, std::less<>> resources_;
  std::optional<SimIconImage> folder_;
  std::optional<SimIconImage> default_file_;
  std::map<IconHandle, SimIconImage> icons_;
  std::map<GdiHandle, SimIconImage> bitmaps_;  // mask bitmaps hold the mask in `bgra`
  std::uint64_t next_handle_ = 0x7000;
  std::function<void()> hook_;
  FailurePlan<IconOp, HResult> failures_;
  std::atomic<std::uint32_t> extractions_{0};
  std::atomic<std::int32_t> com_balance_{0};
};

}  // namespace vantrell::platform::sim
