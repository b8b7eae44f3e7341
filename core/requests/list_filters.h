#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/date_time.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"

// What the history list's filter bar and the source-program editors read:
// the category filters, the bar's starting view and the programs the items
// were copied from. Read-only; none of them fails.
namespace vantrell {

struct SourceProcess {
  std::string exe_name;   // as first met in list order
  UtcDateTime last_seen;  // latest creation or update of its items
  std::int64_t item_count = 0;
};

// One row per program (names compared without letter case), latest first.
// A store error gives no rows.
std::vector<SourceProcess> list_source_processes(const Host& host);
json::Value source_process_to_value(const SourceProcess& process);

json::Value clip_filters_get(const Host& host);
json::Value clip_filter_view_get(const Host& host);

// Adds "clip.filters.get", "clip.filterView.get" and
// "clip.sourceProcesses.list".
void register_list_filter_requests(HostRegistrations& registrations);

}  // namespace vantrell
