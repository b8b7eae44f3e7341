#include "core/text_actions/compiled_finder.h"

#include <memory>

namespace vantrell::text_actions {

namespace {

using FindResult = std::expected<std::optional<SlotMatch>, RegexFailure>;

MatchFinder pcre_finder(const CompiledActionRegex& compiled) {
  return [&compiled](std::string_view searched, std::size_t from) -> FindResult {
    auto result = compiled.pattern->match(searched, from);
    if (!result) return std::unexpected(std::string(kMatchFailedPrefix) + result.error().message);
    if (!*result) return std::optional<SlotMatch>();
    SlotMatch match;
    match.slots.resize(std::max<std::size_t>(compiled.names.size(), 1));
    const auto& groups = (*result)->groups;
    for (std::size_t k = 0; k < groups.size() && k < compiled.group_slots.size(); ++k) {
      const std::size_t slot = compiled.group_slots[k];
      // Several printed groups may share a slot: the last one that took part wins.
      if (groups[k] && slot < match.slots.size()) match.slots[slot] = groups[k];
    }
    return std::optional<SlotMatch>(std::move(match));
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

FindResult directional_find(DirectionalSearch& search, std::string_view searched, std::size_t from) {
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
      SlotMatch match;
      match.slots.resize(program.slot_count);
      match.slots[0] = MatchSpan{std::min(start, (*result)->end), std::max(start, (*result)->end)};
      for (std::size_t slot = 1; slot < program.slot_count; ++slot) {
        auto range = final_group_capture(budget.store, (*result)->tops[slot]);
        if (!range) return std::unexpected(range.error());
        if (*range) match.slots[slot] = MatchSpan{(*range)->first, (*range)->second};
      }
      return std::optional<SlotMatch>(std::move(match));
    }
    if (start >= searched.size()) return std::optional<SlotMatch>();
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
  return [search](std::string_view searched, std::size_t from) { return directional_find(*search, searched, from); };
}

}  // namespace vantrell::text_actions
