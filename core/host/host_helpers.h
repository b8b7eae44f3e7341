#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/clock.h"
#include "core/base/error.h"
#include "core/host/host.h"
#include "core/json/json_value.h"
#include "core/records/clip_record.h"

// Small operations the host's request handlers share.
namespace vantrell {

// The quick-paste session armed for a window, as the identity check reads it.
struct ArmedPasteSession {
  std::uint64_t source_hwnd = 0;
  std::int32_t state_revision = 0;
  std::int32_t session_revision = 0;
};

// Nothing when the request may act on the armed session; otherwise the
// refusal {"ok": false, "reason", ...}.
std::optional<json::Value> check_armed_paste_identity(const json::Value& params, const ArmedPasteSession& session);

// The record prepared by the store for use outside it, or the store's error
// as text.
std::expected<ClipRecord, std::string> store_lookup_record(HostShared& shared, const ClipRecord& record);

// The popup session and the copy toast as the end of a popup session reads
// and writes them.
struct PopupSessionState {
  bool open = false;
  std::uint64_t id = 0;
  std::string owner;  // "clipboard", "copy-toast", "panel", "main"
};
struct CopyToastState {
  bool visible = false;
  bool keep_open = false;
  std::optional<std::int32_t> requested_duration_ms;
  std::optional<SteadyTime> dismiss_deadline;
};
// Keyboard sessions bound to a popup session, reset when it ends.
struct PopupKeyboardResets {
  std::function<void(std::uint64_t popup_id)> reset_fifo_session;
  std::function<void(std::uint64_t popup_id)> reset_context_menu_queue;
};

// Ends the popup session `id` when it is the open one (under the host lock);
// whether it was.
bool note_surface_hidden(PopupSessionState& popup, CopyToastState& toast, std::uint64_t id, SteadyTime now,
                         const PopupKeyboardResets& resets = {});

// The global hotkey `number` (1 to 4) pressed: runs its verb line or opens
// the super menu; failures are logged.
void run_hotkey_action(const Host& host, std::uint32_t number);

// A page of the records held in memory that pass `filter` and match the
// query, ranked as the history search ranks; and how many matched.
std::pair<std::vector<ClipRecord>, std::size_t> page_records_in_memory(
    const std::vector<ClipRecord>& records, const std::function<bool(const ClipRecord&)>& filter,
    std::string_view query, std::size_t skip, std::size_t take);

// Two values as 32 lower-case hexadecimal digits.
std::optional<std::string> format_two_values(const std::optional<std::pair<std::uint64_t, std::uint64_t>>& values);

// The start-up check text of "initialize" for a database failure, else the
// error's own text.
std::string store_open_error_text(std::string_view path, const Error& error);

inline constexpr std::string_view kDefaultDeviceName = "Vantrell-Lisker";
// COMPUTERNAME, or the default name when it is absent or not valid Unicode.
std::string device_name(const std::optional<std::string>& computer_name);

}  // namespace vantrell
