#include "core/verbs/verb_line.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "core/base/text.h"
#include "core/verbs/settings_pages.h"
#include "platform/command_line.h"

namespace vantrell {
namespace {

using Words = std::vector<std::string>;
using Parsed = std::variant<Verb, std::string>;

std::vector<std::string> split_plain(std::string_view raw) {
  const std::string line = text::sanitize_utf8(raw);
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const std::size_t start = pos;
    const auto c = text::decode_utf8_at(line, pos);
    if (!c) break;  // cannot happen after sanitising; never loop on it
    if (*c == U'"') {
      quoted = !quoted;
    } else if (!quoted && text::is_white_space(*c)) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.append(line, start, pos - start);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

bool dashed(std::string_view word) { return word.starts_with('-'); }

// The word after position `i`, consumed; the empty text when there is none.
std::string next_word(const Words& words, std::size_t& i) {
  if (i + 1 >= words.size()) return {};
  ++i;
  return words[i];
}

std::optional<std::int32_t> whole_number(std::string_view word, bool allow_minus) {
  if (!word.empty() && word.front() == '+') {
    word.remove_prefix(1);
  } else if (allow_minus && !word.empty() && word.front() == '-') {
    if (word.size() == 1 || word[1] == '+' || word[1] == '-') return std::nullopt;
  }
  if (word.empty() || word.front() == '+') return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

bool any_word_is(const Words& words, std::string_view option) {
  for (const auto& word : words) {
    if (text::equals_ascii_ci(word, option)) return true;
  }
  return false;
}

Parsed parse_clip(const Words& words) {
  verb::Clip clip;
  std::size_t i = 1;
  if (words.size() > 1 && !dashed(words[1])) {
    const auto action = parse_clip_action(words[1]);
    if (!action) return "clip verb parse errors: " + words[1];
    clip.action = *action;
    i = 2;
  }
  for (; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "-t" || word == "--tab") {
      clip.tab = next_word(words, i);
    } else if (word == "-p" || word == "--pin") {
      const std::string value = text::ascii_lower(next_word(words, i));
      if (value == "1" || value == "on" || value == "true") {
        clip.pin = PinMode::On;
      } else if (value == "0" || value == "off" || value == "false") {
        clip.pin = PinMode::Off;
      } else if (value == "toggle") {
        clip.pin = PinMode::Toggle;
      } else {
        clip.pin = PinMode::Unchanged;
      }
    } else if (word == "-s") {
      clip.pin = PinMode::On;
    } else if (word == "-f" || word == "--fold" || word == "--fold-hide") {
      clip.fold = true;
    } else if (word == "--focus-search") {
      clip.focus_search = true;
    } else if (word == "--loc") {
      clip.location = next_word(words, i);
    } else if (!dashed(word) && clip.tab.empty()) {
      clip.tab = word;
    }
  }
  return Verb{std::move(clip)};
}

Parsed parse_favor(const Words& words) {
  if (words.size() > 1 && text::equals_ascii_ci(words[1], "sync")) {
    return Verb{verb::FavorSync{words.size() > 2 ? words[2] : "check", any_word_is(words, "--force")}};
  }
  verb::Favor favor;
  std::size_t i = 1;
  if (words.size() > 1 && !dashed(words[1])) {
    const auto action = parse_clip_action(words[1]);
    if (!action) return "favor verb parse errors: " + words[1];
    favor.action = *action;
    i = 2;
    if (words.size() > 2 && !dashed(words[2])) {
      favor.id = words[2];
      i = 3;
    }
  }
  for (; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "-i" || word == "--id") {
      favor.id = next_word(words, i);
    } else if (word == "-a" || word == "--all") {
      favor.all = true;
    } else if (word == "--focus-search") {
      favor.focus_search = true;
    }
  }
  return Verb{std::move(favor)};
}

std::optional<std::string> search_source(std::string_view word) {
  const std::string lower = text::ascii_lower(word);
  if (lower == "all") return "all";
  if (lower == "clip" || lower == "clipboard") return "clipboard";
  if (lower == "favor" || lower == "favorite" || lower == "favorites") return "favorite";
  if (lower == "action" || lower == "actions") return "action";
  return std::nullopt;
}

Parsed parse_search(const Words& words) {
  verb::Search search;
  std::size_t i = 1;
  if (words.size() > 1) {
    if (const auto action = parse_clip_action(words[1])) {
      switch (*action) {
        case ClipAction::Start:
        case ClipAction::Stop:
        case ClipAction::StartOrStop:
        case ClipAction::Handle:
          return "search verb does not support action: " + std::string(clip_action_word(*action));
        default:
          search.action = *action;
          i = 2;
      }
    }
  }
  for (; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--focus-search") continue;
    std::string source_word = word;
    if (word == "-t" || word == "--tab" || word == "--source") {
      if (i + 1 >= words.size()) return std::string("search source is required");
      source_word = next_word(words, i);
    }
    const auto source = search_source(source_word);
    if (!source) return "unknown search source: " + source_word;
    search.source = *source;
  }
  return Verb{std::move(search)};
}

Parsed parse_sync(const Words& words) {
  verb::Sync sync;
  sync.action = words.size() > 1 ? words[1] : "check";
  sync.all = any_word_is(words, "--all");
  sync.force = any_word_is(words, "--force");
  for (std::size_t i = 2; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (dashed(word)) continue;  // "--all" and "--force" included
    sync.args.push_back(word);
  }
  if (!sync.args.empty()) sync.first_arg = sync.args.front();
  return Verb{std::move(sync)};
}

Parsed parse_collect(const Words& words) {
  verb::Collect collect;
  std::size_t i = 1;
  if (words.size() > 1 && !dashed(words[1])) {
    const std::string kind = text::ascii_lower(words[1]);
    if (kind != "clip" && kind != "file" && kind != "text" && kind != "link" && kind != "icon" &&
        kind != "clipboard") {
      return "collect verb parse errors: " + kind;
    }
    collect.kind = kind;
    i = 2;
    if (words.size() > 2 && !dashed(words[2])) {
      collect.data = words[2];
      i = 3;
    }
  }
  for (; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "-t" || word == "--title") {
      collect.title = next_word(words, i);
    } else if (word == "-d" || word == "--data") {
      collect.data = next_word(words, i);
    }
  }
  return Verb{std::move(collect)};
}

Parsed parse_panel(const Words& words) {
  verb::Panel panel;
  std::size_t i = 1;
  if (words.size() > 1 && !dashed(words[1])) {
    const auto action = parse_clip_action(words[1]);
    if (!action) return Verb{verb::Empty{}};
    panel.action = *action;
    i = 2;
    if (words.size() > 2 && !dashed(words[2])) {
      panel.id = words[2];
      i = 3;
    }
  }
  for (; i < words.size(); ++i) {
    if (words[i] == "-i" || words[i] == "--id") panel.id = next_word(words, i);
  }
  return Verb{std::move(panel)};
}

Parsed parse_paste(const Words& words) {
  verb::Paste paste;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "-i" || word == "--index") {
      const bool present = i + 1 < words.size();
      const auto number = present ? whole_number(next_word(words, i), true) : std::nullopt;
      if (!number) return std::string("paste verb parse errors: index");
      paste.index = *number;
    } else if (word == "-n" || word == "--num") {
      const bool present = i + 1 < words.size();
      const auto number = present ? whole_number(next_word(words, i), true) : std::nullopt;
      // One-based; the least number would wrap, so it saturates.
      if (!number) return std::string("paste verb parse errors: num");
      paste.index = *number == INT32_MIN ? INT32_MIN : *number - 1;
    } else if (word == "--pinned-first" || word == "--ui") {
      paste.pinned_first = true;
    } else if (word == "--next") {
      paste.next = true;
    } else if (dashed(word) || word.empty() || word == "+") {
      continue;
    } else if (const auto number = whole_number(word, false)) {
      paste.index = *number;
    }
  }
  return Verb{paste};
}

Parsed parse_setting(const Words& words) {
  const std::string page = words.size() > 1 ? words[1] : std::string();
  if (is_known_settings_page(page)) return Verb{verb::Setting{page, settings_page_route(page)}};
  return Verb{verb::Unknown{"setting", text::join(words, " ")}};
}

}  // namespace

std::vector<std::string> split_verb_words(std::string_view line) {
  if (line.empty()) return {};
  const auto wide = text::utf8_to_utf16_strict(line);
  if (!wide) return split_plain(line);
  std::vector<std::string> words;
  for (const auto& word : platform::command_line_to_argv(*wide)) words.push_back(text::utf16_to_utf8(word));
  return words;
}

std::variant<Verb, std::string> parse_verb_line(std::string_view line) {
  const std::string_view trimmed = text::trim(line);
  const Words words = split_verb_words(trimmed);
  if (words.empty()) return Verb{verb::Empty{}};
  const std::string family = text::ascii_lower(words.front());
  if (family == "clip") return parse_clip(words);
  if (family == "sync") return parse_sync(words);
  if (family == "menu") return Verb{verb::Menu{std::string(trimmed)}};
  if (family == "favor") return parse_favor(words);
  if (family == "panel") return parse_panel(words);
  if (family == "paste") return parse_paste(words);
  if (family == "search" || family == "tarnix") return parse_search(words);
  if (family == "collect") return parse_collect(words);
  if (family == "setting") return parse_setting(words);
  return Verb{verb::Unknown{family, std::string(trimmed)}};
}

json::Value verb_ok_reply(const json::Value& extra) {
  json::Object reply;
  reply.push_back("ok", true);
  if (const auto* object = extra.as_object()) {
    for (const auto& member : *object) reply.insert_or_assign(member.key, member.value);
  }
  return reply;
}

}  // namespace vantrell
