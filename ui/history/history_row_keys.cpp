#include "ui/history/history_row_keys.h"

#include "core/base/blake3.h"
#include "core/json/json_writer.h"

namespace vantrell::ui {

std::vector<std::string> history_row_keys(std::span<const PreviewListRow> rows) {
  std::vector<std::string> keys;
  keys.reserve(rows.size());
  for (const PreviewListRow& row : rows) {
    json::Object wrapper;
    wrapper.push_back("item", clip_list_item_to_value(row.item));
    const std::string text = json::json_to_vec(json::Value(std::move(wrapper)));
    const Blake3Digest digest =
        blake3(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    std::string key = row.item.id;
    key.push_back('\x1f');
    key.append(reinterpret_cast<const char*>(digest.data()), digest.size());
    keys.push_back(std::move(key));
  }
  return keys;
}

std::vector<std::string> row_ids(std::span<const PreviewListRow> rows) {
  std::vector<std::string> ids;
  ids.reserve(rows.size());
  for (const PreviewListRow& row : rows) ids.push_back(row.item.id);
  return ids;
}

}  // namespace vantrell::ui
