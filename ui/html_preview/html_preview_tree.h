#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/html/html_tokenizer.h"

// The parse tree of a previewed HTML text: element names and attributes,
// text (adjacent pieces merged) and the tree's shape. The sink counts the
// nodes it made and the deepest level it reached, so that the builder can
// stop early, and tears the tree down without recursion.
namespace vantrell::ui {

struct HtmlPreviewNode {
  std::optional<std::string> name;  // elements only (lower case)
  std::vector<html::Attribute> attributes;
  std::string text;
  std::vector<std::shared_ptr<HtmlPreviewNode>> children;
  std::weak_ptr<HtmlPreviewNode> parent;
  std::shared_ptr<HtmlPreviewNode> template_contents;
  std::uint64_t depth = 0;
  bool is_text = false;
};
using HtmlNodeHandle = std::shared_ptr<HtmlPreviewNode>;

struct HtmlPreviewSink {
  HtmlNodeHandle document;
  std::vector<HtmlNodeHandle> nodes;
  std::uint64_t max_depth = 0;
};

HtmlPreviewSink new_preview_sink();
HtmlNodeHandle new_preview_node(HtmlPreviewSink& sink);
HtmlNodeHandle create_element(HtmlPreviewSink& sink, std::string name, std::vector<html::Attribute> attributes,
                              bool is_template);
HtmlNodeHandle create_comment(HtmlPreviewSink& sink);
// Text is merged into a text node just before the insertion point.
void append_text(HtmlPreviewSink& sink, const HtmlNodeHandle& parent, std::string_view text,
                 const HtmlNodeHandle& sibling = nullptr);
void append_child(HtmlPreviewSink& sink, const HtmlNodeHandle& parent, const HtmlNodeHandle& child,
                  const HtmlNodeHandle& sibling = nullptr);
void append_before_sibling(HtmlPreviewSink& sink, const HtmlNodeHandle& sibling, const HtmlNodeHandle& child);
void detach_node(const HtmlNodeHandle& node);
void add_attributes_if_missing(const HtmlNodeHandle& element, const std::vector<html::Attribute>& attributes);
void teardown_preview_sink(HtmlPreviewSink& sink);

std::optional<std::string> attribute_value(const HtmlPreviewNode& element, std::string_view name);

// Builds the tree of `text` through the sink; stops taking tokens once the
// sink holds more than `max_nodes` nodes or is deeper than `max_depth`.
// Returns whether it stopped early.
bool build_preview_tree(HtmlPreviewSink& sink, std::string_view text, std::size_t max_nodes, std::uint64_t max_depth);

}  // namespace vantrell::ui
