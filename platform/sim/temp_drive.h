#pragma once

#include <memory>

#include "platform/drive_map.h"
#include "platform/fs.h"
#include "platform/sim/temp_folder.h"

namespace vantrell::platform::sim {

// A file system whose drive C: is a fresh temporary host folder, removed
// again with the fixture. For tests that need files but no other service.
class TempDrive {
 public:
  TempDrive() {
    DriveMap drives;
    drives.map_drive('C', folder_.path());
    drives.canonicalize();
    fs_ = std::make_unique<FileSystem>(FileSystem::Options{std::move(drives), "C:\\"});
  }

  FileSystem& fs() { return *fs_; }

 private:
  TempFolder folder_;  // outlives the file system that maps it
  std::unique_ptr<FileSystem> fs_;
};

}  // namespace vantrell::platform::sim
