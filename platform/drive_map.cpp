#include "platform/drive_map.h"

#include <climits>
#include <cstdlib>

#include "core/base/text.h"

namespace vantrell::platform {
namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string strip_trailing_slashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The host path relative to `folder`, or nothing when it is not below it.
std::optional<std::string_view> below(std::string_view host, std::string_view folder) {
  if (folder == "/") {
    if (host.empty() || host[0] != '/') return std::nullopt;
    return host.substr(1);
  }
  if (!host.starts_with(folder)) return std::nullopt;
  std::string_view rest = host.substr(folder.size());
  if (rest.empty()) return rest;
  if (rest[0] != '/') return std::nullopt;
  return rest.substr(1);
}

bool valid_windows_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '\\' || is_invalid_name_char(c)) return false;
  }
  return true;
}

std::optional<std::string> append_host_rest(std::string out, std::string_view rest) {
  std::size_t start = 0;
  while (start < rest.size()) {
    std::size_t end = rest.find('/', start);
    if (end == std::string_view::npos) end = rest.size();
    std::string_view name = rest.substr(start, end - start);
    if (!name.empty()) {
      if (!valid_windows_name(name)) return std::nullopt;
      if (out.back() != '\\') out.push_back('\\');
      out += name;
    }
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string host_join(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (out.empty() || out.back() != '/') out.push_back('/');
  out += name;
  return out;
}

DriveMap DriveMap::host_default() {
  DriveMap map;
  map.map_drive('C', "/");
  return map;
}

void DriveMap::map_drive(char letter, std::string host_folder) {
  drives_[upper(letter)] = strip_trailing_slashes(std::move(host_folder));
}

void DriveMap::unmap_drive(char letter) { drives_.erase(upper(letter)); }

void DriveMap::map_share(std::string_view server, std::string_view share, std::string host_folder) {
  for (auto& s : shares_) {
    if (text::equals_ascii_ci(s.server, server) && text::equals_ascii_ci(s.share, share)) {
      s.folder = strip_trailing_slashes(std::move(host_folder));
      return;
    }
  }
  shares_.push_back({std::string(server), std::string(share), strip_trailing_slashes(std::move(host_folder))});
}

void DriveMap::canonicalize() {
  auto canonical = [](std::string& folder) {
    char buffer[PATH_MAX];
    if (::realpath(folder.c_str(), buffer) != nullptr) folder = buffer;
  };
  for (auto& [letter, folder] : drives_) canonical(folder);
  for (auto& s : shares_) canonical(s.folder);
}

std::optional<std::string> DriveMap::drive_folder(char letter) const {
  auto it = drives_.find(upper(letter));
  if (it == drives_.end()) return std::nullopt;
  return it->second;
}

std::uint32_t DriveMap::drive_mask() const {
  std::uint32_t mask = 0;
  for (const auto& [letter, folder] : drives_) {
    if (letter >= 'A' && letter <= 'Z') mask |= 1u << (letter - 'A');
  }
  return mask;
}

Win32Result<DriveMap::Located> DriveMap::locate(const WindowsPath& p) const {
  Located out;
  switch (p.kind) {
    case WindowsPathKind::Drive:
    case WindowsPathKind::VerbatimDrive:
    case WindowsPathKind::DeviceDrive: {
      auto folder = drive_folder(p.drive);
      if (!folder) return win32_fail(kErrorPathNotFound, std::string("drive ") + p.drive + ": is not mapped");
      out.root = *folder;
      break;
    }
    case WindowsPathKind::Unc:
    case WindowsPathKind::VerbatimUnc: {
      bool server_known = false;
      for (const auto& s : shares_) {
        if (!text::equals_ascii_ci(s.server, p.server)) continue;
        server_known = true;
        if (text::equals_ascii_ci(s.share, p.share)) {
          out.root = s.folder;
          break;
        }
      }
      if (out.root.empty()) return win32_fail(server_known ? kErrorBadNetName : kErrorBadNetpath);
      break;
    }
    case WindowsPathKind::Device:
    case WindowsPathKind::Verbatim:
      return win32_fail(kErrorFileNotFound, "device paths are not files");
    default:
      return win32_fail(kErrorInvalidName, "path is not absolute");
  }
  for (const auto& segment : p.segments) {
    if (segment.find('/') != std::string::npos || !valid_windows_name(segment)) {
      return win32_fail(kErrorInvalidName);
    }
  }
  out.segments = p.segments;
  return out;
}

Win32Result<std::string> DriveMap::to_host(const WindowsPath& full_path) const {
  auto located = locate(full_path);
  if (!located) return std::unexpected(located.error());
  std::string out = located->root;
  for (const auto& segment : located->segments) out = host_join(out, segment);
  return out;
}

std::optional<std::string> DriveMap::to_windows(std::string_view host_path) const {
  std::size_t best_length = 0;
  std::optional<std::string> best;
  auto consider = [&](std::string_view folder, std::string prefix) {
    auto rest = below(host_path, folder);
    if (!rest) return;
    if (best && folder.size() <= best_length) return;
    auto converted = append_host_rest(std::move(prefix), *rest);
    if (!converted) return;
    best_length = folder.size();
    best = std::move(converted);
  };
  for (const auto& [letter, folder] : drives_) consider(folder, std::string{letter, ':', '\\'});
  for (const auto& s : shares_) consider(s.folder, "\\\\" + s.server + "\\" + s.share + "\\");
  if (best && best->size() > 3 && best->back() == '\\' && best->starts_with("\\\\")) best->pop_back();
  return best;
}

}  // namespace vantrell::platform
