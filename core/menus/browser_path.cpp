#include "core/menus/browser_path.h"

#include <array>

#include "core/base/text.h"
#include "core/base/ui_language.h"

namespace vantrell {

namespace {

constexpr std::size_t kMaxUtf16Units = 32760;

std::string unsupported_name() {
  return std::string(bilingual("目录路径包含不支持的文件名。", "The folder path contains an unsupported filename."));
}

bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

bool is_reserved_device_name(std::string_view name) {
  const std::string stem = text::ascii_lower(name.substr(0, name.find('.')));
  static constexpr std::array<std::string_view, 6> kNames = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  for (std::string_view reserved : kNames) {
    if (stem == reserved) return true;
  }
  return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' &&
         stem[3] <= '9';
}

std::vector<std::string_view> split_backslash(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = s.find('\\', start);
    out.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool is_valid_path_name(std::string_view name, bool reserved_check) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.back() == ' ' || name.back() == '.') return false;
  if (name.find_first_of("\"*:<>?|") != std::string_view::npos) return false;
  return !(reserved_check && is_reserved_device_name(name));
}

std::expected<std::vector<std::string>, std::string> normalize_path_components(std::string_view rest) {
  std::vector<std::string> kept;
  for (std::string_view piece : split_backslash(rest)) {
    if (piece.empty() || piece == ".") continue;
    if (piece == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    if (!is_valid_path_name(piece, true)) return std::unexpected(unsupported_name());
    kept.emplace_back(piece);
  }
  return kept;
}

std::expected<std::string, std::string> normalize_browser_folder_path(std::string_view path) {
  const std::string_view trimmed = text::trim(path);
  if (trimmed.empty()) {
    return std::unexpected(std::string(bilingual("目录路径不能为空。", "The folder path cannot be empty.")));
  }
  std::size_t units = 0;
  bool invalid = !text::is_valid_utf8(trimmed);
  for (std::size_t pos = 0; !invalid && pos < trimmed.size();) {
    const auto c = text::decode_utf8_at(trimmed, pos);
    if (!c || is_control(*c)) {
      invalid = true;
      break;
    }
    units += *c > 0xFFFF ? 2 : 1;
  }
  if (invalid || units > kMaxUtf16Units) {
    return std::unexpected(std::string(bilingual("目录路径包含无效字符或过长。",
                                                 "The folder path contains invalid characters or is too long.")));
  }
  std::string text(trimmed);
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  const std::string_view s = text;
  if ((s.size() >= 4 && (s.starts_with("\\\\?\\") || s.starts_with("\\\\.\\") || s.starts_with("\\??\\"))) ||
      (s.size() >= 5 && s.starts_with("\\\\??\\"))) {
    return std::unexpected(
        std::string(bilingual("文件窗口不支持系统设备路径。", "The file browser does not support device paths.")));
  }
  if (s.size() >= 3 && is_ascii_letter(s[0]) && s[1] == ':' && s[2] == '\\') {
    auto kept = normalize_path_components(s.substr(3));
    if (!kept) return std::unexpected(kept.error());
    std::string out;
    out += static_cast<char>(s[0] >= 'a' ? s[0] - 'a' + 'A' : s[0]);
    out += ":\\";
    out += text::join(*kept, "\\");
    return out;
  }
  if (s.starts_with("\\\\")) {
    const std::string_view rest = s.substr(2);
    const std::size_t first = rest.find('\\');
    const std::string_view server = rest.substr(0, first);
    std::string_view share;
    std::string_view tail;
    if (first != std::string_view::npos) {
      const std::string_view after = rest.substr(first + 1);
      const std::size_t second = after.find('\\');
      share = after.substr(0, second);
      if (second != std::string_view::npos) tail = after.substr(second + 1);
    }
    if (!is_valid_path_name(server, false) || !is_valid_path_name(share, false)) {
      return std::unexpected(
          std::string(bilingual("UNC 路径需要服务器和共享名。", "A UNC path needs a server and share name.")));
    }
    auto kept = normalize_path_components(tail);
    if (!kept) return std::unexpected(kept.error());
    std::string out = "\\\\" + std::string(server) + "\\" + std::string(share);
    if (!kept->empty()) out.append("\\").append(text::join(*kept, "\\"));
    return out;
  }
  return std::unexpected(std::string(bilingual("请输入绝对目录路径，例如 C:\\Users 或 \\\\server\\share。",
                                               "Enter an absolute folder path, such as C:\\Users or \\\\server\\share.")));
}

}  // namespace vantrell
