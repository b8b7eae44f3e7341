#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/desktop_types.h"
#include "platform/win32_error.h"

// Per-thread message queues, window messages and kernel events. Every thread
// that owns windows pumps its queue; messages sent to a window of another
// thread are handled when that thread next retrieves messages or waits for
// input, and low-level hook and window-event callbacks reach their
// installing thread the same way.
namespace vantrell::platform {

// Messages the platform itself produces or interprets.
inline constexpr std::uint32_t kWmNull = 0x0000;
inline constexpr std::uint32_t kWmCreate = 0x0001;
inline constexpr std::uint32_t kWmDestroy = 0x0002;
inline constexpr std::uint32_t kWmMove = 0x0003;
inline constexpr std::uint32_t kWmSize = 0x0005;
inline constexpr std::uint32_t kWmActivate = 0x0006;        // wParam low word: 0 inactive, 1 active, 2 by click
inline constexpr std::uint32_t kWmSetFocus = 0x0007;
inline constexpr std::uint32_t kWmKillFocus = 0x0008;
inline constexpr std::uint32_t kWmClose = 0x0010;           // the default procedure destroys the window
inline constexpr std::uint32_t kWmQuit = 0x0012;
inline constexpr std::uint32_t kWmShowWindow = 0x0018;      // wParam 1 shown, 0 hidden
inline constexpr std::uint32_t kWmCancelMode = 0x001F;
inline constexpr std::uint32_t kWmMouseActivate = 0x0021;
inline constexpr std::uint32_t kWmGetMinMaxInfo = 0x0024;     // lParam: MinMaxInfo* (window_system.h)
inline constexpr std::uint32_t kWmWindowPosChanging = 0x0046;
inline constexpr std::uint32_t kWmWindowPosChanged = 0x0047;
inline constexpr std::uint32_t kWmCopyData = 0x004A;
inline constexpr std::uint32_t kWmStyleChanging = 0x007C;   // wParam: -16 style, -20 extended style
inline constexpr std::uint32_t kWmStyleChanged = 0x007D;
inline constexpr std::uint32_t kWmNcCreate = 0x0081;
inline constexpr std::uint32_t kWmNcDestroy = 0x0082;
inline constexpr std::uint32_t kWmNcCalcSize = 0x0083;
inline constexpr std::uint32_t kWmNcHitTest = 0x0084;
// Presses outside the client area: wParam the hit-test answer, lParam the
// screen point. The default procedure starts the modal move or size loop for
// a caption or sizing-border press.
inline constexpr std::uint32_t kWmNcLButtonDown = 0x00A1;
inline constexpr std::uint32_t kWmNcLButtonUp = 0x00A2;
// A double click on the caption: the default procedure maximises the window
// (or restores a maximised one) through the system command.
inline constexpr std::uint32_t kWmNcLButtonDblClk = 0x00A3;
inline constexpr std::uint32_t kWmNcRButtonDown = 0x00A4;
inline constexpr std::uint32_t kWmNcRButtonUp = 0x00A5;
inline constexpr std::uint32_t kWmNcMButtonDown = 0x00A7;
inline constexpr std::uint32_t kWmNcMButtonUp = 0x00A8;
inline constexpr std::uint32_t kWmKeyDown = 0x0100;
inline constexpr std::uint32_t kWmKeyUp = 0x0101;
inline constexpr std::uint32_t kWmChar = 0x0102;
inline constexpr std::uint32_t kWmSysKeyDown = 0x0104;
inline constexpr std::uint32_t kWmSysKeyUp = 0x0105;
inline constexpr std::uint32_t kWmCommand = 0x0111;        // wParam low word: the control id
inline constexpr std::uint32_t kWmSysCommand = 0x0112;     // wParam & 0xFFF0: a kSc* command
inline constexpr std::uint32_t kWmTimer = 0x0113;
inline constexpr std::uint32_t kWmMouseMove = 0x0200;
inline constexpr std::uint32_t kWmLButtonDown = 0x0201;
inline constexpr std::uint32_t kWmLButtonUp = 0x0202;
inline constexpr std::uint32_t kWmRButtonDown = 0x0204;
inline constexpr std::uint32_t kWmRButtonUp = 0x0205;
inline constexpr std::uint32_t kWmMButtonDown = 0x0207;
inline constexpr std::uint32_t kWmMButtonUp = 0x0208;
inline constexpr std::uint32_t kWmMouseWheel = 0x020A;      // wParam high word: signed delta
inline constexpr std::uint32_t kWmXButtonDown = 0x020B;     // wParam high word: 1 X1, 2 X2
inline constexpr std::uint32_t kWmXButtonUp = 0x020C;
inline constexpr std::uint32_t kWmMouseHWheel = 0x020E;
// The modal move and size loop: sizing (wParam a kWmsz* edge) and moving
// offer the proposed window rectangle (lParam: Rect*, screen coordinates),
// which the procedure may change.
inline constexpr std::uint32_t kWmSizing = 0x0214;
inline constexpr std::uint32_t kWmMoving = 0x0216;
inline constexpr std::uint32_t kWmEnterSizeMove = 0x0231;
inline constexpr std::uint32_t kWmExitSizeMove = 0x0232;
// The window's monitor scale changed: wParam low and high words the new
// DPI, lParam a Rect* with the suggested window rectangle.
inline constexpr std::uint32_t kWmDpiChanged = 0x02E0;
inline constexpr std::uint32_t kWmPrint = 0x0317;           // wParam: device context, lParam: kPrf* flags
inline constexpr std::uint32_t kWmHotkey = 0x0312;          // wParam: hotkey id
inline constexpr std::uint32_t kWmUser = 0x0400;
inline constexpr std::uint32_t kWmApp = 0x8000;

// `peek_message` removal flags: keep (0) or remove (1) the message.
inline constexpr std::uint32_t kPmNoRemove = 0x0000;
inline constexpr std::uint32_t kPmRemove = 0x0001;

// `send_message_timeout` flags: return at once when the target is hung (2);
// block the caller from handling other sent messages meanwhile (1).
inline constexpr std::uint32_t kSmtoBlock = 0x0001;
inline constexpr std::uint32_t kSmtoAbortIfHung = 0x0002;

// Wait results: the index of a signalled handle (from 0), the handle count
// when input is available, `kWaitTimeout` (0x102, win32_error.h) on time-out,
// all ones on failure.
inline constexpr std::uint32_t kWaitFailed = 0xFFFFFFFF;
inline constexpr std::uint32_t kInfinite = 0xFFFFFFFF;
// Wake mask for every kind of input, and the flag that makes input already
// waiting in the queue count.
inline constexpr std::uint32_t kQsAllInput = 0x04FF;
inline constexpr std::uint32_t kMwmoInputAvailable = 0x0004;

using EventHandle = std::uint64_t;

// One retrieved message.
struct Msg {
  Hwnd hwnd = 0;
  std::uint32_t message = 0;
  std::uint64_t wparam = 0;
  std::int64_t lparam = 0;
  std::uint32_t time = 0;
  Point pt;
};

class Messages {
 public:
  virtual ~Messages() = default;

  // The calling thread's id (never 0).
  virtual std::uint32_t current_thread_id() = 0;

  // Queues a message for the window's thread; false when the window does not
  // exist or the queue refused it.
  virtual bool post_message(Hwnd window, std::uint32_t message, std::uint64_t wparam, std::int64_t lparam) = 0;
  // Queues a message without window; false (last error 1444) when the thread
  // has no message queue.
  virtual bool post_thread_message(std::uint32_t thread_id, std::uint32_t message, std::uint64_t wparam,
                                   std::int64_t lparam) = 0;
  // Makes the calling thread's next retrieval return `kWmQuit` once the
  // queue holds no other posted message.
  virtual void post_quit_message(std::int32_t exit_code) = 0;

  // Calls the window's procedure on its thread and waits for the result.
  virtual std::int64_t send_message(Hwnd window, std::uint32_t message, std::uint64_t wparam,
                                    std::int64_t lparam) = 0;
  struct SendResult {
    bool ok = false;          // false: failed or timed out (see last error)
    std::int64_t result = 0;  // the procedure's result when ok
  };
  // As `send_message`, bounded by `timeout_ms`; with `kSmtoAbortIfHung` a
  // hung target fails at once. Failure leaves last error 1460 (time-out) or
  // 1400 (no such window).
  virtual SendResult send_message_timeout(Hwnd window, std::uint32_t message, std::uint64_t wparam,
                                          std::int64_t lparam, std::uint32_t flags, std::uint32_t timeout_ms) = 0;

  // Takes the next message for the thread (window filter 0 = any, message
  // range 0..0 = any). Sent messages and hook callbacks waiting for the thread
  // are handled first.
  virtual bool peek_message(Msg& out, Hwnd window, std::uint32_t first, std::uint32_t last,
                            std::uint32_t remove) = 0;
  // Waits for the next message: 1 for a message, 0 for `kWmQuit`, -1 on
  // failure.
  virtual std::int32_t get_message(Msg& out, Hwnd window, std::uint32_t first, std::uint32_t last) = 0;
  virtual bool translate_message(const Msg& msg) = 0;
  // Calls the procedure of the message's window (or the timer callback).
  virtual std::int64_t dispatch_message(const Msg& msg) = 0;

  // A message number for a name, the same in every program ("TaskbarCreated");
  // 0 when registration fails.
  virtual std::uint32_t register_window_message(std::string_view name) = 0;

  // Kernel events: manual-reset ones stay signalled until reset, auto-reset
  // ones release one waiter. 0 when creation failed.
  virtual EventHandle create_event(bool manual_reset, bool initially_signalled) = 0;
  virtual bool set_event(EventHandle event) = 0;
  virtual bool reset_event(EventHandle event) = 0;
  virtual bool close_handle(EventHandle event) = 0;
  // 0 when signalled, `kWaitTimeout`, or `kWaitFailed`.
  virtual std::uint32_t wait_for_event(EventHandle event, std::uint32_t timeout_ms) = 0;
  // Waits until one of the events is signalled (its index), input arrives
  // for the thread (the count of events), the time-out passes
  // (`kWaitTimeout`) or the wait fails (`kWaitFailed`).
  virtual std::uint32_t msg_wait_for_multiple(std::span<const EventHandle> events, std::uint32_t timeout_ms,
                                              std::uint32_t wake_mask, std::uint32_t flags) = 0;
};

}  // namespace vantrell::platform
