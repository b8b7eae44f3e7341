#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/sim/control_json.h"
#include "platform/sim/sim_dialogs.h"
#include "platform/sim/sim_session.h"

// The commands of the simulated desktop's control socket. Each request is one
// JSON object with an "op" (and an optional "id" echoed in the reply); each
// reply is one JSON object with "ok" and the command's fields, or "ok": false
// and an "error" text.
//
//   create_process {image}                         -> {pid}
//   create_window {pid, class?, title?, rect?: [l, t, r, b], visible?, text_field?,
//                  minimized?, maximized?, owner?, ex_style?} -> {hwnd}
//   set_foreground {hwnd}                           the user brings it forward
//   foreground {}                                   -> {hwnd}
//   windows {}                                      -> {windows: [...]}, top first
//   copy {hwnd? | as?: "notepad.exe", text?, html?, files?: [...],
//         image?: {width, height, bgra (base64, top row first)},
//         png? (base64), delayed?}                  -> {sequence, owner_pid, hwnd}
//   copy_answer {hwnd, timing?: "immediate" | "delayed" | "twice" | "never",
//                text?, files?, delay_ms?, second_text?, second_files?}
//                                                   how the window answers Ctrl+C
//   read_clipboard {}                               -> {sequence, owner_pid, formats,
//                                                       text?, html?, files?}
//   key {vk, down}                                  -> {swallowed}
//   keys {chord: [vk, ...]}                         presses in order, releases in reverse
//   move {x, y} / click {x, y, button?} / wheel {x, y, delta} /
//   xbutton {x, y, button: 1 | 2, down}
//   answer_dialog {kind: "file" (paths) | "file_cancel" | "folder" (path) |
//                  "folder_cancel" | "message_box" (answer)}
//   received {hwnd}                                 -> {text, input, messages}
//   set_hung {hwnd, hung} / hold_clipboard {ms} /
//   foreground_policy {policy: "accept" | "refuse" | "delay", delay_ms?}
//   shutdown {}                                     asks the host program to end
namespace vantrell::platform::sim {

struct ControlTargets {
  std::shared_ptr<SimSession> session;
  std::shared_ptr<SimDialogs> dialogs;  // may be null: answer_dialog then fails
  std::function<void()> on_shutdown;    // may be null
};

class ControlCommands {
 public:
  explicit ControlCommands(ControlTargets targets);

  // One request line in, one reply line out (without line feeds).
  std::string handle_line(std::string_view line);
  ControlJson handle(const ControlJson& request);

 private:
  Result<ControlJson> run(std::string_view op, const ControlJson& request);
  Result<Hwnd> program_window(std::string_view exe);
  Result<ControlJson> copy(const ControlJson& request);
  ControlJson read_clipboard();
  Result<ControlJson> answer_dialog(const ControlJson& request);
  ControlJson received(Hwnd window);

  ControlTargets targets_;
  std::mutex mutex_;
  std::map<std::string, Hwnd> programs_;  // "as" name -> its window
};

}  // namespace vantrell::platform::sim
