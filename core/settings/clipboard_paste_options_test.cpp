#include "core/settings/clipboard_paste_options.h"

#include <gtest/gtest.h>


namespace vantrell {
namespace {

std::vector<std::pair<std::string, std::string>> options_of(const ClipboardSnapshot& snapshot) {
  std::vector<std::pair<std::string, std::string>> pairs;
  const json::Value answer = clipboard_paste_options(snapshot);
  for (const json::Value& option : *answer.find("options")->as_array()) {
    pairs.emplace_back(*option.find("key")->as_string(), *option.find("label")->as_string());
  }
  return pairs;
}

TEST(ClipboardPasteOptions, OrderConditionsAndLabels) {
  EXPECT_TRUE(options_of({}).empty());

  ClipboardSnapshot all;
  all.action_item = "not json {";
  all.file_paths = {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"};
  all.text = "";
  EXPECT_EQ(options_of(all), (std::vector<std::pair<std::string, std::string>>{
                                 {"action", "粘贴动作: "}, {"files", "粘贴 3 个文件"}, {"text", "粘贴文本: "}}));

  ClipboardSnapshot titled;
  titled.action_item = R"({"Id": "a1", "Title": "Rename"})";
  titled.file_paths = {"C:\\a.txt"};
  EXPECT_EQ(options_of(titled), (std::vector<std::pair<std::string, std::string>>{{"action", "粘贴动作: Rename"},
                                                                                   {"files", "粘贴文件"}}));

  ClipboardSnapshot long_text;
  long_text.text = std::string(10240, 'x');
  EXPECT_TRUE(options_of(long_text).empty());
  long_text.text->pop_back();
  EXPECT_EQ(options_of(long_text).size(), 1u);
}

TEST(ClipboardPasteOptions, TextPreview) {
  struct Case {
    std::string_view text;
    std::string_view preview;
  };
  for (const Case& c : {Case{"a\r\nb", "a⏎b"}, Case{"a\nb\rc", "a⏎b⏎c"}, Case{"0123456789", "0123456789"},
                        Case{"0123456789A", "0123456789."}, Case{"0123456789AB", "0123456789.."},
                        Case{"0123456789ABCDEFGHIJ", "0123456789..."}, Case{"一二三四五六七八九十百", "一二三四五六七八九十."}}) {
    EXPECT_EQ(paste_option_text_preview(c.text), c.preview) << c.text;
  }
}

}  // namespace
}  // namespace vantrell
