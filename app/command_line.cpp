#include "app/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/base/text.h"
#include "core/config/run_as_administrator.h"
#include "core/host/restart_environment.h"
#include "core/host/restart_handoff.h"

namespace vantrell::app {

const std::string_view kHelpText =
    "Vantrell DRAV \u2014 native clipboard host\n"
    "\n"
    "Default: real history/capture/paste, selected product data root, single instance.\n"
    "--background (start at sign-in without showing the clipboard)\n"
    "--fixture (isolated design preview, no host or capture)\n"
    "--theme dark|light --language system|zh-CN|en --appearance standard|simple (fixture only) --query TEXT "
    "--type all|text|image|file|top\n"
    "--width DIP --height DIP --no-focus\n"
    "--stress --snapshot --inspect (fixture only)\n"
    "--data-root PATH --api-port PORT\n"
    "--test-instance (requires explicit isolated data root, no shared RPC/LAN)\n"
    "--headless (isolated core testing only)\n"
    "--exit-after-ms N --report PATH (explicit QA diagnostics)\n";

namespace {

// ASCII digits with one optional leading "+", fitting `max`.
std::optional<std::uint64_t> parse_unsigned(std::string_view text, std::uint64_t max) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// A 32-bit float in the usual decimal forms; nothing when the text is not
// one (NaN and out-of-range values come back as numbers).
std::optional<float> parse_float(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(begin, &end);
  if (end == begin || *end != '\0') return std::nullopt;
  // Leading white space is accepted by strtof but is no number form.
  if (text.front() == ' ' || text.front() == '\t' || text.front() == '\n') return std::nullopt;
  return value;
}

struct Parser {
  std::span<const std::string> args;
  std::size_t next = 0;
  StartupOptions options;

  const std::string* take_value() {
    if (next >= args.size()) return nullptr;
    return &args[next++];
  }
};

std::optional<ParseError> parse_dimension(Parser& p, std::optional<float>& out, float low, float high) {
  const std::string* value = p.take_value();
  if (value == nullptr) return ParseError{"Dimension is missing"};
  auto number = parse_float(*value);
  if (!number) return ParseError{"Invalid dimension"};
  if (!(std::isfinite(*number) && *number >= low && *number <= high)) {
    return ParseError{"Preview dimension is outside the supported range"};
  }
  out = *number;
  return std::nullopt;
}

std::optional<ParseError> checks_after_pass(StartupOptions& o) {
  if (o.inspect || o.stress || o.snapshot) o.fixture = true;
  if (o.no_focus && !o.fixture) {
    return ParseError{"Live mode uses the saved EnableNoFocusMode setting; --no-focus is for --fixture."};
  }
  if (o.appearance && !o.fixture) {
    return ParseError{"--appearance is for --fixture; live mode uses the saved list appearance."};
  }
  if (o.sync_sources && !o.fixture) return ParseError{"--sync-sources is only for the isolated design fixture."};
  if (o.language && !o.fixture) {
    return ParseError{"--language is for --fixture; live mode uses the saved language setting."};
  }
  if ((o.test_instance || o.headless) && !o.data_root) return ParseError{"Isolated testing requires --data-root"};
  if (o.qa_keyboard_input) {
    return ParseError{
        "Keyboard QA requires a Debug native test instance, explicit isolated root, separate port and report."};
  }
  if (o.qa_content_fixture) {
    return ParseError{
        "QA content fixtures require a Debug isolated headless host, explicit separate API port, data root and "
        "report."};
  }
  return std::nullopt;
}

}  // namespace

ParseOutcome parse_startup_options(std::span<const std::string> arguments) {
  Parser p{arguments, 0, {}};
  StartupOptions& o = p.options;
  while (p.next < arguments.size()) {
    const std::string& arg = arguments[p.next++];
    if (arg == "-h" || arg == "--help") return HelpRequested{};
    if (arg == "--background") {
      o.background = true;
    } else if (arg == "--fixture") {
      o.fixture = true;
    } else if (arg == "--theme") {
      o.theme_given = true;
      const std::string* v = p.take_value();
      if (v == nullptr || (*v != "dark" && *v != "light")) return ParseError{"--theme requires dark or light"};
      o.dark_theme = *v == "dark";
    } else if (arg == "--language") {
      const std::string* v = p.take_value();
      if (v != nullptr && *v == "system") {
        o.language = UiLanguageChoice::System;
      } else if (v != nullptr && *v == "zh-CN") {
        o.language = UiLanguageChoice::Chinese;
      } else if (v != nullptr && *v == "en") {
        o.language = UiLanguageChoice::English;
      } else {
        return ParseError{"--language requires system, zh-CN or en"};
      }
    } else if (arg == "--appearance") {
      const std::string* v = p.take_value();
      if (v == nullptr || (*v != "standard" && *v != "simple")) {
        return ParseError{"--appearance requires standard or simple"};
      }
      o.appearance = *v;
    } else if (arg == "--query") {
      const std::string* v = p.take_value();
      if (v == nullptr) return ParseError{"--query requires text"};
      o.query = *v;
    } else if (arg == "--type") {
      const std::string* v = p.take_value();
      if (v == nullptr) return ParseError{"--type requires a category"};
      if (*v != "all" && *v != "text" && *v != "image" && *v != "file" && *v != "top") {
        return ParseError{"Unsupported preview category"};
      }
      o.category = *v;
    } else if (arg == "--width") {
      if (auto e = parse_dimension(p, o.width, 300, 1000)) return *e;
    } else if (arg == "--height") {
      if (auto e = parse_dimension(p, o.height, 250, 1500)) return *e;
    } else if (arg == "--no-focus") {
      o.no_focus = true;
    } else if (arg == "--stress") {
      o.stress = true;
    } else if (arg == "--snapshot") {
      o.snapshot = true;
    } else if (arg == "--inspect") {
      o.inspect = true;
    } else if (arg == "--sync-sources") {
      o.sync_sources = true;
    } else if (arg == "--data-root") {
      const std::string* v = p.take_value();
      if (v == nullptr) return ParseError{"Data root is missing"};
      o.data_root = *v;
    } else if (arg == "--api-port") {
      o.api_port_given = true;
      const std::string* v = p.take_value();
      if (v == nullptr) return ParseError{"API port is missing"};
      auto port = parse_unsigned(*v, std::numeric_limits<std::uint16_t>::max());
      if (!port) return ParseError{"Invalid API port"};
      o.api_port = static_cast<std::uint16_t>(*port);
    } else if (arg == "--test-instance") {
      o.test_instance = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--exit-after-ms") {
      const std::string* v = p.take_value();
      if (v == nullptr) return ParseError{"Exit timeout is missing"};
      auto ms = parse_unsigned(*v, std::numeric_limits<std::uint64_t>::max());
      if (!ms) return ParseError{"Invalid exit timeout"};
      o.exit_after_ms = std::clamp<std::uint64_t>(*ms, 250, 600'000);
    } else if (arg == "--report") {
      const std::string* v = p.take_value();
      if (v == nullptr) return ParseError{"Report path is missing"};
      o.report_path = *v;
    } else if (arg == "--qa-keyboard-input") {
      o.qa_keyboard_input = true;
    } else if (arg == "--qa-content-fixture") {
      const std::string* v = p.take_value();
      if (v == nullptr) return ParseError{"QA content fixture path is missing"};
      o.qa_content_fixture = *v;
    } else if (arg == "--core-copy-acceptance") {
      return ParseError{"--core-copy-acceptance requires the private native-acceptance build"};
    } else if (arg.starts_with(kRestartParentPrefix) || arg.starts_with(kRestartEnvironmentPrefix) ||
               text::equals_ascii_ci(arg, kDemoteAttemptedArgument)) {
      // Read by the restart hand-off, not here.
    } else {
      return ParseError{"Unknown option: " + arg};
    }
  }
  if (auto e = checks_after_pass(o)) return *e;
  return o;
}

}  // namespace vantrell::app
