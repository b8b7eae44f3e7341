#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/sqlite/sqlite_connection.h"

// The TEMP triggers of document mode. Write-back triggers turn every change
// of a cache row into the same change of its document, and only when the
// document still holds the text (and row token) the row was loaded from;
// recovery triggers refuse every change while documents are isolated. Both
// stand aside while the projection is being loaded.
namespace vantrell {

inline constexpr std::string_view kWriteGateTable = "__clip_versioned_write_gate";
inline constexpr std::string_view kOriginalChangedMessage = "original data changed; refresh and retry";

// The tables the recovery triggers guard, in creation order.
std::vector<std::string> recovery_trigger_targets();
// Creates the 42 recovery triggers (insert, update, delete on each target).
Status create_recovery_triggers(SqlConnection& connection);

// What the file offers a write-back.
struct DocumentTableShape {
  bool created_time = false;
  bool update_time = false;
  bool object_type = false;
  bool row_token = false;
  bool write_gate = false;  // the earlier edition's write gate applies to this table
};

// The batch that creates the insert, update and delete triggers of one cache
// table ("clip_item", "favor_item" or "usage_info").
std::string write_back_triggers_sql(std::string_view cache, const DocumentTableShape& shape);
// Reads the shape of each document table and creates the write-back triggers
// of the three cache tables.
Status create_write_back_triggers(SqlConnection& connection);

}  // namespace vantrell
