#include "core/store/usage_store.h"

#include <limits>

#include "core/store/document_mode.h"
#include "core/store/newer_layout_history.h"
#include "core/store/persisted_time.h"
#include "core/store/store_writer.h"

namespace vantrell {

Result<UsageValue> read_usage(HistoryStore& store, std::string_view key) {
  if (store.newer_layout) return newer_layout::read_usage(store, key);
  VANTRELL_ASSIGN_OR_RETURN(
      auto statement, prepare_store_statement(store, "SELECT last_use_time, usage_count FROM usage_info WHERE id=?1"));
  VANTRELL_TRY(statement.bind({key}));
  auto row = statement.step();
  if (!row) return fail(row.error());
  if (!*row) return UsageValue{};
  VANTRELL_ASSIGN_OR_RETURN(auto time, statement.int64(0));
  VANTRELL_ASSIGN_OR_RETURN(auto count, statement.int32(1));
  if (time == 0 && count == 0) return UsageValue{};
  return UsageValue{utc_from_unix_ms(time), count};
}

Result<UsageValue> record_usage(HistoryStore& store, std::string_view key) {
  if (store.newer_layout) return newer_layout::record_usage(store, key);
  VANTRELL_ASSIGN_OR_RETURN(auto current, read_usage(store, key));
  if (current.count == std::numeric_limits<std::int32_t>::max()) {
    return fail(Error::core_storage(std::string(kUsageLimitMessage)));
  }
  const std::int32_t count = current.count + 1;
  const UtcDateTime now = store.clock->now_utc();
  const std::int64_t before = store.connection.total_changes();
  VANTRELL_TRY(execute_in_writer_scope(store,
                                       "INSERT INTO usage_info(id, last_use_time, usage_count) VALUES(?1,?2,?3)\n"
                                       "ON CONFLICT(id) DO UPDATE SET last_use_time=excluded.last_use_time, "
                                       "usage_count=excluded.usage_count",
                                       {key, now.unix_ms(), std::int64_t{count}}));
  if (key.starts_with(kClipUsagePrefix)) {
    journal_history_write(store, HistoryWriteKind::Usage, key.substr(kClipUsagePrefix.size()), before);
  }
  return UsageValue{now, count};
}

}  // namespace vantrell
