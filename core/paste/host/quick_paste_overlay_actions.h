#pragma once

#include "core/host/host.h"
#include "core/json/json_value.h"

// The requests of the quick-paste overlay window: an alternative action
// armed for one candidate, typing a candidate into the target, the overlay's
// report of its laid-out content, and row actions. Every request is answered
// with an object whose first key is `ok`.
namespace vantrell {

json::Value handle_quick_paste_overlay_action(const Host& host, const json::Value& request);

// The state object of "quickPasteState" with its items, without an event.
json::Value quick_paste_items(const Host& host);

}  // namespace vantrell
