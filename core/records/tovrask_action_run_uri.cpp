#include "core/records/tovrask_action_run_uri.h"

#include <array>

#include "core/base/text.h"

#ifndef VANTRELL_TOVRASK_TEMPLATE_IDS
#error "VANTRELL_TOVRASK_TEMPLATE_IDS comes from the build configuration"
#endif

namespace vantrell {

namespace {

bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

void append_percent_encoded(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (is_unreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
}

// The configured ids, split at commas once.
const std::array<std::string, 6>& template_ids() {
  static const std::array<std::string, 6> ids = [] {
    std::array<std::string, 6> out;
    std::string_view all = VANTRELL_TOVRASK_TEMPLATE_IDS;
    for (std::string& id : out) {
      const std::size_t comma = all.find(',');
      id = text::ascii_lower(text::trim(all.substr(0, comma)));
      all = comma == std::string_view::npos ? std::string_view() : all.substr(comma + 1);
    }
    return out;
  }();
  return ids;
}

}  // namespace

std::string_view cut_utf8(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  std::size_t end = max_bytes;
  // Step back over continuation bytes to the start of the character that
  // does not fit.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::optional<std::string> action_run_uri(std::string_view id, std::string_view parameter) {
  const std::string_view trimmed = text::trim(id);
  if (trimmed.empty()) return std::nullopt;
  std::string uri = "tovrask:runaction:";
  append_percent_encoded(uri, trimmed);
  uri.push_back('?');
  append_percent_encoded(uri, cut_utf8(parameter, kMaxRunUriParameterBytes));
  return uri;
}

std::string_view builtin_template_id(int kind) { return template_ids().at(static_cast<std::size_t>(kind)); }

int builtin_template_kind(std::string_view template_id, bool has_execute_parameter) {
  if (has_execute_parameter) return 6;
  const std::string lowered = text::ascii_lower(text::trim(template_id));
  if (lowered.size() != 36) return 6;
  const auto& ids = template_ids();
  for (std::size_t kind = 0; kind < ids.size(); ++kind) {
    if (ids[kind] == lowered) return static_cast<int>(kind);
  }
  return 6;
}

}  // namespace vantrell
