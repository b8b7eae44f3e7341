#pragma once

#include <optional>
#include <string_view>

#include "core/list_items/item_services.h"
#include "core/records/clip_list_item.h"
#include "core/records/clip_record.h"

namespace vantrell {

// The list item of one history record. With a query (the history search)
// the item shows where it was hit and a file item lists only the paths the
// query matches; without one the highlighted text is the display text.
// Never fails: a file-system or parse failure only leaves its field absent.
ClipboardItemDto to_clipboard_item_dto(const ClipRecord& record, std::optional<std::string_view> query,
                                       const ItemServices& services);

}  // namespace vantrell
