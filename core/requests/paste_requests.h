#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"
#include "core/paste/host/paste_road.h"
#include "core/records/clip_record.h"

// The named requests that paste or copy stored history items: the records
// are loaded from the store, shaped by the clipboard configuration's paste
// settings and sent through the paste road. A success answers {"ok": true}.
namespace vantrell {

inline constexpr std::string_view kOperationFailedMessage = "Operation failed.";

// The paste settings of the clipboard configuration, under one hold of the
// host lock: no target, a delay of at least 50 ms.
PasteRequest clip_paste_request(const Host& host);
// The same with no settle delay.
PasteRequest clip_paste_request_without_delay(const Host& host);

// One text of the text, HTML and rich-text records joined with CR LF, and
// the image and file paths without repeats, both in record order.
struct MergedRecords {
  std::string text;
  std::vector<std::string> paths;
};
MergedRecords merge_records_for_paste(const std::vector<ClipRecord>& records);

// "ascending" and "descending" (any letter case) sort stably by creation
// time, then sub-index; any other mode keeps the order of the ids.
std::vector<ClipRecord> order_records_by_mode(std::vector<ClipRecord> records, const std::vector<std::string>& ids,
                                              std::string_view mode);

// The program the user works in: the window in front when it is not one of
// this program's, else the remembered paste target, verified.
Result<PasteTarget> external_paste_target(const Host& host);

// Pastes the records into the request's target, or into the program the
// user works in when it has none; uses are recorded after success only.
Status execute_clip_paste(const Host& host, const std::vector<ClipRecord>& records, const json::Value& params,
                          PasteRequest request);

// Places the records on the clipboard without pasting them.
Status copy_records_to_clipboard(const Host& host, const std::vector<ClipRecord>& records,
                                 const PasteRequest& request);

Result<json::Value> clip_items_paste(const Host& host, const json::Value& params,
                                     const std::optional<PasteTarget>& target = std::nullopt);
Result<json::Value> clip_items_paste_batch(const Host& host, const json::Value& params);
// Serves both "clip.items.paste.plainText" and "clip.items.paste.standardText".
Result<json::Value> clip_items_paste_plain_text(const Host& host, const json::Value& params);
Result<json::Value> clip_items_copy(const Host& host, const json::Value& params);

void register_paste_requests(HostRegistrations& registrations);

}  // namespace vantrell
