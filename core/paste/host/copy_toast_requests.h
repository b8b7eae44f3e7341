#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/base/clock.h"
#include "core/host/host.h"
#include "core/json/json_value.h"
#include "core/paste/paste_target.h"

// The copy toast's requests: hovering, idling, dismissal, its content size,
// quick edit, paste and Enter, and typing the copied item. Each answers an
// object whose first key is `ok`; the UI collects the toast's content and
// the history window's route with the two take operations.
namespace vantrell {

inline constexpr std::string_view kEnterAfterPasteFailedPrefix = "粘贴已完成，但追加回车失败：";

json::Value handle_copy_toast_request(const Host& host, const json::Value& request);

// {"ok": true, "visible": false, "reason": reason}.
json::Value close_copy_toast(const Host& host, std::string_view reason);
// Closes the toast under the held lock: shown and hovered cleared, the
// reason recorded, unplaced, no deadline, HideCopyToast posted.
json::Value dismiss_copy_toast(HostState& state, std::string_view reason, SteadyTime now);

std::optional<std::string> take_pending_route(const Host& host);
std::optional<json::Value> take_pending_copy_toast(const Host& host);

// The hide delay after a toast of `duration_ms` (none: 3600 ms).
std::chrono::milliseconds copy_toast_hide_delay(std::optional<std::uint32_t> duration_ms);

// Another program's window that input goes to now: the window in front, else
// the newest remembered one other than the history window, else the
// remembered paste target.
Result<PasteTarget> current_external_target(const Host& host);

}  // namespace vantrell
