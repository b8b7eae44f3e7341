#include "core/text_actions/replacement_template.h"

#include <algorithm>

namespace vantrell::text_actions {

std::optional<std::size_t> TemplateGroups::slot_of_number(std::int32_t number) const {
  if (number == 0) return 0;
  const auto it = std::lower_bound(numbers.begin(), numbers.end(), number,
                                   [](const auto& entry, std::int32_t wanted) { return entry.first < wanted; });
  if (it == numbers.end() || it->first != number) return std::nullopt;
  return it->second;
}

std::optional<std::size_t> TemplateGroups::slot_of_name(std::string_view name) const {
  for (const auto& [group_name, slot] : names) {
    if (group_name == name) return slot;
  }
  return std::nullopt;
}

TemplateGroups template_groups(const CaptureNames& names, const GroupNumbering& numbering) {
  TemplateGroups out;
  for (const auto& [number, slot] : numbering.numbers) {
    if (number > 0) out.numbers.emplace_back(static_cast<std::int32_t>(number), slot);
  }
  for (std::size_t i = 1; i < names.size() && i < numbering.slots.size(); ++i) {
    if (names[i]) out.names.emplace_back(*names[i], numbering.slots[i]);
  }
  return out;
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

class TemplateParser {
 public:
  TemplateParser(std::string_view text, const TemplateGroups& groups, bool ecmascript)
      : text_(text), groups_(groups), ecmascript_(ecmascript) {}

  std::expected<std::vector<TemplatePiece>, RegexFailure> run() {
    std::size_t i = 0;
    while (i < text_.size()) {
      if (text_[i] != '$') {
        const std::size_t next = std::min(text_.find('$', i), text_.size());
        add_literal(text_.substr(i, next - i));
        i = next;
        continue;
      }
      auto consumed = substitution(i + 1);
      if (!consumed) return std::unexpected(consumed.error());
      if (*consumed == 0) {
        add_literal("$");  // the characters after it are read again as text
        ++i;
      } else {
        i += 1 + *consumed;
      }
    }
    return std::move(pieces_);
  }

 private:
  // The substitution after a "$" at `at - 1`: the number of characters it
  // takes after the dollar sign, 0 when the dollar sign is literal.
  std::expected<std::size_t, RegexFailure> substitution(std::size_t at) {
    if (at >= text_.size()) return 0;
    switch (text_[at]) {
      case '$':
        add_literal("$");
        return 1;
      case '&':
        add_group(0);
        return 1;
      case '`':
        pieces_.push_back({TemplatePiece::Kind::Before, {}, 0});
        return 1;
      case '\'':
        pieces_.push_back({TemplatePiece::Kind::After, {}, 0});
        return 1;
      case '_':
        pieces_.push_back({TemplatePiece::Kind::Whole, {}, 0});
        return 1;
      case '+':
        add_group(groups_.numbers.empty() ? 0 : groups_.numbers.back().second);
        return 1;
      case '{':
        return braced(at);
      default:
        break;
    }
    if (!is_digit(text_[at])) return 0;
    std::size_t end = at;
    while (end < text_.size() && is_digit(text_[end])) ++end;
    const std::string_view digits = text_.substr(at, end - at);
    auto number = parse_group_number(digits);
    if (!number) return std::unexpected(number.error());
    if (!ecmascript_) {
      const auto slot = groups_.slot_of_number(*number);
      if (!slot) return 0;
      add_group(*slot);
      return digits.size();
    }
    // The longest leading run that names an existing group.
    for (std::size_t length = digits.size(); length > 0; --length) {
      auto prefix = parse_group_number(digits.substr(0, length));
      if (!prefix) continue;
      if (const auto slot = groups_.slot_of_number(*prefix)) {
        add_group(*slot);
        return length;
      }
    }
    return 0;
  }

  std::expected<std::size_t, RegexFailure> braced(std::size_t open) {
    const std::size_t close = text_.find('}', open + 1);
    if (close == std::string_view::npos) return 0;
    const std::string_view inner = text_.substr(open + 1, close - open - 1);
    const bool all_digits = !inner.empty() && std::all_of(inner.begin(), inner.end(), is_digit);
    std::optional<std::size_t> slot;
    if (all_digits) {
      auto number = parse_group_number(inner);
      if (!number) return std::unexpected(number.error());
      slot = groups_.slot_of_number(*number);
    } else {
      slot = groups_.slot_of_name(inner);
    }
    if (!slot) return 0;
    add_group(*slot);
    return close - open + 1;
  }

  void add_literal(std::string_view literal) {
    if (!pieces_.empty() && pieces_.back().kind == TemplatePiece::Kind::Literal) {
      pieces_.back().literal.append(literal);
    } else {
      pieces_.push_back({TemplatePiece::Kind::Literal, std::string(literal), 0});
    }
  }

  void add_group(std::size_t slot) { pieces_.push_back({TemplatePiece::Kind::Group, {}, slot}); }

  std::string_view text_;
  const TemplateGroups& groups_;
  const bool ecmascript_;
  std::vector<TemplatePiece> pieces_;
};

}  // namespace

std::expected<std::vector<TemplatePiece>, RegexFailure> parse_replacement_template(std::string_view replacement,
                                                                                   const TemplateGroups& groups,
                                                                                   bool ecmascript) {
  return TemplateParser(replacement, groups, ecmascript).run();
}

}  // namespace vantrell::text_actions
