#include "core/menus/browser_home.h"

#include <array>

#include "core/base/text.h"
#include "core/base/ui_language.h"
#include "core/menus/browser_path.h"
#include "core/menus/os_error_text.h"
#include "platform/fs.h"
#include "platform/system_facts.h"
#include "platform/volumes.h"

namespace vantrell {

namespace {

struct PlaceRow {
  std::string_view kind;
  platform::KnownFolder folder;
  std::string_view chinese;
  std::string_view english;
};

constexpr std::array<PlaceRow, 4> kPlaces = {{
    {"desktop", platform::KnownFolder::Desktop, "桌面", "Desktop"},
    {"downloads", platform::KnownFolder::Downloads, "下载", "Downloads"},
    {"documents", platform::KnownFolder::Documents, "文档", "Documents"},
    {"pictures", platform::KnownFolder::Pictures, "图片", "Pictures"},
}};

std::string_view drive_kind(std::uint32_t type) {
  switch (type) {
    case platform::kDriveRemovable: return "removable";
    case platform::kDriveFixed: return "fixed";
    case platform::kDriveRemote: return "network";
    case platform::kDriveCdrom: return "cdrom";
    case platform::kDriveRamdisk: return "ramdisk";
    default: return "unknown";
  }
}

std::string_view without_trailing_separators(std::string_view s) {
  while (!s.empty() && (s.back() == '\\' || s.back() == '/')) s.remove_suffix(1);
  return s;
}

// Restores the thread's error mode on every way out.
class ErrorModeScope {
 public:
  explicit ErrorModeScope(platform::Volumes& volumes) : volumes_(volumes) {
    previous_ = volumes_.set_thread_error_mode(volumes_.thread_error_mode() | platform::kSemFailCriticalErrors);
  }
  ~ErrorModeScope() { volumes_.set_thread_error_mode(previous_); }
  ErrorModeScope(const ErrorModeScope&) = delete;
  ErrorModeScope& operator=(const ErrorModeScope&) = delete;

 private:
  platform::Volumes& volumes_;
  std::uint32_t previous_ = 0;
};

}  // namespace

std::expected<BrowserHome, std::string> read_browser_home(const BrowserHomeServices& services) {
  const std::uint32_t mask = services.fs.logical_drives();
  if (mask == 0) {
    return std::unexpected(std::string(bilingual("无法读取磁盘列表：", "Cannot read the drive list:")) + " " +
                           os_error_text(platform::kErrorGenFailure));
  }
  const auto system_value = services.system.environment().get("SystemDrive");
  const std::string_view system_drive =
      system_value && text::is_valid_utf8(*system_value) ? without_trailing_separators(*system_value) : "";

  BrowserHome home;
  for (int bit = 0; bit < 26; ++bit) {
    if ((mask & (1u << bit)) == 0) continue;
    BrowserDrive drive;
    drive.path = std::string(1, static_cast<char>('A' + bit)) + ":\\";
    drive.name = drive.path.substr(0, 2);
    drive.kind = drive_kind(services.volumes.drive_type(drive.path));
    drive.system = !system_drive.empty() && text::equals_ascii_ci(drive.name, system_drive);
    home.drives.push_back(std::move(drive));
  }
  for (const PlaceRow& row : kPlaces) {
    const auto path = services.system.known_folder_path(row.folder);
    if (!path) continue;
    const auto normal = normalize_browser_folder_path(text::sanitize_utf8(*path));
    if (!normal) continue;
    home.places.push_back(BrowserPlace{std::string(bilingual(row.chinese, row.english)), *normal, std::string(row.kind)});
  }
  return home;
}

std::expected<BrowserDrive, std::string> read_browser_drive_details(const BrowserHomeServices& services,
                                                                    const BrowserDrive& drive) {
  auto normal = normalize_browser_folder_path(drive.path);
  if (!normal) return std::unexpected(normal.error());
  if (normal->size() != 3 || normal->substr(1) != ":\\") {
    return std::unexpected(std::string(bilingual("磁盘详情只接受盘符根目录。", "Drive details require a drive root.")));
  }
  ErrorModeScope error_mode(services.volumes);
  const auto label = services.volumes.volume_name(*normal);
  const auto space = services.volumes.disk_free_space(*normal);
  if (!label && !space) {
    return std::unexpected(std::string(bilingual("无法读取磁盘详情：", "Cannot read drive details:")) + " " +
                           os_error_text(space.error().code));
  }
  const std::string drive_part(without_trailing_separators(*normal));
  BrowserDrive out;
  if (label && !label->empty()) {
    out.name = text::sanitize_utf8(*label) + " (" + drive_part + ")";
  } else if (label) {
    out.name = std::string(bilingual("本地磁盘", "Local Disk")) + " (" + drive_part + ")";
  } else {
    out.name = drive_part;
  }
  if (space && space->total > 0 && space->free_to_caller <= space->total) {
    out.capacity = BrowserCapacity{space->free_to_caller, space->total};
  }
  out.path = std::move(*normal);
  out.kind = drive.kind;
  out.system = drive.system;
  return out;
}

}  // namespace vantrell
