#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/list_items/item_services.h"
#include "core/records/clip_item_detail.h"
#include "core/records/clip_record.h"

// The detail of one history item with its revision token. A client that
// edits the item sends the token back; the host computes the token of the
// stored record the same way and refuses the write when they differ.
namespace vantrell {

// "sha256:" and the 64 upper-case hexadecimal digits of the SHA-256 digest
// of the text's bytes (71 characters).
std::string record_revision_token(std::string_view json_text);

// The token of a stored record: its storage revision when that begins with
// "core2:", else record_revision_token of the record's JSON text.
std::string stored_record_revision(const std::optional<std::string>& storage_revision, std::string_view json_text);

// The stored fields that matter for the item's kind, its JSON text (the
// image path, description and parameter travel only there), the token and
// every rich-edit segment. Never fails.
ClipItemDetailDto to_clipboard_item_detail(const ClipRecord& record, const ItemServices& services);

}  // namespace vantrell
