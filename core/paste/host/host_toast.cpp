#include "core/paste/host/host_toast.h"

#include <algorithm>
#include <chrono>

#include "core/base/text.h"
#include "core/base/ui_language.h"
#include "core/host_events/host_event_sink.h"
#include "core/paste/host/paste_road.h"
#include "core/paste/host/surface_command_queue.h"

namespace vantrell {

namespace {

constexpr std::int32_t kMinToastMs = 1200;
constexpr std::int32_t kMaxToastMs = 15000;
constexpr std::chrono::milliseconds kDeadlineSlack{400};
constexpr std::chrono::milliseconds kDefaultToastLife{3600};

std::optional<std::int32_t> clamped_duration(std::optional<std::int32_t> duration_ms) {
  if (!duration_ms || *duration_ms < 1) return std::nullopt;
  return std::clamp(*duration_ms, kMinToastMs, kMaxToastMs);
}

}  // namespace

std::string normalize_toast_placement(std::string_view text) {
  std::string squeezed;
  for (const char c : text) {
    if (c != '-' && c != '_') squeezed += c;
  }
  squeezed = text::ascii_lower(squeezed);
  if (squeezed == "bottomright") return "bottom-right";
  if (squeezed == "topright") return "top-right";
  return "bottom-center";
}

std::optional<json::Value> build_toast_record(std::string_view message, std::string_view level,
                                              std::optional<std::string_view> title,
                                              std::optional<std::int32_t> duration_ms, std::string_view placement,
                                              const std::optional<json::Value>& clip_item) {
  const std::string_view trimmed = text::trim(message);
  if (trimmed.empty() && !clip_item) return std::nullopt;
  const std::string_view trimmed_level = text::trim(level);
  json::Object record;
  record.push_back("kind", trimmed_level.empty() ? std::string("info") : text::ascii_lower(trimmed_level));
  record.push_back("placement", std::string(placement));
  if (!trimmed.empty()) record.push_back("message", std::string(trimmed));
  if (title && !text::trim(*title).empty()) record.push_back("title", std::string(text::trim(*title)));
  if (const auto duration = clamped_duration(duration_ms)) record.push_back("durationMs", *duration);
  if (clip_item) record.push_back("clipItem", *clip_item);
  return json::Value(std::move(record));
}

void publish_toast(const Host& host, std::string_view message, std::string_view level,
                   std::optional<std::string_view> title, std::optional<std::int32_t> duration_ms,
                   std::string_view placement, std::optional<json::Value> clip_item) {
  std::optional<json::Value> record = build_toast_record(message, level, title, duration_ms, placement, clip_item);
  if (!record) return;
  std::optional<std::string> item_id;
  if (clip_item) {
    if (const json::Value* id = clip_item->find("id"); id != nullptr && id->is_string()) item_id = *id->as_string();
  }
  const std::optional<std::int32_t> duration = clamped_duration(duration_ms);

  auto state = lock_host_state(*host.shared);
  const SteadyTime now = host.shared->clock.steady_now();
  SurfaceCommandState* surfaces = state->parts.find<SurfaceCommandState>();
  if (surfaces != nullptr) {
    ToastState& toast = surfaces->toast;
    if (item_id) toast.toast_item_id = std::move(item_id);
    const bool keep_placement = toast.toast_visible && toast.toast_placement.has_value();
    if (!toast.toast_visible) toast.toast_hovered = false;
    toast.toast_visible = true;
    ++toast.toast_generation;
    toast.pending_toast = *record;
    if (toast.placer) toast.toast_placement = toast.placer(keep_placement, toast.toast_placement);
    toast.toast_duration_ms =
        duration ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*duration)) : std::nullopt;
    if (toast.toast_hovered || surfaces->current_surface == "copy-toast") {
      toast.toast_deadline.reset();
    } else {
      toast.toast_deadline =
          now + (duration ? std::chrono::milliseconds(*duration) + kDeadlineSlack : kDefaultToastLife);
    }
    post_surface_command(*surfaces, SurfaceCommand::of(SurfaceCommandCode::ShowCopyToast), false, now);
  }
  emit_host_event(state->sink, "toast", std::move(*record));
}

void show_host_toast(const Host& host, std::string_view message, std::string_view level,
                     std::optional<std::string_view> title, std::optional<std::int32_t> duration_ms) {
  std::string placement;
  {
    const auto state = lock_host_state(*host.shared);
    placement = state->config.clip.copy_toast_placement;
  }
  publish_toast(host, message, level, title, duration_ms, normalize_toast_placement(placement));
}

void show_warning_toast(const Host& host, std::string_view message) {
  show_host_toast(host, message, "warning", bilingual("警告", "Warning"), kWarningToastMs);
}

void show_error_toast(const Host& host, std::string_view message) {
  show_host_toast(host, message, "error", bilingual("错误", "Error"), kErrorToastMs);
}

Status copy_text_with_toast(const Host& host, std::string_view text) {
  VANTRELL_TRY(copy_text_to_clipboard(host, text));
  show_host_toast(host, text, "success", bilingual("完成", "Done"), std::nullopt);
  return {};
}

}  // namespace vantrell
