#pragma once

#include <cstdint>

#include "core/list_items/item_services.h"
#include "core/json/json_value.h"
#include "core/records/favor_list_item.h"
#include "core/records/favor_record.h"

// The two forms in which favourites reach the UI and the API.
namespace vantrell {

// The list item of the favourites tree, search and fetch by ids; the caller
// counts the children. Never fails.
FavorItemDto to_favor_item_dto(const FavorRecord& favor, std::uint32_t children_count, const ItemServices& services);

// The type name of a favourite's list item: "Favorites" for folders,
// "Directory" for a file favourite whose first path is an existing folder.
std::string favor_type_name(const FavorRecord& favor, const ItemServices& services);

// The detail object of one favourite: the stored fields by kind, the fields
// of links, commands, action steps and actions, the record's JSON text and
// its revision token (27 keys, null where a kind has no value). Never fails.
json::Value favor_item_detail_value(const FavorRecord& favor, const ItemServices& services);

}  // namespace vantrell
