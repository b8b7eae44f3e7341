#include "ui/html_preview/html_preview_tree.h"

#include <algorithm>
#include <array>

namespace vantrell::ui {
namespace {

using std::string_view;

bool one_of(string_view name, std::initializer_list<string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool is_void(string_view name) {
  return one_of(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source",
                       "track", "wbr", "keygen"});
}

// Start tags that close an open paragraph first.
bool closes_paragraph(string_view name) {
  return one_of(name, {"address", "article", "aside", "blockquote", "center", "details", "dialog", "dir", "div", "dl",
                       "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6",
                       "header", "hgroup", "hr", "li", "dd", "dt", "main", "menu", "nav", "ol", "p", "pre", "section",
                       "summary", "table", "ul"});
}

std::optional<html::TextState> text_state_after(string_view name) {
  if (one_of(name, {"style", "xmp", "iframe", "noembed", "noframes", "noscript"})) return html::TextState::Rawtext;
  if (one_of(name, {"title", "textarea"})) return html::TextState::Rcdata;
  if (name == "script") return html::TextState::ScriptData;
  if (name == "plaintext") return html::TextState::Plaintext;
  return std::nullopt;
}

// A small tree builder: the stack of open elements, implied ends of
// paragraphs, list items and table cells, void elements and raw text. It
// does not reconstruct misnested formatting elements.
class PreviewTreeBuilder final : public html::TokenSink {
 public:
  PreviewTreeBuilder(HtmlPreviewSink& sink, std::size_t max_nodes, std::uint64_t max_depth)
      : sink_(sink), max_nodes_(max_nodes), max_depth_(max_depth) {
    open_.push_back({sink_.document, sink_.document});
  }

  bool stopped() const { return stopped_; }

  std::optional<html::TextState> process_token(html::Token token) override {
    if (stopped_) return html::TextState::Plaintext;
    std::optional<html::TextState> next;
    if (auto* start = std::get_if<html::StartTag>(&token)) {
      next = start_tag(std::move(*start));
    } else if (auto* end = std::get_if<html::EndTag>(&token)) {
      end_tag(end->name);
    } else if (auto* chars = std::get_if<html::Characters>(&token)) {
      append_text(sink_, open_.back().target, chars->text);
    } else if (std::holds_alternative<html::NullCharacter>(token)) {
      append_text(sink_, open_.back().target, "\xEF\xBF\xBD");
    } else if (std::holds_alternative<html::Comment>(token)) {
      append_child(sink_, open_.back().target, create_comment(sink_));
    }
    if (sink_.nodes.size() > max_nodes_ || sink_.max_depth > max_depth_) {
      // The rest of the input is read as plain text, the cheapest state,
      // and ignored.
      stopped_ = true;
      return html::TextState::Plaintext;
    }
    return next;
  }

 private:
  struct Open {
    HtmlNodeHandle element;
    HtmlNodeHandle target;  // where children go (template contents for a template)
  };

  bool name_is(const Open& open, string_view name) const { return open.element->name && *open.element->name == name; }

  // Index of the nearest open element of the name, not looking past the
  // given boundaries.
  std::optional<std::size_t> find_open(string_view name, std::initializer_list<string_view> boundaries) const {
    for (std::size_t i = open_.size(); i-- > 1;) {
      if (name_is(open_[i], name)) return i;
      if (open_[i].element->name && one_of(*open_[i].element->name, boundaries)) return std::nullopt;
    }
    return std::nullopt;
  }

  void pop_to(std::size_t index) { open_.resize(index); }

  void close_if_open(string_view name, std::initializer_list<string_view> boundaries) {
    if (auto at = find_open(name, boundaries)) pop_to(*at);
  }

  std::optional<html::TextState> start_tag(html::StartTag tag) {
    const std::string& name = tag.name;
    // The document node stands for html, head and body.
    if (name == "html" || name == "body" || name == "head") return std::nullopt;
    if (closes_paragraph(name)) close_if_open("p", {"table", "td", "th", "button"});
    if (name == "li") close_if_open("li", {"ul", "ol", "table"});
    if (name == "dd" || name == "dt") {
      close_if_open("dd", {"dl", "table"});
      close_if_open("dt", {"dl", "table"});
    }
    if (name == "tr") close_if_open("tr", {"table"});
    if (name == "td" || name == "th") {
      close_if_open("td", {"tr", "table"});
      close_if_open("th", {"tr", "table"});
    }
    if (name == "option") close_if_open("option", {"select"});
    if (one_of(name, {"h1", "h2", "h3", "h4", "h5", "h6"}) && !open_.empty() && open_.back().element->name &&
        one_of(*open_.back().element->name, {"h1", "h2", "h3", "h4", "h5", "h6"})) {
      open_.pop_back();
    }
    const bool is_template = name == "template";
    auto element = create_element(sink_, name, std::move(tag.attributes), is_template);
    append_child(sink_, open_.back().target, element);
    if (is_void(name)) return std::nullopt;
    if (tag.self_closing && !text_state_after(name)) return std::nullopt;
    HtmlNodeHandle target = is_template ? element->template_contents : element;
    if (target != element) {
      // The contents sit one level below the template.
      target->depth = element->depth + 1;
      sink_.max_depth = std::max(sink_.max_depth, target->depth);
    }
    open_.push_back({element, target});
    return text_state_after(name);
  }

  void end_tag(const std::string& name) {
    if (name == "html" || name == "body" || name == "head") return;
    if (name == "p" && !find_open("p", {"table", "td", "th", "button"})) {
      // "</p>" without an open paragraph makes an empty one.
      append_child(sink_, open_.back().target, create_element(sink_, "p", {}, false));
      return;
    }
    if (name == "br") {
      append_child(sink_, open_.back().target, create_element(sink_, "br", {}, false));
      return;
    }
    if (auto at = find_open(name, {})) pop_to(*at);
  }

  HtmlPreviewSink& sink_;
  std::size_t max_nodes_;
  std::uint64_t max_depth_;
  std::vector<Open> open_;
  bool stopped_ = false;
};

std::size_t insertion_index(const HtmlPreviewNode& parent, const HtmlNodeHandle& sibling) {
  if (!sibling) return parent.children.size();
  auto it = std::find(parent.children.begin(), parent.children.end(), sibling);
  return static_cast<std::size_t>(it - parent.children.begin());
}

void attach(HtmlPreviewSink& sink, const HtmlNodeHandle& parent, const HtmlNodeHandle& child, std::size_t at) {
  child->depth = parent->depth == UINT64_MAX ? UINT64_MAX : parent->depth + 1;
  sink.max_depth = std::max(sink.max_depth, child->depth);
  child->parent = parent;
  parent->children.insert(parent->children.begin() + static_cast<std::ptrdiff_t>(at), child);
}

}  // namespace

HtmlPreviewSink new_preview_sink() {
  HtmlPreviewSink sink;
  sink.document = std::make_shared<HtmlPreviewNode>();
  sink.nodes.push_back(sink.document);
  return sink;
}

HtmlNodeHandle new_preview_node(HtmlPreviewSink& sink) {
  auto node = std::make_shared<HtmlPreviewNode>();
  sink.nodes.push_back(node);
  return node;
}

HtmlNodeHandle create_element(HtmlPreviewSink& sink, std::string name, std::vector<html::Attribute> attributes,
                              bool is_template) {
  HtmlNodeHandle contents = is_template ? new_preview_node(sink) : nullptr;
  auto node = new_preview_node(sink);
  node->name = std::move(name);
  node->attributes = std::move(attributes);
  node->template_contents = std::move(contents);
  return node;
}

HtmlNodeHandle create_comment(HtmlPreviewSink& sink) { return new_preview_node(sink); }

void append_text(HtmlPreviewSink& sink, const HtmlNodeHandle& parent, std::string_view text,
                 const HtmlNodeHandle& sibling) {
  if (text.empty()) return;
  std::size_t at = insertion_index(*parent, sibling);
  if (at > 0 && parent->children[at - 1]->is_text) {
    parent->children[at - 1]->text.append(text);
    return;
  }
  auto node = new_preview_node(sink);
  node->is_text = true;
  node->text = std::string(text);
  attach(sink, parent, node, at);
}

void append_child(HtmlPreviewSink& sink, const HtmlNodeHandle& parent, const HtmlNodeHandle& child,
                  const HtmlNodeHandle& sibling) {
  detach_node(child);
  attach(sink, parent, child, insertion_index(*parent, sibling));
}

void append_before_sibling(HtmlPreviewSink& sink, const HtmlNodeHandle& sibling, const HtmlNodeHandle& child) {
  if (auto parent = sibling->parent.lock()) append_child(sink, parent, child, sibling);
}

void detach_node(const HtmlNodeHandle& node) {
  if (auto parent = node->parent.lock()) std::erase(parent->children, node);
  node->parent.reset();
}

void add_attributes_if_missing(const HtmlNodeHandle& element, const std::vector<html::Attribute>& attributes) {
  for (const auto& attribute : attributes) {
    bool present = std::any_of(element->attributes.begin(), element->attributes.end(),
                               [&](const html::Attribute& a) { return a.name == attribute.name; });
    if (!present) element->attributes.push_back(attribute);
  }
}

void teardown_preview_sink(HtmlPreviewSink& sink) {
  for (const auto& node : sink.nodes) {
    node->children.clear();
    node->template_contents.reset();
  }
  sink.nodes.clear();
  sink.document.reset();
}

std::optional<std::string> attribute_value(const HtmlPreviewNode& element, std::string_view name) {
  for (const auto& attribute : element.attributes) {
    if (attribute.name == name) return attribute.value;
  }
  return std::nullopt;
}

bool build_preview_tree(HtmlPreviewSink& sink, std::string_view text, std::size_t max_nodes, std::uint64_t max_depth) {
  PreviewTreeBuilder builder(sink, max_nodes, max_depth);
  html::tokenize(text, builder);
  return builder.stopped();
}

}  // namespace vantrell::ui
