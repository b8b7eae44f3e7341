#include "core/input/fa_vector.h"

#include <array>
#include <unordered_map>
#include <utility>

#include "core/base/text.h"
#include "core/input/vector_icon_table.h"

namespace vantrell {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kNamedColours = {{
    {"info", "#3b82f6"},
    {"text", "#737373"},
    {"link", "#2563eb"},
    {"error", "#ef4444"},
    {"danger", "#ef4444"},
    {"success", "#22c55e"},
    {"warning", "#eab308"},
    {"primary", "#171717"},
    {"secondary", "#a3a3a3"},
}};

std::string fill_of(std::string_view colour) {
  if (colour.empty()) return std::string(kDefaultIconFill);
  for (const auto& [name, value] : kNamedColours) {
    if (text::equals_ascii_ci(colour, name)) return std::string(value);
  }
  return std::string(colour);
}

// Lower-cased name to row, built on first use; a later row with the same
// lower-cased name would replace an earlier one.
const std::unordered_map<std::string, const VectorIcon*>& icons_by_name() {
  static const auto map = [] {
    std::unordered_map<std::string, const VectorIcon*> built;
    const auto table = vector_icon_table();
    built.reserve(table.size());
    for (const VectorIcon& row : table) built.insert_or_assign(text::ascii_lower(row.icon), &row);
    return built;
  }();
  return map;
}

}  // namespace

std::optional<IconSpec> parse_icon_spec(std::string_view spec) {
  std::string_view rest = text::trim(spec);
  if (rest.empty()) return std::nullopt;
  if (text::starts_with_ascii_ci(rest, "fa:")) {
    rest = text::trim(rest.substr(3));
    if (rest.empty()) return std::nullopt;
  }
  std::string_view name = rest;
  std::string_view colour;
  if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
    name = text::trim(rest.substr(0, colon));
    colour = text::trim(rest.substr(colon + 1));
  }
  if (name.empty()) return std::nullopt;
  return IconSpec{std::string(name), fill_of(colour)};
}

json::Value lookup_vector_icon(std::string_view spec) {
  const std::optional<IconSpec> parsed = parse_icon_spec(spec);
  if (!parsed) return nullptr;
  const auto& map = icons_by_name();
  const auto found = map.find(text::ascii_lower(parsed->name));
  if (found == map.end()) return nullptr;
  const VectorIcon& row = *found->second;
  json::Object icon;
  icon.push_back("path", row.path);
  icon.push_back("width", row.width);
  icon.push_back("height", row.height);
  icon.push_back("fill", parsed->fill);
  icon.push_back("icon", row.icon);
  icon.push_back("style", row.style);
  return icon;
}

}  // namespace vantrell
