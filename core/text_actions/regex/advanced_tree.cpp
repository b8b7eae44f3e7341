#include "core/text_actions/regex/advanced_tree.h"

#include <charconv>

namespace vantrell::text_actions {

namespace {

using Kind = PatternNode::Kind;

// The mask-table index a marker name carries after the prefix: decimal, an
// optional leading "+", no overflow.
std::optional<std::size_t> marker_index(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  std::string_view rest = name.substr(prefix.size());
  if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
  if (rest.empty()) return std::nullopt;
  std::size_t value = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (ec != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
  return value;
}

std::size_t register_name(CaptureNames& names, std::optional<std::string> name) {
  if (name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] && *names[i] == *name) return i;
    }
  }
  names.push_back(std::move(name));
  return names.size() - 1;
}

}  // namespace

std::expected<void, RegexFailure> convert_engine_tree(PatternNode& node, const ConvertContext& context,
                                                      CaptureNames& names) {
  if (node.kind != Kind::Group) {
    for (PatternNode& child : node.children) {
      auto converted = convert_engine_tree(child, context, names);
      if (!converted) return converted;
    }
    return {};
  }
  if (node.name) {
    if (const auto index = marker_index(*node.name, context.marker_prefix)) {
      if (!context.masks || *index >= context.masks->size()) {
        return std::unexpected(RegexFailure("当前 Korv 正则引擎暂不支持此表达式结构，已停止替换。"));
      }
      const MaskEntry& entry = (*context.masks)[*index];
      const PatternNode& content = node.content();
      const bool caseless =
          content.kind == Kind::Leaf && content.leaf.kind == LeafKind::Literal && content.leaf.caseless;
      PatternNode marker = make_node(entry.condition ? Kind::GroupTest : Kind::Backreference);
      marker.reference = entry.reference;
      marker.caseless = caseless;
      node = std::move(marker);
      return {};
    }
    const auto written = context.written_names.find(*node.name);
    const std::string name = written == context.written_names.end() ? *node.name : written->second;
    std::optional<std::string> capture_name = name;
    std::optional<std::string> pop;
    if (const auto balancing = split_balancing_name(name)) {
      capture_name = balancing->capture.empty() ? std::nullopt : std::optional<std::string>(balancing->capture);
      pop = std::string(balancing->pop);
    }
    if (capture_name && !is_valid_group_name(*capture_name)) {
      return std::unexpected(RegexFailure("捕获组名称无效，已停止替换。"));
    }
    std::optional<std::size_t> slot;
    if (capture_name) slot = register_name(names, capture_name);
    auto converted = convert_engine_tree(node.content(), context, names);
    if (!converted) return converted;
    if (pop) {
      node.kind = Kind::Balancing;
      node.capture_slot = slot;
      node.reference = *pop;
    } else {
      node.kind = Kind::Capture;
      node.slot = *slot;
    }
    node.name.reset();
    return {};
  }
  if (context.explicit_capture) {
    PatternNode content = std::move(node.content());
    node = std::move(content);
    return convert_engine_tree(node, context, names);
  }
  node.kind = Kind::Capture;
  node.slot = register_name(names, std::nullopt);
  return convert_engine_tree(node.content(), context, names);
}

void renumber_captures(PatternNode& node, const std::vector<std::size_t>& slots) {
  if (node.kind == Kind::Capture && node.slot < slots.size()) node.slot = slots[node.slot];
  if (node.kind == Kind::Balancing && node.capture_slot && *node.capture_slot < slots.size()) {
    node.capture_slot = slots[*node.capture_slot];
  }
  for (PatternNode& child : node.children) renumber_captures(child, slots);
}

bool contains_capture(const PatternNode& node) {
  if (node.kind == Kind::Capture || node.kind == Kind::Group) return true;
  if (node.kind == Kind::Balancing && node.capture_slot) return true;
  for (const PatternNode& child : node.children) {
    if (contains_capture(child)) return true;
  }
  return false;
}

bool requires_directional(const PatternNode& node) {
  switch (node.kind) {
    case Kind::Balancing:
    case Kind::GroupTest:
    case Kind::Conditional:
      return true;
    case Kind::Lookaround:
      if (contains_capture(node.content())) return true;
      break;
    default:
      break;
  }
  for (const PatternNode& child : node.children) {
    if (requires_directional(child)) return true;
  }
  return false;
}

void collect_capture_order(const PatternNode& node, bool reversed, std::vector<std::size_t>& order) {
  if (node.kind == Kind::Capture) order.push_back(node.slot);
  if (node.kind == Kind::Balancing && node.capture_slot) order.push_back(*node.capture_slot);
  if (node.kind == Kind::Concat && reversed) {
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
      collect_capture_order(*it, reversed, order);
    }
    return;
  }
  for (const PatternNode& child : node.children) collect_capture_order(child, reversed, order);
}

std::expected<void, RegexFailure> check_non_backtracking(const PatternNode& node) {
  switch (node.kind) {
    case Kind::Leaf:
      if (node.leaf.kind == LeafKind::Assertion && (node.leaf.assertion == AssertionKind::SearchStart ||
                                                    node.leaf.assertion == AssertionKind::EndTextBeforeNewline)) {
        return std::unexpected(RegexFailure("非回溯模式不支持断言、反向引用、原子组、条件组或平衡组，已停止替换。"));
      }
      return {};
    case Kind::Concat:
    case Kind::Alternation:
      break;
    case Kind::Capture:
      if (node.slot > 4294967295ull) return std::unexpected(RegexFailure("捕获组数量过多，已停止替换。"));
      break;
    case Kind::Repeat:
      if (node.min > 4294967295ull || (node.max != kUnbounded && node.max > 4294967295ull)) {
        return std::unexpected(RegexFailure("重复次数过大，已停止替换。"));
      }
      break;
    default:
      return std::unexpected(RegexFailure("非回溯模式不支持断言、反向引用、原子组、条件组或平衡组，已停止替换。"));
  }
  for (const PatternNode& child : node.children) {
    auto checked = check_non_backtracking(child);
    if (!checked) return checked;
  }
  return {};
}

std::string format_engine_error(std::string_view engine_text) {
  return "正则表达式无法执行：" + std::string(engine_text);
}

}  // namespace vantrell::text_actions
