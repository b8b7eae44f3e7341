#pragma once

// Shared by the icon tests: a temporary drive C: with simulated shell icons.

#include <memory>

#include "core/base/clock.h"
#include "core/image/image_decode.h"
#include "platform/fs.h"
#include "platform/sim/sim_shell_icons.h"
#include "platform/sim/temp_folder.h"

namespace vantrell::testing {

class IconDesktop {
 public:
  IconDesktop() {
    platform::DriveMap drives;
    drives.map_drive('C', folder_.path());
    drives.canonicalize();
    fs = std::make_shared<platform::FileSystem>(platform::FileSystem::Options{std::move(drives), "C:\\"});
    (void)fs->create_directory("C:\\Windows");
    icons = std::make_shared<platform::sim::SimShellIcons>(fs);
  }

  // The decoded picture of PNG bytes.
  static image::RgbaImage decoded(const std::vector<std::uint8_t>& png) {
    auto picture = image::decode_png(png);
    return picture ? std::move(*picture) : image::RgbaImage{};
  }

  platform::sim::TempFolder folder_;
  std::shared_ptr<platform::FileSystem> fs;
  std::shared_ptr<platform::sim::SimShellIcons> icons;
};

}  // namespace vantrell::testing
