#include "core/text_actions/regex_replace.h"

#include <algorithm>

#include "core/base/text.h"

namespace vantrell::text_actions {

namespace {

std::size_t scalar_length_at(std::string_view s, std::size_t pos) {
  std::size_t next = pos;
  if (text::decode_utf8_at(s, next)) return next - pos;
  return 1;
}

class Replacer {
 public:
  Replacer(std::string_view input, const std::vector<TemplatePiece>& pieces, bool right_to_left,
           const Clock& clock, const ReplaceLimits& limits)
      : input_(input),
        pieces_(pieces),
        right_to_left_(right_to_left),
        clock_(clock),
        deadline_(clock.steady_now() + limits.time_budget),
        cap_(std::max(limits.min_output_cap, input.size() * 4)),
        searches_per_clock_read_(std::max<std::size_t>(limits.searches_per_clock_read, 1)) {
    if (right_to_left_) reversed_ = reverse_scalars(input_);
    out_.reserve(input_.size());
  }

  std::expected<std::string, RegexFailure> run(const MatchFinder& find) {
    const std::string_view searched = right_to_left_ ? std::string_view(reversed_) : input_;
    std::size_t s = 0;
    std::size_t c = 0;
    SlotMatch match;
    for (std::size_t searches = 1;; ++searches) {
      auto found = find(searched, s, match);
      if (searches % searches_per_clock_read_ == 0 && clock_.steady_now() > deadline_) {
        return std::unexpected(RegexFailure(kReplaceTimeExceeded));
      }
      if (!found) return std::unexpected(found.error());
      if (!*found || match.slots.empty() || !match.slots.front()) {
        if (!append(searched.substr(c))) return too_large();
        break;
      }
      const MatchSpan whole = *match.slots.front();
      if (!append(searched.substr(c, whole.start - c))) return too_large();
      if (!append_replacement(match)) return too_large();
      c = whole.end;
      if (whole.start == whole.end) {
        if (whole.end >= searched.size()) break;
        s = whole.end + scalar_length_at(searched, whole.end);
      } else {
        s = whole.end;
      }
    }
    if (right_to_left_) return reverse_scalars(out_);
    return std::move(out_);
  }

 private:
  static std::unexpected<RegexFailure> too_large() { return std::unexpected(RegexFailure(kReplaceOutputTooLarge)); }

  bool append(std::string_view part) {
    if (part.size() > cap_ - out_.size()) return false;
    out_.append(part);
    return true;
  }

  // A span of the searched text as a span of the input.
  MatchSpan to_input(MatchSpan span) const {
    if (!right_to_left_) return span;
    return {input_.size() - span.end, input_.size() - span.start};
  }

  bool append_replacement(const SlotMatch& match) {
    const MatchSpan whole = to_input(*match.slots.front());
    if (!right_to_left_) {
      for (const TemplatePiece& piece : pieces_) {
        if (!append(piece_text(piece, match, whole))) return false;
      }
      return true;
    }
    // Built forwards, then appended reversed into the reversed output.
    std::string forward;
    for (const TemplatePiece& piece : pieces_) {
      const std::string_view part = piece_text(piece, match, whole);
      if (part.size() > cap_ - out_.size() - forward.size()) return false;
      forward.append(part);
    }
    return append(reverse_scalars(forward));
  }

  std::string_view piece_text(const TemplatePiece& piece, const SlotMatch& match, MatchSpan whole) const {
    switch (piece.kind) {
      case TemplatePiece::Kind::Literal:
        return piece.literal;
      case TemplatePiece::Kind::Before:
        return input_.substr(0, whole.start);
      case TemplatePiece::Kind::After:
        return input_.substr(whole.end);
      case TemplatePiece::Kind::Whole:
        return input_;
      case TemplatePiece::Kind::Group:
        if (piece.slot >= match.slots.size() || !match.slots[piece.slot]) return {};
        const MatchSpan span = to_input(*match.slots[piece.slot]);
        return input_.substr(span.start, span.end - span.start);
    }
    return {};
  }

  std::string_view input_;
  const std::vector<TemplatePiece>& pieces_;
  const bool right_to_left_;
  const Clock& clock_;
  const SteadyTime deadline_;
  const std::size_t cap_;
  const std::size_t searches_per_clock_read_;
  std::string reversed_;
  std::string out_;
};

}  // namespace

std::expected<std::string, RegexFailure> replace_matches(std::string_view input,
                                                         const std::vector<TemplatePiece>& pieces, bool right_to_left,
                                                         const MatchFinder& find, const Clock& clock,
                                                         const ReplaceLimits& limits) {
  return Replacer(input, pieces, right_to_left, clock, limits).run(find);
}

MatchFinder pattern_match_finder(const Pattern& pattern) {
  return [&pattern](std::string_view searched, std::size_t from,
                    SlotMatch& match) -> std::expected<bool, RegexFailure> {
    PatternMatch found{std::move(match.slots)};
    auto result = pattern.match_into(searched, from, found);
    match.slots = std::move(found.groups);
    if (!result) return std::unexpected(std::string(kMatchFailedPrefix) + result.error().message);
    return *result;
  };
}

std::string reverse_scalars(std::string_view text) {
  std::string out(text.size(), '\0');
  const std::size_t n = text.size();
  std::size_t pos = 0;
  while (pos < n) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {  // most of most texts
      out[n - pos - 1] = text[pos];
      ++pos;
      continue;
    }
    const std::size_t length = scalar_length_at(text, pos);
    text.copy(out.data() + (text.size() - pos - length), length, pos);
    pos += length;
  }
  return out;
}

}  // namespace vantrell::text_actions
