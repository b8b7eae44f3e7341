#include "platform/command_line.h"

namespace vantrell::platform {
namespace {

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::vector<std::u16string> command_line_to_argv(std::u16string_view line) {
  std::vector<std::u16string> words;
  if (line.empty()) return words;

  std::size_t i = 0;
  std::u16string program;
  if (line[0] == u'"') {
    for (i = 1; i < line.size() && line[i] != u'"'; ++i) program.push_back(line[i]);
    if (i < line.size()) ++i;  // the closing quote
  } else {
    for (; i < line.size() && !is_blank(line[i]); ++i) program.push_back(line[i]);
  }
  words.push_back(std::move(program));

  while (true) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i >= line.size()) break;
    std::u16string word;
    bool quoted = false;
    std::size_t backslashes = 0;
    for (; i < line.size(); ++i) {
      const char16_t c = line[i];
      if (c == u'\\') {
        ++backslashes;
        continue;
      }
      if (c == u'"') {
        word.append(backslashes / 2, u'\\');
        if (backslashes % 2 == 1) {
          word.push_back(u'"');
        } else if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
          word.push_back(u'"');
          ++i;
          quoted = false;
        } else {
          quoted = !quoted;
        }
        backslashes = 0;
        continue;
      }
      word.append(backslashes, u'\\');
      backslashes = 0;
      if (is_blank(c) && !quoted) break;
      word.push_back(c);
    }
    word.append(backslashes, u'\\');
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace vantrell::platform
