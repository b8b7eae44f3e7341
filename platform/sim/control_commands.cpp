#include "platform/sim/control_commands.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "core/base/text.h"
#include "platform/dropfiles.h"

namespace vantrell::platform::sim {

namespace {

Error bad(std::string what) { return Error::other(std::move(what)); }

// The longest wait or hold a request may ask for.
constexpr std::int64_t kMaxDurationMs = 600'000;

// A duration member in milliseconds: `fallback` when absent, otherwise a
// whole number from 0 to kMaxDurationMs.
Result<std::chrono::milliseconds> duration_at(const ControlJson& request, std::string_view key,
                                              std::int64_t fallback) {
  const ControlJson* value = request.find(key);
  if (value == nullptr) return std::chrono::milliseconds(fallback);
  const auto ms = value->as_i64();
  if (!ms || *ms < 0 || *ms > kMaxDurationMs) {
    return fail(bad(std::string(key) + " must be a whole number of milliseconds from 0 to 600000"));
  }
  return std::chrono::milliseconds(*ms);
}

std::optional<std::vector<std::byte>> decode_base64(std::string_view s) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::vector<std::byte> out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : s) {
    if (c == '=') break;
    const int v = value(c);
    if (v < 0) return std::nullopt;
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::byte>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

// The HTML clipboard block a browser writes: the header with its byte
// offsets, then a document around the fragment.
std::string cf_html_block(std::string_view fragment) {
  const std::string before = "<html><body>\r\n<!--StartFragment-->";
  const std::string after = "<!--EndFragment-->\r\n</body></html>";
  auto header = [](std::size_t sh, std::size_t eh, std::size_t sf, std::size_t ef) {
    auto ten = [](std::size_t v) {
      std::string d = std::to_string(v);
      return std::string(10 - std::min<std::size_t>(10, d.size()), '0') + d;
    };
    return "Version:0.9\r\nStartHTML:" + ten(sh) + "\r\nEndHTML:" + ten(eh) + "\r\nStartFragment:" + ten(sf) +
           "\r\nEndFragment:" + ten(ef) + "\r\n";
  };
  const std::size_t h = header(0, 0, 0, 0).size();
  const std::size_t body = before.size() + fragment.size() + after.size();
  return header(h, h + body, h + before.size(), h + before.size() + fragment.size()) + before +
         std::string(fragment) + after;
}

std::vector<std::byte> bytes_of(std::string_view s, bool nul) {
  std::vector<std::byte> out(s.size() + (nul ? 1 : 0));
  std::memcpy(out.data(), s.data(), s.size());
  return out;
}

std::string text_of_utf16(const std::vector<std::byte>& bytes) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto u = static_cast<char16_t>(static_cast<std::uint16_t>(bytes[i]) |
                                         static_cast<std::uint16_t>(bytes[i + 1]) << 8);
    if (u == 0) break;
    units.push_back(u);
  }
  return text::utf16_to_utf8(units);
}

std::optional<Rect> rect_of(const ControlJson* v) {
  if (v == nullptr || v->kind() != ControlJson::Kind::Array || v->items().size() != 4) return std::nullopt;
  std::int64_t n[4];
  for (int i = 0; i < 4; ++i) {
    auto x = v->items()[i].as_i64();
    if (!x) return std::nullopt;
    n[i] = *x;
  }
  return Rect{static_cast<std::int32_t>(n[0]), static_cast<std::int32_t>(n[1]), static_cast<std::int32_t>(n[2]),
              static_cast<std::int32_t>(n[3])};
}

ControlJson rect_json(Rect r) {
  ControlJson a = ControlJson::array();
  for (std::int32_t v : {r.left, r.top, r.right, r.bottom}) a.push(ControlJson::number(v));
  return a;
}

Result<Point> point_of(const ControlJson& request) {
  auto x = request.i64_at("x");
  auto y = request.i64_at("y");
  if (!x || !y) return fail(bad("x and y are required"));
  return Point{static_cast<std::int32_t>(*x), static_cast<std::int32_t>(*y)};
}

Result<Hwnd> hwnd_of(const ControlJson& request) {
  auto h = request.u64_at("hwnd");
  if (!h) return fail(bad("hwnd is required"));
  return static_cast<Hwnd>(*h);
}

}  // namespace

ControlCommands::ControlCommands(ControlTargets targets) : targets_(std::move(targets)) {}

std::string ControlCommands::handle_line(std::string_view line) {
  auto request = parse_control_json(line);
  if (!request) {
    ControlJson reply = ControlJson::object();
    reply.set("ok", ControlJson::boolean(false));
    reply.set("error", ControlJson::string(request.error().to_string()));
    return reply.dump();
  }
  return handle(*request).dump();
}

ControlJson ControlCommands::handle(const ControlJson& request) {
  ControlJson reply = ControlJson::object();
  if (const ControlJson* id = request.find("id")) reply.set("id", *id);
  auto op = request.string_at("op");
  Result<ControlJson> result = !request.is_object() ? Result<ControlJson>(fail(bad("the request must be an object")))
                               : !op              ? Result<ControlJson>(fail(bad("op is required")))
                                                  : run(*op, request);
  if (!result) {
    reply.set("ok", ControlJson::boolean(false));
    reply.set("error", ControlJson::string(result.error().message));
    return reply;
  }
  reply.set("ok", ControlJson::boolean(true));
  for (const auto& [k, v] : result->members()) reply.set(k, v);
  return reply;
}

Result<Hwnd> ControlCommands::program_window(std::string_view exe) {
  std::lock_guard g(mutex_);
  const std::string key = text::ascii_lower(exe);
  SimSession& s = *targets_.session;
  if (auto it = programs_.find(key); it != programs_.end() && s.is_window(it->second)) return it->second;
  const std::uint32_t pid = s.create_program("C:\\Program Files\\" + std::string(exe) + "\\" + std::string(exe));
  ProgramWindowSpec spec;
  spec.pid = pid;
  spec.class_name = "SimProgram";
  spec.title = std::string(exe);
  const Hwnd h = s.create_program_window(spec);
  if (h == 0) return fail(bad("cannot create a window for " + std::string(exe)));
  programs_[key] = h;
  return h;
}

Result<ControlJson> ControlCommands::copy(const ControlJson& request) {
  SimSession& s = *targets_.session;
  Hwnd window = 0;
  if (auto h = request.u64_at("hwnd")) {
    window = static_cast<Hwnd>(*h);
  } else {
    auto w = program_window(request.string_at("as").value_or("simdesk.exe"));
    if (!w) return fail(w.error());
    window = *w;
  }
  if (!s.is_window(window)) return fail(bad("no such window"));
  const bool delayed = request.bool_at("delayed").value_or(false);
  ProgramCopy copy{window, {}};
  auto add = [&](ProgramFormat f) {
    if (delayed) f.delay(std::chrono::milliseconds(0));
    copy.formats.push_back(std::move(f));
  };
  if (auto html = request.string_at("html")) {
    add(ProgramFormat::data(s.register_format("HTML Format"), bytes_of(cf_html_block(*html), true)));
  }
  if (auto text = request.string_at("text")) add(ProgramFormat::text(*text));
  if (const ControlJson* files = request.find("files")) {
    std::vector<std::string> paths;
    for (const ControlJson& f : files->items()) {
      auto p = f.as_string();
      if (!p) return fail(bad("files must be texts"));
      paths.push_back(*p);
    }
    add(ProgramFormat::data(kCfHdrop, encode_dropfiles(paths)));
  }
  if (auto png = request.string_at("png")) {
    auto bytes = decode_base64(*png);
    if (!bytes) return fail(bad("png is not base64"));
    add(ProgramFormat::data(s.register_format("PNG"), std::move(*bytes)));
  }
  if (const ControlJson* image = request.find("image")) {
    const auto w = image->i64_at("width");
    const auto h = image->i64_at("height");
    const auto data = image->string_at("bgra");
    auto bytes = data ? decode_base64(*data) : std::nullopt;
    if (!w || !h || !bytes || *w <= 0 || *h <= 0 || *w > 8192 || *h > 8192 ||
        bytes->size() != static_cast<std::size_t>(*w * *h * 4)) {
      return fail(bad("image needs width, height and width x height x 4 bytes of bgra"));
    }
    std::vector<std::uint8_t> pixels(bytes->size());
    std::memcpy(pixels.data(), bytes->data(), bytes->size());
    add(ProgramFormat::bitmap_handle(
        s.create_program_bitmap(static_cast<std::int32_t>(*w), static_cast<std::int32_t>(*h), std::move(pixels))));
  }
  if (copy.formats.empty()) return fail(bad("nothing to copy"));
  if (request.bool_at("activate").value_or(true)) s.user_activate(window);
  const std::uint32_t sequence = s.program_copy(copy);
  if (sequence == 0) return fail(bad("the clipboard is held open"));
  ControlJson out = ControlJson::object();
  out.set("sequence", ControlJson::number(sequence));
  out.set("owner_pid", ControlJson::number(s.clipboard_owner_pid()));
  out.set("hwnd", ControlJson::number_u64(window));
  return out;
}

ControlJson ControlCommands::read_clipboard() {
  SimSession& s = *targets_.session;
  ControlJson out = ControlJson::object();
  out.set("sequence", ControlJson::number(s.sequence_number()));
  out.set("owner_pid", ControlJson::number(s.clipboard_owner_pid()));
  ControlJson formats = ControlJson::array();
  const std::uint32_t html = s.register_format("HTML Format");
  for (const ClipboardItem& item : s.clipboard_contents()) {
    ControlJson f = ControlJson::object();
    f.set("id", ControlJson::number(item.format));
    f.set("name", ControlJson::string(item.name));
    f.set("rendered", ControlJson::boolean(item.rendered));
    f.set("size", ControlJson::number(static_cast<std::int64_t>(item.bytes.size())));
    formats.push(std::move(f));
    if (item.format == kCfUnicodeText) out.set("text", ControlJson::string(text_of_utf16(item.bytes)));
    if (item.format == html) {
      std::string h(reinterpret_cast<const char*>(item.bytes.data()), item.bytes.size());
      h = h.substr(0, h.find('\0'));
      out.set("html", ControlJson::string(text::sanitize_utf8(h)));
    }
    if (item.format == kCfHdrop) {
      if (auto paths = decode_dropfiles(item.bytes)) {
        ControlJson files = ControlJson::array();
        for (const auto& p : *paths) files.push(ControlJson::string(p));
        out.set("files", std::move(files));
      }
    }
  }
  out.set("formats", std::move(formats));
  return out;
}

Result<ControlJson> ControlCommands::answer_dialog(const ControlJson& request) {
  if (!targets_.dialogs) return fail(bad("this desktop has no scripted dialogs"));
  SimDialogs& d = *targets_.dialogs;
  const std::string kind = request.string_at("kind").value_or("");
  if (kind == "file") {
    std::vector<std::string> paths;
    if (const ControlJson* list = request.find("paths")) {
      for (const ControlJson& p : list->items()) {
        if (auto text = p.as_string()) paths.push_back(*text);
      }
    }
    d.queue_file_pick(paths);
  } else if (kind == "file_cancel") {
    d.queue_file_cancel();
  } else if (kind == "folder") {
    auto path = request.string_at("path");
    if (!path) return fail(bad("path is required"));
    d.queue_folder_pick(*path);
  } else if (kind == "folder_cancel") {
    d.queue_folder_cancel();
  } else if (kind == "message_box") {
    auto answer = request.i64_at("answer");
    if (!answer) return fail(bad("answer is required"));
    d.queue_message_box_answer(static_cast<int>(*answer));
  } else {
    return fail(bad("unknown dialog kind: " + kind));
  }
  return ControlJson::object();
}

ControlJson ControlCommands::received(Hwnd window) {
  SimSession& s = *targets_.session;
  ControlJson out = ControlJson::object();
  out.set("text", ControlJson::string(text::utf16_to_utf8(s.received_text(window))));
  ControlJson input = ControlJson::array();
  for (const ReceivedInput& in : s.received_input(window)) {
    ControlJson e = ControlJson::object();
    e.set("kind", ControlJson::string(in.kind == ReceivedInput::Kind::Key    ? "key"
                                      : in.kind == ReceivedInput::Kind::Char ? "char"
                                                                            : "mouse"));
    if (in.kind == ReceivedInput::Kind::Mouse) {
      e.set("message", ControlJson::number(in.mouse_message));
      e.set("x", ControlJson::number(in.pt.x));
      e.set("y", ControlJson::number(in.pt.y));
      e.set("mouse_data", ControlJson::number(in.mouse_data));
    } else {
      e.set("vk", ControlJson::number(in.vk));
      e.set("down", ControlJson::boolean(in.down));
      if (in.kind == ReceivedInput::Kind::Char) e.set("ch", ControlJson::number(in.ch));
    }
    e.set("injected", ControlJson::boolean(in.injected));
    e.set("extra_info", ControlJson::number_u64(in.extra_info));
    input.push(std::move(e));
  }
  out.set("input", std::move(input));
  ControlJson messages = ControlJson::array();
  for (const ReceivedMessage& m : s.received_messages(window)) {
    ControlJson e = ControlJson::object();
    e.set("message", ControlJson::number(m.message));
    e.set("wparam", ControlJson::number_u64(m.wparam));
    e.set("lparam", ControlJson::number(m.lparam));
    e.set("sent", ControlJson::boolean(m.sent));
    messages.push(std::move(e));
  }
  out.set("messages", std::move(messages));
  return out;
}

Result<ControlJson> ControlCommands::run(std::string_view op, const ControlJson& request) {
  SimSession& s = *targets_.session;
  ControlJson out = ControlJson::object();
  if (op == "ping") return out;
  if (op == "create_process") {
    auto image = request.string_at("image");
    if (!image) return fail(bad("image is required"));
    out.set("pid", ControlJson::number(s.create_program(*image)));
    return out;
  }
  if (op == "create_window") {
    auto pid = request.i64_at("pid");
    if (!pid) return fail(bad("pid is required"));
    ProgramWindowSpec spec;
    spec.pid = static_cast<std::uint32_t>(*pid);
    spec.class_name = request.string_at("class").value_or(spec.class_name);
    spec.title = request.string_at("title").value_or("");
    if (auto r = rect_of(request.find("rect"))) spec.rect = *r;
    spec.visible = request.bool_at("visible").value_or(true);
    spec.minimized = request.bool_at("minimized").value_or(false);
    spec.maximized = request.bool_at("maximized").value_or(false);
    spec.text_field = request.bool_at("text_field").value_or(false);
    spec.owner = static_cast<Hwnd>(request.u64_at("owner").value_or(0));
    spec.ex_style = static_cast<std::uint32_t>(request.u64_at("ex_style").value_or(0));
    const Hwnd h = s.create_program_window(spec);
    if (h == 0) return fail(bad("no such process"));
    out.set("hwnd", ControlJson::number_u64(h));
    return out;
  }
  if (op == "set_foreground") {
    auto h = hwnd_of(request);
    if (!h) return fail(h.error());
    if (!s.is_window(*h)) return fail(bad("no such window"));
    s.user_activate(*h);
    return out;
  }
  if (op == "foreground") {
    out.set("hwnd", ControlJson::number_u64(s.foreground_window()));
    return out;
  }
  if (op == "windows") {
    ControlJson list = ControlJson::array();
    for (Hwnd h : s.enum_windows()) {
      ControlJson w = ControlJson::object();
      w.set("hwnd", ControlJson::number_u64(h));
      w.set("pid", ControlJson::number(s.window_thread_process(h).process_id));
      w.set("class", ControlJson::string(s.class_name(h).value_or("")));
      w.set("title", ControlJson::string(s.window_text(h).value_or("")));
      w.set("visible", ControlJson::boolean(s.is_window_visible(h)));
      w.set("minimized", ControlJson::boolean(s.is_iconic(h)));
      if (auto r = s.window_rect(h)) w.set("rect", rect_json(*r));
      list.push(std::move(w));
    }
    out.set("windows", std::move(list));
    return out;
  }
  if (op == "copy") return copy(request);
  if (op == "copy_answer") {
    const auto window = request.u64_at("hwnd");
    if (!window || !s.is_window(static_cast<Hwnd>(*window))) return fail(bad("no such window"));
    const auto formats_of = [](const ControlJson& from, std::string_view text_key,
                               std::string_view files_key) -> std::optional<std::vector<ProgramFormat>> {
      std::vector<ProgramFormat> formats;
      if (auto text = from.string_at(text_key)) formats.push_back(ProgramFormat::text(*text));
      if (const ControlJson* files = from.find(files_key)) {
        std::vector<std::string> paths;
        for (const ControlJson& f : files->items()) {
          auto p = f.as_string();
          if (!p) return std::nullopt;
          paths.push_back(*p);
        }
        formats.push_back(ProgramFormat::data(kCfHdrop, encode_dropfiles(paths)));
      }
      return formats;
    };
    CopyAnswer answer;
    const std::string timing = request.string_at("timing").value_or("immediate");
    if (timing == "immediate") {
      answer.timing = CopyAnswer::Timing::Immediate;
    } else if (timing == "delayed") {
      answer.timing = CopyAnswer::Timing::Delayed;
    } else if (timing == "twice") {
      answer.timing = CopyAnswer::Timing::Twice;
    } else if (timing == "never") {
      answer.timing = CopyAnswer::Timing::Never;
    } else {
      return fail(bad("timing must be immediate, delayed, twice or never"));
    }
    auto first = formats_of(request, "text", "files");
    auto second = formats_of(request, "second_text", "second_files");
    if (!first || !second) return fail(bad("files must be texts"));
    answer.formats = std::move(*first);
    answer.second_formats = std::move(*second);
    answer.delay = std::chrono::milliseconds(std::max<std::int64_t>(0, request.i64_at("delay_ms").value_or(0)));
    s.set_copy_answer(static_cast<Hwnd>(*window), std::move(answer));
    return out;
  }
  if (op == "read_clipboard") return read_clipboard();
  if (op == "key") {
    auto vk = request.i64_at("vk");
    if (!vk || *vk <= 0 || *vk > 254) return fail(bad("vk must be 1..254"));
    out.set("swallowed", ControlJson::boolean(s.user_key(static_cast<std::uint16_t>(*vk),
                                                         request.bool_at("down").value_or(true))));
    return out;
  }
  if (op == "keys") {
    const ControlJson* chord = request.find("chord");
    if (chord == nullptr || chord->items().empty()) return fail(bad("chord is required"));
    std::vector<std::uint16_t> vks;
    for (const ControlJson& k : chord->items()) {
      auto vk = k.as_i64();
      if (!vk || *vk <= 0 || *vk > 254) return fail(bad("vk must be 1..254"));
      vks.push_back(static_cast<std::uint16_t>(*vk));
    }
    ControlJson swallowed = ControlJson::array();
    for (std::uint16_t vk : vks) swallowed.push(ControlJson::boolean(s.user_key(vk, true)));
    for (auto it = vks.rbegin(); it != vks.rend(); ++it) s.user_key(*it, false);
    out.set("swallowed", std::move(swallowed));
    return out;
  }
  if (op == "move" || op == "click" || op == "wheel" || op == "xbutton") {
    auto p = point_of(request);
    if (!p) return fail(p.error());
    bool swallowed = false;
    if (op == "move") {
      swallowed = s.user_mouse(kWmMouseMove, *p);
    } else if (op == "click") {
      const std::string button = request.string_at("button").value_or("left");
      s.user_click(*p, button == "right" ? kVkRButton : button == "middle" ? kVkMButton : kVkLButton);
    } else if (op == "wheel") {
      const auto delta = static_cast<std::int16_t>(request.i64_at("delta").value_or(-120));
      swallowed = s.user_mouse(kWmMouseWheel, *p, static_cast<std::uint32_t>(static_cast<std::uint16_t>(delta)) << 16);
    } else {
      const std::uint32_t button = request.i64_at("button").value_or(1) == 2 ? 2 : 1;
      swallowed = s.user_mouse(request.bool_at("down").value_or(true) ? kWmXButtonDown : kWmXButtonUp, *p,
                               button << 16);
    }
    out.set("swallowed", ControlJson::boolean(swallowed));
    return out;
  }
  if (op == "answer_dialog") return answer_dialog(request);
  if (op == "received") {
    auto h = hwnd_of(request);
    if (!h) return fail(h.error());
    if (!s.is_window(*h)) return fail(bad("no such window"));
    return received(*h);
  }
  if (op == "set_hung") {
    auto h = hwnd_of(request);
    if (!h) return fail(h.error());
    s.set_hung(*h, request.bool_at("hung").value_or(true));
    return out;
  }
  if (op == "hold_clipboard") {
    const auto ms = duration_at(request, "ms", 1000);
    if (!ms) return fail(ms.error());
    const auto pid = s.create_program("C:\\Program Files\\holder.exe\\holder.exe");
    s.hold_clipboard(pid, *ms);
    return out;
  }
  if (op == "foreground_policy") {
    const std::string policy = request.string_at("policy").value_or("accept");
    const auto delay_or_error = duration_at(request, "delay_ms", 0);
    if (!delay_or_error) return fail(delay_or_error.error());
    const auto delay = *delay_or_error;
    if (policy == "accept") {
      s.set_foreground_policy(ForegroundPolicy::Accept);
    } else if (policy == "refuse") {
      s.set_foreground_policy(ForegroundPolicy::Refuse);
    } else if (policy == "delay") {
      s.set_foreground_policy(ForegroundPolicy::Delay, delay);
    } else {
      return fail(bad("policy must be accept, refuse or delay"));
    }
    return out;
  }
  if (op == "shutdown") {
    if (targets_.on_shutdown) targets_.on_shutdown();
    return out;
  }
  return fail(bad("unknown op: " + std::string(op)));
}

}  // namespace vantrell::platform::sim
