#include "core/text_actions/text_escapes.h"

namespace vantrell::text_actions {

namespace {

std::string replace_all(std::string_view text, std::string_view from, char to) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, start)) {
    out.append(text.substr(start, hit - start));
    out.push_back(to);
    start = hit + from.size();
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace

std::string expand_text_escapes(std::string_view text, bool expand) {
  if (!expand || text.empty()) return std::string(text);
  return replace_all(replace_all(replace_all(text, "\\r", '\r'), "\\n", '\n'), "\\t", '\t');
}

}  // namespace vantrell::text_actions
