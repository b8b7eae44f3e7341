#pragma once

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"

// Editing the stored content of one history item. The client sends back
// the revision it read; the check and the write happen under one store lock
// so that two windows editing the same item cannot overwrite each other.
namespace vantrell {

// `clip.items.patch`: title, body text, HTML and its source URL, rich
// messaging text and file paths, each applied only to the kinds it belongs
// to. Answers the item's new detail view.
Result<json::Value> patch_item(const Host& host, const json::Value& params);

void register_item_edit_requests(HostRegistrations& registrations);

}  // namespace vantrell
