#include "core/text_actions/regex/compile_action_regex.h"

#include <algorithm>

#include "core/text_actions/regex/advanced_tree.h"
#include "core/text_actions/regex/pattern_mask.h"
#include "core/text_actions/regex/pattern_parser.h"
#include "core/text_actions/regex/pattern_printer.h"
#include "core/text_actions/regex/pattern_translation.h"

namespace vantrell::text_actions {

namespace {

using Kind = PatternNode::Kind;

ParseFlags parse_flags(RegexOptions options, bool with_explicit) {
  ParseFlags flags;
  flags.ignore_case = has_option(options, regex_option::IgnoreCase);
  flags.multiline = has_option(options, regex_option::Multiline);
  flags.dot_all = has_option(options, regex_option::Singleline);
  flags.extended = has_option(options, regex_option::IgnorePatternWhitespace);
  flags.explicit_capture = with_explicit && has_option(options, regex_option::ExplicitCapture);
  return flags;
}

// Strips unnamed groups under explicit capture and gives every other group
// the next slot, in the order the groups open.
void rewrite_groups(PatternNode& node, bool explicit_capture, CaptureNames& names) {
  if (node.kind == Kind::Group) {
    if (explicit_capture && !node.name) {
      PatternNode content = std::move(node.content());
      node = std::move(content);
      rewrite_groups(node, explicit_capture, names);
      return;
    }
    names.push_back(node.name);
    node.kind = Kind::Capture;
    node.slot = names.size() - 1;
    node.name.reset();
  }
  for (PatternNode& child : node.children) rewrite_groups(child, explicit_capture, names);
}

// PCRE2 group k fills slot order[k]; the inverse table gives each slot's k.
std::vector<std::size_t> capture_order(const PatternNode& tree, bool reversed) {
  std::vector<std::size_t> order{0};
  collect_capture_order(tree, reversed, order);
  return order;
}

std::vector<std::size_t> invert_order(const std::vector<std::size_t>& order, std::size_t slot_count) {
  std::vector<std::size_t> table(std::max(slot_count, std::size_t{1}), 0);
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (order[k] < table.size()) table[order[k]] = k;
  }
  return table;
}

// Prints the tree for PCRE2 and compiles it; `engine_error` turns the
// engine's text into the route's message.
std::expected<CompiledActionRegex, RegexFailure> print_and_compile(const PatternNode& tree, bool reversed,
                                                                   CompiledActionRegex compiled,
                                                                   bool format_error) {
  const std::vector<std::size_t> order = capture_order(tree, reversed);
  std::string printed;
  auto ok = print_engine_pattern(tree, reversed, compiled.names, compiled.numbering,
                                 invert_order(order, compiled.names.size()), printed);
  if (!ok) return std::unexpected(ok.error());
  auto pattern = Pattern::compile(printed, rule_pattern_options());
  if (!pattern) return std::unexpected(format_error ? format_engine_error(pattern.error().message)
                                                    : pattern.error().message);
  compiled.pattern = std::make_shared<const Pattern>(std::move(*pattern));
  compiled.group_slots = order;
  if (has_word_boundary(tree)) {
    std::string native;
    if (print_engine_pattern(tree, reversed, compiled.names, compiled.numbering,
                             invert_order(order, compiled.names.size()), native, true)) {
      if (auto fast = Pattern::compile(native, rule_pattern_options())) {
        compiled.native_boundary_pattern = std::make_shared<const Pattern>(std::move(*fast));
      }
    }
  }
  return compiled;
}

}  // namespace

PatternOptions rule_pattern_options() {
  PatternOptions options;
  options.jit = true;
  options.match_limit = kRuleMatchLimit;
  options.depth_limit = 10'000;
  options.heap_limit_kib = 64 * 1024;
  options.jit_stack_limit = std::size_t{8} << 20;
  options.parens_nest_limit = 1000;
  return options;
}

std::string marker_prefix_for(std::string_view translated) {
  std::string prefix = "VantrellRef";
  while (translated.find(prefix) != std::string_view::npos) prefix.push_back('X');
  return prefix;
}

std::expected<CompiledActionRegex, RegexFailure> compile_action_regex(std::string_view pattern,
                                                                      RegexOptions options) {
  if (auto checked = check_regex_options(options); !checked) return std::unexpected(checked.error());
  auto translated = translate_pattern(pattern, options);
  if (!translated) return std::unexpected(translated.error());
  auto tree = parse_pattern(*translated, ParseMode::Automaton, parse_flags(options, false));
  if (!tree) return compile_advanced_pattern(*translated, options);

  CompiledActionRegex compiled;
  compiled.right_to_left = has_option(options, regex_option::RightToLeft);
  compiled.ecmascript = has_option(options, regex_option::ECMAScript);
  compiled.names.emplace_back();
  rewrite_groups(*tree, has_option(options, regex_option::ExplicitCapture), compiled.names);
  auto numbering = number_groups(compiled.names);
  if (!numbering) return std::unexpected(numbering.error());
  for (std::size_t i = 0; i < numbering->slots.size(); ++i) {
    if (numbering->slots[i] != i) return compile_advanced_pattern(*translated, options);
  }
  compiled.numbering = std::move(*numbering);
  compiled.route = RegexRoute::Automaton;
  return print_and_compile(*tree, compiled.right_to_left, std::move(compiled), false);
}

std::expected<CompiledActionRegex, RegexFailure> compile_advanced_pattern(std::string_view translated,
                                                                          RegexOptions options) {
  const std::string prefix = marker_prefix_for(translated);
  auto first = mask_pattern(translated, prefix, options, std::nullopt);
  if (!first) return std::unexpected(first.error());

  // The groups as the dialect numbers them, each number with the earliest
  // position at which a group bearing it opens.
  CaptureNames list{std::nullopt};
  std::vector<std::size_t> opens{0};
  for (const MaskedGroup& group : first->groups) {
    if (group.name && std::find(list.begin(), list.end(), group.name) != list.end()) continue;
    list.push_back(group.name);
    opens.push_back(group.open);
  }
  auto list_numbering = number_groups(list);
  if (!list_numbering) return std::unexpected(list_numbering.error());
  std::vector<std::size_t> kept = opens;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::size_t slot = list_numbering->slots[i];
    kept[slot] = std::min(kept[slot], opens[i]);
  }
  MaskGroupTable table;
  std::int64_t highest = 0;
  for (const auto& [number, slot] : list_numbering->numbers) {
    table.first_open[static_cast<std::int32_t>(number)] = kept[slot];
    highest = std::max(highest, number);
  }
  table.bound = static_cast<std::int32_t>(std::min<std::int64_t>(highest + 1, 2147483647));

  auto masked = mask_pattern(translated, prefix, options, table);
  if (!masked) return std::unexpected(masked.error());
  auto tree = parse_pattern(masked->text, ParseMode::Masked, parse_flags(options, true));
  if (!tree) return std::unexpected(tree.error());

  ConvertContext context;
  for (const auto& [generated, written] : masked->names) context.written_names.emplace(generated, written);
  context.marker_prefix = prefix;
  context.masks = &masked->masks;
  context.explicit_capture = has_option(options, regex_option::ExplicitCapture);
  CompiledActionRegex compiled;
  compiled.right_to_left = has_option(options, regex_option::RightToLeft);
  compiled.ecmascript = has_option(options, regex_option::ECMAScript);
  compiled.names.emplace_back();
  if (auto converted = convert_engine_tree(*tree, context, compiled.names); !converted) {
    return std::unexpected(converted.error());
  }
  auto numbering = number_groups(compiled.names);
  if (!numbering) return std::unexpected(numbering.error());
  renumber_captures(*tree, numbering->slots);
  compiled.numbering = std::move(*numbering);

  if (has_option(options, regex_option::NonBacktracking)) {
    if (auto checked = check_non_backtracking(*tree); !checked) return std::unexpected(checked.error());
    compiled.route = RegexRoute::Automaton;
    return print_and_compile(*tree, false, std::move(compiled), false);
  }
  const std::vector<std::size_t> order = capture_order(*tree, compiled.right_to_left);
  const bool directional = order.size() > compiled.numbering.numbers.size() || requires_directional(*tree) ||
                           (compiled.ecmascript && !masked->masks.empty());
  if (!directional) {
    compiled.route = RegexRoute::Backtracking;
    return print_and_compile(*tree, compiled.right_to_left, std::move(compiled), true);
  }
  auto root = build_directional_program(*tree, compiled.right_to_left, compiled.names, compiled.numbering);
  if (!root) return std::unexpected(root.error());
  auto program = std::make_shared<DirectionalProgram>();
  program->root = std::move(*root);
  program->slot_count = compiled.names.size();
  program->right_to_left = compiled.right_to_left;
  program->ecmascript = compiled.ecmascript;
  program->culture_invariant = has_option(options, regex_option::CultureInvariant);
  compiled.program = std::move(program);
  compiled.route = RegexRoute::Directional;
  return compiled;
}

}  // namespace vantrell::text_actions
