#pragma once

#include "core/menus/menu_node.h"
#include "core/menus/menu_services.h"
#include "core/menus/menu_snapshot.h"

// What opening a folder node lists, by the kind of its child source. Loading
// never fails: what cannot be listed gives fewer nodes, none, or a
// placeholder. It works only on the copies in the request.
namespace vantrell {

MenuNodeList load_child_source(const MenuServices& services, const MenuChildSource& source,
                               const MenuLoadRequest& request);

}  // namespace vantrell
