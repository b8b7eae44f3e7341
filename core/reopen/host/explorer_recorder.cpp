#include "core/reopen/host/explorer_recorder.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include "core/base/named_thread.h"
#include "core/base/text.h"
#include "core/menus/shell_places.h"
#include "core/reopen/reopen_history.h"
#include "core/reopen/reopen_path_key.h"
#include "core/store/document_mode.h"
#include "core/store/reopen_legacy_import.h"
#include "core/store/store_reopen.h"
#include "core/store/store_writer.h"

namespace vantrell {

namespace {

constexpr std::chrono::milliseconds kRoundInterval{400};
constexpr std::uint64_t kMostKept = 2000;

Result<std::optional<std::int64_t>> newest_time(HistoryStore& store) {
  VANTRELL_ASSIGN_OR_RETURN(auto statement, prepare_store_statement(store, "SELECT MAX(update_time) FROM explorer_record"));
  VANTRELL_TRY(statement.bind({}));
  VANTRELL_ASSIGN_OR_RETURN(const bool has_row, statement.step());
  if (!has_row) return std::optional<std::int64_t>();
  return statement.optional_int64(0);
}

Result<std::vector<std::string>> paths_newest_first(HistoryStore& store) {
  VANTRELL_ASSIGN_OR_RETURN(auto statement,
                            prepare_store_statement(store, "SELECT path FROM explorer_record ORDER BY update_time DESC"));
  VANTRELL_TRY(statement.bind({}));
  std::vector<std::string> out;
  for (auto row : statement.rows()) {
    if (!row) return fail(row.error());
    VANTRELL_ASSIGN_OR_RETURN(auto path, statement.text(0));
    out.emplace_back(path);
  }
  return out;
}

void emit_recorded(const HostEventSink& sink) {
  json::Object payload;
  payload.push_back("action", "record");
  payload.push_back("changed", 1);
  emit_host_event(sink, "reopenHistoryChanged", std::move(payload));
}

}  // namespace

Result<bool> record_closed_folder(HistoryStore& store, std::string_view folder, std::uint64_t history_limit,
                                  std::int64_t now_unix_ms) {
  const std::string trimmed(text::trim(folder));
  if (trimmed.empty()) return false;
  VANTRELL_TRY(import_legacy_reopen_history(store));
  VANTRELL_ASSIGN_OR_RETURN(auto transaction, begin_checked_transaction(store));
  VANTRELL_ASSIGN_OR_RETURN(const auto rules, load_reopen_exclusions(store));
  if (std::ranges::any_of(rules, [&](const ReopenExclusion& rule) { return exclusion_matches_path(rule, trimmed); })) {
    VANTRELL_TRY(transaction.commit());
    return false;
  }
  VANTRELL_ASSIGN_OR_RETURN(const auto entries, list_explorer_records(store));
  // A folder already recorded in another spelling keeps its stored spelling.
  std::string chosen = trimmed;
  const auto exact = std::ranges::find_if(entries, [&](const ReopenHistoryEntry& e) { return e.path == trimmed; });
  if (exact == entries.end()) {
    const std::string key = reopen_path_key(trimmed);
    const auto same = std::ranges::find_if(entries, [&](const ReopenHistoryEntry& e) {
      return reopen_path_key(e.path) == key;
    });
    if (same != entries.end()) chosen = same->path;
  }
  // Strictly the newest, even when the clock went back or two folders are
  // recorded within one millisecond.
  VANTRELL_ASSIGN_OR_RETURN(const auto newest, newest_time(store));
  std::int64_t time = now_unix_ms;
  if (newest && time <= *newest) {
    time = *newest == std::numeric_limits<std::int64_t>::max() ? *newest : *newest + 1;
  }
  VANTRELL_TRY(execute_in_writer_scope(store,
                                       "INSERT INTO explorer_record(path, update_time) VALUES(?1, ?2)\n"
                                       "  ON CONFLICT(path) DO UPDATE SET update_time=excluded.update_time",
                                       {SqlParam(std::string_view(chosen)), SqlParam(time)}));
  const std::uint64_t keep = std::clamp<std::uint64_t>(history_limit, 1, kMostKept);
  VANTRELL_ASSIGN_OR_RETURN(const auto kept, paths_newest_first(store));
  for (std::size_t i = keep; i < kept.size(); ++i) {
    VANTRELL_TRY(execute_in_writer_scope(store, "DELETE FROM explorer_record WHERE path=?1", {SqlParam(std::string_view(kept[i]))}));
  }
  VANTRELL_TRY(transaction.commit());
  return true;
}

ExplorerRecorder::ExplorerRecorder(ExplorerRecorderSetup setup) : setup_(std::move(setup)) {}

std::size_t ExplorerRecorder::run_round() {
  if (!setup_.switches.recording->load()) {
    previous_.reset();
    return 0;
  }
  std::vector<std::string> current;
  for (ExplorerWindow& window : setup_.explorer_windows_with_paths()) current.push_back(std::move(window.path));
  std::vector<std::string> closed;
  if (previous_) closed = paths_not_in(*previous_, current);
  std::size_t recorded = 0;
  for (const std::string& folder : closed) {
    if (text::is_blank(folder)) continue;
    // The probe runs outside the store lock; an unreachable drive that does
    // not answer in time is recorded, a deleted folder is not.
    if (!is_shell_namespace_path(folder) && setup_.probe_path_present(folder) == PathProbe::Missing) continue;
    bool done = false;
    {
      auto store = setup_.store.lock();
      if (setup_.switches.recording->load()) {
        const auto result = record_closed_folder(*store, folder, setup_.switches.history_limit->load(),
                                                 setup_.clock->now_unix_ms());
        done = result && *result;
      }
    }
    if (done) {
      ++recorded;
      emit_recorded(setup_.sink);
    }
  }
  previous_ = std::move(current);
  return recorded;
}

std::optional<ExplorerRecorderThread> start_explorer_recorder(ExplorerRecorderSetup setup) {
  auto stop = std::make_shared<std::atomic<bool>>(false);
  try {
    Clock* clock = setup.clock;
    std::thread thread = spawn_named_thread("vantrell-explorer", [stop, clock, setup = std::move(setup)]() mutable {
      ExplorerRecorder recorder(std::move(setup));
      while (!stop->load()) {
        recorder.run_round();
        if (stop->load()) break;
        clock->sleep_for(kRoundInterval);
      }
    });
    return ExplorerRecorderThread{std::move(stop), std::move(thread)};
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

}  // namespace vantrell
