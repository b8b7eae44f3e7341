#pragma once

#include "core/list_items/item_services.h"

namespace vantrell::search {

// Sets the list items' matcher (hit ranges and multi-term text matching) to
// this module's fuzzy matcher; the other services are left as they are.
void install_item_matcher(ItemServices& services);

}  // namespace vantrell::search
