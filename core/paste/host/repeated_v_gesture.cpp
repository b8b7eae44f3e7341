#include "core/paste/host/repeated_v_gesture.h"

#include <mutex>
#include <optional>

#include "core/input/input_state.h"
#include "core/paste/host/host_toast.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/quick_paste_session.h"
#include "core/paste/host/quick_paste_state.h"
#include "core/paste/host/surface_command_queue.h"
#include "platform/window_system.h"
#include "core/paste/paste_input.h"

namespace vantrell {
namespace {

bool gesture_fresh(const Host& host, SteadyTime completed_at) {
  return host.shared->clock.steady_now() - completed_at <= kGestureLifetime;
}

}  // namespace

void take_repeated_v_gesture(const Host& host) {
  std::optional<PendingTypeTrigger> gesture;
  std::shared_ptr<const QuickPasteServices> services;
  {
    auto locked = lock_host_state(*host.shared);
    InputState* input = locked->parts.find<InputState>();
    if (input == nullptr || routing_change_pending(*locked)) return;
    gesture = std::exchange(input->pending_type_trigger, std::nullopt);
    if (!locked->config.clip.enable_vv_tab_text_instruction) gesture.reset();
    if (const QuickPasteState* view = quick_paste_state(*locked)) services = view->services;
  }
  if (!gesture || !gesture_fresh(host, gesture->completed_at)) return;

  std::unique_lock paste(host.cells->paste_lock, std::try_to_lock);
  if (!paste.owns_lock()) {
    show_error_toast(host, kInputBusyMessage);
    return;
  }
  RepeatedVGestureJob job{clone_host_handle(host), gesture->completed_at, gesture->routing_epoch,
                          gesture->input_target, gesture->erase_count};
  if (Status erased = run_native_input_job(host, [job = std::move(job)]() { return erase_gesture_text(job); });
      !erased) {
    paste.unlock();
    show_error_toast(host, erased.error().message);
    return;
  }
  if (Status focused = verify_foreground_target(host_desktop_io(host), gesture->input_target); !focused) {
    paste.unlock();
    show_error_toast(host, focused.error().message);
    return;
  }
  std::optional<std::string> verb_error;
  if (services && services->run_verb) {
    if (auto ran = services->run_verb(host, "clip show", gesture->paste_target); !ran) {
      verb_error = ran.error().message;
    }
  } else if (host.shared->services.run_verb) {
    // The verb runner of the host: the gesture's paste target becomes the
    // remembered one first, as a verb context would make it.
    if (gesture->paste_target != 0) {
      const auto owner = host.shared->desktop->windows->window_thread_process(gesture->paste_target);
      auto locked = lock_host_state(*host.shared);
      if (auto* surfaces = locked->parts.find<SurfaceCommandState>()) {
        surfaces->remembered_paste_target = PasteTarget{gesture->paste_target, owner.process_id};
      }
    }
    if (auto ran = host.shared->services.run_verb(host, "clip show"); !ran) verb_error = ran.error();
  }
  paste.unlock();
  if (verb_error) show_error_toast(host, *verb_error);
}

Status erase_gesture_text(const RepeatedVGestureJob& job) {
  bool current = false;
  {
    auto locked = lock_host_state(*job.host.shared);
    const InputState* input = locked->parts.find<InputState>();
    current = input != nullptr && !routing_change_pending(*locked) && input->routing_reset_count == job.routing_epoch;
  }
  if (!current || !gesture_fresh(job.host, job.completed_at)) {
    return fail(Error::other(std::string(kGestureExpiredMessage)));
  }
  return press_backspace(host_desktop_io(job.host), job.erase_count, job.input_target);
}

}  // namespace vantrell
