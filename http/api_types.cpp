#include "http/api_types.h"

#include <algorithm>

#include "core/base/text.h"

namespace vantrell::http {

SingleHeader single_header_value(const HeaderList& headers, std::string_view name) {
  SingleHeader found;
  for (const auto& [key, value] : headers) {
    if (!text::equals_ascii_ci(key, name)) continue;
    if (found.value) {
      found.repeated = true;
      break;
    }
    found.value = value;
  }
  return found;
}

std::optional<std::string_view> header_value(const HeaderList& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (text::equals_ascii_ci(key, name)) return value;
  }
  return std::nullopt;
}

void remove_header(HeaderList& headers, std::string_view name) {
  std::erase_if(headers, [&](const auto& field) { return text::equals_ascii_ci(field.first, name); });
}

void set_header(HeaderList& headers, std::string_view name, std::string value) {
  remove_header(headers, name);
  headers.emplace_back(std::string(name), std::move(value));
}

bool is_visible_text(std::string_view value) {
  return std::ranges::all_of(value, [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b == '\t' || (b >= 0x20 && b <= 0x7E);
  });
}

}  // namespace vantrell::http
