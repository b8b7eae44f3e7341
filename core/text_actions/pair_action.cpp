#include "core/text_actions/pair_action.h"

#include "core/base/text.h"
#include "core/text_actions/action_data.h"

namespace vantrell::text_actions {

std::string run_pair_action(const json::Value& data, std::string_view input) {
  const std::string_view prefix = data_text(data, "Prefix").value_or("");
  const std::string_view suffix = data_text(data, "Suffix").value_or("");
  const std::string_view body = data_bool(data, "Trim").value_or(false) ? text::trim(input) : input;
  if (!data_bool(data, "MultiLines").value_or(false)) {
    std::string out;
    out.reserve(prefix.size() + body.size() + suffix.size());
    return out.append(prefix).append(body).append(suffix);
  }
  std::string out;
  std::size_t start = 0;
  while (start <= body.size()) {
    std::size_t end = body.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = body.size();
    if (end > start) {
      if (!out.empty()) out.append("\r\n");
      out.append(prefix).append(body.substr(start, end - start)).append(suffix);
    }
    start = end + 1;
  }
  return out;
}

}  // namespace vantrell::text_actions
