#include "core/reopen/host/file_history.h"

#include <algorithm>
#include <limits>
#include <map>

#include "core/base/log.h"
#include "core/base/sha256.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/records/clip_kind.h"
#include "core/store/store_kv.h"
#include "core/store/store_writer.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

constexpr std::size_t kVisibleConsidered = 32;
constexpr std::chrono::seconds kRecheckAfter{300};
constexpr std::size_t kPathsPerPass = 64;
constexpr std::size_t kPathsPerItem = 64;
constexpr std::int64_t kMissingFor = 86'400'000;

std::string observation_key(std::string_view id) { return std::string(kFileHistoryMissingKeyPrefix) + std::string(id); }

Status forget_observation(HistoryStore& store, std::string_view id) {
  const std::string key = observation_key(id);
  VANTRELL_TRY(execute_in_writer_scope(store, "DELETE FROM kv WHERE key=?1", std::string_view(key)));
  return {};
}

bool is_visible(FileHistoryState& state, const std::string& id) {
  std::lock_guard lock(state.mutex);
  return state.visible.contains(id);
}

std::vector<std::string> watched_paths(const ClipRecord& record) {
  if (record.kind == ClipKind::ImageClipItem) {
    return record.image_path ? std::vector<std::string>{*record.image_path} : std::vector<std::string>{};
  }
  return record.file_paths;
}

std::int64_t saturating_difference(std::int64_t a, std::int64_t b) {
  if (b < 0 && a > std::numeric_limits<std::int64_t>::max() + b) return std::numeric_limits<std::int64_t>::max();
  if (b > 0 && a < std::numeric_limits<std::int64_t>::min() + b) return std::numeric_limits<std::int64_t>::min();
  return a - b;
}

}  // namespace

std::string write_missing_observation(const MissingObservation& observation) {
  json::Object out;
  out.push_back("fingerprint", observation.fingerprint);
  out.push_back("first_missing_ms", observation.first_missing_ms);
  return json_to_vec(json::Value(std::move(out)));
}

std::optional<MissingObservation> read_missing_observation(std::string_view text) {
  const auto value = json::json_from_slice(text);
  if (!value || !value->is_object()) return std::nullopt;
  const json::Object& object = *value->as_object();
  if (object.count("fingerprint") != 1 || object.count("first_missing_ms") != 1) return std::nullopt;
  const json::Value* fingerprint = object.find("fingerprint");
  const json::Value* first = object.find("first_missing_ms");
  if (!fingerprint->is_string()) return std::nullopt;
  const auto ms = first->as_i64();
  if (!ms) return std::nullopt;
  return MissingObservation{*fingerprint->as_string(), *ms};
}

std::string file_item_fingerprint(const ClipRecord& record) {
  json::Array paths;
  for (const std::string& path : record.file_paths) paths.emplace_back(path);
  json::Array parts;
  parts.emplace_back(std::string(clip_kind_name(record.kind)));
  parts.emplace_back(std::move(paths));
  parts.push_back(record.image_path ? json::Value(*record.image_path) : json::Value());
  return sha256_hex(json_to_vec(json::Value(std::move(parts))));
}

bool note_visible_file_items(FileHistoryState& state, const std::vector<std::string>& ids, SteadyTime now) {
  std::lock_guard lock(state.mutex);
  const bool was_empty = state.queue.empty();
  const std::size_t considered = std::min(ids.size(), kVisibleConsidered);
  state.visible.clear();
  for (std::size_t i = 0; i < considered; ++i) state.visible.insert(ids[i]);
  std::erase_if(state.queue, [&](const std::string& id) { return !state.visible.contains(id); });
  for (std::size_t i = 0; i < considered; ++i) {
    const std::string& id = ids[i];
    if (const auto checked = state.last_checked.find(id);
        checked != state.last_checked.end() && now >= checked->second && now - checked->second < kRecheckAfter) {
      continue;
    }
    if (std::ranges::find(state.queue, id) == state.queue.end()) state.queue.push_back(id);
  }
  return was_empty != state.queue.empty();
}

void requeue_file_item(FileHistoryState& state, std::string_view id) {
  std::lock_guard lock(state.mutex);
  if (auto it = state.last_checked.find(id); it != state.last_checked.end()) state.last_checked.erase(it);
  if (state.visible.contains(id) && std::ranges::find(state.queue, id) == state.queue.end()) {
    state.queue.emplace_back(id);
  }
}

Result<FileHistoryMaintenanceResult> check_missing_file_items(FileHistoryBatch& batch) {
  std::vector<ClipRecord> records;
  {
    auto store = batch.store.lock();
    VANTRELL_ASSIGN_OR_RETURN(records, image_file_records_by_ids(*store, batch.ids));
  }
  std::map<std::string, FilePresence, std::less<>> cache;
  std::vector<ClipRecord> vanished;
  std::vector<FileHistoryReplacement> replacements;
  bool rescue_used = false;
  for (const ClipRecord& record : records) {
    if (!is_visible(*batch.state, record.id)) continue;
    const bool candidate = record.kind == ClipKind::FileClipItem && record.file_paths.size() == 1 &&
                           batch.in_temporary_folder && batch.in_temporary_folder(record.file_paths.front());
    if (candidate && rescue_used) {
      requeue_file_item(*batch.state, record.id);
      continue;
    }
    if (record.is_top && !candidate) {
      VANTRELL_TRY(forget_observation(*batch.store.lock(), record.id));
      continue;
    }
    const std::vector<std::string> paths = watched_paths(record);
    if (paths.empty() || paths.size() > kPathsPerItem) continue;
    bool all_missing = true;
    bool over_budget = false;
    std::optional<FilePresence> first_answer;
    for (const std::string& path : paths) {
      auto cached = cache.find(path);
      if (cached == cache.end()) {
        if (cache.size() >= kPathsPerPass) {
          over_budget = true;
          break;
        }
        cached = cache.emplace(path, batch.probe(path)).first;
      }
      if (!first_answer) first_answer = cached->second;
      if (cached->second != FilePresence::Missing) {
        all_missing = false;
        break;
      }
    }
    if (over_budget) {
      requeue_file_item(*batch.state, record.id);
      continue;
    }
    if (candidate && first_answer == FilePresence::Present && !rescue_used && batch.preserve_temporary_image) {
      if (auto preserved = batch.preserve_temporary_image(record)) {
        rescue_used = true;
        if (*preserved) {
          if (batch.image_copies != nullptr) batch.image_copies->push_back((*preserved)->image_path);
          replacements.push_back(std::move(**preserved));
          continue;
        }
        log::target("vantrell_core::file_history")
            .debug("Visible temporary image could not be preserved; keeping original record error={}",
                   preserved->error().to_string());
      }
    }
    if (!all_missing || record.is_top) {
      VANTRELL_TRY(forget_observation(*batch.store.lock(), record.id));
      continue;
    }
    const std::string fingerprint = file_item_fingerprint(record);
    const std::string key = observation_key(record.id);
    auto store = batch.store.lock();
    VANTRELL_ASSIGN_OR_RETURN(const auto stored, kv_get(*store, key));
    const auto observation = stored ? read_missing_observation(*stored) : std::nullopt;
    if (observation && observation->fingerprint == fingerprint &&
        saturating_difference(batch.now_ms, observation->first_missing_ms) >= kMissingFor) {
      vanished.push_back(record);
    } else if (!(observation && observation->fingerprint == fingerprint &&
                 observation->first_missing_ms <= batch.now_ms)) {
      VANTRELL_TRY(kv_set(*store, key, write_missing_observation({fingerprint, batch.now_ms})));
    }
  }
  // A record that left the screen, or whose file came back meanwhile, stays.
  std::vector<ClipRecord> removals;
  for (ClipRecord& record : vanished) {
    if (!is_visible(*batch.state, record.id)) continue;
    const auto paths = watched_paths(record);
    if (std::ranges::any_of(paths, [&](const std::string& p) { return batch.probe(p) != FilePresence::Missing; })) {
      VANTRELL_TRY(forget_observation(*batch.store.lock(), record.id));
      continue;
    }
    removals.push_back(std::move(record));
  }
  if ((removals.empty() && replacements.empty()) || (batch.maintenance_allowed && !batch.maintenance_allowed())) {
    return FileHistoryMaintenanceResult{};
  }
  FileHistoryMaintenanceResult result;
  {
    auto store = batch.store.lock();
    VANTRELL_ASSIGN_OR_RETURN(result, apply_file_history_maintenance(*store, replacements, removals));
  }
  if (batch.image_copies != nullptr) {
    std::erase_if(*batch.image_copies, [&](const std::string& copy) {
      return std::ranges::any_of(result.updated, [&](const ClipRecord& stored) {
        return stored.image_path && *stored.image_path == copy;
      });
    });
  }
  return result;
}

void remove_files_quietly(platform::FileSystem& fs, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) (void)fs.delete_file(path);
}

}  // namespace vantrell
