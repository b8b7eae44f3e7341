#pragma once

#include <expected>
#include <string>

#include "core/menus/browser_records.h"

namespace vantrell::platform {
class FileSystem;
class SystemFacts;
class Volumes;
}  // namespace vantrell::platform

// The folder browser's home view: four well-known folders and the drives,
// read without touching any volume, and one drive's label and capacity on
// demand (reading a volume can be slow). No shared state: any thread, several
// at a time.
namespace vantrell {

struct BrowserHomeServices {
  platform::FileSystem& fs;
  platform::SystemFacts& system;
  platform::Volumes& volumes;
};

std::expected<BrowserHome, std::string> read_browser_home(const BrowserHomeServices& services);

// Only the drive's path, kind and system flag are used.
std::expected<BrowserDrive, std::string> read_browser_drive_details(const BrowserHomeServices& services,
                                                                    const BrowserDrive& drive);

}  // namespace vantrell
