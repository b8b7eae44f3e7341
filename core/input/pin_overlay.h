#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/clipboard_out/clipboard_payload.h"
#include "core/clipboard_out/record_payload.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/paste/clipboard_write.h"
#include "core/records/clip_record.h"
#include "core/surfaces/surface_session_ticket.h"

// Pinning history items on screen with an outside pin tool (PixPin or
// Snipaste). The worker places each batch of items on the clipboard, lets the
// clipboard settle, makes sure nobody else wrote it meanwhile and then has the
// tool pin what the clipboard holds. Success is silent; the first failure
// ends the job with a log record and an error toast. The worker runs on its
// own thread and holds the host lock only to copy the copy options; each
// batch holds `clipboard_operation_lock` from before its copy until the tool
// has been started and the pause after it has passed.
namespace vantrell {

inline constexpr std::string_view kPinClipboardChangedMessage = "剪贴板内容已变化，已停止本次贴图。";
inline constexpr std::string_view kPinHeadlessMessage = "pin overlay is disabled in headless mode";
inline constexpr std::string_view kPixPinMissingMessage =
    "PixPin is not running or its executable path could not be resolved.";
inline constexpr std::string_view kUnknownPinProviderMessage = "Unknown pin overlay provider.";

// Nothing to go on, or the text that stops the job. Shared by the request and
// its worker.
using PinCancelCheck = std::function<std::optional<std::string>()>;

struct PinOverlayJob {
  Host host;
  // The native surface that asked; absent for RPC requests.
  std::optional<SurfaceSessionTicket> ticket;
  // 1 to 10 records in request order (the request handler refuses others).
  std::vector<ClipRecord> items;
  // The pin tool as the request named it.
  std::string provider;
  std::shared_ptr<const PinCancelCheck> cancel_check;
};

// The error toast of a failed job.
struct PinOverlayToast {
  std::string level;
  std::string title;
  std::string message;
  std::string placement;
  std::int32_t duration_ms = 0;
};

// What the worker asks of neighbouring subsystems. A host state part; a
// member left empty takes the built-in way named beside it.
struct PinOverlayServices {
  // The payload of a batch (built-in: one record's own formats, several
  // records as one text and one file list; no record "Operation failed.").
  std::function<Result<PreparedClipboardPayload>(const Host&, const std::vector<ClipRecord>&,
                                                 const PasteFormatOptions&)>
      copy_records;
  // Places the payload and records the sequence number of the write in the
  // cell (built-in: on the UI's clipboard writer when one is registered,
  // else on the calling thread).
  std::function<Status(const Host&, PreparedClipboardPayload, std::shared_ptr<ClipboardSequenceCell>)> place_payload;
  // The executable path of a running process of the tool (built-in: the
  // process table, by executable name).
  std::function<std::optional<std::string>(const Host&, std::string_view tool)> find_running_pin_tool;
  // Opens the file with the parameters through the shell verb "open" after
  // asking the check (built-in: the desktop's shell).
  std::function<Status(const Host&, std::string_view file, std::string_view parameters, const PinCancelCheck&)>
      run_shell_open;
  // The host toast routine; a toast whose ticket is no longer current is
  // dropped by it (built-in: the host's plain toast service, when set).
  std::function<void(const Host&, const PinOverlayToast&, const std::optional<SurfaceSessionTicket>&)> show_toast;
};

// Registers the services as the host state part the worker reads.
void register_pin_overlay_services(HostRegistrations& registrations, PinOverlayServices services);

// The job, start to end, on the calling thread.
void run_pin_overlay_job(PinOverlayJob job);

// Starts the job on one unnamed, detached thread.
void start_pin_overlay_thread(PinOverlayJob job);

// The built-in ways, for the services that wrap them.
Result<PreparedClipboardPayload> copy_pin_records(const Host& host, const std::vector<ClipRecord>& records,
                                                  const PasteFormatOptions& options);
Status place_pin_payload(const Host& host, PreparedClipboardPayload payload,
                         std::shared_ptr<ClipboardSequenceCell> cell);
std::optional<std::string> find_running_pin_tool(const Host& host, std::string_view tool);
// "ShellExecute failed (" code ")" when the shell answers 32 or less.
Status run_shell_open(const Host& host, std::string_view file, std::string_view parameters,
                      const PinCancelCheck& cancel_check);

}  // namespace vantrell
