#include "core/verbs/verb_line.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace vantrell {
namespace {

using Parsed = std::variant<Verb, std::string>;

Parsed ok(Verb verb) { return verb; }
Parsed err(std::string text) { return text; }

verb::Clip clip(ClipAction action, std::string tab = {}, PinMode pin = PinMode::Unchanged, bool fold = false,
                bool focus = false, std::string loc = {}) {
  return {action, std::move(tab), std::move(loc), pin, fold, focus};
}

TEST(VerbLine, ParsesEveryFamilyAndRefusesMalformedLines) {
  const std::pair<std::string_view, Parsed> cases[] = {
      {"", ok(verb::Empty{})},
      {"   \t ", ok(verb::Empty{})},
      {"panel nonsense", ok(verb::Empty{})},
      {"panel \"\"", ok(verb::Empty{})},
      {"clip nonsense", err("clip verb parse errors: nonsense")},
      {"CLIP TOGGLE", ok(clip(ClipAction::Toggle))},
      {"clip show --TAB x", ok(clip(ClipAction::Show, "x"))},
      {"clip show free --tab second", ok(clip(ClipAction::Show, "second"))},
      {"clip show one two", ok(clip(ClipAction::Show, "one"))},
      {"clip -s -p", ok(clip(ClipAction::None))},
      {"clip -p ON", ok(clip(ClipAction::None, {}, PinMode::On))},
      {"clip -p 0", ok(clip(ClipAction::None, {}, PinMode::Off))},
      {"clip --pin toggle -f", ok(clip(ClipAction::None, {}, PinMode::Toggle, true))},
      {"clip show --fold-hide --focus-search --loc BottomRight",
       ok(clip(ClipAction::Show, {}, PinMode::Unchanged, true, true, "BottomRight"))},
      {"clip import_old_data", ok(clip(ClipAction::None))},
      {"favor SYNC Pull --FORCE", ok(verb::FavorSync{"Pull", true})},
      {"favor sync", ok(verb::FavorSync{"check", false})},
      {"favor sync --force", ok(verb::FavorSync{"--force", true})},
      {"favor show", ok(verb::Favor{"", false, false, ClipAction::Show})},
      {"favor show f1 --all", ok(verb::Favor{"f1", true, false, ClipAction::Show})},
      {"favor -i f2 --focus-search", ok(verb::Favor{"f2", false, true, ClipAction::None})},
      {"favor \"\"", err("favor verb parse errors: ")},
      {"favor Bogus", err("favor verb parse errors: Bogus")},
      {"search", ok(verb::Search{"all", ClipAction::Show})},
      {"Tarnix", ok(verb::Search{"all", ClipAction::Show})},
      {"search favorites", ok(verb::Search{"favorite", ClipAction::Show})},
      {"search Clip", ok(verb::Search{"clipboard", ClipAction::Show})},
      {"search toggle -t actions all", ok(verb::Search{"all", ClipAction::Toggle})},
      {"search none", ok(verb::Search{"all", ClipAction::None})},
      {"search start", err("search verb does not support action: start")},
      {"search start_or_stop", err("search verb does not support action: start_or_stop")},
      {"search --source", err("search source is required")},
      {"search all --source", err("search source is required")},
      {"search --bogus", err("unknown search source: --bogus")},
      {"search --SOURCE clip", err("unknown search source: --SOURCE")},
      {"search web", err("unknown search source: web")},
      {"search --focus-search", ok(verb::Search{"all", ClipAction::Show})},
      {"sync", ok(verb::Sync{"check", {}, std::nullopt, false, false})},
      {"sync pull slotA -x --ALL slotB", ok(verb::Sync{"pull", {"slotA", "slotB"}, "slotA", true, false})},
      {"sync --all", ok(verb::Sync{"--all", {}, std::nullopt, true, false})},
      {"sync --force", ok(verb::Sync{"--force", {}, std::nullopt, false, true})},
      {"sync push \"\" a", ok(verb::Sync{"push", {"", "a"}, "", false, false})},
      {"collect", ok(verb::Collect{"clip", "", ""})},
      {"collect TEXT hello -t Title", ok(verb::Collect{"text", "Title", "hello"})},
      {"collect --title T", ok(verb::Collect{"clip", "T", ""})},
      {"collect link -d one -d two", ok(verb::Collect{"link", "", "two"})},
      {"collect Photo", err("collect verb parse errors: photo")},
      {"collect \"\"", err("collect verb parse errors: ")},
      {"panel", ok(verb::Panel{"", ClipAction::Show})},
      {"panel --id p1", ok(verb::Panel{"p1", ClipAction::Show})},
      {"panel toggle p2", ok(verb::Panel{"p2", ClipAction::Toggle})},
      {"paste", ok(verb::Paste{-1, false, false})},
      {"paste 3", ok(verb::Paste{3, false, false})},
      {"paste +3 --next", ok(verb::Paste{3, false, true})},
      {"paste --num 3 --ui", ok(verb::Paste{2, true, false})},
      {"paste --num 0", ok(verb::Paste{-1, false, false})},
      {"paste -i -4", ok(verb::Paste{-4, false, false})},
      {"paste -i", err("paste verb parse errors: index")},
      {"paste -i 2147483648", err("paste verb parse errors: index")},
      {"paste -i +", err("paste verb parse errors: index")},
      {"paste -n x", err("paste verb parse errors: num")},
      {"paste word + -c --current 12x", ok(verb::Paste{-1, false, false})},
      {"paste 2147483648", ok(verb::Paste{-1, false, false})},
      {"setting", ok(verb::Unknown{"setting", "setting"})},
      {"setting  nowhere  x", ok(verb::Unknown{"setting", "setting nowhere x"})},
      {"setting About", ok(verb::Setting{"About", "/main/settings/about"})},
      {"setting Menu.File", ok(verb::Setting{"Menu.File", "/main/settings/menu_file"})},
      {"menu  text --files  a ", ok(verb::Menu{"menu  text --files  a"})},
      {"  Reopen  Now ", ok(verb::Unknown{"reopen", "Reopen  Now"})},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(parse_verb_line(line), expected) << line;
}

TEST(VerbLine, SplitsByCommandLineRulesAndFallsBackOnBadText) {
  EXPECT_EQ(split_verb_words(""), std::vector<std::string>{});
  EXPECT_EQ(split_verb_words(R"(clip "two words" a\"b)"), (std::vector<std::string>{"clip", "two words", "a\"b"}));
  // Not valid UTF-8: the plain splitter, quotes dropped, the bad byte replaced.
  EXPECT_EQ(split_verb_words("a \"b \xFF\"  c"), (std::vector<std::string>{"a", "b \xEF\xBF\xBD", "c"}));
}

TEST(VerbLine, OkReplyPutsOkFirst) {
  const auto reply = [](std::string_view extra) {
    return json::json_to_vec(verb_ok_reply(*json::json_from_slice(extra)));
  };
  EXPECT_EQ(reply(R"({"a": 1, "ok": false})"), R"({"ok":false,"a":1})");
  EXPECT_EQ(reply(R"({"b": [1]})"), R"({"ok":true,"b":[1]})");
  EXPECT_EQ(reply("[1]"), R"({"ok":true})");
  EXPECT_EQ(reply("null"), R"({"ok":true})");
}

}  // namespace
}  // namespace vantrell
