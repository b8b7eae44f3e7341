#pragma once

#include "core/list_items/item_services.h"

// The rich-edit reader that list items use to show messaging-program rich
// text: its family, its envelope and its segments.
namespace vantrell {

void install_rich_edit_reader(ItemServices& services);

// Every service a list item needs that is still empty: the file system, the
// search matcher and the rich-edit reader.
void complete_item_services(ItemServices& services, platform::FileSystem& fs);

}  // namespace vantrell
