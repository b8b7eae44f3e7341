#include "core/reopen/reopen_path_key.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <vector>

#include "core/base/text.h"

namespace vantrell {

std::string unicode_lower(std::string_view text) {
  // Plain ASCII (most paths) lower-cases without the conversion to UTF-16.
  if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return text::ascii_lower(text);
  }
  icu::UnicodeString unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  unicode.toLower(icu::Locale::getRoot());
  std::string lowered;
  unicode.toUTF8String(lowered);
  return lowered;
}

namespace {

void trim_trailing_backslashes(std::string& text) {
  while (!text.empty() && text.back() == '\\') text.pop_back();
}

}  // namespace

bool is_shell_namespace_key(std::string_view text) {
  const std::string_view trimmed = text::trim(text);
  return (trimmed.size() >= 6 && text::starts_with_ascii_ci(trimmed, "shell:")) ||
         (trimmed.size() >= 3 && trimmed.starts_with("::{"));
}

std::string reopen_path_key(std::string_view path) {
  std::string text(text::trim(path));
  std::replace(text.begin(), text.end(), '/', '\\');
  text = unicode_lower(text);
  if (text.size() > 8 && text.starts_with("shell:::{")) text.erase(0, 6);
  if (is_shell_namespace_key(text)) {
    trim_trailing_backslashes(text);
    return text;
  }

  if (text.starts_with("\\\\?\\unc\\")) {
    text = "\\\\" + text.substr(8);
  } else if (text.starts_with("\\\\?\\")) {
    text.erase(0, 4);
  }

  std::string root;
  std::size_t protected_segments = 0;
  std::string_view rest = text;
  if (text.starts_with("\\\\")) {
    root = "\\\\";
    protected_segments = 2;
    rest.remove_prefix(2);
  } else if (text.size() >= 3 && text[1] == ':' && text[2] == '\\') {
    root = text.substr(0, 3);
    rest.remove_prefix(3);
  }

  std::vector<std::string_view> segments;
  for (std::size_t start = 0; start <= rest.size();) {
    std::size_t end = rest.find('\\', start);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view segment = rest.substr(start, end - start);
    start = end + 1;
    if (segment.empty() || segment == ".") continue;
    if (segment != "..") {
      segments.push_back(segment);
    } else if (segments.size() > protected_segments && segments.back() != "..") {
      segments.pop_back();
    } else if (root.empty()) {
      segments.push_back(segment);
    }
  }

  std::string key = root;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) key += '\\';
    key += segments[i];
  }
  return key;
}

bool exclusion_matches_path(const ReopenExclusion& rule, std::string_view path) {
  const std::string rule_key = reopen_path_key(rule.path);
  if (rule_key.empty()) return false;
  const std::string key = reopen_path_key(path);
  if (key == rule_key) return true;
  if (!rule.include_children || is_shell_namespace_key(rule.path)) return false;
  std::size_t n = rule_key.size();
  while (n > 0 && rule_key[n - 1] == '\\') --n;
  return key.size() > n && key.compare(0, n, rule_key, 0, n) == 0 && key[n] == '\\';
}

}  // namespace vantrell
