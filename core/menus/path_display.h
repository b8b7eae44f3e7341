#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vantrell {
class Clock;
}
namespace vantrell::platform {
class FileSystem;
class Volumes;
}  // namespace vantrell::platform

// The short title and the icon spec of a menu item that stands for a path:
// shell places by their fixed names, drive and share roots by their volume
// label, folders by their last component, files with or without their
// extension. An icon spec is text ("icon:.", "icon:.docx", "icon:" + path,
// "fa:...") that the icon service turns into a picture later. A UNC path is
// tested for being a folder within 100 ms at most.
namespace vantrell {

struct PathDisplayServices {
  std::shared_ptr<platform::FileSystem> fs;
  platform::Volumes& volumes;
  Clock& clock;
};

std::string path_display_name(const PathDisplayServices& services, std::string_view path, bool show_extensions);
std::string leaf_display_name(std::string_view path, bool is_folder, bool show_extensions);
std::optional<std::string> volume_display_name(platform::Volumes& volumes, std::string_view path);
std::string path_icon_spec(const PathDisplayServices& services, std::string_view path);
std::string file_icon_spec(std::string_view path);

}  // namespace vantrell
