#include "core/model/identity_normalize.h"

#include "core/base/text.h"
#include "platform/fs.h"

namespace vantrell {

std::string normalize_identity_text(std::string_view input) {
  // Trimming commutes with the line-break rewrite (both sides of it are
  // white space), so trim first and copy once.
  const std::string_view s = text::trim(input);
  std::string out;
  out.reserve(s.size());
  std::size_t start = 0;
  while (true) {
    const std::size_t cr = s.find('\r', start);
    if (cr == std::string_view::npos) {
      out.append(s.substr(start));
      return out;
    }
    out.append(s.substr(start, cr - start));
    out.push_back('\n');
    start = cr + 1;
    if (start < s.size() && s[start] == '\n') ++start;
  }
}

std::string normalize_path_text(std::string_view input) {
  std::string path(text::trim(input));
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

std::string normalize_identity_path(std::string_view input, platform::FileSystem& fs) {
  const std::string_view path = text::trim(input);
  if (path.empty()) return {};
  platform::OpenRequest request;
  request.path = std::string(path);
  request.access = 0;
  request.share = platform::kFileShareRead | platform::kFileShareWrite | platform::kFileShareDelete;
  request.disposition = platform::Disposition::OpenExisting;
  request.flags_and_attributes = platform::kFileFlagBackupSemantics;
  if (auto file = fs.open(request)) {
    if (auto final_path = (*file)->final_path()) return std::move(*final_path);
  }
  return normalize_path_text(path);
}

}  // namespace vantrell
