#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "platform/clipboard.h"
#include "platform/desktop.h"
#include "platform/failure_plan.h"
#include "platform/gdi.h"
#include "platform/global_memory.h"
#include "platform/hooks.h"
#include "platform/hotkeys.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/monitors.h"
#include "platform/ole_drag_drop.h"
#include "platform/sim/sim_drag.h"
#include "platform/sim/sim_state.h"
#include "platform/tray.h"
#include "platform/window_system.h"

// The simulated interactive session: windows and message queues, the
// clipboard and its memory, keyboard and mouse with their hooks and hotkeys,
// monitors, drawing and OLE drag and drop, in one in-memory model that is safe
// to use from any number of threads. Threads of this program are "live": they
// pump their own queues. Other programs are scripted by tests: their windows
// answer messages at once (or hang), log what they receive, and copy to the
// clipboard through `program_copy`.
namespace vantrell::platform::sim {

// Operations a test can make fail with `fail_next` or `fail_nth`.
enum class SimOp {
  RegisterClass,
  CreateWindow,
  ModuleHandle,
  CreateEvent,
  MsgWait,
  GetMessage,
  PostMessage,
  PostThreadMessage,
  SetWindowLong,
  SetWindowPos,
  SetWindowSubclass,
  SetTimer,
  RegisterWindowMessage,
  SetWindowRegion,
  SetLayeredAttributes,
  GuiThreadInfo,
  RegisterFormat,
  OpenClipboard,
  CloseClipboard,
  EmptyClipboard,
  AddClipboardListener,
  GlobalAlloc,
  GlobalLock,
  SetWindowsHook,
  SetWinEventHook,
  RegisterHotkey,
  CursorPos,
  MonitorInfo,
  MonitorDpi,
  NotificationState,
  GetDc,
  CreateCompatibleDc,
  CreateBitmap,
  GetDibBits,
  DwmSetAttribute,
  OleInitialize,
  RegisterDragDrop,
  NotifyIcon,
  LoadIcon,
};

struct SimOptions {
  // The process id of this program (windows created by its threads carry it).
  std::uint32_t own_pid = 4000;
  // Time for waits, time-outs and delayed effects; the system clock when null.
  Clock* clock = nullptr;
  // How long a low-level hook may take to be called before the event passes
  // it by.
  std::chrono::milliseconds hook_timeout{1000};
  // How long a reader waits for the owner of a delayed format to render it.
  std::chrono::milliseconds render_timeout{1000};
  // Gives the process id of a new scripted program (normally by adding it to
  // the simulated process table); the session numbers them itself when null.
  std::function<std::uint32_t(const std::string& image_path)> register_program;
};

// A window of a scripted program.
struct ProgramWindowSpec {
  std::uint32_t pid = 0;
  std::uint32_t tid = 0;  // 0: the program's main thread
  std::string class_name = "SimWindow";
  std::string title;
  Rect rect{100, 100, 900, 700};
  std::uint32_t style = kWsCaption | kWsThickFrame | kWsSysMenu | kWsMinimizeBox | kWsMaximizeBox;
  std::uint32_t ex_style = 0;
  bool visible = true;
  bool minimized = false;
  bool maximized = false;
  Hwnd owner = 0;
  Hwnd parent = 0;  // makes it a child window
  bool message_only = false;
  // Ctrl+V and Shift+Insert insert the clipboard's Unicode text into what the
  // window received, as an editor would.
  bool text_field = false;
};

// One format a scripted program puts on the clipboard.
struct ProgramFormat {
  std::uint32_t format = 0;
  std::vector<std::byte> bytes;   // the block's content
  std::uint64_t bitmap = 0;       // for the bitmap format: a bitmap from `create_program_bitmap`
  bool delayed = false;           // offered now, rendered when read
  std::optional<std::chrono::milliseconds> ready_after;  // delayed: not rendered before this
  bool never_rendered = false;    // delayed: never rendered
  std::uint64_t raw_handle = 0;   // when not 0: placed as is (may be an invalid value)

  static ProgramFormat data(std::uint32_t format, std::vector<std::byte> bytes);
  // UTF-16 text with its NUL unit.
  static ProgramFormat text(std::string_view utf8);
  static ProgramFormat bitmap_handle(std::uint64_t bitmap);
  // Offered now and rendered `after` later (never when none).
  ProgramFormat& delay(std::optional<std::chrono::milliseconds> after);
};

// A copy made by a scripted program: it opens the clipboard with `window`,
// empties it and sets the formats in order.
struct ProgramCopy {
  Hwnd window = 0;
  std::vector<ProgramFormat> formats;
};

// How a scripted program's window answers the copy chord (Ctrl+C) sent to
// it while it is in front: by putting its selection on the clipboard.
struct CopyAnswer {
  enum class Timing {
    Immediate,  // as the C key goes down
    Delayed,    // once `delay` has passed (seen by the next clipboard use)
    Twice,      // at once, and again with `second_formats` as the clipboard is next opened
    Never,      // nothing is copied (no selection)
  };
  Timing timing = Timing::Immediate;
  std::vector<ProgramFormat> formats;
  std::chrono::milliseconds delay{0};
  std::vector<ProgramFormat> second_formats;
};

// What the clipboard holds, read without opening it.
struct ClipboardItem {
  std::uint32_t format = 0;
  std::string name;
  bool rendered = false;
  std::vector<std::byte> bytes;  // a bitmap reads as its 32-bit top-down pixels
};

class SimSession final : public Clipboard,
                         public GlobalMemory,
                         public WindowSystem,
                         public Messages,
                         public Input,
                         public Hooks,
                         public Hotkeys,
                         public Monitors,
                         public Gdi,
                         public OleDragDrop,
                         public Tray,
                         public std::enable_shared_from_this<SimSession> {
 public:
  static std::shared_ptr<SimSession> create(SimOptions options = {});
  ~SimSession() override;
  SimSession(const SimSession&) = delete;
  SimSession& operator=(const SimSession&) = delete;

  // ---- Clipboard ----
  std::uint32_t register_format(std::string_view name) override;
  std::optional<std::string> format_name(std::uint32_t format) override;
  std::uint32_t sequence_number() override;
  bool open(Hwnd window) override;
  bool close() override;
  bool empty() override;
  std::uint64_t set_data(std::uint32_t format, std::uint64_t handle) override;
  std::uint64_t get_data(std::uint32_t format) override;
  bool is_format_available(std::uint32_t format) override;
  std::vector<std::uint32_t> formats() override;
  Hwnd owner() override;
  Hwnd open_window() override;
  bool add_listener(Hwnd window) override;
  bool remove_listener(Hwnd window) override;

  // ---- Global memory ----
  GlobalHandle global_alloc(std::uint32_t flags, std::size_t size) override;
  std::byte* global_lock(GlobalHandle handle) override;
  bool global_unlock(GlobalHandle handle) override;
  std::size_t global_size(GlobalHandle handle) override;
  GlobalHandle global_free(GlobalHandle handle) override;

  // ---- Window system ----
  std::uint64_t module_handle() override;
  bool register_class(const WindowClass& window_class) override;
  bool unregister_class(std::string_view name) override;
  // The class as registered (tests read its cursor and background).
  std::optional<WindowClass> registered_class(std::string_view name);
  Hwnd create_window(const CreateWindowSpec& spec) override;
  bool destroy_window(Hwnd window) override;
  std::int64_t def_window_proc(Hwnd window, std::uint32_t message, std::uint64_t wparam,
                               std::int64_t lparam) override;
  bool is_window(Hwnd window) override;
  bool is_window_visible(Hwnd window) override;
  bool is_iconic(Hwnd window) override;
  bool is_zoomed(Hwnd window) override;
  bool is_child(Hwnd parent, Hwnd window) override;
  WindowThreadProcess window_thread_process(Hwnd window) override;
  std::optional<std::string> class_name(Hwnd window) override;
  std::optional<std::string> window_text(Hwnd window) override;
  bool set_window_text(Hwnd window, std::string_view text) override;
  Hwnd parent(Hwnd window) override;
  Hwnd get_window(Hwnd window, std::uint32_t relation) override;
  Hwnd ancestor(Hwnd window, std::uint32_t kind) override;
  Hwnd desktop_window() override;
  Hwnd shell_window() override;
  std::int64_t get_window_long(Hwnd window, std::int32_t index) override;
  std::int64_t set_window_long(Hwnd window, std::int32_t index, std::int64_t value) override;
  std::optional<Rect> window_rect(Hwnd window) override;
  std::optional<Rect> client_rect(Hwnd window) override;
  std::optional<Point> client_to_screen(Hwnd window, Point point) override;
  std::optional<Point> screen_to_client(Hwnd window, Point point) override;
  bool set_window_pos(Hwnd window, Hwnd insert_after, std::int32_t x, std::int32_t y, std::int32_t cx,
                      std::int32_t cy, std::uint32_t flags) override;
  bool show_window(Hwnd window, std::int32_t command) override;
  bool show_window_async(Hwnd window, std::int32_t command) override;
  bool set_window_region(Hwnd window, std::optional<std::vector<Rect>> region) override;
  bool set_layered_window_attributes(Hwnd window, std::uint32_t color_key, std::uint8_t alpha,
                                     std::uint32_t flags) override;
  bool set_prop(Hwnd window, std::string_view name, std::uint64_t value) override;
  std::uint64_t get_prop(Hwnd window, std::string_view name) override;
  std::uint64_t remove_prop(Hwnd window, std::string_view name) override;
  WindowProc set_window_proc(Hwnd window, WindowProc proc) override;
  bool release_capture() override;
  bool set_window_subclass(Hwnd window, SubclassProc proc, std::uint64_t id, std::uint64_t ref_data) override;
  std::optional<std::uint64_t> get_window_subclass(Hwnd window, SubclassProc proc, std::uint64_t id) override;
  bool remove_window_subclass(Hwnd window, SubclassProc proc, std::uint64_t id) override;
  std::int64_t def_subclass_proc(Hwnd window, std::uint32_t message, std::uint64_t wparam,
                                 std::int64_t lparam) override;
  Hwnd foreground_window() override;
  bool set_foreground_window(Hwnd window) override;
  Hwnd set_active_window(Hwnd window) override;
  Hwnd set_focus(Hwnd window) override;
  Hwnd active_window() override;
  Hwnd focus_window() override;
  std::optional<GuiThreadInfo> gui_thread_info(std::uint32_t thread_id) override;
  Hwnd window_from_point(Point point) override;
  std::vector<Hwnd> enum_windows() override;
  std::vector<Hwnd> enum_child_windows(Hwnd parent) override;
  Hwnd find_window(Hwnd parent, std::string_view class_name, std::string_view title) override;
  std::uint64_t set_timer(Hwnd window, std::uint64_t id, std::uint32_t interval_ms, TimerProc proc) override;
  bool kill_timer(Hwnd window, std::uint64_t id) override;
  std::int32_t dwm_set_attribute(Hwnd window, std::uint32_t attribute, std::uint32_t value) override;
  std::optional<Rect> dwm_extended_frame_bounds(Hwnd window) override;

  // ---- Messages ----
  std::uint32_t current_thread_id() override;
  bool post_message(Hwnd window, std::uint32_t message, std::uint64_t wparam, std::int64_t lparam) override;
  bool post_thread_message(std::uint32_t thread_id, std::uint32_t message, std::uint64_t wparam,
                           std::int64_t lparam) override;
  void post_quit_message(std::int32_t exit_code) override;
  std::int64_t send_message(Hwnd window, std::uint32_t message, std::uint64_t wparam, std::int64_t lparam) override;
  SendResult send_message_timeout(Hwnd window, std::uint32_t message, std::uint64_t wparam, std::int64_t lparam,
                                  std::uint32_t flags, std::uint32_t timeout_ms) override;
  bool peek_message(Msg& out, Hwnd window, std::uint32_t first, std::uint32_t last, std::uint32_t remove) override;
  std::int32_t get_message(Msg& out, Hwnd window, std::uint32_t first, std::uint32_t last) override;
  bool translate_message(const Msg& msg) override;
  std::int64_t dispatch_message(const Msg& msg) override;
  EventHandle create_event(bool manual_reset, bool initially_signalled) override;
  bool set_event(EventHandle event) override;
  bool reset_event(EventHandle event) override;
  bool close_handle(EventHandle event) override;
  std::uint32_t wait_for_event(EventHandle event, std::uint32_t timeout_ms) override;
  std::uint32_t msg_wait_for_multiple(std::span<const EventHandle> events, std::uint32_t timeout_ms,
                                      std::uint32_t wake_mask, std::uint32_t flags) override;
  std::uint32_t register_window_message(std::string_view name) override;

  // ---- Input ----
  std::int16_t async_key_state(std::int32_t vk) override;
  std::optional<Point> cursor_pos() override;
  bool set_cursor_pos(Point point) override;
  std::uint32_t send_input(std::span<const InputRecord> records) override;

  // ---- Hooks ----
  HookHandle set_windows_hook(std::int32_t kind, LowLevelHookProc proc) override;
  bool unhook_windows_hook(HookHandle hook) override;
  std::int64_t call_next_hook(HookHandle hook, std::int32_t code, std::uint64_t wparam,
                              std::int64_t lparam) override;
  HookHandle set_win_event_hook(std::uint32_t event_min, std::uint32_t event_max, WinEventProc proc,
                                std::uint32_t process_id, std::uint32_t thread_id, std::uint32_t flags) override;
  bool unhook_win_event(HookHandle hook) override;

  // ---- Hotkeys ----
  bool register_hotkey(Hwnd window, std::int32_t id, std::uint32_t modifiers, std::uint32_t vk) override;
  bool unregister_hotkey(Hwnd window, std::int32_t id) override;

  // ---- Monitors ----
  std::vector<MonitorHandle> enum_display_monitors() override;
  std::optional<MonitorInfo> monitor_info(MonitorHandle monitor) override;
  MonitorHandle monitor_from_point(Point point, std::uint32_t fallback) override;
  MonitorHandle monitor_from_rect(Rect rect, std::uint32_t fallback) override;
  MonitorHandle monitor_from_window(Hwnd window, std::uint32_t fallback) override;
  std::optional<std::uint32_t> dpi_for_monitor(MonitorHandle monitor) override;
  std::uint32_t dpi_for_window(Hwnd window) override;
  Rect virtual_screen() override;
  std::optional<std::uint32_t> user_notification_state() override;
  bool client_area_animation() override;

  // ---- GDI ----
  GdiHandle get_dc(Hwnd window) override;
  bool release_dc(Hwnd window, GdiHandle dc) override;
  GdiHandle create_compatible_dc(GdiHandle dc) override;
  bool delete_dc(GdiHandle dc) override;
  GdiHandle create_compatible_bitmap(GdiHandle dc, std::int32_t width, std::int32_t height) override;
  std::optional<DibSection> create_dib_section(GdiHandle dc, std::int32_t width, std::int32_t height) override;
  GdiHandle select_object(GdiHandle dc, GdiHandle object) override;
  bool delete_object(GdiHandle object) override;
  std::optional<BitmapInfo> bitmap_info(GdiHandle bitmap) override;
  bool pat_blt(GdiHandle dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
               std::uint32_t rop) override;
  bool bit_blt(GdiHandle dst, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, GdiHandle src,
               std::int32_t src_x, std::int32_t src_y, std::uint32_t rop) override;
  std::int32_t get_dib_bits(GdiHandle dc, GdiHandle bitmap, std::uint32_t start, std::uint32_t lines,
                            std::uint8_t* bits, const BitmapInfoHeader& header, std::uint32_t usage) override;
  bool gdi_flush() override;

  // ---- OLE drag and drop ----
  HResult ole_initialize() override;
  void ole_uninitialize() override;
  HResult register_drag_drop(Hwnd window, std::shared_ptr<DropTarget> target) override;
  HResult revoke_drag_drop(Hwnd window) override;
  std::shared_ptr<DropTarget> registered_drop_target(Hwnd window) override;
  DragResult do_drag_drop(std::shared_ptr<DataObject> data, std::shared_ptr<DropSource> source,
                          std::uint32_t allowed_effects) override;
  void release_stg_medium(StgMedium& medium) override;

  // ---- Tray ----
  bool notify_icon(std::uint32_t action, const NotifyIconData& data) override;
  std::uint64_t load_icon(std::uint64_t module, std::uint32_t resource_id) override;
  std::uint32_t track_popup_menu(const std::vector<MenuItem>& items, std::uint32_t flags, Point point,
                                 Hwnd owner) override;

  // Fills the window, message, clipboard, memory, input, hook, hotkey,
  // monitor, drawing and drag-and-drop members of a desktop with this session.
  void attach_to(Desktop& desktop);

  // ==== Test controls ====

  std::uint32_t own_pid() const { return options_.own_pid; }
  Clock& clock() const { return *clock_; }
  void fail_next(SimOp op, std::uint32_t code, int times = 1) { failures_.fail_next(op, code, times); }
  void fail_nth(SimOp op, int n, std::uint32_t code) { failures_.fail_nth(op, n, code); }

  // Scripted programs and their windows.
  std::uint32_t create_program(std::string image_path);
  // A program whose process exists already (in the simulated process table).
  void add_program(std::uint32_t pid, std::string image_path);
  std::uint32_t create_program_thread(std::uint32_t pid);
  std::uint32_t program_main_thread(std::uint32_t pid);
  std::optional<std::string> program_image(std::uint32_t pid);
  Hwnd create_program_window(const ProgramWindowSpec& spec);
  void end_program(std::uint32_t pid);
  void set_window_handler(Hwnd window, ScriptedHandler handler);
  void set_painter(Hwnd window, Painter painter);
  // A hung window answers no sent message until it is released.
  void set_hung(Hwnd window, bool hung);
  // The window's region and layered attributes as last set.
  std::optional<std::vector<Rect>> window_region(Hwnd window);
  std::optional<LayeredAttributes> layered_attributes(Hwnd window);
  // Puts the window's thread into (flags != 0) or out of menu mode; a sticky
  // menu mode survives WM_CANCELMODE.
  void set_menu_mode(Hwnd window, std::uint32_t flags, Hwnd menu_owner, bool sticky);
  std::vector<ReceivedMessage> received_messages(Hwnd window);
  std::vector<ReceivedInput> received_input(Hwnd window);
  // The typed text a window received as characters and printable keys.
  std::u16string received_text(Hwnd window);
  void clear_received(Hwnd window);
  // The desktop Shell's window ("Progman"), owned by `pid` (a new
  // Explorer program when 0), at the bottom of the Z order.
  Hwnd create_shell_window(std::uint32_t pid = 0);

  // The foreground.
  void set_foreground_policy(ForegroundPolicy policy, std::chrono::milliseconds delay = {});
  // The user brings the window to the front (always succeeds).
  void user_activate(Hwnd window);
  void user_minimize(Hwnd window);

  // The clipboard as scripted programs and tests see it.
  std::uint32_t program_copy(const ProgramCopy& copy);
  // The window's answer to the copy chord (replacing an earlier one).
  void set_copy_answer(Hwnd window, CopyAnswer answer);
  static std::vector<std::byte> unicode_text_bytes(std::string_view utf8);
  std::uint64_t create_program_bitmap(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> pixels);
  // A scripted program keeps the clipboard open for a while.
  void hold_clipboard(std::uint32_t pid, std::chrono::milliseconds duration);
  void release_clipboard_hold();
  void force_sequence_zero(bool on);
  void fail_set_format(std::uint32_t format, bool fail);
  void synthesise_bitmaps(bool on);
  std::vector<ClipboardItem> clipboard_contents();
  std::uint32_t clipboard_owner_pid();
  std::vector<Hwnd> clipboard_listeners();
  MemoryStats memory_stats();
  std::size_t live_memory_blocks();

  // Keyboard and mouse as the user works them. Each returns whether a
  // low-level hook swallowed the event. A button press or release asks the
  // window of this program under the pointer for its hit-test answer and
  // reaches it as the non-client message outside its client area (a caption
  // press then starts the move loop, see `queue_move_size_script`); windows
  // of scripted programs take every button as a client message.
  bool user_key(std::uint16_t vk, bool down);
  bool user_mouse(std::uint32_t message, Point point, std::uint32_t mouse_data = 0);
  // Input that a real desktop delivers itself (see platform/x11): the hooks
  // see it (whether one would swallow it is only reported) and the key,
  // button and cursor states follow; no hotkey fires and no window here
  // receives it.
  bool observe_user_key(std::uint16_t vk, bool down);
  bool observe_user_mouse(std::uint32_t message, Point point, std::uint32_t mouse_data = 0);
  // Moves the pointer there, then presses and releases the button (a
  // `kVkLButton`, `kVkRButton` or `kVkMButton` key).
  void user_click(Point point, std::uint16_t button = kVkLButton);
  void set_key_down(std::uint16_t vk, bool down);
  void set_cursor(Point point);
  void fail_cursor(bool fail);
  // The next `send_input` inserts at most `count` records.
  void limit_next_send_input(std::uint32_t count);
  void set_hook_timeout(std::chrono::milliseconds timeout);
  std::size_t hook_count(std::int32_t kind);

  // A scripted program holds a hotkey.
  void occupy_hotkey(std::uint32_t modifiers, std::uint32_t vk, std::uint32_t pid);
  std::vector<HotkeyEntry> hotkeys();

  // The user's next modal move or size loops, in order.
  void queue_move_size_script(MoveSizeScript script);

  // Top-level windows whose monitor's DPI changes (with the monitors, or by
  // moving to another monitor) receive `kWmDpiChanged`.
  void set_monitors(std::vector<MonitorState> monitors);
  void set_notification_state(std::optional<std::uint32_t> state);
  void set_client_area_animation(bool on);

  // The notification area: its icons, the user clicking one (the mouse
  // message, e.g. WM_LBUTTONUP, reaches the icon's window), Explorer
  // restarting (icons gone, "TaskbarCreated" sent to every top-level window),
  // and the user's choices in the next pop-up menus (0 dismisses).
  std::vector<NotifyIconData> tray_icons();
  bool click_tray_icon(Hwnd window, std::uint32_t id, std::uint32_t mouse_message);
  void restart_taskbar();
  void queue_menu_answer(std::uint32_t id);
  std::vector<std::vector<MenuItem>> shown_menus();

  // Drags: scripted steps for the program's next `do_drag_drop`, windows of
  // scripted programs that accept drops, and drags that scripted programs
  // start over the program's windows.
  void queue_drag_script(DragScript script);
  void set_program_drop_target(Hwnd window, ProgramDropTarget target);
  std::vector<ProgramDrop> program_drops(Hwnd window);
  ProgramDragResult program_drag(const ProgramDrag& drag);

 private:
  explicit SimSession(SimOptions options);

  using Lock = std::unique_lock<std::mutex>;
  friend struct SessionAccess;
  friend struct HookChainRunner;
  friend struct DragRunner;

  // Threads, queues and waits (sim_threads.cpp).
  ThreadState& current_thread_locked();
  ThreadState* thread_locked(std::uint32_t tid);
  ThreadState& new_thread_locked(std::uint32_t pid, bool live);
  void on_thread_exit(std::uint32_t tid);
  bool wait_locked(Lock& lk, std::optional<SteadyTime> deadline);
  void queue_item_locked(ThreadState& target, std::function<void()> run);
  // Runs the work other threads left for the calling thread.
  void pump_sent_locked(Lock& lk, ThreadState& self);
  // Runs `run` on the live thread `tid` and waits for it: false when it was
  // not started before the deadline (it is then dropped).
  bool run_on_thread_locked(Lock& lk, std::uint32_t tid, std::function<void()> run,
                            std::optional<SteadyTime> start_deadline, bool pump_own);
  SteadyTime now() const { return clock_->steady_now(); }
  SteadyTime after(std::chrono::milliseconds d) const { return clock_->deadline_after(d); }
  bool take_failure(SimOp op);
  void apply_due_effects_locked();

  // Windows (sim_windows.cpp, sim_window_layout.cpp, sim_window_procs.cpp).
  Window* window_locked(Hwnd hwnd);
  Hwnd new_window_locked(Window w);
  void collect_tree_locked(Hwnd hwnd, std::vector<Hwnd>& order);
  void forget_window_locked(Hwnd hwnd);
  bool visible_locked(const Window& w);
  Rect screen_rect_locked(const Window& w);
  Rect client_screen_rect_locked(const Window& w);
  Hwnd root_locked(Hwnd hwnd);
  Hwnd root_owner_locked(Hwnd hwnd);
  std::vector<Hwnd>& z_list_locked(const Window& w);
  void raise_locked(Hwnd hwnd);
  void lift_owned_locked(std::vector<Hwnd>& list, Hwnd owner, int depth);
  void place_locked(Hwnd hwnd, Hwnd insert_after);
  void compute_default_insets_locked(Window& w);
  Hwnd window_from_point_locked(Point p);
  // The default answer to `kWmNcHitTest`.
  std::int64_t default_hit_test_locked(const Window& w, Point p);
  Hwnd next_activation_candidate_locked(Hwnd leaving);
  // Calls the window's procedure (subclasses first) on the calling thread.
  std::int64_t call_window_proc(Hwnd hwnd, std::uint32_t message, std::uint64_t wparam, std::int64_t lparam);
  // Delivers a notification: inline on the window's own thread, queued for
  // another live thread, handled at once for a scripted window.
  void notify_window(Lock& lk, Hwnd hwnd, std::uint32_t message, std::uint64_t wparam, std::int64_t lparam,
                     std::shared_ptr<void> payload = {});
  void queue_notify_locked(Hwnd hwnd, std::uint32_t message, std::uint64_t wparam, std::int64_t lparam,
                           std::shared_ptr<void> payload = {});
  std::int64_t scripted_answer(Hwnd hwnd, std::uint32_t message, std::uint64_t wparam, std::int64_t lparam,
                               bool sent);
  void print_window(Hwnd hwnd, GdiHandle dc);
  bool show_window_impl(Hwnd window, std::int32_t command, bool async);

  // The modal move and size loop (sim_move_size.cpp). `command` is the
  // system command (kScMove or kScSize with its edge).
  std::int64_t run_move_size_loop(Hwnd window, std::uint32_t command);
  MinMaxInfo default_min_max_info_locked(const Window& w);

  // DPI (sim_monitors.cpp): the DPI of the monitor a rectangle lies on most,
  // and the announcement when a top-level window's DPI changed.
  std::uint32_t dpi_of_rect_locked(Rect rect);
  void announce_dpi_change_locked(Lock& lk, Hwnd hwnd);

  // Focus (sim_focus.cpp).
  void activate_locked(Hwnd hwnd, bool by_user);
  void raise_win_event_locked(std::uint32_t event, Hwnd hwnd);

  // Clipboard (sim_clipboard.cpp, sim_clipboard_formats.cpp).
  bool clipboard_open_by_caller_locked();
  bool clipboard_held_locked();
  void free_clipboard_handle_locked(std::uint32_t format, std::uint64_t handle);
  void clear_clipboard_locked();
  void notify_clipboard_listeners_locked();
  std::uint32_t program_copy_locked(const ProgramCopy& copy);
  // The copy chord reached `window`: its scripted answer, if any.
  void answer_copy_chord_locked(Hwnd window);
  // Copies whose time has come; with `opening`, also those waiting for the
  // clipboard to be opened.
  void run_due_copies_locked(bool opening);
  std::uint32_t window_pid_locked(Hwnd hwnd);
  ClipboardEntry* clipboard_entry_locked(std::uint32_t format);
  bool can_synthesise_locked(std::uint32_t format);
  std::uint64_t synthesise_locked(std::uint32_t format);
  std::uint64_t render_scripted_locked(ClipboardEntry& entry);
  GlobalHandle alloc_block_locked(std::vector<std::byte> bytes, bool clipboard_owned);

  // Input (sim_input.cpp, sim_hooks.cpp, sim_hotkeys.cpp).
  struct InputEvent;
  bool process_input(const InputEvent& event);
  // Asks the clicked window whether the click activates (and whether it is
  // eaten): the answer to WM_MOUSEACTIVATE.
  std::int64_t mouse_activate_answer(Hwnd hit, Hwnd root, std::uint32_t message, std::int64_t hit_test);
  // The window's answer to `kWmNcHitTest` for a button press or release
  // (windows of scripted programs take every button in their client area).
  std::int64_t hit_test_answer(Hwnd hit, Point point);
  bool run_hook_chain(std::int32_t kind, std::uint64_t wparam, std::int64_t lparam);
  bool fire_hotkey_locked(std::uint16_t vk, bool repeat);
  void deliver_key_locked(const InputEvent& event);
  void paste_into_text_field_locked(Window& window, std::uint16_t vk);
  void deliver_mouse_locked(const InputEvent& event, std::int64_t hit_test);
  void set_key_state_locked(std::uint16_t vk, bool down);
  bool key_down_locked(std::uint16_t vk) const;
  std::uint32_t current_modifiers_locked() const;

  // Drawing (sim_gdi.cpp).
  std::uint64_t new_bitmap_locked(std::int32_t width, std::int32_t height, bool dib_section);
  void compose_screen_locked(Lock& lk, Rect area, std::vector<std::uint8_t>& out);

  SimOptions options_;
  Clock* clock_;
  mutable std::mutex mu_;
  std::condition_variable_any cv_;
  FailurePlan<SimOp> failures_;

  std::uint64_t next_handle_ = 0x10000;
  std::map<std::uint32_t, ThreadState> threads_;
  std::map<std::uint32_t, std::string> programs_;  // pid -> image path
  std::map<std::uint32_t, std::uint32_t> program_threads_;  // pid -> main thread
  std::uint32_t next_pid_ = 8000;

  std::map<std::string, WindowClassEntry> classes_;  // folded class name
  std::map<Hwnd, Window> windows_;
  struct PendingCopy {
    Hwnd window = 0;
    std::vector<ProgramFormat> formats;
    std::optional<SteadyTime> due;  // none: when the clipboard is next opened
  };
  std::map<Hwnd, CopyAnswer> copy_answers_;
  std::vector<PendingCopy> pending_copies_;
  std::vector<Hwnd> top_level_;     // Z order, top first, topmost band first
  std::vector<Hwnd> message_only_;  // creation order
  Hwnd desktop_hwnd_ = 0;
  Hwnd shell_hwnd_ = 0;
  std::vector<Timer> timers_;

  Hwnd foreground_ = 0;
  ForegroundPolicy foreground_policy_ = ForegroundPolicy::Accept;
  std::chrono::milliseconds foreground_delay_{0};
  std::optional<PendingForeground> pending_foreground_;

  std::map<EventHandle, EventState> events_;

  ClipboardState clipboard_;
  std::map<GlobalHandle, MemoryBlock> memory_;
  MemoryStats memory_stats_;

  std::map<std::uint64_t, Bitmap> bitmaps_;
  std::map<std::uint64_t, DeviceContext> dcs_;

  bool keys_[256] = {};
  Point cursor_{960, 540};
  bool fail_cursor_ = false;
  std::optional<std::uint32_t> send_input_limit_;
  std::chrono::milliseconds hook_timeout_;
  std::vector<HookEntry> ll_hooks_;  // installation order
  std::vector<WinEventHookEntry> win_event_hooks_;
  std::vector<HotkeyEntry> hotkeys_;

  std::vector<MonitorState> monitors_;
  std::optional<std::uint32_t> notification_state_ = kQunsAcceptsNotifications;
  bool client_area_animation_ = true;

  DragState drag_;
  std::deque<MoveSizeScript> move_size_scripts_;

  std::vector<NotifyIconData> tray_icons_;
  std::deque<std::uint32_t> menu_answers_;
  std::vector<std::vector<MenuItem>> shown_menus_;
};

}  // namespace vantrell::platform::sim
