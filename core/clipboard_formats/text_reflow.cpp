#include "core/clipboard_formats/text_reflow.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "core/base/text.h"
#include "core/patterns/builtin_patterns.h"

namespace vantrell {

namespace {

// The reflow's eight patterns, shared with the rest of the core.
struct Patterns {
  const Pattern& empty_line = builtin_patterns::empty_line();
  const Pattern& equation_reference = builtin_patterns::equation_reference();
  const Pattern& runs_of_spaces = builtin_patterns::runs_of_spaces();
  const Pattern& sentence_end = builtin_patterns::sentence_end();
  const Pattern& list_item = builtin_patterns::list_item();
  const Pattern& abbreviation = builtin_patterns::abbreviation();
  const Pattern& capital = builtin_patterns::capital();
  const Pattern& section_title = builtin_patterns::section_title();
};

const Patterns& patterns() {
  static const Patterns compiled;
  return compiled;
}

std::string replace_every(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t at = text.find(from, pos);
    if (at == std::string_view::npos) break;
    out.append(text.substr(pos, at - pos));
    out.append(to);
    pos = at + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

// One character of a text: its value (U+FFFD for an invalid byte) and bytes.
struct Char {
  char32_t value;
  std::string_view bytes;
};

std::vector<Char> split_chars(std::string_view text) {
  std::vector<Char> chars;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    const auto c = text::decode_utf8_at(text, next);
    if (!c) next = pos + 1;
    chars.push_back(Char{c.value_or(0xFFFD), text.substr(pos, next - pos)});
    pos = next;
  }
  return chars;
}

// Drops each single space between two characters above U+007F (judged on
// the text before any space is dropped).
std::string drop_spaces_between_wide_characters(std::string_view text) {
  const std::vector<Char> chars = split_chars(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const bool inner = i > 0 && i + 1 < chars.size();
    if (chars[i].value == U' ' && inner && chars[i - 1].value > 0x7F && chars[i + 1].value > 0x7F) continue;
    out.append(chars[i].bytes);
  }
  return out;
}

char32_t last_char(std::string_view line) {
  const std::vector<Char> chars = split_chars(line);
  return chars.empty() ? 0 : chars.back().value;
}

// The number of a reference entry line ("[12] ..."), when it fits 32 bits.
std::optional<std::int32_t> reference_number(std::string_view line) {
  if (!line.starts_with('[')) return std::nullopt;
  std::size_t end = 1;
  while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
  if (end == 1 || end >= line.size() || line[end] != ']') return std::nullopt;
  std::int32_t value = 0;
  const auto [ptr, ec] = std::from_chars(line.data() + 1, line.data() + end, value);
  if (ec != std::errc() || ptr != line.data() + end) return std::nullopt;
  return value;
}

}  // namespace

// GCC 12 sees an overlapping copy inside std::string's inlined code here (its bug 105329): a false positive.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
std::string standard_text_reflow(std::string_view input) {
  const Patterns& p = patterns();

  // Character repair.
  std::string text(text::trim(input));
  text = p.empty_line.replace_all(text, "");
  text = replace_every(text, "\uFB01", "fi");
  text = replace_every(text, "\uFB03", "ffi");
  text = replace_every(text, "\uFB02", "fl");
  text = replace_every(text, "\uFB00", "ff");
  text = p.equation_reference.replace_all(text, "Eq.");
  text = drop_spaces_between_wide_characters(text);
  text = p.runs_of_spaces.replace_all(text, " ");
  text = replace_every(text, "\x02", "-");
  text = replace_every(text, "\x03", "-");

  // Line split.
  std::vector<std::string> lines;
  for (std::size_t pos = 0;;) {
    const std::size_t eol = text.find('\n', pos);
    lines.emplace_back(
        text::trim(std::string_view(text).substr(pos, eol == std::string::npos ? std::string::npos : eol - pos)));
    if (eol == std::string::npos) break;
    pos = eol + 1;
  }
  for (const std::string& line : lines) {
    if (line.empty()) return std::string(input);
  }
  const std::size_t n = lines.size();
  if (n == 1) return text;

  std::vector<bool> end(n), item(n), abbr(n), capital(n), title(n), wide(n);
  for (std::size_t i = 0; i < n; ++i) {
    end[i] = p.sentence_end.matches(lines[i]);
    item[i] = p.list_item.matches(lines[i]);
    abbr[i] = p.abbreviation.matches(lines[i]);
    capital[i] = p.capital.matches(lines[i]);
    title[i] = p.section_title.matches(lines[i]);
    wide[i] = last_char(lines[i]) > 0x7F;
  }

  std::vector<std::string> separator(n);
  // Base rule.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (end[i] && abbr[i]) {
      separator[i] = item[i + 1] ? "\n" : " ";
    } else if (end[i] || item[i + 1]) {
      separator[i] = "\n";
    } else if (wide[i]) {
      separator[i] = "";
    } else {
      separator[i] = " ";
    }
  }
  // Section titles stand alone.
  if (title[0]) separator[0] = "\n";
  for (std::size_t i = 1; i < n; ++i) {
    if (!title[i]) continue;
    separator[i - 1] = "\n";
    if (i + 1 < n) separator[i] = "\n";
  }
  // A list item ends before the next capitalised line.
  std::vector<std::size_t> items;
  std::vector<std::size_t> capitals;
  for (std::size_t i = 0; i < n; ++i) {
    if (item[i]) items.push_back(i);
    if (capital[i]) capitals.push_back(i);
  }
  for (std::size_t k = 0; k < items.size(); ++k) {
    const std::size_t s = items[k];
    std::optional<std::size_t> u;
    for (std::size_t c : capitals) {
      if (c > s) {
        u = c;
        break;
      }
    }
    if (!u) continue;
    if (k + 1 < items.size() && items[k + 1] <= *u) continue;
    bool all_spaces = true;
    for (std::size_t i = s; i < *u; ++i) all_spaces = all_spaces && separator[i] == " ";
    if (all_spaces) separator[*u - 1] = "\n";
  }
  // Reference entries take in their continuation lines.
  std::vector<std::pair<std::int32_t, std::size_t>> entries;
  for (std::size_t i = 0; i < n; ++i) {
    if (const auto number = reference_number(lines[i])) entries.emplace_back(*number, i);
  }
  for (std::size_t k = 0; k + 1 < entries.size(); ++k) {
    const auto [k1, l1] = entries[k];
    const auto [k2, l2] = entries[k + 1];
    if (static_cast<std::int64_t>(k2) - k1 != 1 || l2 - l1 < 2 || l2 - l1 > 8) continue;
    for (std::size_t i = l1; i + 2 <= l2; ++i) separator[i] = " ";
  }

  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += lines[i];
    if (i + 1 < n) out += separator[i];
  }
  return out;
}
#pragma GCC diagnostic pop

}  // namespace vantrell
