#include "core/model/replacement_group_reference.h"

#include <algorithm>

namespace vantrell {
namespace {

bool is_ascii_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::uint64_t> parse_decimal_u64(std::string_view digits) {
  std::uint64_t value = 0;
  for (char c : digits) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

std::optional<std::size_t> lookup_group_reference(const GroupNumberMap& numbers, const GroupNames& names,
                                                  std::string_view reference) {
  if (is_ascii_digits(reference)) {
    const auto number = parse_decimal_u64(reference);
    if (!number) return std::nullopt;
    const auto found = numbers.find(*number);
    if (found == numbers.end()) return std::nullopt;
    return found->second;
  }
  for (std::size_t position = 0; position < names.size(); ++position) {
    if (names[position] && *names[position] == reference) return position;
  }
  return std::nullopt;
}

}  // namespace vantrell
