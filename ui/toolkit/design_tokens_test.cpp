#include "ui/toolkit/design_tokens.h"

#include <gtest/gtest.h>

#include <string>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "ui/toolkit/design_token_codecs.h"

namespace vantrell::ui {
namespace {

std::string doc() { return std::string(builtin_design_tokens_document()); }

// The built-in document with the first occurrence of `from` replaced.
std::string doc_with(std::string_view from, std::string_view to) {
  std::string d = doc();
  auto at = d.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) d.replace(at, from.size(), to);
  return d;
}

std::string message_of(std::string_view text) {
  auto r = parse_design_tokens(text);
  return r ? std::string("ok") : r.error().message;
}

TEST(DesignTokens, BuiltInDocumentReadsToTheRecordDefaults) {
  std::string_view d = builtin_design_tokens_document();
  EXPECT_EQ(d.size(), 14682u);
  EXPECT_TRUE(d.ends_with("}\r\n"));
  auto tokens = parse_design_tokens(d);
  ASSERT_TRUE(tokens) << tokens.error().message;
  EXPECT_EQ(tokens->schema_version, 1u);
  EXPECT_EQ(tokens->layout, LayoutTokens{});
  EXPECT_EQ(tokens->scrollbar, ScrollbarTokens{});
  EXPECT_EQ(tokens->window, WindowTokens{});
  EXPECT_EQ(tokens->typography, TypographyTokens{});
  EXPECT_EQ(tokens->typography.line_height, 1.45f);
  EXPECT_EQ(tokens->keyboard_paste_index, KeyboardPasteIndexTokens{});
  EXPECT_EQ(tokens->keyboard_paste_index.ordinal_digit_width, 8.25f);
  EXPECT_EQ(tokens->tarnix_proposal, TarnixTokens{});
  EXPECT_EQ(tokens->file_browser_proposal, FileBrowserTokens{});
  EXPECT_EQ(tokens->settings, SettingsTokens{});
  EXPECT_EQ(tokens->list_settings_popover, ListSettingsPopoverTokens{});
  EXPECT_EQ(tokens->icons.size(), 50u);
  EXPECT_EQ(tokens->icons.at("grid"), "all.svg");
  EXPECT_EQ(tokens->icons.at("sliders"), "settings.svg");
  EXPECT_EQ(tokens->themes.light.background, "#f5f7fb");
  EXPECT_EQ(tokens->themes.dark.warning, "#e0a84a");
  EXPECT_EQ(effective_theme(*tokens, true).accent, "#66a4ff");
  EXPECT_EQ(effective_theme(*tokens, false).accent, "#3e7cf0");
}

TEST(DesignTokens, DefaultedSectionsMayBeLeftOut) {
  auto full = parse_design_tokens(builtin_design_tokens_document());
  ASSERT_TRUE(full);
  auto value = json::json_from_slice(builtin_design_tokens_document());
  ASSERT_TRUE(value);
  json::Object trimmed;
  for (const json::Member& m : *value->as_object()) {
    if (m.key == "keyboardPasteIndex" || m.key == "tarnixProposal" || m.key == "fileBrowserProposal") continue;
    trimmed.push_back(m.key, m.value);
  }
  json::Writer w;
  w.value(json::Value(std::move(trimmed)));
  auto reduced = parse_design_tokens(w.take());
  ASSERT_TRUE(reduced) << reduced.error().message;
  EXPECT_EQ(*reduced, *full);
}

TEST(DesignTokens, RefusalsCarryTheirMessages) {
  const std::string read = "Invalid clipboard design tokens: ";
  const std::string schema = "Unsupported clipboard design tokens schemaVersion.";
  const std::string dims = "Clipboard design tokens require positive dimensions and a font.";
  const std::string layout = "Clipboard layout tokens must be non-negative numbers.";
  const std::string title = "Clipboard titlebar search tokens require positive sizes and an ordered search range.";
  const std::string color = "Clipboard theme colors must use #RRGGBB.";
  struct Case {
    std::string text;
    std::string expected;  // exact message, or a prefix ending in ": " followed by a fragment after "|"
  };
  const Case cases[] = {
      {doc_with("\"settings\": {", "\"settingz\": {"), read + "missing field `settings`"},
      {doc_with("\"icons\": {", "\"themes\": 0, \"icons\": {"), read + "duplicate field `themes`"},
      {doc_with("\"keyboardPasteIndex\": {", "\"keyboardPasteIndex\": null, \"x\": {"), read + "invalid type: null"},
      {doc_with("\"schemaVersion\": 1", "\"schemaVersion\": 2"), schema},
      {doc_with("\"schemaVersion\": 1", "\"schemaVersion\": 1.0"), read + "invalid type: floating point"},
      {doc_with("\"schemaVersion\": 1", "\"schemaVersion\": \"1\""), read + "invalid type: string"},
      {doc_with("\"schemaVersion\": 1", "\"schemaVersion\": -1"), read + "invalid value"},
      {doc_with("\"width\": 420", "\"width\": 0"), dims},
      {doc_with("\"width\": 420", "\"width\": -0"), dims},
      {doc_with("\"lineHeight\": 1.45", "\"lineHeight\": 0"), dims},
      {doc_with("\"fontFamily\": \"Microsoft YaHei UI\"", "\"fontFamily\": \" \\u3000\\u00a0\""), dims},
      {doc_with("\"smallFontSize\": 11", "\"smallFontSize\": 0"), "ok"},
      {doc_with("\"fallbackFontFamily\": \"Microsoft YaHei UI\"", "\"fallbackFontFamily\": \"\""), "ok"},
      {doc_with("\"minSearchWidth\": 90", "\"minSearchWidth\": 180"), "ok"},
      {doc_with("\"minSearchWidth\": 90", "\"minSearchWidth\": 181"), title},
      {doc_with("\"minDragWidth\": 48", "\"minDragWidth\": 0"), title},
      {doc_with("\"rowPaddingX\": 14", "\"rowPaddingX\": -1"), layout},
      {doc_with("\"rowPaddingX\": 14", "\"rowPaddingX\": -0"), "ok"},
      {doc_with("\"rowPaddingX\": 14", "\"rowPaddingX\": 1e39"), layout},
      {doc_with("\"textMaxLines\": 3", "\"textMaxLines\": 3.0"), read + "invalid type: floating point"},
      {doc_with("\"textMaxLines\": 3", "\"textMaxLines\": 0"), "ok"},
      {doc_with("\"digitShortcutRows\": 9", "\"digitShortcutRows\": 9.5"), "ok"},
      {doc_with("\"textWeight\": 500", "\"textWeight\": 70000"), read + "invalid value"},
      {doc_with("\"textWeight\": 500", "\"textWeight\": 65535"), "ok"},
      {doc_with("\"background\": \"#f5f7fb\"", "\"background\": \"#F5F7FB\""), "ok"},
      {doc_with("\"background\": \"#f5f7fb\"", "\"background\": \"#f5f7f\""), color},
      {doc_with("\"background\": \"#f5f7fb\"", "\"background\": \"#f5f7fbff\""), color},
      {doc_with("\"background\": \"#f5f7fb\"", "\"background\": \" #f5f7f\""), color},
      {doc_with("\"background\": \"#f5f7fb\"", "\"background\": \"#f5f7fg\""), color},
      {doc_with("\"background\": \"#1b1b1b\"", "\"background\": \"red\""), color},
      {doc_with("\"fadeOutMs\": 240", "\"fadeOutMs\": \"240\""), read + "invalid type: string"},
      {doc_with("\"thumbAlpha\": 0.3", "\"thumbAlpha\": -0.3"), "ok"},
      {doc_with("\"icons\": {", "\"icons\": [], \"x\": {"), read + "invalid type: sequence"},
      {"", read},
      {"   \r\n", read},
      {"5", read},
      {"\"x\"", read},
      {doc() + "x", read + "trailing characters"},
  };
  for (const Case& c : cases) {
    std::string got = message_of(c.text);
    if (c.expected == "ok" || c.expected == schema || c.expected == dims || c.expected == layout ||
        c.expected == title || c.expected == color) {
      EXPECT_EQ(got, c.expected);
    } else {
      EXPECT_TRUE(got.starts_with(c.expected)) << got << " / " << c.expected;
      EXPECT_NE(got.find(" at line "), std::string::npos) << got;
    }
  }
  // The first failing rule decides: schema before colours.
  std::string both = doc_with("\"schemaVersion\": 1", "\"schemaVersion\": 2");
  both.replace(both.find("#f5f7fb"), 7, "#zzzzzz");
  EXPECT_EQ(message_of(both), schema);
}

TEST(DesignTokens, RepeatedIconKeepsTheLaterFile) {
  auto tokens = parse_design_tokens(doc_with("\"search\": \"search.svg\"", "\"search\": \"a.svg\", \"search\": \"b.svg\""));
  ASSERT_TRUE(tokens) << tokens.error().message;
  EXPECT_EQ(tokens->icons.at("search"), "b.svg");
}

TEST(DesignTokens, ArrayFormOfTheWholeDocument) {
  auto tokens = parse_design_tokens(builtin_design_tokens_document());
  ASSERT_TRUE(tokens);
  auto value = json::json_from_slice(builtin_design_tokens_document());
  ASSERT_TRUE(value);
  const char* order[] = {"schemaVersion", "window", "typography", "layout", "titlebarSearch",
                         "keyboardPasteIndex", "tarnixProposal", "fileBrowserProposal", "settings",
                         "listSettingsPopover", "themes", "icons", "scrollbar"};
  json::Array array;
  for (const char* key : order) array.push_back(*value->as_object()->find(key));
  json::Writer full;
  full.value(json::Value(array));
  auto from_array = parse_design_tokens(full.take());
  ASSERT_TRUE(from_array) << from_array.error().message;
  EXPECT_EQ(*from_array, *tokens);
  array.pop_back();
  json::Writer short_w;
  short_w.value(json::Value(array));
  EXPECT_TRUE(message_of(short_w.take()).starts_with("Invalid clipboard design tokens: invalid length 12"));
}

TEST(LayoutTokens, ReaderEdgeCases) {
  const std::string object = json::Codec<LayoutTokens>::codec().to_text(LayoutTokens{});
  struct Case {
    std::string text;
    std::string expected;  // "ok" or a message prefix
  };
  auto without = [&](std::string_view key) {
    std::string t = object;
    auto at = t.find("\"" + std::string(key) + "\":");
    auto end = t.find_first_of(",}", at);
    t.erase(at, end - at + (t[end] == ',' ? 1 : 0));
    if (t[t.size() - 2] == ',') t.erase(t.size() - 2, 1);
    return t;
  };
  const std::string no_nav = without("navGap");
  const Case cases[] = {
      {object, "ok"},
      {without("minimalRowPaddingY"), "missing field `minimalRowPaddingY`"},
      {without("titleBarHeight").replace(0, 0, ""), "missing field `titleBarHeight`"},
      {"{\"navGap\":4," + object.substr(1), "duplicate field `navGap`"},
      {"{\"NavGap\":4," + no_nav.substr(1), "missing field `navGap`"},
      {"[1]", "invalid length 1, expected struct LayoutTokens with 64 elements"},
      {"\"36\"", "invalid type: string"},
      {"null", "invalid type: null"},
  };
  for (const Case& c : cases) {
    auto r = read_layout_tokens(c.text);
    if (c.expected == "ok") {
      EXPECT_TRUE(r) << r.error().message;
    } else {
      ASSERT_FALSE(r) << c.expected;
      EXPECT_TRUE(r.error().message.starts_with(c.expected)) << r.error().message;
    }
  }
  // Without both, the first in declared order is named.
  std::string two = without("navGap");
  auto at = two.find("\"titleBarHeight\":");
  two.erase(at, two.find(',', at) - at + 1);
  EXPECT_TRUE(read_layout_tokens(two).error().message.starts_with("missing field `titleBarHeight`"));
  // Reverse member order reads the same record.
  json::Value v = layout_tokens_to_json(LayoutTokens{});
  json::Object reversed;
  const auto& members = v.as_object()->members();
  for (auto it = members.rbegin(); it != members.rend(); ++it) reversed.push_back(it->key, it->value);
  json::Writer w;
  w.value(json::Value(std::move(reversed)));
  auto back = read_layout_tokens(w.take());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, LayoutTokens{});
  // Integers for textMaxLines only; 36 and 36.0 are the same float.
  for (std::string_view bad : {"3.0", "3.5", "-1", "4294967296"}) {
    std::string t = object;
    t.replace(t.find("\"textMaxLines\":3"), 16, "\"textMaxLines\":" + std::string(bad));
    EXPECT_FALSE(read_layout_tokens(t)) << bad;
  }
  std::string t = object;
  t.replace(t.find("\"titleBarHeight\":36.0"), 21, "\"titleBarHeight\":36");
  EXPECT_EQ(read_layout_tokens(t)->title_bar_height, 36.0f);
  // An array of the 64 values.
  json::Array values;
  for (const json::Member& m : members) values.push_back(m.value);
  json::Writer aw;
  aw.value(json::Value(values));
  EXPECT_EQ(*read_layout_tokens(aw.take()), LayoutTokens{});
  values.pop_back();
  json::Writer sw;
  sw.value(json::Value(values));
  EXPECT_TRUE(read_layout_tokens(sw.take()).error().message.starts_with(
      "invalid length 63, expected struct LayoutTokens with 64 elements"));
}

TEST(LayoutTokens, WrittenObjectHasSixtyFourMembersInOrder) {
  json::Value v = layout_tokens_to_json(LayoutTokens{});
  const auto& members = v.as_object()->members();
  ASSERT_EQ(members.size(), 64u);
  EXPECT_EQ(members.front().key, "titleBarHeight");
  EXPECT_EQ(*members.front().value.number_text(), "36.0");
  EXPECT_EQ(members.back().key, "minimalRowPaddingY");
  EXPECT_EQ(*v.as_object()->find("textMaxLines")->number_text(), "3");
  LayoutTokens odd;
  odd.nav_gap = 0.3f;
  EXPECT_EQ(*layout_tokens_to_json(odd).as_object()->find("navGap")->number_text(), "0.3");
}

TEST(Appearance, OnlyTheFlagAndTheEffectiveSetCount) {
  DesignTokens held = *parse_design_tokens(builtin_design_tokens_document());
  DesignTokens next = held;
  next.layout.row_padding_x = 99;
  next.themes.dark.text = "#000000";
  EXPECT_FALSE(appearance_changed(held, false, next, false));
  EXPECT_TRUE(appearance_changed(held, true, next, true));
  DesignTokens same_sets = held;
  same_sets.themes.dark = same_sets.themes.light;
  EXPECT_TRUE(appearance_changed(same_sets, false, same_sets, true));
  DesignTokens upper = held;
  upper.themes.light.text = "#1A1F2B";
  EXPECT_FALSE(upper.themes.light == held.themes.light);
  EXPECT_TRUE(appearance_changed(held, false, upper, false));
}

}  // namespace
}  // namespace vantrell::ui

#include "ui/toolkit/untyped_design_tokens.h"

namespace vantrell::ui {
namespace {

TEST(UntypedDesignTokens, EditorDockByKeyWithFallbacks) {
  const json::Value& d = editor_design_tokens();
  EXPECT_EQ(design_token_number(d, "editorDock", "width", 1), 480.0f);
  EXPECT_EQ(design_token_number(d, "editorDock", "minWidth", 1), 320.0f);
  EXPECT_EQ(design_token_number(d, "editorDock", "propRowGap", 1), 12.0f);
  EXPECT_EQ(design_token_number(d, "settingsNavigationProposal", "placeholderOpacity", 1), 0.65f);
  EXPECT_EQ(d.as_object()->find("editorDock")->as_object()->members().size(), 94u);
  EXPECT_EQ(d.as_object()->find("unifiedSettings")->as_object()->members().size(), 77u);
  EXPECT_EQ(d.as_object()->find("settingsNavigationProposal")->as_object()->members().size(), 67u);
  auto other = json::json_from_slice(R"({"editorDock": {"width": -5, "minWidth": "320", "headerHeight": 0}})");
  ASSERT_TRUE(other);
  EXPECT_EQ(design_token_number(*other, "editorDock", "width", 480), 480.0f);
  EXPECT_EQ(design_token_number(*other, "editorDock", "minWidth", 320), 320.0f);
  EXPECT_EQ(design_token_number(*other, "editorDock", "headerHeight", 36), 0.0f);
  EXPECT_EQ(design_token_number(*other, "editorDock", "gone", 7), 7.0f);
  EXPECT_EQ(design_token_number(*other, "lanDockProposal", "width", 400), 400.0f);
}

}  // namespace
}  // namespace vantrell::ui
