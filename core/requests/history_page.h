#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/clipboard_formats/window_process.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"
#include "core/list_items/item_services.h"
#include "core/requests/clip_list_cache.h"
#include "core/search/history_search_index.h"

// One page of the history list (`clip.items.search`): the records that
// match a search text and a set of filters, in list order or by relevance,
// cut by skip and take. Browsing without a search text is served from the
// store's light rows, loading only the page's records whole; a search text
// or a creation-time filter is answered by the in-memory search index, and
// a relevance search keeps its ranked ids in the list cache for the next
// pages.
namespace vantrell {

struct HistoryPageServices {
  // The windows recently in front, for the foreground process name.
  ForegroundHistorySource foreground_history;
  ItemServices item_services;  // the file system is the host's when absent
};

// The host-wide state of the scans: the list cache and the search index,
// the index behind its own lock (taken after the store lock, never before).
struct HistoryListState {
  ClipListCache cache;
  std::mutex index_mutex;
  search::HistorySearchIndex index;
};

Result<json::Value> search_clip_items(const Host& host, const json::Value& params,
                                      const HistoryPageServices& services);

// The state part and "clip.items.search", "clip.webSession.create" and
// "clip.webSession.delete".
void register_history_pages(HostRegistrations& registrations, std::shared_ptr<const HistoryPageServices> services);

}  // namespace vantrell
