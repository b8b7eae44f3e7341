#include "core/text_actions/regex/group_numbering.h"

namespace vantrell::text_actions {

namespace {

bool is_ascii_digits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A group named by a number: 1 to 2147483647.
std::expected<std::int64_t, RegexFailure> parse_explicit_group_number(std::string_view name) {
  std::int64_t value = 0;
  for (const char c : name) {
    value = value * 10 + (c - '0');
    if (value > 2147483647) break;
  }
  if (value < 1 || value > 2147483647) {
    return std::unexpected("捕获组编号必须在 1 到 2147483647 之间：" + std::string(name) + "，已停止替换。");
  }
  return value;
}

}  // namespace

std::expected<GroupNumbering, RegexFailure> number_groups(const CaptureNames& names) {
  GroupNumbering out;
  out.slots.resize(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) out.slots[i] = i;
  if (!names.empty()) out.numbers[0] = 0;

  std::int64_t next = 1;
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (!names[i]) out.numbers[next++] = i;
  }
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (!names[i] || !is_ascii_digits(*names[i]) || names[i]->front() == '0') continue;
    auto number = parse_explicit_group_number(*names[i]);
    if (!number) return std::unexpected(number.error());
    const auto [it, inserted] = out.numbers.try_emplace(*number, i);
    if (!inserted) out.slots[i] = it->second;
  }
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (!names[i] || is_ascii_digits(*names[i])) continue;
    while (out.numbers.contains(next)) ++next;
    out.numbers[next++] = i;
  }
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (!names[i] || !is_ascii_digits(*names[i]) || names[i]->front() != '0') continue;
    auto number = parse_explicit_group_number(*names[i]);
    if (!number) return std::unexpected(number.error());
    const auto it = out.numbers.find(*number);
    if (it == out.numbers.end()) {
      return std::unexpected("捕获组编号尚未定义：" + *names[i] + "，已停止替换。");
    }
    out.slots[i] = it->second;
  }
  return out;
}

std::optional<std::size_t> resolve_group_reference(std::string_view reference, const CaptureNames& names,
                                                   const GroupNumbering& numbering) {
  if (is_ascii_digits(reference)) {
    std::uint64_t value = 0;
    for (const char c : reference) {
      const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
      if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
      value = value * 10 + digit;
    }
    if (value > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    const auto it = numbering.numbers.find(static_cast<std::int64_t>(value));
    if (it == numbering.numbers.end()) return std::nullopt;
    return it->second;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] && *names[i] == reference) return i;
  }
  return std::nullopt;
}

}  // namespace vantrell::text_actions
