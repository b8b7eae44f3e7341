#include "core/text_actions/regex/pattern_mask.h"

#include <cstdio>
#include <limits>

#include "core/base/text.h"
#include "core/text_actions/regex/inline_option_group.h"
#include "core/text_actions/regex/pattern_chars.h"

namespace vantrell::text_actions {

namespace {

bool is_ascii_digits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t char_length_at(std::string_view s, std::size_t pos) {
  std::size_t next = pos;
  if (text::decode_utf8_at(s, next)) return next - pos;
  return 1;
}

std::string hex_escape(unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "\\x{%x}", value);
  return buffer;
}

class Masker {
 public:
  Masker(std::string_view pattern, std::string_view prefix, RegexOptions options,
         const std::optional<MaskGroupTable>& table)
      : p_(pattern),
        prefix_(prefix),
        x_(has_option(options, regex_option::IgnorePatternWhitespace)),
        explicit_capture_(has_option(options, regex_option::ExplicitCapture)),
        ecma_(has_option(options, regex_option::ECMAScript)),
        table_(table) {
    out_.text.reserve(pattern.size());
  }

  std::expected<MaskedPattern, RegexFailure> run() {
    while (pos_ < p_.size()) {
      if (auto step = next(); !step) return std::unexpected(step.error());
    }
    return std::move(out_);
  }

 private:
  enum class Kind { Plain, Conditional, ExpressionCondition };
  struct Open {
    Kind kind;
    int branches;
    bool saved_x;
  };

  static std::unexpected<RegexFailure> failure(std::string_view message) {
    return std::unexpected(RegexFailure(message));
  }

  void copy_to(std::size_t end) {
    out_.text.append(p_.substr(pos_, end - pos_));
    pos_ = end;
  }

  // A backslash and the whole character after it (or the backslash alone at
  // the end).
  void copy_escape() {
    const std::size_t after = pos_ + 1 < p_.size() ? pos_ + 1 + char_length_at(p_, pos_ + 1) : p_.size();
    copy_to(after);
  }

  std::expected<void, RegexFailure> next() {
    const char c = p_[pos_];
    if (class_depth_ > 0) {
      if (c == '\\') {
        copy_escape();
        return {};
      }
      if (c == '[') ++class_depth_;
      if (c == ']') --class_depth_;
      copy_to(pos_ + char_length_at(p_, pos_));
      return {};
    }
    if (p_.substr(pos_, 3) == "(?#") {
      const std::size_t close = p_.find(')', pos_ + 3);
      if (close == std::string_view::npos) return failure("正则注释缺少结束符。");
      copy_to(close + 1);
      return {};
    }
    if (c == '#' && x_) {
      const std::size_t line_end = p_.find('\n', pos_);
      copy_to(line_end == std::string_view::npos ? p_.size() : line_end);
      return {};
    }
    if (c == '[') {
      ++class_depth_;
      copy_to(pos_ + 1);
      return {};
    }
    if (p_.substr(pos_, 3) == "(?(") return conditional();
    if (c == '(') return group();
    if (c == ')') {
      if (stack_.empty()) {
        copy_to(pos_ + 1);
        return {};
      }
      const Open top = stack_.back();
      stack_.pop_back();
      x_ = top.saved_x;
      if (top.kind == Kind::ExpressionCondition) {
        out_.text.append("))(?=)");
        ++pos_;
      } else {
        copy_to(pos_ + 1);
      }
      return {};
    }
    if (c == '|') {
      if (!stack_.empty() && stack_.back().kind == Kind::Conditional && ++stack_.back().branches >= 2) {
        return failure("条件组只能包含两个分支，已停止替换。");
      }
      copy_to(pos_ + 1);
      return {};
    }
    if (c == '\\') return escape();
    copy_to(pos_ + char_length_at(p_, pos_));
    return {};
  }

  std::expected<void, RegexFailure> conditional() {
    stack_.push_back({Kind::Conditional, 0, x_});
    const std::size_t close = p_.find(')', pos_ + 3);
    if (close != std::string_view::npos) {
      const std::string_view reference = p_.substr(pos_ + 3, close - pos_ - 3);
      if (is_valid_group_name(reference)) {
        out_.text.append("(?((?<").append(prefix_).append(std::to_string(out_.masks.size())).append(">a))(?=)");
        out_.masks.push_back({true, std::string(reference)});
        pos_ = close + 1;
        return {};
      }
    }
    out_.text.append(pos_ + 3 < p_.size() && p_[pos_ + 3] == '?' ? "(?((" : "(?((?:");
    stack_.push_back({Kind::ExpressionCondition, 0, x_});
    pos_ += 3;
    return {};
  }

  std::expected<void, RegexFailure> group() {
    const std::string_view head = p_.substr(pos_, 3);
    const bool angle = head == "(?<" && !(pos_ + 3 < p_.size() && (p_[pos_ + 3] == '=' || p_[pos_ + 3] == '!'));
    if (angle || head == "(?'") {
      const std::size_t close = p_.find(angle ? '>' : '\'', pos_ + 3);
      if (close != std::string_view::npos) {
        const std::string_view name = p_.substr(pos_ + 3, close - pos_ - 3);
        std::optional<std::optional<std::string>> capture;
        if (is_valid_group_name(name)) {
          capture = std::optional<std::string>(name);
        } else if (const auto balancing = split_balancing_name(name)) {
          capture = balancing->capture.empty() ? std::nullopt : std::optional<std::string>(balancing->capture);
        }
        if (capture) {
          out_.groups.push_back({*capture, pos_});
          std::string generated = std::string(prefix_) + "Group" + std::to_string(out_.names.size());
          out_.text.append("(?<").append(generated).append(">");
          out_.names.emplace_back(std::move(generated), std::string(name));
          stack_.push_back({Kind::Plain, 0, x_});
          pos_ = close + 1;
          return {};
        }
      }
    }
    if (const auto options = read_inline_option_group(p_, pos_, x_)) {
      if (options->scoped) stack_.push_back({Kind::Plain, 0, x_});
      x_ = options->ignore_whitespace;
      copy_to(options->end);
      return {};
    }
    if (!(pos_ + 1 < p_.size() && p_[pos_ + 1] == '?') && !explicit_capture_) {
      out_.groups.push_back({std::nullopt, pos_});
    }
    stack_.push_back({Kind::Plain, 0, x_});
    copy_to(pos_ + 1);
    return {};
  }

  void write_backreference(std::string_view reference) {
    out_.text.append("(?<").append(prefix_).append(std::to_string(out_.masks.size())).append(">a)");
    out_.masks.push_back({false, std::string(reference)});
  }

  std::expected<void, RegexFailure> escape() {
    if (pos_ + 2 < p_.size() && p_[pos_ + 1] == 'k' && (p_[pos_ + 2] == '<' || p_[pos_ + 2] == '\'')) {
      const std::size_t close = p_.find(p_[pos_ + 2] == '<' ? '>' : '\'', pos_ + 3);
      if (close == std::string_view::npos) return failure("反向引用缺少结束符。");
      write_backreference(p_.substr(pos_ + 3, close - pos_ - 3));
      pos_ = close + 1;
      return {};
    }
    if (pos_ + 1 < p_.size() && p_[pos_ + 1] >= '1' && p_[pos_ + 1] <= '9') return numbered_backreference();
    copy_escape();
    return {};
  }

  std::expected<void, RegexFailure> numbered_backreference() {
    const std::size_t start = pos_ + 1;
    std::size_t end = start;
    while (end < p_.size() && is_digit(p_[end])) ++end;
    const std::string_view digits = p_.substr(start, end - start);
    if (!table_) {
      write_backreference(digits);
      pos_ = end;
      return {};
    }
    if (!ecma_) {
      auto number = parse_group_number(digits);
      if (!number) return std::unexpected(number.error());
      if (table_->first_open.contains(*number)) {
        write_backreference(digits);
        pos_ = end;
        return {};
      }
      if (digits.size() == 1) return failure("反向引用的分组不存在：" + std::string(digits));
      if (digits.front() > '7') return failure("正则八进制转义无效，已停止替换。");
      unsigned value = 0;
      std::size_t used = 0;
      while (used < 3 && used < digits.size() && digits[used] <= '7') value = value * 8 + (digits[used++] - '0');
      out_.text.append(hex_escape(value % 256));
      pos_ = start + used;
      return {};
    }
    // The longest prefix naming a group opened before this point.
    std::int64_t value = 0;
    std::size_t best = 0;
    for (std::size_t length = 1; length <= digits.size(); ++length) {
      const std::int64_t extended = value * 10 + (digits[length - 1] - '0');
      if (extended > std::numeric_limits<std::int32_t>::max()) return failure("反向引用编号超过范围，已停止替换。");
      if (extended > table_->bound) break;
      value = extended;
      const auto group = table_->first_open.find(static_cast<std::int32_t>(value));
      if (group != table_->first_open.end() && group->second < pos_) best = length;
    }
    if (best > 0) {
      write_backreference(digits.substr(0, best));
      pos_ = start + best;
      return {};
    }
    if (digits.front() > '7') {
      out_.text.append(hex_escape(static_cast<unsigned char>(digits.front())));
      pos_ = start + 1;
      return {};
    }
    unsigned octal = static_cast<unsigned>(digits.front() - '0');
    std::size_t used = 1;
    if (used < digits.size() && digits[used] <= '7') {
      octal = octal * 8 + static_cast<unsigned>(digits[used++] - '0');
      if (used < digits.size() && digits[used] <= '7' && octal <= 31) {
        octal = octal * 8 + static_cast<unsigned>(digits[used++] - '0');
      }
    }
    out_.text.append(hex_escape(octal));
    pos_ = start + used;
    return {};
  }

  std::string_view p_;
  std::string_view prefix_;
  std::size_t pos_ = 0;
  int class_depth_ = 0;
  bool x_;
  const bool explicit_capture_;
  const bool ecma_;
  const std::optional<MaskGroupTable>& table_;
  std::vector<Open> stack_;
  MaskedPattern out_;
};

}  // namespace

bool is_valid_group_name(std::string_view name) { return is_group_name(name) || is_ascii_digits(name); }

std::optional<BalancingName> split_balancing_name(std::string_view name) {
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view capture = name.substr(0, dash);
  const std::string_view pop = name.substr(dash + 1);
  if (!capture.empty() && !is_valid_group_name(capture)) return std::nullopt;
  if (!is_valid_group_name(pop)) return std::nullopt;
  return BalancingName{capture, pop};
}

std::expected<MaskedPattern, RegexFailure> mask_pattern(std::string_view pattern, std::string_view marker_prefix,
                                                        RegexOptions options,
                                                        const std::optional<MaskGroupTable>& groups) {
  return Masker(pattern, marker_prefix, options, groups).run();
}

}  // namespace vantrell::text_actions
