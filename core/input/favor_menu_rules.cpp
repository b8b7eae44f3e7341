#include "core/input/favor_menu_rules.h"

#include <algorithm>
#include <array>

#include "core/base/text.h"
#include "core/patterns/user_pattern.h"

namespace vantrell {

namespace {

constexpr std::array<std::string_view, 7> kBrowsers = {"360se",   "msedge",    "chrome",    "vivaldi",
                                                       "firefox", "360chrome", "360chromex"};
constexpr std::array<std::string_view, 4> kSeparators = {",", ";", "\xEF\xBC\x8C", "\xEF\xBC\x9B"};  // "，" "；"

bool expression_allows(std::string_view expression, const WindowContext& context,
                       const ExpressionEvaluator& evaluate) {
  if (expression.size() <= 2 || !expression.starts_with("$=") || expression[2] == '\n') return true;
  if (!evaluate) return true;
  const auto value = evaluate(expression.substr(2), expression_variables(context));
  if (!value) return true;  // a failed evaluation lets the rule pass
  const bool* flag = value->as_bool();
  return !(flag != nullptr && !*flag);
}

bool address_allows(std::string_view url_pattern, const WindowContext& context) {
  if (!is_browser(context)) return url_pattern.empty();
  return !context.url || context.url->find(url_pattern) != std::string::npos;
}

bool selects_a_folder(const FavorMenuConfigItem& rule, const std::vector<FavorRecord>& favourites) {
  if (!text::trim(rule.favorite_id1).empty() &&
      std::ranges::any_of(favourites, [&](const FavorRecord& f) { return f.id == rule.favorite_id1; })) {
    return true;
  }
  return default_favourite_folder(favourites).has_value();
}

}  // namespace

bool is_browser(const WindowContext& context) {
  return std::ranges::any_of(kBrowsers,
                             [&](std::string_view name) { return text::equals_ascii_ci(context.process_name, name); });
}

bool process_name_listed(std::string_view proc_names, std::string_view process_name) {
  std::size_t start = 0;
  while (start <= proc_names.size()) {
    std::size_t end = proc_names.size();
    std::size_t separator_size = 0;
    for (std::string_view separator : kSeparators) {
      const std::size_t at = proc_names.find(separator, start);
      if (at < end) {
        end = at;
        separator_size = separator.size();
      }
    }
    const std::string_view piece = proc_names.substr(start, end - start);
    if (!piece.empty() && text::equals_ascii_ci(piece, process_name)) return true;
    if (separator_size == 0) break;
    start = end + separator_size;
  }
  return false;
}

ExpressionVariables expression_variables(const WindowContext& context) {
  return {{"procName", context.process_name}, {"className", context.class_name}, {"title", context.title}};
}

bool rule_matches(const FavorMenuConfigItem& rule, const WindowContext& context, const ExpressionEvaluator& evaluate) {
  if (!rule.proc_names.empty() && !process_name_listed(rule.proc_names, context.process_name)) return false;
  if (!regex_matches_ignoring_case(rule.class_name_pattern, context.class_name)) return false;
  if (!regex_matches_ignoring_case(rule.title_pattern, context.title)) return false;
  if (!expression_allows(rule.match_expression, context, evaluate)) return false;
  return address_allows(rule.url_pattern, context);
}

std::optional<std::string> default_favourite_folder(const std::vector<FavorRecord>& favourites) {
  const FavorRecord* first = nullptr;
  for (const FavorRecord& folder : favourites) {
    if (!folder.is_folder) continue;
    if (first == nullptr) first = &folder;
    const bool holds = !folder.children.empty() || std::ranges::any_of(favourites, [&](const FavorRecord& f) {
      return f.parent_id && *f.parent_id == folder.id;
    });
    if (holds) return folder.id;
  }
  if (first != nullptr) return first->id;
  return std::nullopt;
}

const FavorMenuConfigItem* next_matching_rule(const std::vector<FavorMenuConfigItem>& rules, std::size_t& position,
                                              const WindowContext& context,
                                              const std::vector<FavorRecord>& favourites,
                                              const ExpressionEvaluator& evaluate) {
  if (favourites.empty()) {
    position = rules.size();
    return nullptr;
  }
  while (position < rules.size()) {
    const FavorMenuConfigItem& rule = rules[position++];
    if (rule.is_enable && rule_matches(rule, context, evaluate) && selects_a_folder(rule, favourites)) return &rule;
  }
  return nullptr;
}

std::vector<FavorMenuConfigItem> matching_rules(const std::vector<FavorMenuConfigItem>& rules,
                                                const WindowContext& context,
                                                const std::vector<FavorRecord>& favourites,
                                                const ExpressionEvaluator& evaluate) {
  std::vector<FavorMenuConfigItem> matched;
  std::size_t position = 0;
  while (const FavorMenuConfigItem* rule = next_matching_rule(rules, position, context, favourites, evaluate)) {
    matched.push_back(*rule);
  }
  return matched;
}

}  // namespace vantrell
