#include "core/clipboard_formats/im_rich_edit.h"

#include <algorithm>
#include <string>

#include "core/base/text.h"

namespace vantrell {

namespace {

std::unexpected<RichEditError> node_error(RichEditError::Kind kind, std::uint64_t id) {
  RichEditError error;
  error.kind = kind;
  error.id = id;
  return std::unexpected(std::move(error));
}

bool all_xml_chars(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto c = text::decode_utf8_at(text, at);
    if (!c || !is_xml10_char(*c)) return false;
  }
  return true;
}

std::vector<RichEditNode>::iterator find_node(RichEditDocument& document, std::uint64_t id) {
  return std::find_if(document.nodes.begin(), document.nodes.end(), [id](const RichEditNode& n) { return n.id == id; });
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The new node replaces the old one only when it reads back.
RichEditStatus rebuild(RichEditDocument& document, std::vector<RichEditNode>::iterator node, std::string source) {
  auto rebuilt = build_rich_edit_node(std::move(source), node->id, document.flavor);
  if (!rebuilt) return std::unexpected(std::move(rebuilt.error()));
  *node = std::move(*rebuilt);
  return {};
}

std::expected<std::uint64_t, RichEditError> insert_node(RichEditDocument& document,
                                                        std::optional<std::uint64_t> target, std::string source) {
  if (target && find_node(document, *target) == document.nodes.end()) {
    return node_error(RichEditError::Kind::NodeMissing, *target);
  }
  auto node = build_rich_edit_node(std::move(source), document.next_id, document.flavor);
  if (!node) return std::unexpected(std::move(node.error()));
  if (document.self_closing_envelope) {
    document.open_tag.erase(document.slash_offset, 1);
    document.close_tag = "</" + document.envelope_name + ">";
    document.self_closing_envelope = false;
  }
  const auto at = target ? find_node(document, *target) : document.nodes.end();
  document.nodes.insert(at, std::move(*node));
  return document.next_id++;
}

}  // namespace

std::string escape_rich_edit_text(std::string_view text) {
  std::string out = replace_all(std::string(text), "&", "&amp;");
  out = replace_all(std::move(out), "<", "&lt;");
  return replace_all(std::move(out), ">", "&gt;");
}

std::string escape_rich_edit_attribute(std::string_view text, char quote) {
  std::string out = escape_rich_edit_text(text);
  out = replace_all(std::move(out), "\r", "&#13;");
  out = replace_all(std::move(out), "\n", "&#10;");
  out = replace_all(std::move(out), "\t", "&#9;");
  if (quote == '\'') return replace_all(std::move(out), "'", "&apos;");
  return replace_all(std::move(out), "\"", "&quot;");
}

std::string rich_edit_text_span_xml(std::string_view text, bool cdata) {
  if (!cdata) return escape_rich_edit_text(text);
  return "<![CDATA[" + replace_all(std::string(text), "]]>", "]]]]><![CDATA[>") + "]]>";
}

RichEditStatus set_rich_edit_text(RichEditDocument& document, std::uint64_t id, std::string_view text) {
  if (!all_xml_chars(text)) return node_error(RichEditError::Kind::UnrepresentableCharacter, 0);
  const auto node = find_node(document, id);
  if (node == document.nodes.end()) return node_error(RichEditError::Kind::NodeMissing, id);
  if (node->kind != RichEditNodeKind::Text) return node_error(RichEditError::Kind::NodeNotChangeable, id);
  if (!node->plain_editable) return node_error(RichEditError::Kind::NestedXmlInText, id);
  if (node->text == text) return {};
  std::string source = node->source;
  if (node->start_tag && node->start_tag->self_closing) {
    source.erase(node->start_tag->slash, 1);
    source += escape_rich_edit_text(text);
    source += "</EditElement>";
  } else if (!node->text_spans.empty()) {
    const auto& spans = node->text_spans;
    for (std::size_t i = spans.size(); i-- > 1;) source.erase(spans[i].start, spans[i].end - spans[i].start);
    source.replace(spans[0].start, spans[0].end - spans[0].start, rich_edit_text_span_xml(text, spans[0].cdata));
  } else if (node->body) {
    source.insert(node->body->first, escape_rich_edit_text(text));
  } else {
    return node_error(RichEditError::Kind::NodeNotChangeable, id);
  }
  return rebuild(document, node, std::move(source));
}

RichEditStatus set_rich_edit_node_path(RichEditDocument& document, std::uint64_t id, std::string_view path) {
  if (!all_xml_chars(path)) return node_error(RichEditError::Kind::UnrepresentableCharacter, 0);
  if (text::trim(path).empty()) return node_error(RichEditError::Kind::EmptyPath, id);
  const auto node = find_node(document, id);
  if (node == document.nodes.end()) return node_error(RichEditError::Kind::NodeMissing, id);
  const bool object = node->kind == RichEditNodeKind::Image || node->kind == RichEditNodeKind::File;
  if (!object || !node->start_tag) return node_error(RichEditError::Kind::NodeNotChangeable, id);
  if (node->path == path) return {};
  std::string source = node->source;
  const RichEditStartTag& tag = *node->start_tag;
  const auto attribute = std::find_if(tag.attributes.begin(), tag.attributes.end(),
                                      [](const RichEditAttribute& a) { return a.name == "filepath"; });
  if (attribute != tag.attributes.end()) {
    source.replace(attribute->value_start, attribute->value_end - attribute->value_start,
                   escape_rich_edit_attribute(path, attribute->quote));
  } else {
    const std::size_t at = tag.self_closing ? tag.slash : tag.end - 1;
    source.insert(at, " filepath=\"" + escape_rich_edit_attribute(path, '"') + "\"");
  }
  return rebuild(document, node, std::move(source));
}

RichEditStatus remove_rich_edit_node(RichEditDocument& document, std::uint64_t id) {
  const auto node = find_node(document, id);
  if (node == document.nodes.end()) return node_error(RichEditError::Kind::NodeMissing, id);
  if (node->kind == RichEditNodeKind::Other) return node_error(RichEditError::Kind::NodeNotChangeable, id);
  document.nodes.erase(node);
  return {};
}

RichEditStatus move_rich_edit_node(RichEditDocument& document, std::uint64_t id, std::optional<std::uint64_t> target) {
  const auto node = find_node(document, id);
  if (node == document.nodes.end()) return node_error(RichEditError::Kind::NodeMissing, id);
  if (node->kind == RichEditNodeKind::Other) return node_error(RichEditError::Kind::NodeNotChangeable, id);
  if (target == id) return {};
  if (target && find_node(document, *target) == document.nodes.end()) {
    return node_error(RichEditError::Kind::NodeMissing, *target);
  }
  RichEditNode moved = std::move(*node);
  document.nodes.erase(node);
  const auto at = target ? find_node(document, *target) : document.nodes.end();
  document.nodes.insert(at, std::move(moved));
  return {};
}

std::expected<std::uint64_t, RichEditError> insert_rich_edit_text(RichEditDocument& document,
                                                                  std::optional<std::uint64_t> target,
                                                                  std::string_view text) {
  if (!all_xml_chars(text)) return node_error(RichEditError::Kind::UnrepresentableCharacter, 0);
  return insert_node(document, target,
                     "<EditElement type=\"0\">" + rich_edit_text_span_xml(text, true) + "</EditElement>");
}

std::expected<std::uint64_t, RichEditError> insert_rich_edit_object(RichEditDocument& document,
                                                                    std::optional<std::uint64_t> target,
                                                                    std::string_view path, std::uint8_t type) {
  if (!all_xml_chars(path)) return node_error(RichEditError::Kind::UnrepresentableCharacter, 0);
  if (text::trim(path).empty()) return node_error(RichEditError::Kind::EmptyPath, 0);
  return insert_node(document, target,
                     "<EditElement type=\"" + std::to_string(type) + "\" filepath=\"" +
                         escape_rich_edit_attribute(path, '"') + "\" />");
}

}  // namespace vantrell
