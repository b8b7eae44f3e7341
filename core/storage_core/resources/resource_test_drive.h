#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/base/error.h"
#include "platform/fs.h"
#include "platform/sim/temp_folder.h"

// Test fixture: drives C: and D: and the share \\server\share on fresh
// temporary host folders, plus a host folder "outside" that no drive maps.
// Files are made through the program's file system; links (which the
// program never makes) are made on the host.
namespace vantrell::testing {

class ResourceDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"C", "D", "share", "outside"}) std::filesystem::create_directories(temp_ / folder);
    platform::DriveMap drives;
    drives.map_drive('C', temp_ / "C");
    drives.map_drive('D', temp_ / "D");
    drives.map_share("server", "share", temp_ / "share");
    fs_ = std::make_unique<platform::FileSystem>(platform::FileSystem::Options{drives, "C:\\"});
    outside_ = std::filesystem::canonical(temp_ / "outside").string();
  }

  platform::FileSystem& fs() { return *fs_; }

  // Writes a file, creating its folders.
  void write(const std::string& path, const std::string& bytes) {
    auto parent = path.substr(0, path.find_last_of('\\'));
    ASSERT_TRUE(fs_->create_directory_all(parent)) << parent;
    ASSERT_TRUE(fs_->write_file(path, bytes)) << path;
  }
  void make_folder(const std::string& path) { ASSERT_TRUE(fs_->create_directory_all(path)) << path; }
  std::string read(const std::string& path) {
    auto bytes = fs_->read_file(path);
    return bytes ? *bytes : std::string("<unreadable>");
  }
  bool exists(const std::string& path) { return fs_->exists(path); }

  // The host path of a Windows path of a mapped drive.
  std::string host(const std::string& path) { return fs_->host_path(path).value(); }

  // A host symbolic link at the Windows path `link` pointing at a host path.
  void link(const std::string& link, const std::string& host_target) {
    make_folder(link.substr(0, link.find_last_of('\\')));
    std::filesystem::create_symlink(host_target, host(link));
  }
  // A file outside every drive, for links that escape.
  std::string outside_file(const std::string& name, const std::string& bytes) {
    std::string path = outside_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // A file of `size` bytes that occupies no space.
  void sparse_file(const std::string& path, std::uint64_t size) {
    write(path, "");
    std::filesystem::resize_file(host(path), size);
  }

  // Names in a folder.
  std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    if (auto entries = fs_->list_directory(folder)) {
      for (const auto& entry : *entries) names.push_back(entry.name);
    }
    return names;
  }

  platform::sim::TempFolder temp_;
  std::unique_ptr<platform::FileSystem> fs_;
  std::string outside_;
};

// The code word of a failed result ("<ok>" when it succeeded).
template <class T>
std::string code_of(const Result<T>& result) {
  return result ? std::string("<ok>") : result.error().message;
}

}  // namespace vantrell::testing
