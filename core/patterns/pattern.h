#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"

// Regular expressions over UTF-8 text. A pattern is compiled once (Unicode
// classes, line feed as the only line end, invalid UTF-8 in subjects
// tolerated) and can then be matched from any thread. Every match runs under
// a match limit and a depth limit, so a pattern that backtracks without end
// (a user's, say) fails that one match instead of stalling the caller.
namespace vantrell {

struct PatternOptions {
  bool caseless = false;
  bool multiline = false;  // ^ and $ at every line
  bool dot_all = false;    // . matches line ends too
  bool extended = false;   // white space and # comments in the pattern are ignored
  // Bounds applied to every match of the pattern.
  std::uint32_t match_limit = 1'000'000;
  std::uint32_t depth_limit = 10'000;
  // The interpreter's backtracking memory in KiB; 0 keeps the engine's own.
  std::uint32_t heap_limit_kib = 0;
  // How deep parentheses may nest in the pattern source.
  std::uint32_t parens_nest_limit = 250;
  // Compiles the pattern to machine code as well, for callers that search one
  // long text many times (a replacement loop). Beside speed, it spares every
  // search the engine's scan of the rest of the subject for invalid UTF-8,
  // which makes such a loop quadratic. The machine-code stack of each thread
  // is bounded by `jit_stack_limit` bytes; running out is an error of that
  // match. Without machine-code support the pattern runs interpreted.
  bool jit = false;
  std::size_t jit_stack_limit = std::size_t{1} << 20;
};

// A byte range of the subject, start inclusive, end exclusive.
struct MatchSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const MatchSpan&, const MatchSpan&) = default;
};

// One match: groups[0] is the whole match; groups[i] is capture group i, or
// none when that group took no part in the match.
struct PatternMatch {
  std::vector<std::optional<MatchSpan>> groups;

  MatchSpan whole() const { return *groups.front(); }
  // The text of group `index` within `subject`, or none.
  std::optional<std::string_view> group_text(std::string_view subject, std::size_t index) const;
};

enum class MatchAnchor {
  Search,    // the first match at or after the start offset
  AtStart,   // only a match that begins at the start offset
  Whole,     // only a match that begins at the start offset and ends at the subject's end
};

class Pattern {
 public:
  // Compiles `source`. A malformed pattern gives an error naming the byte
  // offset and the engine's reason.
  static Result<Pattern> compile(std::string_view source, const PatternOptions& options = {});
  // A pattern fixed in the program's own code: a malformed one is a fault of
  // the program and ends it.
  static Pattern fixed(std::string_view source, const PatternOptions& options = {});

  // The first match at or after `start` (a byte offset; past the end there is
  // none). Running into the match or depth limit is an error, as is any other
  // failure of the engine.
  Result<std::optional<PatternMatch>> match(std::string_view subject, std::size_t start = 0,
                                            MatchAnchor anchor = MatchAnchor::Search) const;

  // As `match`, into `out` (its storage reused): false when nothing matched.
  // For loops that match thousands of times.
  Result<bool> match_into(std::string_view subject, std::size_t start, PatternMatch& out,
                          MatchAnchor anchor = MatchAnchor::Search) const;

  // As `match`, counting an error as no match: for fixed patterns whose
  // callers treat a pathological subject as not matching.
  std::optional<PatternMatch> find(std::string_view subject, std::size_t start = 0,
                                   MatchAnchor anchor = MatchAnchor::Search) const;
  bool matches(std::string_view subject) const { return find(subject).has_value(); }

  // Every match left to right without overlap; an empty match steps one
  // character on. `visit` returns false to stop. An engine error stops the
  // walk and is returned.
  Status for_each_match(std::string_view subject, const std::function<bool(const PatternMatch&)>& visit) const;

  // Every match replaced by `replacement`, taken literally. On an engine
  // error the matches found before it are replaced and the rest is copied.
  std::string replace_all(std::string_view subject, std::string_view replacement) const;

  // Number of capture groups (group 0 not counted).
  std::size_t capture_count() const;
  // The number of a named group, or none.
  std::optional<std::size_t> group_number(std::string_view name) const;
  const std::string& source() const;

 private:
  struct Compiled;
  explicit Pattern(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}
  std::shared_ptr<const Compiled> compiled_;
};

}  // namespace vantrell
