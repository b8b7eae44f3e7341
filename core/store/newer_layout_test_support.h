#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/earlier_edition/record_document_ops.h"
#include "core/storage_core/items/item_layout_test_support.h"
#include "core/store/store_connection.h"
#include "core/store/store_test_support.h"

// An isolated opening of the newer storage layout, as only tests make one:
// the ordinary opening refuses such a file, so the test opens the connection
// itself, lays down the layout's tables and gives the store its handle
// (sharing the store's writer-scope byte).
namespace vantrell::testing {

inline constexpr std::string_view kNewerLayoutRoot = "C:\\Newer";
inline constexpr std::string_view kNewerLayoutDatabase = "C:\\Newer\\userdata.db";

inline HistoryStore open_isolated_newer_layout_store(platform::FileSystem& fs, Clock& clock) {
  HistoryStore store;
  EXPECT_TRUE(fs.create_directory_all(std::string(kNewerLayoutRoot)));
  auto connection = SqlConnection::open(*fs.host_path(kNewerLayoutDatabase), kStoreOpenFlags);
  EXPECT_TRUE(connection.has_value());
  EXPECT_TRUE(connection->execute_batch(kItemLayoutSchemaSql).has_value());
  store.connection = std::move(*connection);
  store.database_path = std::string(kNewerLayoutDatabase);
  store.fs = &fs;
  store.clock = &clock;
  auto handle = std::make_shared<NewerLayoutHandle>();
  handle->selected_root = std::string(kNewerLayoutRoot);
  handle->writer_scope = store.writer_scope;
  handle->fs = &fs;
  handle->clock = &clock;
  handle->document_ops = record_document_ops(fs);
  store.newer_layout = std::move(handle);
  return store;
}

}  // namespace vantrell::testing
