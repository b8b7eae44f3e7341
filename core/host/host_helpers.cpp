#include "core/host/host_helpers.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "core/base/log.h"
#include "core/base/text.h"
#include "core/search/clip_fuzzy.h"
#include "core/search/record_ranking.h"
#include "core/storage_core/resources/storage_layout_readiness.h"
#include "core/store/record_dispatch.h"

namespace vantrell {
namespace {

json::Value refusal(std::string_view reason) {
  json::Object object;
  object.push_back("ok", json::Value(false));
  object.push_back("reason", json::Value(std::string(reason)));
  return json::Value(std::move(object));
}

// A JSON integer (no fraction or exponent).
std::optional<std::int64_t> integer_of(const json::Value* value) {
  if (value == nullptr || !value->is_number()) return std::nullopt;
  const std::string* literal = value->number_text();
  if (literal && literal->find_first_of(".eE") != std::string::npos) return std::nullopt;
  return value->as_i64();
}

std::optional<std::int32_t> i32_of(const json::Value* value) {
  auto v = integer_of(value);
  if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*v);
}

}  // namespace

std::optional<json::Value> check_armed_paste_identity(const json::Value& params, const ArmedPasteSession& session) {
  const json::Object* object = params.as_object();
  if (object == nullptr) return std::nullopt;
  const json::Value* session_revision = object->find("sessionRevision");
  const json::Value* state_revision = object->find("stateRevision");
  const json::Value* source_hwnd = object->find("sourceHwnd");

  if (session_revision == nullptr) {
    if (source_hwnd == nullptr && state_revision == nullptr) return std::nullopt;
  }
  if (state_revision == nullptr) return refusal("invalid-revision");
  auto state = i32_of(state_revision);
  if (!state || (session_revision != nullptr && *state < 1)) return refusal("invalid-revision");
  if (*state >= 1 && *state != session.state_revision) {
    json::Value answer = refusal("revision-mismatch");
    answer.as_object()->push_back("expected", json::Value(static_cast<std::int64_t>(session.state_revision)));
    answer.as_object()->push_back("got", json::Value(static_cast<std::int64_t>(*state)));
    return answer;
  }
  if (session_revision == nullptr) return std::nullopt;
  auto revision = i32_of(session_revision);
  auto hwnd = integer_of(source_hwnd);
  if (!hwnd && source_hwnd != nullptr && source_hwnd->is_number()) {
    if (auto unsigned_value = source_hwnd->as_u64()) hwnd = static_cast<std::int64_t>(*unsigned_value);
  }
  if (!revision || *revision < 1 || !hwnd || *hwnd == 0) return refusal("invalid-placement-identity");
  if (*revision != session.session_revision) return refusal("session-mismatch");
  if (static_cast<std::uint64_t>(*hwnd) != session.source_hwnd) return refusal("source-mismatch");
  return std::nullopt;
}

std::expected<ClipRecord, std::string> store_lookup_record(HostShared& shared, const ClipRecord& record) {
  SharedHistoryStore store = store_handle(shared);
  auto locked = store.lock();
  auto prepared = prepare_record_for_output(*locked, record);
  if (!prepared) return std::unexpected(prepared.error().to_string());
  return std::move(*prepared);
}

bool note_surface_hidden(PopupSessionState& popup, CopyToastState& toast, std::uint64_t id, SteadyTime now,
                         const PopupKeyboardResets& resets) {
  if (!popup.open || popup.id != id) return false;
  if (resets.reset_fifo_session) resets.reset_fifo_session(id);
  if (resets.reset_context_menu_queue) resets.reset_context_menu_queue(id);
  popup.open = false;
  if (popup.owner == "copy-toast" && toast.visible) {
    if (toast.keep_open) {
      toast.dismiss_deadline.reset();
    } else {
      std::int64_t wait_ms = 3'600;
      if (toast.requested_duration_ms) {
        wait_ms = std::max<std::int64_t>(std::min<std::int64_t>(*toast.requested_duration_ms, 15'000), 1'200) + 400;
      }
      toast.dismiss_deadline = now + std::chrono::milliseconds(wait_ms);
    }
  }
  return true;
}

void run_hotkey_action(const Host& host, std::uint32_t number) {
  auto& logger = log::target("vantrell_core::host");
  const HostServices& services = host.shared->services;
  std::string_view line;
  switch (number) {
    case 1:
    case 3:
      line = "clip toggle";
      break;
    case 2:
      line = "favor show_or_hide";
      break;
    case 4: {
      if (!services.open_super_menu) {
        logger.debug("No super menu is registered");
        return;
      }
      if (auto opened = services.open_super_menu(host); !opened) {
        logger.warn("Super menu hotkey failed: {}", opened.error());
      }
      return;
    }
    default:
      return;
  }
  if (!services.run_verb) {
    logger.debug("No verb runner is registered");
    return;
  }
  if (auto ran = services.run_verb(host, line); !ran) {
    logger.warn("Global hotkey {} failed for line {}: {}", number, line, ran.error());
  }
}

std::pair<std::vector<ClipRecord>, std::size_t> page_records_in_memory(
    const std::vector<ClipRecord>& records, const std::function<bool(const ClipRecord&)>& filter,
    std::string_view query, std::size_t skip, std::size_t take) {
  const std::string prepared = search::prepare_fuzzy_query(query);
  std::vector<ClipRecord> kept;
  for (const ClipRecord& record : records) {
    if (filter && !filter(record)) continue;
    if (!search::match_record_text(record, prepared)) continue;
    kept.push_back(record);
  }
  search::rank_records(kept, search::SortMode{}, prepared);
  const std::size_t total = kept.size();
  std::vector<ClipRecord> page;
  if (take == 0 || skip >= total) return {std::move(page), total};
  const std::size_t end = std::min(total, skip + std::min(take, total - skip));
  page.assign(std::make_move_iterator(kept.begin() + static_cast<std::ptrdiff_t>(skip)),
              std::make_move_iterator(kept.begin() + static_cast<std::ptrdiff_t>(end)));
  return {std::move(page), total};
}

std::optional<std::string> format_two_values(const std::optional<std::pair<std::uint64_t, std::uint64_t>>& values) {
  if (!values) return std::nullopt;
  return fmt::format("{:016x}{:016x}", values->first, values->second);
}

std::string store_open_error_text(std::string_view path, const Error& error) {
  if (error.kind == ErrorKind::Sqlite) return startup_database_error_text(path, "initialize", {error.message, {}});
  return error.to_string();
}

std::string device_name(const std::optional<std::string>& computer_name) {
  if (!computer_name || !text::is_valid_utf8(*computer_name)) return std::string(kDefaultDeviceName);
  return *computer_name;
}

}  // namespace vantrell
