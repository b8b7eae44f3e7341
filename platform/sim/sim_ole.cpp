// OLE drag and drop in the simulated session: drop target registration, the
// program's modal drag loop driven by a script, and drags that scripted
// programs start over the program's windows.

#include <cstring>

#include "platform/last_error.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

namespace {

// How long a drag waits for the test to script what the user does.
constexpr std::chrono::seconds kDragScriptWait{5};

struct CurrentTarget {
  Hwnd window = 0;
  std::shared_ptr<DropTarget> local;
  std::uint32_t thread = 0;
  std::optional<ProgramDropTarget> program;
  bool any() const { return local || program; }
};

}  // namespace

// The parts of a drag that reach other threads and other objects.
struct DragRunner {
  SimSession& s;

  CurrentTarget target_at(Point p) {
    SimSession::Lock lk(s.mu_);
    CurrentTarget t;
    for (Hwnd h = s.window_from_point_locked(p); h != 0;) {
      if (auto it = s.drag_.targets.find(h); it != s.drag_.targets.end()) {
        t.window = h;
        t.local = it->second;
        t.thread = s.drag_.target_threads[h];
        return t;
      }
      if (auto it = s.drag_.program_targets.find(h); it != s.drag_.program_targets.end()) {
        t.window = h;
        t.program = it->second;
        return t;
      }
      Window* w = s.window_locked(h);
      h = w == nullptr ? 0 : w->parent;
    }
    return t;
  }

  // Runs a call of a drop target on the target window's thread.
  HResult on_target(const CurrentTarget& t, std::function<HResult()> call) {
    auto hr = std::make_shared<HResult>(kEFail);
    SimSession::Lock lk(s.mu_);
    if (!s.run_on_thread_locked(lk, t.thread, [hr, call] { *hr = call(); }, std::nullopt, true)) return kEFail;
    return *hr;
  }

  static std::uint32_t program_effect(const CurrentTarget& t, DataObject& data, std::uint32_t allowed) {
    for (std::uint32_t f : t.program->formats) {
      FormatEtc fe{f, kDvAspectContent, -1, kTymedHglobal};
      if (data.query_get_data(&fe) == kSOk) return t.program->effect & allowed;
    }
    return kDropEffectNone;
  }

  std::uint32_t enter_or_over(CurrentTarget& current, const CurrentTarget& next, const std::shared_ptr<DataObject>& data,
                              std::uint32_t key_state, Point p, std::uint32_t allowed, bool* entered) {
    const bool same = next.window == current.window && next.any() == current.any();
    if (!same && current.local) on_target(current, [t = current.local] { return t->drag_leave(); });
    std::uint32_t effect = allowed;
    if (!same) {
      current = next;
      if (current.local) {
        on_target(current, [t = current.local, data, key_state, p, &effect] {
          return t->drag_enter(data, key_state, p, &effect);
        });
        if (entered != nullptr) *entered = true;
      }
    } else if (current.local) {
      on_target(current, [t = current.local, key_state, p, &effect] { return t->drag_over(key_state, p, &effect); });
    }
    if (current.local) return effect & allowed;
    if (current.program) return program_effect(current, *data, allowed);
    return kDropEffectNone;
  }

  void record_program_drop(const CurrentTarget& t, DataObject& data, std::uint32_t effect) {
    ProgramDrop drop;
    drop.effect = effect;
    for (std::uint32_t f : t.program->formats) {
      FormatEtc fe{f, kDvAspectContent, -1, kTymedHglobal};
      StgMedium medium;
      if (data.get_data(&fe, &medium) != kSOk) continue;
      if (medium.tymed == kTymedHglobal) {
        std::vector<std::byte> bytes(s.global_size(medium.handle));
        if (std::byte* p = s.global_lock(medium.handle); p != nullptr && !bytes.empty()) {
          std::memcpy(bytes.data(), p, bytes.size());
          s.global_unlock(medium.handle);
        }
        drop.data[f] = std::move(bytes);
      }
      s.release_stg_medium(medium);
    }
    SimSession::Lock lk(s.mu_);
    s.drag_.program_drops[t.window].push_back(std::move(drop));
  }
};

HResult SimSession::ole_initialize() {
  if (auto code = failures_.take(SimOp::OleInitialize)) return static_cast<HResult>(*code);
  Lock lk(mu_);
  ThreadState& self = current_thread_locked();
  return ++self.ole_init_count == 1 ? kSOk : kSFalse;
}

void SimSession::ole_uninitialize() {
  Lock lk(mu_);
  ThreadState& self = current_thread_locked();
  if (self.ole_init_count > 0) --self.ole_init_count;
}

HResult SimSession::register_drag_drop(Hwnd window, std::shared_ptr<DropTarget> target) {
  if (auto code = failures_.take(SimOp::RegisterDragDrop)) return static_cast<HResult>(*code);
  if (!target) return kEInvalidArg;
  Lock lk(mu_);
  ThreadState& self = current_thread_locked();
  Window* w = window_locked(window);
  if (w == nullptr || w->pid != self.pid) return kDragDropEInvalidHwnd;
  if (self.ole_init_count == 0) return kCoENotInitialized;
  if (drag_.targets.contains(window)) return kDragDropEAlreadyRegistered;
  drag_.targets[window] = std::move(target);
  drag_.target_threads[window] = w->tid;
  w->props["oledroptargetinterface"] = drag_.next_token++;
  return kSOk;
}

HResult SimSession::revoke_drag_drop(Hwnd window) {
  Lock lk(mu_);
  if (drag_.targets.erase(window) == 0) return kDragDropENotRegistered;
  drag_.target_threads.erase(window);
  if (Window* w = window_locked(window)) w->props.erase("oledroptargetinterface");
  return kSOk;
}

std::shared_ptr<DropTarget> SimSession::registered_drop_target(Hwnd window) {
  Lock lk(mu_);
  auto it = drag_.targets.find(window);
  return it == drag_.targets.end() ? nullptr : it->second;
}

void SimSession::release_stg_medium(StgMedium& medium) {
  if (medium.release_by_receiver && medium.handle != 0) {
    if (medium.tymed == kTymedHglobal) global_free(medium.handle);
    if (medium.tymed == kTymedGdi) delete_object(medium.handle);
  }
  medium = StgMedium{};
}

DragResult SimSession::do_drag_drop(std::shared_ptr<DataObject> data, std::shared_ptr<DropSource> source,
                                    std::uint32_t allowed_effects) {
  if (!data || !source) return DragResult{kEInvalidArg, kDropEffectNone};
  DragScript script;
  {
    Lock lk(mu_);
    ThreadState& self = current_thread_locked();
    if (self.ole_init_count == 0) return DragResult{kCoENotInitialized, kDropEffectNone};
    if (drag_.active) return DragResult{kEUnexpected, kDropEffectNone};
    drag_.active = true;
    self.in_drag = true;
    raise_win_event_locked(kEventSystemDragDropStart, foreground_);
    // The drag's modal loop keeps serving the thread while it waits for the
    // user (the test's script).
    const SteadyTime deadline = after(kDragScriptWait);
    while (drag_.scripts.empty()) {
      pump_sent_locked(lk, self);
      if (now() >= deadline) break;
      wait_locked(lk, deadline);
    }
    if (!drag_.scripts.empty()) {
      script = std::move(drag_.scripts.front());
      drag_.scripts.pop_front();
    }
  }
  DragRunner runner{*this};
  CurrentTarget current;
  std::uint32_t key_state = kMkLButton;
  std::uint32_t effect = kDropEffectNone;
  Point point = cursor_pos().value_or(Point{});
  HResult decision = kSOk;
  for (std::size_t i = 0; decision == kSOk; ++i) {
    DragStep step;
    if (i < script.steps.size()) {
      step = script.steps[i];
    } else if (i == script.steps.size()) {
      step = DragStep{DragStep::Kind::Release, point, 0};  // the script ended: the button comes up
    } else {
      decision = kDragDropSCancel;
      break;
    }
    bool escape = false;
    switch (step.kind) {
      case DragStep::Kind::Move:
        key_state = step.key_state;
        point = step.point;
        set_cursor(point);
        effect = runner.enter_or_over(current, runner.target_at(point), data, key_state, point, allowed_effects,
                                      nullptr);
        source->give_feedback(effect);
        break;
      case DragStep::Kind::Release:
        key_state &= ~kMkLButton;
        break;
      case DragStep::Kind::Escape:
        escape = true;
        break;
    }
    decision = source->query_continue_drag(escape, key_state);
  }
  DragResult result{kDragDropSCancel, kDropEffectNone};
  if (decision == kDragDropSDrop && current.any() && effect != kDropEffectNone) {
    if (current.local) {
      std::uint32_t dropped = allowed_effects;
      const HResult hr = runner.on_target(current, [t = current.local, data, key_state, point, &dropped] {
        return t->drop(data, key_state, point, &dropped);
      });
      result = hresult_succeeded(hr) ? DragResult{kDragDropSDrop, dropped & allowed_effects}
                                     : DragResult{hr, kDropEffectNone};
    } else {
      runner.record_program_drop(current, *data, effect);
      result = DragResult{kDragDropSDrop, effect};
    }
  } else {
    if (current.local) runner.on_target(current, [t = current.local] { return t->drag_leave(); });
    if (decision != kDragDropSDrop && decision != kDragDropSCancel) result = DragResult{decision, kDropEffectNone};
  }
  Lock lk(mu_);
  drag_.active = false;
  current_thread_locked().in_drag = false;
  raise_win_event_locked(kEventSystemDragDropEnd, foreground_);
  return result;
}

void SimSession::queue_drag_script(DragScript script) {
  Lock lk(mu_);
  drag_.scripts.push_back(std::move(script));
  cv_.notify_all();
}

void SimSession::set_program_drop_target(Hwnd window, ProgramDropTarget target) {
  Lock lk(mu_);
  drag_.program_targets[window] = std::move(target);
}

std::vector<ProgramDrop> SimSession::program_drops(Hwnd window) {
  Lock lk(mu_);
  auto it = drag_.program_drops.find(window);
  return it == drag_.program_drops.end() ? std::vector<ProgramDrop>{} : it->second;
}

ProgramDragResult SimSession::program_drag(const ProgramDrag& drag) {
  std::shared_ptr<DataObject> data = drag.data;
  if (!data) data = std::make_shared<FixedDataObject>(std::shared_ptr<GlobalMemory>(shared_from_this(), this), drag.formats);
  {
    Lock lk(mu_);
    raise_win_event_locked(kEventSystemDragDropStart, drag.source);
  }
  struct DragEnd {
    SimSession& s;
    Hwnd source;
    ~DragEnd() {
      Lock lk(s.mu_);
      s.raise_win_event_locked(kEventSystemDragDropEnd, source);
    }
  } drag_end{*this, drag.source};
  DragRunner runner{*this};
  CurrentTarget current;
  ProgramDragResult result;
  std::uint32_t effect = kDropEffectNone;
  Point last;
  for (Point p : drag.path) {
    last = p;
    set_cursor(p);
    CurrentTarget next = runner.target_at(p);
    next.program.reset();  // only the program's own targets take part
    if (!next.local) next = CurrentTarget{};
    effect = runner.enter_or_over(current, next, data, drag.key_state, p, drag.allowed_effects, &result.entered);
  }
  result.effect = effect;
  if (!current.local) return result;
  if (drag.drop && effect != kDropEffectNone) {
    std::uint32_t dropped = drag.allowed_effects;
    const std::uint32_t key_state = drag.key_state & ~kMkLButton;
    result.hr = runner.on_target(current, [t = current.local, data, key_state, last, &dropped] {
      return t->drop(data, key_state, last, &dropped);
    });
    result.dropped = true;
    result.effect = dropped & drag.allowed_effects;
  } else {
    result.hr = runner.on_target(current, [t = current.local] { return t->drag_leave(); });
    result.effect = kDropEffectNone;
  }
  return result;
}

}  // namespace vantrell::platform::sim
