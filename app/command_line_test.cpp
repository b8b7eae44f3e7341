#include "app/command_line.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vantrell::app {
namespace {

struct Case {
  std::vector<std::string> args;
  // Either the expected message, or a check on the options.
  std::string error;
  std::function<bool(const StartupOptions&)> check;
};

ParseOutcome parse(const std::vector<std::string>& args) { return parse_startup_options(args); }

TEST(CommandLine, HelpTextIsExact) {
  EXPECT_EQ(kHelpText.size(), 661u);
  EXPECT_TRUE(kHelpText.starts_with("Vantrell DRAV \xE2\x80\x94 native clipboard host\n\nDefault: "));
  EXPECT_TRUE(kHelpText.ends_with("--exit-after-ms N --report PATH (explicit QA diagnostics)\n"));
  EXPECT_EQ(std::count(kHelpText.begin(), kHelpText.end(), '\n'), 12);
}

TEST(CommandLine, HelpStopsTheParseUnlessAnEarlierErrorDid) {
  EXPECT_EQ(parse({"--help"}), ParseOutcome(HelpRequested{}));
  EXPECT_EQ(parse({"-h", "--bogus"}), ParseOutcome(HelpRequested{}));
  EXPECT_EQ(parse({"--fixture", "--help", "--no-such"}), ParseOutcome(HelpRequested{}));
  EXPECT_EQ(parse({"--width", "abc", "--help"}), ParseOutcome(ParseError{"Invalid dimension"}));
  // Help wins over the checks after the pass.
  EXPECT_EQ(parse({"--no-focus", "--help"}), ParseOutcome(HelpRequested{}));
}

TEST(CommandLine, NoArgumentsGiveTheDefaults) {
  auto outcome = parse({});
  ASSERT_TRUE(std::holds_alternative<StartupOptions>(outcome));
  const auto& o = std::get<StartupOptions>(outcome);
  EXPECT_EQ(o.category, "all");
  EXPECT_EQ(o.query, "");
  EXPECT_EQ(o.api_port, 28965);
  EXPECT_TRUE(o.dark_theme);
  EXPECT_FALSE(o.fixture);
  EXPECT_FALSE(o.data_root);
  EXPECT_EQ(o, StartupOptions{});
}

TEST(CommandLine, RulesAndEdgeCases) {
  const std::vector<Case> cases = {
      // Values are taken whatever they look like.
      {{"--query", "--fixture"}, "", [](auto& o) { return o.query == "--fixture" && !o.fixture; }},
      {{"--query", ""}, "", [](auto& o) { return o.query.empty(); }},
      {{"--query"}, "--query requires text", nullptr},
      {{"--query", "a", "--query", "b"}, "", [](auto& o) { return o.query == "b"; }},
      // Dimensions.
      {{"--width", "299"}, "Preview dimension is outside the supported range", nullptr},
      {{"--width", "300"}, "", [](auto& o) { return o.width == 300.0f; }},
      {{"--width", "1000"}, "", [](auto& o) { return o.width == 1000.0f; }},
      {{"--width", "1e3"}, "", [](auto& o) { return o.width == 1000.0f; }},
      {{"--width", "abc"}, "Invalid dimension", nullptr},
      {{"--width", "nan"}, "Preview dimension is outside the supported range", nullptr},
      {{"--width", "400px"}, "Invalid dimension", nullptr},
      {{"--width"}, "Dimension is missing", nullptr},
      {{"--height", "250"}, "", [](auto& o) { return o.height == 250.0f; }},
      {{"--height", "1500"}, "", [](auto& o) { return o.height == 1500.0f; }},
      {{"--height", "1501"}, "Preview dimension is outside the supported range", nullptr},
      // Ports.
      {{"--api-port", "65535"}, "", [](auto& o) { return o.api_port == 65535 && o.api_port_given; }},
      {{"--api-port", "0"}, "", [](auto& o) { return o.api_port == 0; }},
      {{"--api-port", "+80"}, "", [](auto& o) { return o.api_port == 80; }},
      {{"--api-port", "65536"}, "Invalid API port", nullptr},
      {{"--api-port", "-1"}, "Invalid API port", nullptr},
      {{"--api-port", "+"}, "Invalid API port", nullptr},
      {{"--api-port", ""}, "Invalid API port", nullptr},
      {{"--api-port", " 80"}, "Invalid API port", nullptr},
      {{"--api-port"}, "API port is missing", nullptr},
      // Exit timeout.
      {{"--exit-after-ms", "10"}, "", [](auto& o) { return o.exit_after_ms == 250u; }},
      {{"--exit-after-ms", "9999999"}, "", [](auto& o) { return o.exit_after_ms == 600000u; }},
      {{"--exit-after-ms", "18446744073709551615"}, "", [](auto& o) { return o.exit_after_ms == 600000u; }},
      {{"--exit-after-ms", "18446744073709551616"}, "Invalid exit timeout", nullptr},
      {{"--exit-after-ms", "1.5"}, "Invalid exit timeout", nullptr},
      {{"--exit-after-ms"}, "Exit timeout is missing", nullptr},
      // Theme, language, appearance, type.
      {{"--theme", "light"}, "", [](auto& o) { return !o.dark_theme && o.theme_given; }},
      {{"--theme", "Dark"}, "--theme requires dark or light", nullptr},
      {{"--theme"}, "--theme requires dark or light", nullptr},
      {{"--language", "en"}, "--language is for --fixture; live mode uses the saved language setting.", nullptr},
      {{"--language", "en", "--fixture"}, "", [](auto& o) { return o.language == UiLanguageChoice::English; }},
      {{"--language", "zh-cn", "--fixture"}, "--language requires system, zh-CN or en", nullptr},
      {{"--appearance", "simple"}, "--appearance is for --fixture; live mode uses the saved list appearance.",
       nullptr},
      {{"--appearance", "fancy"}, "--appearance requires standard or simple", nullptr},
      {{"--type", "image"}, "", [](auto& o) { return o.category == "image"; }},
      {{"--type", "Image"}, "Unsupported preview category", nullptr},
      {{"--type"}, "--type requires a category", nullptr},
      // Mode checks.
      {{"--no-focus"}, "Live mode uses the saved EnableNoFocusMode setting; --no-focus is for --fixture.", nullptr},
      {{"--no-focus", "--fixture"}, "", [](auto& o) { return o.no_focus; }},
      {{"--no-focus", "--inspect"}, "", [](auto& o) { return o.no_focus && o.fixture && o.inspect; }},
      {{"--stress"}, "", [](auto& o) { return o.fixture; }},
      {{"--snapshot"}, "", [](auto& o) { return o.fixture; }},
      {{"--sync-sources"}, "--sync-sources is only for the isolated design fixture.", nullptr},
      {{"--headless"}, "Isolated testing requires --data-root", nullptr},
      {{"--headless", "--fixture"}, "Isolated testing requires --data-root", nullptr},
      {{"--test-instance", "--data-root", "/tmp/x"}, "",
       [](auto& o) { return o.test_instance && o.data_root == "/tmp/x"; }},
      {{"--data-root"}, "Data root is missing", nullptr},
      {{"--report"}, "Report path is missing", nullptr},
      {{"--report", "--headless"}, "", [](auto& o) { return o.report_path == "--headless" && !o.headless; }},
      {{"--qa-keyboard-input"},
       "Keyboard QA requires a Debug native test instance, explicit isolated root, separate port and report.",
       nullptr},
      {{"--qa-keyboard-input", "--no-focus"},
       "Live mode uses the saved EnableNoFocusMode setting; --no-focus is for --fixture.", nullptr},
      {{"--qa-content-fixture", "x"},
       "QA content fixtures require a Debug isolated headless host, explicit separate API port, data root and "
       "report.",
       nullptr},
      {{"--qa-content-fixture"}, "QA content fixture path is missing", nullptr},
      {{"--core-copy-acceptance", "--no-focus"},
       "--core-copy-acceptance requires the private native-acceptance build", nullptr},
      // Restart hand-off arguments pass; other spellings do not.
      {{"--vantrell-restart-parent=12:34", "--vantrell-restart-environment=abc", "--VANTRELL-DEMOTE-ATTEMPTED"},
       "",
       [](auto& o) { return o == StartupOptions{}; }},
      {{"--VANTRELL-RESTART-PARENT=12:34"}, "Unknown option: --VANTRELL-RESTART-PARENT=12:34", nullptr},
      {{"--build-info-json"}, "Unknown option: --build-info-json", nullptr},
      {{"--bogus"}, "Unknown option: --bogus", nullptr},
      {{"--Fixture"}, "Unknown option: --Fixture", nullptr},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += "[" + a + "]";
    SCOPED_TRACE(label);
    auto outcome = parse(c.args);
    if (!c.error.empty()) {
      EXPECT_EQ(outcome, ParseOutcome(ParseError{c.error}));
    } else {
      ASSERT_TRUE(std::holds_alternative<StartupOptions>(outcome))
          << (std::holds_alternative<ParseError>(outcome) ? std::get<ParseError>(outcome).message : "help");
      EXPECT_TRUE(c.check(std::get<StartupOptions>(outcome)));
    }
  }
}

}  // namespace
}  // namespace vantrell::app
