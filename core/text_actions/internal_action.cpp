#include "core/text_actions/internal_action.h"

#include <string>
#include <vector>

#include "core/base/text.h"
#include "core/clipboard_formats/text_reflow.h"
#include "core/json/json_object_rules.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace vantrell::text_actions {

namespace {

// Lines split at LF, each without its trailing CRs; the kept ones are joined
// by CR LF when the input holds a CR LF anywhere, else by LF.
std::string remove_lines(std::string_view input, bool blank_counts_as_empty) {
  const std::string_view separator = input.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
  std::string out;
  bool first = true;
  std::size_t start = 0;
  while (start <= input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    std::string_view line = input.substr(start, end - start);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const bool drop = blank_counts_as_empty ? text::is_blank(line) : line.empty();
    if (!drop) {
      if (!first) out.append(separator);
      out.append(line);
      first = false;
    }
    start = end + 1;
  }
  return out;
}

TextActionResult rewrite_json(std::string_view input, json::Writer::Style style) {
  auto value = json::json_from_slice(input);
  if (!value) return std::unexpected(value.error().message);
  json::merge_repeated_keys(*value);
  json::Writer writer(style);
  writer.value(*value);
  return writer.take();
}

}  // namespace

TextActionResult run_internal_text_action(const json::Value& data, std::string_view input) {
  const std::string_view type = data_text(data, "Type").value_or("RemoveEmptyLine");
  if (type == "RemoveEmptyLine") return remove_lines(input, false);
  if (type == "RemoveWhiteSpaceLine") return remove_lines(input, true);
  if (type == "StandardText") return standard_text_reflow(input);
  if (type == "FormatJson") return rewrite_json(input, json::Writer::Style::Indented);
  if (type == "ZipJson") return rewrite_json(input, json::Writer::Style::Compact);
  return std::unexpected("Unsupported internal text action: " + std::string(type));
}

}  // namespace vantrell::text_actions
