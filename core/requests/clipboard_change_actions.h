#pragma once

#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/records/clip_record.h"

// What follows each captured item: the copy notification, and the user's
// automation-host action run with the item's text. The capture thread only
// copies settings and queues; the action runs on the "clipboard-actions"
// worker, and its failure never touches the saved item.
namespace vantrell {

// The post-capture step, on the clipboard monitor's thread.
void on_clip_captured(const Host& host, const ClipRecord& record);

// Logs the failure and shows it as a warning toast.
void report_clip_action_failure(const Host& host, std::string_view error);

// Installs the post-capture step as the host's captured-record service.
void register_clipboard_change_actions(HostRegistrations& registrations);

}  // namespace vantrell
