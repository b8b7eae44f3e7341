#include "core/paste/host/surface_clipboard_ops.h"

#include <mutex>

#include "core/clipboard_out/record_payload.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/quick_paste_state.h"
#include "platform/clipboard.h"

namespace vantrell {
namespace {

// Steps 1 to 4 with the paste lock held by the caller: the check, the
// payload, the write; the sequence number after the write.
Result<std::uint32_t> copy_locked(const Host& host, const SurfaceRecordRequest& request,
                                  const SurfaceRequestCheck& check, const ClipboardWriteGuard& guard) {
  if (check) VANTRELL_TRY(check());
  const DesktopIo io = host_desktop_io(host);
  PasteFormatOptions options;
  options.append_line_break = request.options.append_new_line;
  options.standard_text = request.options.standard_text;
  options.plain_text_only = request.options.plain_text_only;
  VANTRELL_ASSIGN_OR_RETURN(PreparedClipboardPayload payload, build_clipboard_payload(io, request.record, options));
  auto cell = std::make_shared<ClipboardSequenceCell>();
  ClipboardWriteJob job{std::move(payload), false, 0, guard ? guard : [] { return Status{}; }, cell};
  VANTRELL_TRY(run_clipboard_job(host, [job = std::move(job), h = clone_host_handle(host)]() mutable {
    return put_payload_on_clipboard(host_desktop_io(h), std::move(job));
  }));
  return cell->value.load();
}

}  // namespace

Status copy_surface_record(const Host& host, const SurfaceRecordRequest& request, const SurfaceRequestCheck& check,
                           const ClipboardWriteGuard& guard) {
  std::lock_guard paste(host.cells->paste_lock);
  VANTRELL_TRY(copy_locked(host, request, check, guard));
  return {};
}

Status copy_and_paste_surface_record(const Host& host, const SurfaceRecordRequest& request,
                                     const SurfaceRequestCheck& check, const ClipboardWriteGuard& guard) {
  std::lock_guard paste(host.cells->paste_lock);
  VANTRELL_ASSIGN_OR_RETURN(const std::uint32_t written, copy_locked(host, request, check, guard));
  const bool headless = host_desktop_io(host).headless();
  PasteKeysJob keys{false,
                    0,
                    request.target,
                    request.options.shift_insert_processes,
                    !headless,
                    headless ? 0 : written,
                    request.options.paste_delay_ms,
                    clone_host_handle(host)};
  return run_native_input_job(host, [job = std::move(keys)]() mutable { return paste_into_target(std::move(job)); });
}

Status pin_record_via_clipboard(const Host& host, const SurfaceRecordRequest& request,
                                const SurfaceRequestCheck& check, const SurfaceRequestCheck& second_check,
                                std::string_view pin_tool, const ClipboardWriteGuard& guard) {
  std::lock_guard paste(host.cells->paste_lock);
  VANTRELL_ASSIGN_OR_RETURN(const std::uint32_t written, copy_locked(host, request, check, guard));
  const DesktopIo io = host_desktop_io(host);
  if (!io.headless()) io.clock.sleep_for(std::chrono::milliseconds(60));
  if (second_check) VANTRELL_TRY(second_check());
  if (!io.headless() && io.desktop.clipboard->sequence_number() != written) {
    return fail(Error::other(std::string(kPinClipboardChangedMessage)));
  }
  const auto services = quick_paste_services(host);
  if (!services->pin_clipboard_image) return fail(Error::other(std::string(kPinToolMissingMessage)));
  if (auto pinned = services->pin_clipboard_image(host, pin_tool); !pinned) return fail(Error::other(pinned.error()));
  return {};
}

Status run_checked_focus_job(const Host& host, const SurfaceRequestCheck& check, const PasteTarget& target) {
  return run_native_input_job(host, [h = clone_host_handle(host), check, target]() -> Status {
    if (check) VANTRELL_TRY(check());
    VANTRELL_TRY(verify_paste_target_focus(host_desktop_io(h), target.window, target.process_id));
    return {};
  });
}

}  // namespace vantrell
