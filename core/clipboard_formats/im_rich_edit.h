#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "core/clipboard_formats/im_rich_document.h"

// The edits the rich text editor makes on a rich-edit document. Each builds
// the node's new source text and reads it back as a node; only a successful
// read replaces the node, so a failed edit leaves the document unchanged.
// Node ids stay stable; inserted nodes take fresh ids.
namespace vantrell {

using RichEditStatus = std::expected<void, RichEditError>;

// The text of a plain-editable text element, kept in its own form (plain
// text or a CDATA section).
RichEditStatus set_rich_edit_text(RichEditDocument& document, std::uint64_t id, std::string_view text);
// The "filepath" of an image or file element; added when the element has none.
RichEditStatus set_rich_edit_node_path(RichEditDocument& document, std::uint64_t id, std::string_view path);
// Takes out any node but one of kind other.
RichEditStatus remove_rich_edit_node(RichEditDocument& document, std::uint64_t id);
// Moves a node before `target`, or to the end without one.
RichEditStatus move_rich_edit_node(RichEditDocument& document, std::uint64_t id, std::optional<std::uint64_t> target);
// A new text element (its text as a CDATA section) before `target` or at the
// end; its id.
std::expected<std::uint64_t, RichEditError> insert_rich_edit_text(RichEditDocument& document,
                                                                  std::optional<std::uint64_t> target,
                                                                  std::string_view text);
// A new object element with the caller's type code and path; the document's
// flavour decides what kind of node it is. Its id.
std::expected<std::uint64_t, RichEditError> insert_rich_edit_object(RichEditDocument& document,
                                                                    std::optional<std::uint64_t> target,
                                                                    std::string_view path, std::uint8_t type);

// "&", "<" and ">" escaped.
std::string escape_rich_edit_text(std::string_view text);
// The text escape, then CR, LF and tab as character references, then the
// quote character `quote` as its entity.
std::string escape_rich_edit_attribute(std::string_view text, char quote);
// A CDATA section holding `text` ("]]>" split across two sections), or the
// text escape.
std::string rich_edit_text_span_xml(std::string_view text, bool cdata);

}  // namespace vantrell
