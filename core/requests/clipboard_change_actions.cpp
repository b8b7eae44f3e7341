#include "core/requests/clipboard_change_actions.h"

#include "core/base/log.h"
#include "core/base/text.h"
#include "core/base/ui_language.h"
#include "core/host/automation_action.h"
#include "core/host/clipboard_actions.h"
#include "core/host/open_host.h"
#include "core/list_items/clip_item_dto.h"
#include "core/model/record_text_forms.h"
#include "core/paste/host/host_toast.h"
#include "core/records/clip_list_item.h"
#include "core/requests/history_items.h"

namespace vantrell {

namespace {

constexpr std::int32_t kCopyToastMs = 3200;

log::Logger& host_log() { return log::target("vantrell_core::host"); }

void show_copy_notification(const Host& host, const ClipRecord& record, std::string_view placement) {
  const json::Value item =
      clip_list_item_to_value(to_clipboard_item_dto(record, std::nullopt, host_item_services(host)));
  publish_toast(host, "", "success", std::nullopt, kCopyToastMs, normalize_toast_placement(placement), item);
}

}  // namespace

void on_clip_captured(const Host& host, const ClipRecord& record) {
  bool show_copy_message = false;
  std::string placement;
  {
    auto state = lock_host_state(*host.shared);
    show_copy_message = state->config.clip.show_copy_message;
    placement = state->config.clip.copy_toast_placement;
  }
  if (show_copy_message) show_copy_notification(host, record, placement);

  std::string action_id;
  {
    auto state = lock_host_state(*host.shared);
    action_id = state->config.clip.clip_changed_action_id;
  }
  if (text::trim(action_id).empty()) return;
  ClipboardActionJob job = [handle = clone_host_handle(host), action_id, parameter = record_plain_text(record)] {
    auto ran = run_automation_action(handle, action_id, parameter, [] { return std::optional<std::string>(); });
    if (!ran) report_clip_action_failure(handle, ran.error());
  };
  if (auto queued = queue_clipboard_action(host, std::move(job)); !queued) {
    report_clip_action_failure(host, queued.error());
  }
}

void report_clip_action_failure(const Host& host, std::string_view error) {
  host_log().warn("Clipboard change action failed; clipboard item remains saved error={}", error);
  std::string message(bilingual("剪贴内容已保存，Tovrask 动作未启动：",
                                "Clipboard content saved; Tovrask action could not start: "));
  message.append(error);
  show_warning_toast(host, message);
}

void register_clipboard_change_actions(HostRegistrations& registrations) {
  registrations.services.on_clip_captured = &on_clip_captured;
}

}  // namespace vantrell
