#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/drive_map.h"
#include "platform/fs.h"

namespace vantrell::testing {

// A file system whose drive C: is a fresh temporary host folder, removed
// again with the fixture.
class TempDrive {
 public:
  TempDrive() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrell-model-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    platform::DriveMap drives;
    drives.map_drive('C', root_);
    drives.canonicalize();
    fs_ = std::make_unique<platform::FileSystem>(platform::FileSystem::Options{std::move(drives), "C:\\"});
  }
  ~TempDrive() {
    fs_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  platform::FileSystem& fs() { return *fs_; }

 private:
  std::string root_;
  std::unique_ptr<platform::FileSystem> fs_;
};

}  // namespace vantrell::testing
