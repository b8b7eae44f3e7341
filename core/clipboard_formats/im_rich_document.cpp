#include "core/clipboard_formats/im_rich_document.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/base/text.h"
#include "core/clipboard_formats/im_rich_xml_tokenizer.h"

namespace vantrell {

namespace {

using im_rich_xml::Token;
using im_rich_xml::TokenKind;

constexpr std::string_view kQqEnvelope = "QQRichEditFormat";
constexpr std::string_view kWeChatEnvelope = "WeChatRichEditFormat";
constexpr std::string_view kEditElement = "EditElement";

std::unexpected<RichEditError> invalid_xml(std::size_t offset, std::string reason) {
  RichEditError error;
  error.kind = RichEditError::Kind::InvalidXml;
  error.offset = offset;
  error.reason = std::move(reason);
  return std::unexpected(std::move(error));
}

std::expected<Token, RichEditError> read_token(std::string_view text, std::size_t& cursor) {
  auto token = im_rich_xml::next_token(text, cursor);
  if (!token) return invalid_xml(token.error().offset, std::move(token.error().reason));
  return std::move(*token);
}

bool is_wechat_family(ImRichOrigin origin) { return origin == ImRichOrigin::WeChat || origin == ImRichOrigin::WeWork; }

bool is_xml_char(char32_t c) { return is_xml10_char(c); }

std::optional<std::uint32_t> parse_reference_number(std::string_view digits, int base) {
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// Strict entity decoding: every "&" starts a reference that must decode to an
// XML 1.0 character.
std::optional<std::string> decode_xml_entities(std::string_view raw) {
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t amp = raw.find('&', pos);
    out.append(raw.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos));
    if (amp == std::string_view::npos) return out;
    const std::size_t semicolon = raw.find(';', amp + 1);
    if (semicolon == std::string_view::npos) return std::nullopt;
    const std::string_view name = raw.substr(amp + 1, semicolon - amp - 1);
    if (name == "amp") {
      out += '&';
    } else if (name == "lt") {
      out += '<';
    } else if (name == "gt") {
      out += '>';
    } else if (name == "quot") {
      out += '"';
    } else if (name == "apos") {
      out += '\'';
    } else if (name.starts_with('#')) {
      const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
      const auto value = parse_reference_number(name.substr(hex ? 2 : 1), hex ? 16 : 10);
      if (!value || !is_xml_char(*value)) return std::nullopt;
      text::append_utf8(out, *value);
    } else {
      return std::nullopt;
    }
    pos = semicolon + 1;
  }
}

// The element's type code: entity-decoded, trimmed, an unsigned 8-bit number
// with at most one leading "+".
std::optional<std::uint8_t> type_code(std::string_view raw) {
  const auto decoded = decode_xml_entities(raw);
  if (!decoded) return std::nullopt;
  std::string_view digits = text::trim(*decoded);
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty() || digits.size() > 3) return std::nullopt;
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

RichEditNodeKind kind_of_type(std::uint8_t type, ImRichOrigin flavor) {
  if (is_wechat_family(flavor)) {
    switch (type) {
      case 0:
        return RichEditNodeKind::Text;
      case 1:
        return RichEditNodeKind::Image;
      case 2:
        return RichEditNodeKind::Placeholder;
      case 3:
        return RichEditNodeKind::File;
      default:
        return RichEditNodeKind::Other;
    }
  }
  switch (type) {
    case 0:
      return RichEditNodeKind::Text;
    case 1:
    case 3:
      return RichEditNodeKind::Image;
    case 2:
    case 6:
      return RichEditNodeKind::Placeholder;
    case 4:
      return RichEditNodeKind::File;
    default:
      return RichEditNodeKind::Other;
  }
}

// The code the program writes for a kind in a family.
std::optional<std::uint8_t> family_code(RichEditNodeKind kind, ImRichOrigin flavor) {
  const bool wechat = is_wechat_family(flavor);
  switch (kind) {
    case RichEditNodeKind::Text:
      return 0;
    case RichEditNodeKind::Image:
      return wechat ? 1 : 3;
    case RichEditNodeKind::File:
      return wechat ? 3 : 4;
    default:
      return std::nullopt;
  }
}

std::string_view raw_value(std::string_view source, const im_rich_xml::Attribute& a) {
  return source.substr(a.value_start, a.value_end - a.value_start);
}

struct ChildScan {
  std::vector<std::pair<std::size_t, std::size_t>> children;
  std::size_t close_start = 0;
  std::size_t close_end = 0;
};

// Walks an element's content from `cursor` (just after its start tag) to the
// end tag that closes it, noting every direct child's byte range.
std::expected<ChildScan, RichEditError> scan_element_children(std::string_view text, std::size_t cursor,
                                                              std::string_view name) {
  ChildScan scan;
  std::vector<std::string_view> open{name};
  std::size_t child_start = 0;
  while (true) {
    auto token = read_token(text, cursor);
    if (!token) return std::unexpected(std::move(token.error()));
    switch (token->kind) {
      case TokenKind::End:
        return invalid_xml(text.size(), "unclosed element");
      case TokenKind::StartTag:
        if (open.size() == 1) child_start = token->start;
        open.push_back(token->name);
        break;
      case TokenKind::EndTag:
        if (token->name != open.back()) return invalid_xml(token->start, "mismatched closing tag");
        open.pop_back();
        if (open.empty()) {
          scan.close_start = token->start;
          scan.close_end = token->end;
          return scan;
        }
        if (open.size() == 1) scan.children.emplace_back(child_start, token->end);
        break;
      default:
        if (open.size() == 1) scan.children.emplace_back(token->start, token->end);
        break;
    }
  }
}

void read_text_body(RichEditNode& node, std::string_view source, std::size_t body_start, std::size_t body_end) {
  const std::string_view body = source.substr(0, body_end);
  std::size_t cursor = body_start;
  while (cursor < body_end) {
    auto token = im_rich_xml::next_token(body, cursor);
    if (!token || token->kind == TokenKind::End) {
      node.plain_editable = false;
      return;
    }
    const std::string_view raw = source.substr(token->start, token->end - token->start);
    switch (token->kind) {
      case TokenKind::Text:
        if (auto decoded = decode_xml_entities(raw)) {
          node.text += *decoded;
        } else {
          node.text += raw;
          node.plain_editable = false;
        }
        node.text_spans.push_back(RichEditTextSpan{token->start, token->end, false});
        break;
      case TokenKind::CData:
        node.text += raw.substr(9, raw.size() - 12);
        node.text_spans.push_back(RichEditTextSpan{token->start, token->end, true});
        break;
      case TokenKind::Comment:
      case TokenKind::ProcessingInstruction:
        break;
      default:
        node.plain_editable = false;
        break;
    }
  }
}

}  // namespace

std::expected<RichEditNode, RichEditError> build_rich_edit_node(std::string source, std::uint64_t id,
                                                                ImRichOrigin flavor) {
  RichEditNode node;
  node.id = id;
  node.source = std::move(source);
  const std::string_view src = node.source;
  std::size_t cursor = 0;
  auto first = read_token(src, cursor);
  if (!first) return std::unexpected(std::move(first.error()));
  const Token& tag = *first;

  if (!tag.is_element()) {
    node.kind = RichEditNodeKind::Other;
    switch (tag.kind) {
      case TokenKind::Comment:
      case TokenKind::ProcessingInstruction:
      case TokenKind::Declaration:
        node.insignificant = true;
        break;
      default:
        node.insignificant = text::trim(src).empty();
        break;
    }
    return node;
  }
  if (tag.name != kEditElement) {
    node.kind = RichEditNodeKind::Other;
    node.insignificant = tag.name == "Info";
    return node;
  }

  RichEditStartTag start_tag;
  start_tag.self_closing = tag.kind == TokenKind::EmptyElementTag;
  start_tag.slash = tag.slash;
  start_tag.name = std::string(tag.name);
  start_tag.start = tag.start;
  start_tag.end = tag.end;
  for (const auto& a : tag.attributes) {
    start_tag.attributes.push_back(RichEditAttribute{std::string(a.name), a.value_start, a.value_end, a.quote});
  }
  node.start_tag = std::move(start_tag);

  std::optional<std::uint8_t> type;
  if (const auto* a = tag.attribute("type")) type = type_code(raw_value(src, *a));
  node.kind = type ? kind_of_type(*type, flavor) : RichEditNodeKind::Other;

  switch (node.kind) {
    case RichEditNodeKind::Image:
    case RichEditNodeKind::File:
      if (const auto* a = tag.attribute("filepath")) {
        auto path = decode_xml_entities(raw_value(src, *a));
        if (!path) {
          node.kind = RichEditNodeKind::Other;
          break;
        }
        node.path = std::move(*path);
      }
      break;
    case RichEditNodeKind::Placeholder: {
      node.text = "[emoji]";
      const auto* file_id = tag.attribute("fileid");
      if (*type == 6 && file_id != nullptr) {
        auto decoded = decode_xml_entities(raw_value(src, *file_id));
        if (decoded && !decoded->empty()) node.text = std::move(*decoded);
      }
      break;
    }
    case RichEditNodeKind::Text: {
      node.plain_editable = true;
      if (tag.kind == TokenKind::EmptyElementTag) break;
      auto scan = scan_element_children(src, tag.end, tag.name);
      if (!scan) return std::unexpected(std::move(scan.error()));
      node.body = std::pair{tag.end, scan->close_start};
      read_text_body(node, src, tag.end, scan->close_start);
      break;
    }
    default:
      break;
  }
  return node;
}

namespace {

// The flavour of a "QQRichEditFormat" envelope read without a hint.
ImRichOrigin detect_qq_envelope_flavor(std::string_view text,
                                       const std::vector<std::pair<std::size_t, std::size_t>>& children) {
  bool saw_one = false;
  bool saw_three = false;
  for (const auto& [start, end] : children) {
    const std::string_view child = text.substr(start, end - start);
    std::size_t cursor = 0;
    auto token = im_rich_xml::next_token(child, cursor);
    if (!token || !token->is_element()) continue;
    if (token->name == "Info") return ImRichOrigin::Qq;
    if (token->name != kEditElement) continue;
    const auto* path = token->attribute("filepath");
    if (path == nullptr || path->value_end == path->value_start) continue;
    const auto* type = token->attribute("type");
    if (type == nullptr) continue;
    const auto decoded = decode_xml_entities(raw_value(child, *type));
    if (!decoded) continue;
    const std::string_view code = text::trim(*decoded);
    if (code == "1") saw_one = true;
    if (code == "3") saw_three = true;
  }
  return saw_one && !saw_three ? ImRichOrigin::WeChat : ImRichOrigin::Qq;
}

}  // namespace

bool is_xml10_char(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

std::string_view im_rich_origin_name(ImRichOrigin origin) {
  switch (origin) {
    case ImRichOrigin::Qq:
      return "qq";
    case ImRichOrigin::WeChat:
      return "wechat";
    case ImRichOrigin::WeWork:
      return "wework";
    case ImRichOrigin::Unknown:
      break;
  }
  return "unknown";
}

ImRichOrigin parse_im_rich_origin(std::string_view name) {
  const std::string key = text::ascii_lower(text::trim(name));
  if (key == "qq") return ImRichOrigin::Qq;
  if (key == "wechat") return ImRichOrigin::WeChat;
  if (key == "wework") return ImRichOrigin::WeWork;
  return ImRichOrigin::Unknown;
}

std::string RichEditError::text() const {
  switch (kind) {
    case Kind::EnvelopeNotFound:
      return "QQ/WeChat rich-edit envelope was not found";
    case Kind::InvalidXml:
      return fmt::format("Invalid rich-edit XML at byte {}: {}", offset, reason);
    case Kind::NodeMissing:
      return fmt::format("Rich-edit node {} no longer exists", id);
    case Kind::NodeNotChangeable:
      return fmt::format("Rich-edit node {} cannot be changed by this control", id);
    case Kind::NestedXmlInText:
      return fmt::format("Rich-edit text node {} contains unsupported nested XML; edit its source instead", id);
    case Kind::UnrepresentableCharacter:
      return "Input contains a character that XML 1.0 cannot represent";
    case Kind::EmptyPath:
      return "Image/file path cannot be empty";
  }
  return {};
}

std::expected<RichEditDocument, RichEditError> parse_rich_edit_document(std::string_view text, ImRichOrigin hint) {
  std::size_t cursor = 0;
  Token envelope;
  while (true) {
    auto token = read_token(text, cursor);
    if (!token) return std::unexpected(std::move(token.error()));
    if (token->kind == TokenKind::End) return std::unexpected(RichEditError{});
    if (token->is_element() && (token->name == kQqEnvelope || token->name == kWeChatEnvelope)) {
      envelope = std::move(*token);
      break;
    }
  }

  RichEditDocument doc;
  doc.source = std::string(text);
  doc.prefix = std::string(text.substr(0, envelope.start));
  doc.open_tag = std::string(text.substr(envelope.start, envelope.end - envelope.start));
  doc.envelope_name = std::string(envelope.name);
  std::vector<std::pair<std::size_t, std::size_t>> children;
  if (envelope.kind == TokenKind::EmptyElementTag) {
    doc.self_closing_envelope = true;
    doc.slash_offset = envelope.slash - envelope.start;
    doc.suffix = std::string(text.substr(envelope.end));
  } else {
    auto scan = scan_element_children(text, envelope.end, envelope.name);
    if (!scan) return std::unexpected(std::move(scan.error()));
    children = std::move(scan->children);
    doc.close_tag = std::string(text.substr(scan->close_start, scan->close_end - scan->close_start));
    doc.suffix = std::string(text.substr(scan->close_end));
  }

  if (doc.envelope_name == kWeChatEnvelope) {
    doc.flavor = hint == ImRichOrigin::WeWork ? ImRichOrigin::WeWork : ImRichOrigin::WeChat;
  } else if (hint != ImRichOrigin::Unknown) {
    doc.flavor = hint;
  } else {
    doc.flavor = detect_qq_envelope_flavor(text, children);
  }

  std::uint64_t id = 1;
  for (const auto& [start, end] : children) {
    auto node = build_rich_edit_node(std::string(text.substr(start, end - start)), id++, doc.flavor);
    if (!node) return std::unexpected(std::move(node.error()));
    doc.nodes.push_back(std::move(*node));
  }
  doc.next_id = doc.nodes.size() + 1;
  return doc;
}

std::string serialize_rich_edit_document(const RichEditDocument& document) {
  std::string out = document.prefix;
  out += document.open_tag;
  for (const RichEditNode& node : document.nodes) out += node.source;
  out += document.close_tag;
  out += document.suffix;
  return out;
}

std::optional<std::string_view> find_rich_edit_envelope(std::string_view text) {
  const auto doc = parse_rich_edit_document(text, ImRichOrigin::Unknown);
  if (!doc) return std::nullopt;
  const std::size_t start = doc->prefix.size();
  return text.substr(start, text.size() - doc->suffix.size() - start);
}

std::expected<FamilyConversion, RichEditError> convert_rich_edit_family(RichEditDocument& document,
                                                                        ImRichOrigin target) {
  if (target == ImRichOrigin::Unknown) target = ImRichOrigin::Qq;
  if (is_wechat_family(target) == is_wechat_family(document.flavor)) {
    document.flavor = target;
    return FamilyConversion{};
  }

  FamilyConversion counts;
  std::vector<RichEditNode> nodes = document.nodes;
  for (RichEditNode& node : nodes) {
    const auto code = family_code(node.kind, target);
    if (!code) {
      if (!node.insignificant) ++counts.unmapped;
      continue;
    }
    if (!node.start_tag) continue;
    const RichEditAttribute* type = nullptr;
    for (const auto& a : node.start_tag->attributes) {
      if (a.name == "type") type = &a;
    }
    if (type == nullptr) continue;
    const std::string_view raw =
        std::string_view(node.source).substr(type->value_start, type->value_end - type->value_start);
    if (type_code(raw) == code) continue;
    std::string source =
        node.source.substr(0, type->value_start) + std::to_string(*code) + node.source.substr(type->value_end);
    auto rebuilt = build_rich_edit_node(std::move(source), node.id, target);
    if (!rebuilt) return std::unexpected(std::move(rebuilt.error()));
    node = std::move(*rebuilt);
    ++counts.rewritten;
  }

  const std::string old_name = document.envelope_name;
  const std::string new_name(is_wechat_family(target) ? kWeChatEnvelope : kQqEnvelope);
  std::string open_tag = document.open_tag;
  open_tag.replace(1, old_name.size(), new_name);
  std::string close_tag = document.close_tag;
  if (!close_tag.empty()) {
    const std::size_t at = close_tag.find(old_name);
    if (at == std::string::npos) return invalid_xml(0, "validated envelope closing name no longer exists");
    close_tag.replace(at, old_name.size(), new_name);
  }

  document.nodes = std::move(nodes);
  document.flavor = target;
  document.open_tag = std::move(open_tag);
  document.close_tag = std::move(close_tag);
  document.envelope_name = new_name;
  if (document.self_closing_envelope) document.slash_offset = document.slash_offset + new_name.size() - old_name.size();
  return counts;
}

}  // namespace vantrell
