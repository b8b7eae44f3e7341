#include "core/paste/host/paste_road.h"

#include <chrono>
#include <mutex>
#include <utility>

#include "core/clipboard_formats/window_process.h"
#include "core/clipboard_out/record_payload.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/paste_session_state.h"
#include "core/paste/paste_input.h"
#include "core/paste/paste_rules.h"
#include "platform/clipboard.h"
#include "platform/input.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

constexpr std::uint16_t kVkV = 0x56;

Error message(std::string_view text) { return Error::other(std::string(text)); }

WindowProcessInfo foreground_process_info(const DesktopIo& io) {
  return window_process_info(*io.desktop.windows, *io.desktop.processes, io.desktop.windows->foreground_window());
}

// What a ready-made paste asks of its two steps.
struct PastePlan {
  PasteTarget target;
  bool clipboard_check_sequence = false;
  std::uint32_t clipboard_expected_sequence = 0;
  std::string shift_insert_processes;
  std::int32_t paste_delay_ms = 0;
};

// Under the paste lock: the focus check, the payload, the clipboard step on
// the clipboard executor, then the keys step on the input executor, which
// checks that the clipboard still holds the program's own write.
template <class Build>
Status run_paste(const Host& host, const PastePlan& plan, Build build) {
  std::lock_guard paste(host.cells->paste_lock);
  const DesktopIo io = host_desktop_io(host);
  VANTRELL_TRY(verify_paste_target_focus(io, plan.target.window, plan.target.process_id));
  VANTRELL_ASSIGN_OR_RETURN(PreparedClipboardPayload payload, build(io));

  auto written = std::make_shared<ClipboardSequenceCell>();
  PastePayloadJob payload_job{false,   0,
                              clone_host_handle(host),
                              std::move(payload),
                              plan.clipboard_check_sequence,
                              plan.clipboard_expected_sequence,
                              written,
                              plan.target};
  VANTRELL_TRY(run_clipboard_job(
      host, [job = std::move(payload_job)]() mutable { return place_paste_payload(std::move(job)); }));

  const bool headless = io.headless();
  PasteKeysJob keys_job{false,
                        0,
                        plan.target,
                        plan.shift_insert_processes,
                        !headless,
                        headless ? 0 : written->value.load(),
                        plan.paste_delay_ms,
                        clone_host_handle(host)};
  return run_native_input_job(host,
                              [job = std::move(keys_job)]() mutable { return paste_into_target(std::move(job)); });
}

Result<PastePlan> request_plan(const PasteRequest& request) {
  if (!request.target) return fail(message(kMissingPasteTargetMessage));
  PastePlan plan;
  plan.target = *request.target;
  plan.shift_insert_processes = request.shift_insert_processes;
  plan.paste_delay_ms = request.paste_delay_ms;
  return plan;
}

template <class Build>
Status run_copy(const Host& host, Build build) {
  std::lock_guard paste(host.cells->paste_lock);
  const DesktopIo io = host_desktop_io(host);
  VANTRELL_ASSIGN_OR_RETURN(PreparedClipboardPayload payload, build(io));
  ClipboardWriteJob write{std::move(payload), false, 0, [] { return Status{}; },
                          std::make_shared<ClipboardSequenceCell>()};
  return run_clipboard_job(host, [job = std::move(write), h = clone_host_handle(host)]() mutable {
    return put_payload_on_clipboard(host_desktop_io(h), std::move(job));
  });
}

}  // namespace

Status ensure_paste_session_current(const Host& host, bool check_session, std::uint64_t generation) {
  if (!check_session) return {};
  const auto state = lock_host_state(*host.shared);
  const SequentialPasteState* session = sequential_paste_state(*state);
  const std::uint64_t current = session != nullptr ? session->fifo_generation : 0;
  if (current != generation) return fail(message(kPasteSessionExpiredMessage));
  return {};
}

Status place_paste_payload(PastePayloadJob job) {
  const Host& host = job.host;
  VANTRELL_TRY(ensure_paste_session_current(host, job.check_session, job.session_generation));
  const DesktopIo io = host_desktop_io(host);
  VANTRELL_TRY(verify_paste_target_focus(io, job.target.window, job.target.process_id));
  VANTRELL_TRY(ensure_paste_session_current(host, job.check_session, job.session_generation));
  // A session that ended while the clipboard was being opened stops the
  // write before the clipboard is emptied.
  const ClipboardWriteGuard session_check = [&] {
    return ensure_paste_session_current(host, job.check_session, job.session_generation);
  };
  return write_payload_to_clipboard(io, std::move(job.payload), job.check_sequence, job.expected_sequence,
                                    session_check, job.written_sequence.get());
}

Status paste_into_target(PasteKeysJob job) {
  const Host& host = job.host;
  VANTRELL_TRY(ensure_paste_session_current(host, job.check_session, job.session_generation));
  const DesktopIo io = host_desktop_io(host);
  if (io.headless()) return {};
  PasteTarget target;
  if (job.target) {
    target = *job.target;
  } else {
    VANTRELL_ASSIGN_OR_RETURN(target, verify_paste_target(io, io.desktop.windows->foreground_window()));
  }
  VANTRELL_TRY(verify_paste_target_focus(io, target.window, target.process_id));
  const std::uint32_t delay_ms = paste_delay_for_process(job.paste_delay_ms, foreground_process_info(io).exe_name);

  const auto checks = [&]() -> Status {
    VANTRELL_TRY(ensure_paste_session_current(host, job.check_session, job.session_generation));
    VANTRELL_TRY(verify_paste_target_focus(io, target.window, target.process_id));
    if (job.check_sequence && job.expected_sequence != io.desktop.clipboard->sequence_number()) {
      return fail(message(kPasteClipboardChangedMessage));
    }
    return {};
  };
  VANTRELL_TRY(checks());
  if (delay_ms > 0) io.clock.sleep_for(std::chrono::milliseconds(delay_ms));
  VANTRELL_TRY(checks());

  const WindowProcessInfo info = foreground_process_info(io);
  if (uses_shift_insert(info.exe_name, info.class_name, job.shift_insert_processes)) {
    return send_paste_keys(io, true, false, platform::kVkInsert);
  }
  return send_paste_keys(io, false, true, kVkV);
}

Status paste_paths_into_foreground(const Host& host, const std::vector<std::string>& paths) {
  const DesktopIo io = host_desktop_io(host);
  VANTRELL_ASSIGN_OR_RETURN(const PasteTarget target, verify_paste_target(io, io.desktop.windows->foreground_window()));
  PastePlan plan;
  plan.target = target;
  return run_paste(host, plan, [&](const DesktopIo& io) { return build_payload_from_formats(io, "", paths); });
}

Status paste_text_into_target(const Host& host, const PasteRequest& request, std::string_view text) {
  VANTRELL_ASSIGN_OR_RETURN(const PastePlan plan, request_plan(request));
  return run_paste(host, plan, [&](const DesktopIo& io) { return text_clipboard_payload(io, text); });
}

Status paste_record_into_target(const Host& host, const PasteRequest& request, const ClipRecord& record) {
  VANTRELL_ASSIGN_OR_RETURN(const PastePlan plan, request_plan(request));
  PasteFormatOptions options;
  options.append_line_break = request.append_new_line;
  options.standard_text = request.standard_text;
  options.plain_text_only = request.plain_text_only;
  return run_paste(host, plan, [&](const DesktopIo& io) { return build_clipboard_payload(io, record, options); });
}

Status paste_formats_into_target(const Host& host, const PasteRequest& request, std::string_view text,
                                 const std::vector<std::string>& paths) {
  VANTRELL_ASSIGN_OR_RETURN(const PastePlan plan, request_plan(request));
  return run_paste(host, plan, [&](const DesktopIo& io) { return build_payload_from_formats(io, text, paths); });
}

Status paste_guarded_text_into_target(const Host& host, const PasteRequest& request, std::string_view text,
                                      bool check, std::uint32_t sequence) {
  VANTRELL_ASSIGN_OR_RETURN(PastePlan plan, request_plan(request));
  plan.clipboard_check_sequence = check;
  plan.clipboard_expected_sequence = sequence;
  return run_paste(host, plan, [&](const DesktopIo& io) { return text_clipboard_payload(io, text); });
}

Status copy_text_to_clipboard(const Host& host, std::string_view text) {
  return run_copy(host, [&](const DesktopIo& io) { return text_clipboard_payload(io, text); });
}

Status copy_record_to_clipboard(const Host& host, const PasteRequest& request, const ClipRecord& record) {
  PasteFormatOptions options;
  options.append_line_break = request.append_new_line;
  options.standard_text = request.standard_text;
  options.plain_text_only = request.plain_text_only;
  return run_copy(host, [&](const DesktopIo& io) { return build_clipboard_payload(io, record, options); });
}

Status copy_formats_to_clipboard(const Host& host, std::string_view text, const std::vector<std::string>& paths) {
  return run_copy(host, [&](const DesktopIo& io) { return build_payload_from_formats(io, text, paths); });
}

Status copy_paths_to_clipboard(const Host& host, const std::vector<std::string>& paths) {
  return run_copy(host, [&](const DesktopIo& io) { return build_payload_from_formats(io, "", paths); });
}

std::pair<std::string, bool> data_root_path(const Host& host) {
  const auto state = lock_host_state(*host.shared);
  return {state->paths.root, state->isolated_candidate};
}

}  // namespace vantrell
