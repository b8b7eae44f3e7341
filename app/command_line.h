#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

// The program's command line: every start-up choice comes from here (the
// platform's own choices come from the environment, because unknown options
// are refused).
namespace vantrell::app {

enum class UiLanguageChoice : std::uint8_t { System = 0, Chinese = 1, English = 2 };

struct StartupOptions {
  std::optional<std::uint64_t> exit_after_ms;
  std::string category = "all";
  std::string query;
  std::optional<std::string> report_path;
  std::optional<std::string> qa_content_fixture;
  std::optional<std::string> data_root;
  std::optional<std::string> appearance;
  std::optional<float> width;
  std::optional<float> height;
  std::uint16_t api_port = 28965;
  bool dark_theme = true;
  bool theme_given = false;
  bool theme_follows_system = false;
  bool stress = false;
  bool no_focus = false;
  bool snapshot = false;
  bool inspect = false;
  bool qa_keyboard_input = false;
  bool fixture = false;
  bool sync_sources = false;
  bool api_port_given = false;
  bool test_instance = false;
  bool core_copy_acceptance = false;
  bool headless = false;
  bool background = false;
  std::optional<UiLanguageChoice> language;

  friend bool operator==(const StartupOptions&, const StartupOptions&) = default;
};

// The parser asked for the help text (the caller prints `kHelpText`).
struct HelpRequested {
  friend bool operator==(const HelpRequested&, const HelpRequested&) = default;
};
// One English error text.
struct ParseError {
  std::string message;
  friend bool operator==(const ParseError&, const ParseError&) = default;
};

using ParseOutcome = std::variant<StartupOptions, HelpRequested, ParseError>;

extern const std::string_view kHelpText;

// The arguments after the program path. Reads nothing else.
ParseOutcome parse_startup_options(std::span<const std::string> arguments);

}  // namespace vantrell::app
