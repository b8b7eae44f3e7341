#include "tools/simdesk/simdesk_cli.h"

#include <cctype>
#include <charconv>
#include <map>

#include "core/base/text.h"
#include "platform/sim/control_json.h"

namespace vantrell::simdesk {

using platform::sim::ControlJson;

namespace {

Error bad(std::string what) { return Error::other(std::move(what)); }

std::optional<std::int64_t> integer(std::string_view s) {
  std::int64_t v = 0;
  const bool hex = s.starts_with("0x") || s.starts_with("0X");
  if (hex) s.remove_prefix(2);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, hex ? 16 : 10);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// A virtual key by number or by name.
std::optional<std::int64_t> virtual_key(std::string_view s) {
  static const std::map<std::string, std::int64_t> names{
      {"backspace", 0x08}, {"tab", 0x09},    {"enter", 0x0D},  {"shift", 0x10},  {"ctrl", 0x11},
      {"alt", 0x12},       {"esc", 0x1B},    {"space", 0x20},  {"left", 0x25},  {"up", 0x26},
      {"right", 0x27},     {"down", 0x28},   {"insert", 0x2D}, {"delete", 0x2E}, {"win", 0x5B},
      {"lwin", 0x5B},      {"rwin", 0x5C},   {"lshift", 0xA0}, {"rshift", 0xA1}, {"lctrl", 0xA2},
      {"rctrl", 0xA3},     {"lalt", 0xA4},   {"ralt", 0xA5},   {"backquote", 0xC0}};
  const std::string lower = text::ascii_lower(s);
  if (auto it = names.find(lower); it != names.end()) return it->second;
  if (lower.size() == 1 && ((lower[0] >= 'a' && lower[0] <= 'z') || (lower[0] >= '0' && lower[0] <= '9'))) {
    return static_cast<std::int64_t>(std::toupper(static_cast<unsigned char>(lower[0])));
  }
  if (lower.size() >= 2 && lower[0] == 'f') {
    if (auto n = integer(lower.substr(1)); n && *n >= 1 && *n <= 24) return 0x70 + *n - 1;
  }
  return integer(s);
}

struct Args {
  std::span<const std::string> rest;
  std::map<std::string, std::string> options;
  std::vector<std::string> positional;
};

// Splits `--name value` options (and the bare flags listed) from the rest.
Args split(std::span<const std::string> args, std::initializer_list<std::string_view> flags) {
  Args out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool is_flag = false;
    for (std::string_view f : flags) is_flag = is_flag || a == f;
    if (is_flag) {
      out.options[a] = "true";
    } else if (a.starts_with("--") && i + 1 < args.size()) {
      out.options[a] = args[++i];
    } else {
      out.positional.push_back(a);
    }
  }
  return out;
}

Result<ControlJson> number_arg(const std::vector<std::string>& p, std::size_t i, const char* what) {
  if (i >= p.size()) return fail(bad(std::string(what) + " is missing"));
  auto v = integer(p[i]);
  if (!v) return fail(bad(std::string(what) + " must be a number: " + p[i]));
  return ControlJson::number(*v);
}

ControlJson request(const char* op) {
  ControlJson r = ControlJson::object();
  r.set("op", ControlJson::string(op));
  return r;
}

void copy_source(ControlJson& r, const Args& a) {
  if (auto it = a.options.find("--as"); it != a.options.end()) r.set("as", ControlJson::string(it->second));
  if (auto it = a.options.find("--hwnd"); it != a.options.end()) {
    if (auto h = integer(it->second)) r.set("hwnd", ControlJson::number(*h));
  }
  if (a.options.contains("--delayed")) r.set("delayed", ControlJson::boolean(true));
}

Result<ControlJson> point(ControlJson r, const std::vector<std::string>& p) {
  auto x = number_arg(p, 0, "X");
  auto y = number_arg(p, 1, "Y");
  if (!x) return x;
  if (!y) return y;
  r.set("x", *x);
  r.set("y", *y);
  return r;
}

Result<ControlJson> build(std::string_view command, std::span<const std::string> rest) {
  const Args a = split(rest, {"--delayed", "--hidden", "--minimized", "--text-field"});
  const auto& p = a.positional;
  if (command == "ping" || command == "windows" || command == "read-clipboard" || command == "shutdown") {
    std::string op(command);
    for (char& c : op) c = c == '-' ? '_' : c;
    return request(op.c_str());
  }
  if (command == "raw") {
    if (p.size() != 1) return fail(bad("raw takes one JSON request"));
    return platform::sim::parse_control_json(p[0]);
  }
  if (command == "create-process") {
    if (p.size() != 1) return fail(bad("create-process takes the image path"));
    ControlJson r = request("create_process");
    r.set("image", ControlJson::string(p[0]));
    return r;
  }
  if (command == "create-window") {
    ControlJson r = request("create_window");
    auto pid = number_arg(p, 0, "PID");
    if (!pid) return pid;
    r.set("pid", *pid);
    if (auto it = a.options.find("--class"); it != a.options.end()) r.set("class", ControlJson::string(it->second));
    if (auto it = a.options.find("--title"); it != a.options.end()) r.set("title", ControlJson::string(it->second));
    if (auto it = a.options.find("--rect"); it != a.options.end()) {
      ControlJson rect = ControlJson::array();
      std::string_view s = it->second;
      for (int i = 0; i < 4; ++i) {
        const std::size_t comma = s.find(',');
        auto v = integer(s.substr(0, comma));
        if (!v || (i < 3) == (comma == std::string_view::npos)) return fail(bad("--rect is LEFT,TOP,RIGHT,BOTTOM"));
        rect.push(ControlJson::number(*v));
        s = comma == std::string_view::npos ? std::string_view{} : s.substr(comma + 1);
      }
      r.set("rect", std::move(rect));
    }
    if (a.options.contains("--hidden")) r.set("visible", ControlJson::boolean(false));
    if (a.options.contains("--minimized")) r.set("minimized", ControlJson::boolean(true));
    if (a.options.contains("--text-field")) r.set("text_field", ControlJson::boolean(true));
    return r;
  }
  if (command == "foreground") {
    if (p.empty()) return request("foreground");
    ControlJson r = request("set_foreground");
    auto h = number_arg(p, 0, "HWND");
    if (!h) return h;
    r.set("hwnd", *h);
    return r;
  }
  if (command == "copy-text" || command == "copy-html" || command == "copy-files" || command == "copy-image" ||
      command == "copy-png") {
    ControlJson r = request("copy");
    copy_source(r, a);
    if (command == "copy-text") {
      if (p.size() != 1) return fail(bad("copy-text takes one text"));
      r.set("text", ControlJson::string(p[0]));
    } else if (command == "copy-html") {
      if (p.size() != 1) return fail(bad("copy-html takes one HTML fragment"));
      r.set("html", ControlJson::string(p[0]));
      if (auto it = a.options.find("--text"); it != a.options.end()) r.set("text", ControlJson::string(it->second));
    } else if (command == "copy-files") {
      if (p.empty()) return fail(bad("copy-files takes one or more paths"));
      ControlJson files = ControlJson::array();
      for (const std::string& f : p) files.push(ControlJson::string(f));
      r.set("files", std::move(files));
    } else if (command == "copy-png") {
      if (p.size() != 1) return fail(bad("copy-png takes the PNG bytes in base64"));
      r.set("png", ControlJson::string(p[0]));
    } else {
      if (p.size() != 3) return fail(bad("copy-image takes WIDTH HEIGHT BGRA_BASE64"));
      auto w = number_arg(p, 0, "WIDTH");
      auto h = number_arg(p, 1, "HEIGHT");
      if (!w) return w;
      if (!h) return h;
      ControlJson image = ControlJson::object();
      image.set("width", *w);
      image.set("height", *h);
      image.set("bgra", ControlJson::string(p[2]));
      r.set("image", std::move(image));
    }
    return r;
  }
  if (command == "key") {
    if (p.size() != 2 || (p[1] != "down" && p[1] != "up")) return fail(bad("key takes VK down|up"));
    auto vk = virtual_key(p[0]);
    if (!vk) return fail(bad("unknown key: " + p[0]));
    ControlJson r = request("key");
    r.set("vk", ControlJson::number(*vk));
    r.set("down", ControlJson::boolean(p[1] == "down"));
    return r;
  }
  if (command == "keys") {
    if (p.empty()) return fail(bad("keys takes one or more keys"));
    ControlJson chord = ControlJson::array();
    for (const std::string& k : p) {
      auto vk = virtual_key(k);
      if (!vk) return fail(bad("unknown key: " + k));
      chord.push(ControlJson::number(*vk));
    }
    ControlJson r = request("keys");
    r.set("chord", std::move(chord));
    return r;
  }
  if (command == "move") return point(request("move"), p);
  if (command == "click") {
    auto r = point(request("click"), p);
    if (r && p.size() > 2) r->set("button", ControlJson::string(p[2]));
    return r;
  }
  if (command == "wheel") {
    auto r = point(request("wheel"), p);
    if (!r) return r;
    auto delta = number_arg(p, 2, "DELTA");
    if (!delta) return delta;
    r->set("delta", *delta);
    return r;
  }
  if (command == "xbutton") {
    auto r = point(request("xbutton"), p);
    if (!r) return r;
    auto button = number_arg(p, 2, "BUTTON");
    if (!button) return button;
    r->set("button", *button);
    r->set("down", ControlJson::boolean(p.size() < 4 || p[3] != "up"));
    return r;
  }
  if (command == "answer-dialog") {
    if (p.empty()) return fail(bad("answer-dialog takes a kind"));
    ControlJson r = request("answer_dialog");
    std::string kind = p[0];
    for (char& c : kind) c = c == '-' ? '_' : c;
    r.set("kind", ControlJson::string(kind));
    if (kind == "file") {
      ControlJson paths = ControlJson::array();
      for (std::size_t i = 1; i < p.size(); ++i) paths.push(ControlJson::string(p[i]));
      r.set("paths", std::move(paths));
    } else if (kind == "folder") {
      if (p.size() != 2) return fail(bad("answer-dialog folder takes a path"));
      r.set("path", ControlJson::string(p[1]));
    } else if (kind == "message_box") {
      auto answer = number_arg(p, 1, "ANSWER");
      if (!answer) return answer;
      r.set("answer", *answer);
    }
    return r;
  }
  if (command == "received" || command == "hung") {
    ControlJson r = request(command == "received" ? "received" : "set_hung");
    auto h = number_arg(p, 0, "HWND");
    if (!h) return h;
    r.set("hwnd", *h);
    if (command == "hung") r.set("hung", ControlJson::boolean(p.size() < 2 || p[1] != "off"));
    return r;
  }
  if (command == "hold-clipboard") {
    ControlJson r = request("hold_clipboard");
    auto ms = number_arg(p, 0, "MS");
    if (!ms) return ms;
    r.set("ms", *ms);
    return r;
  }
  if (command == "foreground-policy") {
    if (p.empty()) return fail(bad("foreground-policy takes accept, refuse or delay MS"));
    ControlJson r = request("foreground_policy");
    r.set("policy", ControlJson::string(p[0]));
    if (p.size() > 1) {
      auto ms = number_arg(p, 1, "MS");
      if (!ms) return ms;
      r.set("delay_ms", *ms);
    }
    return r;
  }
  return fail(bad("unknown command: " + std::string(command)));
}

}  // namespace

Result<std::string> request_for(std::span<const std::string> args) {
  if (args.empty()) return fail(bad("no command"));
  auto r = build(args[0], args.subspan(1));
  if (!r) return fail(r.error());
  return r->dump();
}

std::string usage() {
  return R"(usage: simdesk [--socket PATH] COMMAND [ARGS]
The socket defaults to $VANTRELL_SIM_CONTROL. Each command prints the reply line;
the exit code is 0 when the reply says ok.

  ping | windows | read-clipboard | shutdown
  raw JSON
  create-process IMAGE
  create-window PID [--class C] [--title T] [--rect L,T,R,B] [--hidden] [--minimized] [--text-field]
  foreground [HWND]
  copy-text [--as EXE | --hwnd H] [--delayed] TEXT
  copy-html [--as EXE | --hwnd H] [--text TEXT] HTML
  copy-files [--as EXE | --hwnd H] PATH...
  copy-image [--as EXE | --hwnd H] WIDTH HEIGHT BGRA_BASE64
  copy-png [--as EXE | --hwnd H] PNG_BASE64
  key KEY down|up
  keys KEY...                 press in order, release in reverse (ctrl v, win v, ...)
  move X Y | click X Y [left|right|middle] | wheel X Y DELTA | xbutton X Y 1|2 [down|up]
  answer-dialog file PATH... | file-cancel | folder PATH | folder-cancel | message-box ANSWER
  received HWND
  hung HWND [off] | hold-clipboard MS | foreground-policy accept|refuse|delay [MS]
)";
}

}  // namespace vantrell::simdesk
