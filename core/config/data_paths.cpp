#include "core/config/data_paths.h"

#include <vector>

#include "core/base/text.h"
#include "platform/temp_file.h"
#include "platform/windows_path.h"

namespace vantrell {

DataPaths data_paths_from_root(std::string_view root) {
  DataPaths p;
  p.root = std::string(root);
  p.database = join_windows_path(root, "userdata.db");
  p.blobs = join_windows_path(root, "blobs");
  p.configs = join_windows_path(root, "Configs");
  p.logs = join_windows_path(root, "logs");
  p.lan_inbox = join_windows_path(root, "LanShare\\Inbox");
  p.images = join_windows_path(root, "Image");
  p.image_temp = join_windows_path(root, "Image\\Temp");
  p.thumbnails = join_windows_path(root, "Image\\Thumbnails");
  return p;
}

Status ensure_data_folders(platform::FileSystem& fs, const DataPaths& paths) {
  const std::string folders[] = {
      paths.root,       paths.blobs,     paths.images,
      paths.image_temp, paths.thumbnails, paths.configs,
      paths.logs,       paths.lan_inbox, join_windows_path(paths.root, "LanShare\\Temp"),
      join_windows_path(paths.root, "LanShare\\Outbox"),
  };
  for (const std::string& folder : folders) {
    if (auto s = fs.create_directory_all(folder); !s) return fail(Error::io(s.error().text()));
  }
  return {};
}

bool is_own_data_root(std::string_view root) {
  std::string text = text::ascii_lower(root);
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  constexpr std::string_view kFolder = "\\halvorstenqx";
  if (text.ends_with(kFolder)) return false;
  return text.find("\\halvorstenqx\\") == std::string::npos;
}

bool is_own_data_root(const DataPaths& paths) { return is_own_data_root(paths.root); }

std::optional<std::string> plain_absolute_path(platform::FileSystem& fs, std::string_view path) {
  if (path.empty()) return std::nullopt;
  auto full = fs.full_path(path);
  if (!full) return std::nullopt;
  platform::WindowsPath parsed = platform::parse_windows_path(*full);
  std::string out;
  switch (parsed.kind) {
    case platform::WindowsPathKind::Drive:
    case platform::WindowsPathKind::VerbatimDrive:
      out = std::string{parsed.drive, ':', '\\'};
      break;
    case platform::WindowsPathKind::Unc:
    case platform::WindowsPathKind::VerbatimUnc:
      out = "\\\\" + parsed.server + "\\" + parsed.share;
      break;
    default:
      return std::nullopt;
  }
  std::vector<std::string> parts;
  for (const std::string& segment : parsed.segments) {
    if (segment == ".") continue;
    if (segment == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    parts.push_back(segment);
  }
  for (const std::string& part : parts) out = join_windows_path(out, part);
  return out;
}

std::string slash_path_text(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

bool is_path_within(std::string_view path, std::string_view folder) {
  std::string p = slash_path_text(path);
  std::string f = slash_path_text(folder);
  while (!f.empty() && f.back() == '/') f.pop_back();
  if (text::equals_ascii_ci(p, f)) return true;
  std::string lower_path = text::ascii_lower(p);
  std::string prefix = text::ascii_lower(f) + "/";
  return lower_path.starts_with(prefix);
}

bool is_inside_image_folders(platform::FileSystem& fs, const DataPaths& paths, std::string_view path) {
  if (!platform::is_absolute_windows_path(path)) return false;
  std::optional<std::string> plain = plain_absolute_path(fs, path);
  if (!plain) return false;
  for (const std::string* folder : {&paths.images, &paths.image_temp}) {
    std::optional<std::string> plain_folder = plain_absolute_path(fs, *folder);
    if (plain_folder && is_path_within(*plain, *plain_folder)) return true;
  }
  return false;
}

}  // namespace vantrell
