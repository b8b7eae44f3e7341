#include "platform/windows_path.h"

#include "core/base/text.h"

namespace vantrell::platform {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_drive_spec(std::string_view s) {
  return s.size() >= 2 && s[1] == ':' &&
         ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Splits at the separators given; empty pieces are dropped.
std::vector<std::string> split_segments(std::string_view s, bool backslash_only) {
  std::vector<std::string> out;
  std::string current;
  for (char c : s) {
    bool sep = backslash_only ? c == '\\' : is_separator(c);
    if (sep) {
      if (!current.empty()) out.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

// Takes the next component (up to a separator) from `rest`.
std::string take_component(std::string_view& rest, bool backslash_only) {
  std::size_t i = 0;
  while (i < rest.size() && !(backslash_only ? rest[i] == '\\' : is_separator(rest[i]))) ++i;
  std::string component(rest.substr(0, i));
  rest.remove_prefix(i);
  return component;
}

bool ends_with_separator(std::string_view s, bool backslash_only) {
  if (s.empty()) return false;
  return backslash_only ? s.back() == '\\' : is_separator(s.back());
}

}  // namespace

bool is_invalid_name_char(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u < 0x20) return true;
  switch (c) {
    case '<': case '>': case ':': case '"': case '|': case '?': case '*': return true;
    default: return false;
  }
}

WindowsPath parse_windows_path(std::string_view text) {
  WindowsPath p;
  if (text.starts_with("\\\\?\\")) {
    std::string_view rest = text.substr(4);
    p.trailing_separator = ends_with_separator(rest, true);
    if (is_drive_spec(rest)) {
      p.kind = WindowsPathKind::VerbatimDrive;
      p.drive = rest[0];
      rest.remove_prefix(2);
      p.has_root = !rest.empty() && rest[0] == '\\';
    } else if (rest.size() >= 3 && text::equals_ascii_ci(rest.substr(0, 3), "UNC") &&
               (rest.size() == 3 || rest[3] == '\\')) {
      p.kind = WindowsPathKind::VerbatimUnc;
      rest.remove_prefix(rest.size() == 3 ? 3 : 4);
      p.server = take_component(rest, true);
      if (!rest.empty()) rest.remove_prefix(1);
      p.share = take_component(rest, true);
      p.has_root = true;
    } else {
      p.kind = WindowsPathKind::Verbatim;
      p.device = take_component(rest, true);
      p.has_root = true;
    }
    p.segments = split_segments(rest, true);
    return p;
  }
  p.trailing_separator = ends_with_separator(text, false);
  if (text.size() >= 2 && is_separator(text[0]) && is_separator(text[1])) {
    std::string_view rest = text.substr(2);
    if (rest.size() >= 1 && (rest[0] == '.' || rest[0] == '?') && (rest.size() == 1 || is_separator(rest[1]))) {
      rest.remove_prefix(rest.size() == 1 ? 1 : 2);
      p.device = take_component(rest, false);
      if (is_drive_spec(p.device) && p.device.size() == 2) {
        p.kind = WindowsPathKind::DeviceDrive;
        p.drive = p.device[0];
      } else {
        p.kind = WindowsPathKind::Device;
      }
      p.has_root = true;
      p.segments = split_segments(rest, false);
      return p;
    }
    p.kind = WindowsPathKind::Unc;
    p.server = take_component(rest, false);
    if (!rest.empty()) rest.remove_prefix(1);
    p.share = take_component(rest, false);
    p.has_root = true;
    p.segments = split_segments(rest, false);
    return p;
  }
  if (is_drive_spec(text)) {
    p.drive = text[0];
    std::string_view rest = text.substr(2);
    p.has_root = !rest.empty() && is_separator(rest[0]);
    p.kind = p.has_root ? WindowsPathKind::Drive : WindowsPathKind::DriveRelative;
    p.segments = split_segments(rest, false);
    return p;
  }
  if (!text.empty() && is_separator(text[0])) {
    p.kind = WindowsPathKind::RootRelative;
    p.has_root = true;
  }
  p.segments = split_segments(text, false);
  return p;
}

bool is_absolute_windows_path(std::string_view text) {
  auto p = parse_windows_path(text);
  switch (p.kind) {
    case WindowsPathKind::Drive:
    case WindowsPathKind::Unc:
    case WindowsPathKind::VerbatimUnc:
    case WindowsPathKind::Verbatim:
    case WindowsPathKind::DeviceDrive:
    case WindowsPathKind::Device:
      return true;
    case WindowsPathKind::VerbatimDrive:
      return p.has_root;
    default:
      return false;
  }
}

std::string windows_path_prefix(const WindowsPath& p) {
  switch (p.kind) {
    case WindowsPathKind::Drive:
    case WindowsPathKind::DriveRelative:
      return std::string{p.drive, ':'};
    case WindowsPathKind::Unc:
      return "\\\\" + p.server + "\\" + p.share;
    case WindowsPathKind::VerbatimDrive:
      return std::string("\\\\?\\") + p.drive + ':';
    case WindowsPathKind::VerbatimUnc:
      return "\\\\?\\UNC\\" + p.server + "\\" + p.share;
    case WindowsPathKind::Verbatim:
      return "\\\\?\\" + p.device;
    case WindowsPathKind::DeviceDrive:
      return std::string("\\\\.\\") + p.drive + ':';
    case WindowsPathKind::Device:
      return "\\\\.\\" + p.device;
    default:
      return {};
  }
}

Win32Result<std::string> full_path_name(std::string_view path, std::string_view current_directory) {
  if (path.empty()) return win32_fail(kErrorInvalidName);
  WindowsPath p = parse_windows_path(path);
  if (p.is_verbatim()) return std::string(path);

  std::string root;
  std::vector<std::string> segments;
  auto from_current = [&](bool keep_segments) -> Win32Status {
    WindowsPath cwd = parse_windows_path(current_directory);
    if (cwd.kind == WindowsPathKind::Drive || cwd.kind == WindowsPathKind::VerbatimDrive) {
      root = std::string{cwd.drive, ':', '\\'};
    } else if (cwd.kind == WindowsPathKind::Unc || cwd.kind == WindowsPathKind::VerbatimUnc) {
      root = "\\\\" + cwd.server + "\\" + cwd.share + "\\";
    } else {
      return win32_fail(kErrorInvalidName, "current directory is not absolute");
    }
    if (keep_segments) segments = cwd.segments;
    return {};
  };

  switch (p.kind) {
    case WindowsPathKind::Drive:
      root = std::string{p.drive, ':', '\\'};
      break;
    case WindowsPathKind::DriveRelative: {
      WindowsPath cwd = parse_windows_path(current_directory);
      root = std::string{p.drive, ':', '\\'};
      if ((cwd.kind == WindowsPathKind::Drive || cwd.kind == WindowsPathKind::VerbatimDrive) &&
          upper(cwd.drive) == upper(p.drive)) {
        segments = cwd.segments;
      }
      break;
    }
    case WindowsPathKind::RootRelative:
      if (auto s = from_current(false); !s) return std::unexpected(s.error());
      break;
    case WindowsPathKind::Relative:
      if (auto s = from_current(true); !s) return std::unexpected(s.error());
      break;
    case WindowsPathKind::Unc:
      root = "\\\\" + p.server + "\\" + (p.share.empty() ? std::string() : p.share + "\\");
      break;
    case WindowsPathKind::DeviceDrive:
    case WindowsPathKind::Device:
      root = "\\\\.\\" + p.device + "\\";
      break;
    default:
      return win32_fail(kErrorInvalidName);
  }

  const std::size_t count = p.segments.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::string segment = p.segments[i];
    if (segment == ".") continue;
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
      continue;
    }
    bool last = i + 1 == count;
    if (last && !p.trailing_separator) {
      // The last component loses its trailing dots and spaces.
      while (!segment.empty() && (segment.back() == '.' || segment.back() == ' ')) segment.pop_back();
    } else if (segment.size() >= 2 && segment.back() == '.' && segment[segment.size() - 2] != '.') {
      // Any other component loses one final dot.
      segment.pop_back();
    }
    if (segment.empty()) continue;
    segments.push_back(std::move(segment));
  }

  std::string out = root;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) out.push_back('\\');
    out += segments[i];
  }
  bool last_was_relative =
      count > 0 && (p.segments.back() == "." || p.segments.back() == "..");
  if (p.trailing_separator && !segments.empty() && !last_was_relative) out.push_back('\\');
  // A share named alone stays without a separator ("\\server\share"), so
  // that the result reads back as itself.
  if (p.kind == WindowsPathKind::Unc && !p.share.empty() && count == 0 && !p.trailing_separator) out.pop_back();
  return out;
}

}  // namespace vantrell::platform
