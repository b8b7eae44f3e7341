#include "core/input/pin_overlay.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "core/base/log.h"
#include "core/base/text.h"
#include "core/host/runtime_modes.h"
#include "platform/processes.h"
#include "platform/shell.h"

namespace vantrell {

namespace {

using std::chrono::milliseconds;

constexpr auto kSettle = milliseconds(60);
constexpr auto kAfterToolStart = milliseconds(300);
constexpr auto kBetweenSingleItems = milliseconds(850);
// The tool's own script call, passed as a JSON string literal after "-r ".
constexpr std::string_view kPixPinParameters = "-r \"pixpin.pinFromCilpBoard()\"";

log::Logger& host_log() { return log::target("vantrell_core::host"); }

std::unexpected<Error> stop(std::string_view text) { return fail(Error::other(std::string(text))); }

Status ask(const PinCancelCheck& check) {
  if (!check) return {};
  if (auto stop_text = check()) return stop(*stop_text);
  return {};
}

bool merges_into_one_content(const std::vector<ClipRecord>& items) {
  return std::ranges::all_of(items, [](const ClipRecord& record) {
    return record.kind == ClipKind::TextClipItem || record.kind == ClipKind::HtmlClipItem ||
           record.kind == ClipKind::QQRichTextItem;
  });
}

std::vector<std::vector<ClipRecord>> form_batches(std::vector<ClipRecord> items) {
  std::vector<std::vector<ClipRecord>> batches;
  if (merges_into_one_content(items)) {
    batches.push_back(std::move(items));
    return batches;
  }
  for (ClipRecord& record : items) batches.push_back({std::move(record)});
  return batches;
}

// The services with every empty member given its built-in way.
PinOverlayServices effective_services(const Host& host) {
  PinOverlayServices services;
  {
    auto state = lock_host_state(*host.shared);
    if (const auto* registered = state->parts.find<PinOverlayServices>()) services = *registered;
  }
  if (!services.copy_records) services.copy_records = copy_pin_records;
  if (!services.place_payload) services.place_payload = place_pin_payload;
  if (!services.find_running_pin_tool) services.find_running_pin_tool = find_running_pin_tool;
  if (!services.run_shell_open) services.run_shell_open = run_shell_open;
  if (!services.show_toast) {
    services.show_toast = [](const Host& h, const PinOverlayToast& toast, const std::optional<SurfaceSessionTicket>&) {
      if (h.shared->services.show_toast)
        h.shared->services.show_toast(toast.level, toast.title, toast.message, toast.duration_ms);
    };
  }
  return services;
}

PasteFormatOptions copy_options(const Host& host) {
  auto state = lock_host_state(*host.shared);
  const auto& clip = state->config.clip;
  return PasteFormatOptions{.plain_text_only = clip.plain_text_paste_by_default,
                            .append_line_break = clip.paste_with_new_line,
                            .standard_text = clip.standard_paste};
}

class PinJobRun {
 public:
  PinJobRun(PinOverlayJob& job, PinOverlayServices& services)
      : job_(job), services_(services), clock_(job.host.shared->clock), headless_(is_headless_mode(job.host)) {}

  Status run() {
    VANTRELL_TRY(check());
    const PasteFormatOptions options = copy_options(job_.host);
    const bool several_items = job_.items.size() >= 2;
    for (const std::vector<ClipRecord>& batch : form_batches(std::move(job_.items))) {
      VANTRELL_TRY(pin_batch(batch, options));
      if (several_items && batch.size() == 1) {
        if (!headless_) clock_.sleep_for(kBetweenSingleItems);
        VANTRELL_TRY(check());
      }
    }
    return {};
  }

 private:
  Status check() const { return ask(job_.cancel_check ? *job_.cancel_check : PinCancelCheck{}); }

  Status pin_batch(const std::vector<ClipRecord>& batch, const PasteFormatOptions& options) {
    VANTRELL_TRY(check());
    std::lock_guard operation(job_.host.cells->clipboard_operation_lock);
    VANTRELL_TRY(check());
    auto payload = services_.copy_records(job_.host, batch, options);
    if (!payload) return fail(std::move(payload.error()));
    // A payload dropped here frees every block it still owns.
    VANTRELL_TRY(check());
    auto cell = std::make_shared<ClipboardSequenceCell>();
    VANTRELL_TRY(services_.place_payload(job_.host, std::move(*payload), cell));
    const std::uint32_t written = cell->value.load();
    if (!headless_) clock_.sleep_for(kSettle);
    VANTRELL_TRY(check());
    if (!headless_ && job_.host.shared->desktop->clipboard->sequence_number() != written) {
      return stop(kPinClipboardChangedMessage);
    }
    // Once through the worker's clone of the check and once through the
    // job's own reference; both are the same callable here.
    VANTRELL_TRY(check());
    VANTRELL_TRY(check());
    if (headless_) return stop(kPinHeadlessMessage);
    return start_tool();
  }

  Status start_tool() {
    const std::string provider = text::ascii_lower(text::trim(job_.provider));
    if (provider == "pixpin") {
      const std::optional<std::string> path = services_.find_running_pin_tool(job_.host, "pixpin");
      VANTRELL_TRY(check());
      if (!path) return stop(kPixPinMissingMessage);
      VANTRELL_TRY(services_.run_shell_open(job_.host, *path, kPixPinParameters, cancel_check()));
    } else if (provider == "snipaste") {
      VANTRELL_TRY(services_.run_shell_open(job_.host, "snipaste", "paste", cancel_check()));
    } else {
      return stop(kUnknownPinProviderMessage);
    }
    clock_.sleep_for(kAfterToolStart);
    return check();
  }

  PinCancelCheck cancel_check() const { return job_.cancel_check ? *job_.cancel_check : PinCancelCheck{}; }

  PinOverlayJob& job_;
  PinOverlayServices& services_;
  Clock& clock_;
  const bool headless_;
};

void report_failure(const PinOverlayJob& job, const PinOverlayServices& services, std::string_view error) {
  host_log().warn("Pin overlay failed error={} provider={}", error, job.provider);
  PinOverlayToast toast{.level = "error",
                        .title = "贴图",
                        .message = "贴图失败：" + std::string(text::trim(error)),
                        .placement = "bottom-center",
                        .duration_ms = 3000};
  services.show_toast(job.host, toast, job.ticket);
}

}  // namespace

void register_pin_overlay_services(HostRegistrations& registrations, PinOverlayServices services) {
  auto shared = std::make_shared<PinOverlayServices>(std::move(services));
  registrations.state_parts.push_back(
      {std::type_index(typeid(PinOverlayServices)), [shared] { return std::static_pointer_cast<void>(shared); }});
}

void run_pin_overlay_job(PinOverlayJob job) {
  PinOverlayServices services = effective_services(job.host);
  const Status done = PinJobRun(job, services).run();
  if (!done) report_failure(job, services, done.error().message);
}

void start_pin_overlay_thread(PinOverlayJob job) {
  std::thread([job = std::move(job)]() mutable {
    try {
      run_pin_overlay_job(std::move(job));
    } catch (const std::exception& e) {
      host_log().error("Pin overlay worker ended by an exception error={}", e.what());
    } catch (...) {
      host_log().error("Pin overlay worker ended by an exception");
    }
  }).detach();
}

Result<PreparedClipboardPayload> copy_pin_records(const Host& host, const std::vector<ClipRecord>& records,
                                                  const PasteFormatOptions& options) {
  if (records.empty()) return fail(Error::other("Operation failed."));
  const DesktopIo io{*host.shared->desktop, host.shared->clock, [&host] { return is_headless_mode(host); }};
  if (records.size() == 1) return build_clipboard_payload(io, records.front(), options);
  const RecordsTextAndFiles merged = collect_records_text_and_files(records);
  return build_payload_from_formats(io, merged.text, merged.files);
}

Status place_pin_payload(const Host& host, PreparedClipboardPayload payload,
                         std::shared_ptr<ClipboardSequenceCell> cell) {
  std::shared_ptr<NativeExecutor> writer;
  {
    NativeExecutorSlot& slot = *host.hooks.clipboard_write_hook;
    std::lock_guard lock(slot.mutex);
    writer = slot.executor;
  }
  NativeInputJob job = [&host, payload = std::move(payload), cell = std::move(cell)]() mutable -> Status {
    const DesktopIo io{*host.shared->desktop, host.shared->clock, [&host] { return is_headless_mode(host); }};
    return put_payload_on_clipboard(io, ClipboardWriteJob{std::move(payload), false, 0, {}, std::move(cell)});
  };
  if (writer) return writer->run(std::move(job));
  return job();
}

std::optional<std::string> find_running_pin_tool(const Host& host, std::string_view tool) {
  std::string exe_name = text::ascii_lower(text::trim(tool));
  if (!exe_name.ends_with(".exe")) exe_name += ".exe";
  platform::Processes& processes = *host.shared->desktop->processes;
  auto entries = processes.snapshot();
  if (!entries) return std::nullopt;
  for (const platform::ProcessEntry& entry : *entries) {
    if (!text::equals_ascii_ci(entry.exe_name, exe_name)) continue;
    if (auto path = processes.image_path(entry.pid)) return *path;
  }
  return std::nullopt;
}

Status run_shell_open(const Host& host, std::string_view file, std::string_view parameters,
                      const PinCancelCheck& cancel_check) {
  VANTRELL_TRY(ask(cancel_check));
  platform::ShellExecuteRequest request;
  request.verb = "open";
  request.file = std::string(file);
  request.parameters = std::string(parameters);
  request.show = platform::kSwShowNormal;
  const platform::ShellExecuteResult result = host.shared->desktop->shell->shell_execute(request);
  if (!result.succeeded()) return stop("ShellExecute failed (" + std::to_string(result.instance) + ")");
  return {};
}

}  // namespace vantrell
