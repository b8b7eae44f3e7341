#pragma once

#include <string_view>

#include "core/base/error.h"
#include "core/earlier_edition/document_time.h"
#include "core/json/json_value.h"

// Writing a changed history item or favourite back into the earlier
// edition's document of its row. The stored document is rewritten, never
// regenerated: only the members this program owns are set, every other
// member keeps its value, spelling and place, and new members are appended,
// so that the earlier edition goes on reading the same database.
namespace vantrell {

// The new `Data` document of a row. `table` is "clip"/"clip_item" (history)
// or "favor"/"favor_item" (favourites); `record` the core's record JSON or a
// cache row (see store_record.h); `stored` the row's current document,
// or null for a new row. The result always reads back with the readers of
// read_document.h; a record that would give a document they refuse
// gets their message instead.
Result<json::Object> write_document(std::string_view table, const json::Value& record, const json::Value* stored,
                                    const DocumentTimeZone& zone = {});

// The object a rewrite starts from: a copy of `stored` when it is an object,
// an empty object when there is none or it is null, otherwise
// "原 <name> 必须是对象。".
Result<json::Object> base_document_object(const json::Value* stored, std::string_view name);

}  // namespace vantrell
