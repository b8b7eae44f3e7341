#include "core/text_actions/compiled_finder.h"

#include <memory>

#include "core/text_actions/regex/engine_class.h"

namespace vantrell::text_actions {

namespace {

using FindResult = std::expected<bool, RegexFailure>;

// The pattern for one searched text: PCRE2's own word boundaries where its
// word characters are the engine's on that text.
struct PatternChoice {
  const CompiledActionRegex* compiled = nullptr;
  std::string_view text;
  bool chosen = false;
  const Pattern* pattern = nullptr;

  const Pattern& for_text(std::string_view searched) {
    if (!chosen || searched.data() != text.data() || searched.size() != text.size()) {
      text = searched;
      chosen = true;
      pattern = compiled->native_boundary_pattern && pcre2_word_chars_agree(searched)
                    ? compiled->native_boundary_pattern.get()
                    : compiled->pattern.get();
    }
    return *pattern;
  }
};

MatchFinder pcre_finder(const CompiledActionRegex& compiled) {
  auto choice = std::make_shared<PatternChoice>();
  choice->compiled = &compiled;
  // PCRE2 groups that are the slots themselves go straight into the match.
  bool identity = compiled.group_slots.size() == std::max<std::size_t>(compiled.names.size(), 1) &&
                  compiled.pattern->capture_count() + 1 == compiled.group_slots.size();
  for (std::size_t k = 0; identity && k < compiled.group_slots.size(); ++k) identity = compiled.group_slots[k] == k;
  if (identity) {
    return [choice](std::string_view searched, std::size_t from, SlotMatch& match) -> FindResult {
      PatternMatch found{std::move(match.slots)};
      auto result = choice->for_text(searched).match_into(searched, from, found);
      match.slots = std::move(found.groups);
      if (!result) return std::unexpected(std::string(kMatchFailedPrefix) + result.error().message);
      return *result;
    };
  }
  auto scratch = std::make_shared<PatternMatch>();
  return [&compiled, choice, scratch](std::string_view searched, std::size_t from, SlotMatch& match) -> FindResult {
    auto result = choice->for_text(searched).match_into(searched, from, *scratch);
    if (!result) return std::unexpected(std::string(kMatchFailedPrefix) + result.error().message);
    if (!*result) return false;
    match.slots.assign(std::max<std::size_t>(compiled.names.size(), 1), std::nullopt);
    const auto& groups = scratch->groups;
    for (std::size_t k = 0; k < groups.size() && k < compiled.group_slots.size(); ++k) {
      const std::size_t slot = compiled.group_slots[k];
      // Several printed groups may share a slot: the last one that took part wins.
      if (groups[k] && slot < match.slots.size()) match.slots[slot] = groups[k];
    }
    return true;
  };
}

struct DirectionalSearch {
  const CompiledActionRegex* compiled = nullptr;
  const Clock* clock = nullptr;
  ExecutorLimits limits;
  std::string_view table_text;
  bool table_built = false;
  CaptureStore table;
};

FindResult directional_find(DirectionalSearch& search, std::string_view searched, std::size_t from,
                            SlotMatch& match) {
  const DirectionalProgram& program = *search.compiled->program;
  if (!search.table_built || search.table_text.data() != searched.data() ||
      search.table_text.size() != searched.size()) {
    build_position_table(search.table, searched, program.right_to_left);
    search.table_text = searched;
    search.table_built = true;
  }
  MatchBudget budget(*search.clock);
  budget.limits = search.limits;
  budget.store.positions = std::move(search.table.positions);
  budget.store.descending = search.table.descending;
  struct GiveBack {
    DirectionalSearch& search;
    MatchBudget& budget;
    ~GiveBack() { search.table.positions = std::move(budget.store.positions); }
  } give_back{search, budget};

  std::size_t start = from;
  for (;;) {
    budget.search_start = start;
    auto result = run_directional(program, program.root, searched,
                                  std::vector<CaptureTop>(program.slot_count), start,
                                  program.right_to_left ? 1 : 0, budget);
    if (!result) return std::unexpected(result.error());
    if (*result) {
      match.slots.assign(program.slot_count, std::nullopt);
      match.slots[0] = MatchSpan{std::min(start, (*result)->end), std::max(start, (*result)->end)};
      for (std::size_t slot = 1; slot < program.slot_count; ++slot) {
        auto range = final_group_capture(budget.store, (*result)->tops[slot]);
        if (!range) return std::unexpected(range.error());
        if (*range) match.slots[slot] = MatchSpan{(*range)->first, (*range)->second};
      }
      return true;
    }
    if (start >= searched.size()) return false;
    start = *step_chars(searched, start, 1, false);
  }
}

}  // namespace

MatchFinder compiled_match_finder(const CompiledActionRegex& compiled, const Clock& clock,
                                  const ExecutorLimits& limits) {
  if (compiled.route != RegexRoute::Directional) return pcre_finder(compiled);
  auto search = std::make_shared<DirectionalSearch>();
  search->compiled = &compiled;
  search->clock = &clock;
  search->limits = limits;
  return [search](std::string_view searched, std::size_t from, SlotMatch& match) {
    return directional_find(*search, searched, from, match);
  };
}

}  // namespace vantrell::text_actions
