#include "core/text_actions/regex/regex_options.h"

#include <cstdio>

namespace vantrell::text_actions {

namespace {
// ECMAScript combines only with IgnoreCase, Multiline, Compiled and
// CultureInvariant.
constexpr RegexOptions kNotWithEcmaScript = regex_option::ExplicitCapture | regex_option::Singleline |
                                            regex_option::IgnorePatternWhitespace | regex_option::RightToLeft |
                                            regex_option::NonBacktracking;
}  // namespace

RegexOptions regex_options_from_json(const json::Value* value) {
  if (value == nullptr) return 0;
  const std::optional<std::int64_t> number = value->as_i64();
  return number ? static_cast<RegexOptions>(static_cast<std::uint64_t>(*number) & 0xFFFFFFFFu) : 0;
}

std::expected<void, RegexFailure> check_regex_options(RegexOptions options) {
  if (const RegexOptions unsupported = options & ~regex_option::Accepted; unsupported != 0) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(unsupported));
    return std::unexpected("当前 Korv 正则引擎不支持选项 0x" + std::string(hex) + "，已停止替换。");
  }
  if (has_option(options, regex_option::ECMAScript) && (options & kNotWithEcmaScript) != 0) {
    return std::unexpected(RegexFailure("ECMAScript 不能与此正则选项组合，已停止替换。"));
  }
  if (has_option(options, regex_option::RightToLeft) && has_option(options, regex_option::NonBacktracking)) {
    return std::unexpected(RegexFailure("非回溯模式不能与从右向左模式同时使用，已停止替换。"));
  }
  return {};
}

std::expected<std::int32_t, RegexFailure> parse_group_number(std::string_view text) {
  const auto out_of_range = [] { return std::unexpected(RegexFailure("捕获组编号超过范围，已停止替换。")); };
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return out_of_range();
  // Accumulated as a magnitude; the negative side reaches one further.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return out_of_range();
    value = value * 10 + (c - '0');
    if (value > limit) return out_of_range();
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace vantrell::text_actions
