#include "core/text_actions/single_replace.h"

#include <algorithm>

#include "core/text_actions/text_escapes.h"

namespace vantrell::text_actions {

SingleReplaceData read_single_replace_data(const json::Value& data) {
  SingleReplaceData out;
  out.pattern = expand_text_escapes(data_text(data, "Pattern").value_or(""),
                                    data_bool(data, "EscapePattern").value_or(false));
  out.replacement = expand_text_escapes(data_text(data, "ReplaceMent").value_or(""),
                                        data_bool(data, "EscapeReplaceMent").value_or(true));
  out.use_regex = data_bool(data, "UseRegex").value_or(false);
  if (out.use_regex) out.options = regex_options_from_json(data_member(data, "Options"));
  return out;
}

TextActionResult replace_literally(std::string_view input, std::string_view pattern, std::string_view replacement,
                                   std::size_t min_output_cap) {
  if (pattern.empty()) return std::unexpected(std::string("查找内容不能为空。"));
  const std::size_t cap = std::max(min_output_cap, input.size() * 4);
  std::string out;
  out.reserve(input.size());
  std::size_t start = 0;
  for (std::size_t hit = input.find(pattern); hit != std::string_view::npos; hit = input.find(pattern, start)) {
    if ((hit - start) + replacement.size() > cap - out.size()) {
      return std::unexpected(std::string(kReplaceOutputTooLarge));
    }
    out.append(input.substr(start, hit - start)).append(replacement);
    start = hit + pattern.size();
  }
  out.append(input.substr(start));
  return out;
}

}  // namespace vantrell::text_actions
