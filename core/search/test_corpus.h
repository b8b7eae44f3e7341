#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/text.h"
#include "core/records/clip_record.h"

// A seeded history for tests and benchmarks: prose, code, paths and links,
// Chinese and mixed text, file lists, images, steps, actions and commands,
// with pins, usage, equal creation times told apart by sub-index; and
// queries drawn from it (substrings, word initials, pinyin, loose
// sequences, random letters).
namespace vantrell::testing {

inline constexpr std::string_view kEnglishWords[] = {
    "the",     "report",  "quarterly", "meeting", "budget",  "review",   "deploy",  "server",  "client",
    "window",  "history", "search",    "pattern", "update",  "release",  "notes",   "weather", "garden",
    "coffee",  "market",  "invoice",   "travel",  "ticket",  "holiday",  "project", "design",  "summary",
    "network", "printer", "password",  "account", "monitor", "keyboard", "mouse",   "draft",   "letter"};
inline constexpr std::string_view kCodeWords[] = {
    "std::vector<int>", "return", "nullptr", "const auto&", "for (int i = 0; i < n; ++i)", "#include <map>",
    "def main():",      "import os", "console.log(x);", "SELECT * FROM t;", "git status", "npm install"};
inline constexpr std::string_view kPaths[] = {
    "C:\\Users\\li\\Documents\\report.docx", "D:\\Projects\\app\\src\\main.cpp", "C:\\Windows\\notepad.exe",
    "E:\\Photos\\2023\\beach.jpg", "C:\\Temp\\notes.txt", "\\\\server\\share\\budget.xlsx"};
inline constexpr std::string_view kUrls[] = {"https://example.org/docs/search", "https://news.example.com/article/42",
                                             "http://intranet.local/wiki/Meeting_Notes",
                                             "https://shop.example.cn/item?id=7"};
inline constexpr std::string_view kChinesePhrases[] = {
    "中国人", "中华人民共和国", "天安门", "相公", "行人", "会议纪要", "项目进度", "天气预报", "北京欢迎你",
    "今天下午开会", "请查收附件", "数据分析报告", "剪贴板历史", "搜索结果", "文件路径", "重要通知",
    "周末去公园", "学习计划", "软件更新", "网络连接"};
inline constexpr std::string_view kProcesses[] = {"notepad.exe", "code.exe", "chrome.exe", "WeChat.exe", "explorer.exe",
                                                  "Excel"};

class CorpusGenerator {
 public:
  explicit CorpusGenerator(std::uint32_t seed) : rng_(seed) {}

  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  template <typename T, std::size_t N>
  std::string_view any(const T (&list)[N]) {
    return list[pick(N)];
  }

  std::string english(std::size_t words) {
    std::string out;
    for (std::size_t i = 0; i < words; ++i) {
      if (i > 0) out += chance(0.1) ? ", " : " ";
      std::string w(any(kEnglishWords));
      if (i == 0 || chance(0.08)) w[0] = static_cast<char>(w[0] - 32);
      out += w;
    }
    return out;
  }
  std::string chinese(std::size_t phrases) {
    std::string out;
    for (std::size_t i = 0; i < phrases; ++i) {
      out += any(kChinesePhrases);
      if (chance(0.3)) out += "，";
    }
    return out;
  }
  std::string mixed(std::size_t parts) {
    std::string out;
    for (std::size_t i = 0; i < parts; ++i) {
      out += chance(0.5) ? chinese(1) : english(1 + pick(3));
      if (chance(0.4)) out += " ";
    }
    return out;
  }
  // A body of a few characters to a few thousand, median about 150 bytes.
  std::string body() {
    const std::size_t style = pick(10);
    const std::size_t scale = chance(0.05) ? 60 : (chance(0.5) ? 4 : 12);
    if (style < 3) return english(scale * 2);
    if (style < 5) return chinese(scale / 2 + 1);
    if (style < 7) return mixed(scale);
    if (style < 8) {
      std::string out;
      for (std::size_t i = 0; i < scale / 2 + 1; ++i) out += std::string(any(kCodeWords)) + "\n";
      return out;
    }
    if (style < 9) return std::string(any(kUrls));
    return english(1) + (chance(0.5) ? "ｆｕｌｌ ＷＩＤＴＨ" : " ﬁle café");
  }

  ClipRecord record(std::size_t n, std::int64_t base_seconds) {
    ClipRecord r;
    r.id = "rec-" + std::to_string(n);
    const std::size_t kind = pick(20);
    if (kind < 11) {
      r.kind = ClipKind::TextClipItem;
      r.body_text = body();
    } else if (kind < 12) {
      r.kind = ClipKind::HtmlClipItem;
      r.body_text = body();
    } else if (kind < 14) {
      r.kind = ClipKind::FileClipItem;
      for (std::size_t i = 0; i <= pick(3); ++i) r.file_paths.emplace_back(any(kPaths));
      r.body_text = text::join(r.file_paths, "\n");
    } else if (kind < 16) {
      r.kind = ClipKind::LinkClipItem;
      r.body_text = std::string(any(kUrls));
      if (chance(0.7)) r.title = chance(0.5) ? english(3) : chinese(1);
    } else if (kind < 17) {
      r.kind = ClipKind::ImageClipItem;
      r.image_path = "C:\\Data\\Image\\" + english(1) + "-" + std::to_string(n) + ".png";
      r.title = chance(0.5) ? std::string("(no title)") : english(2);
    } else if (kind < 18) {
      r.kind = ClipKind::ActionClipItem;
      r.title = english(2);
      r.body_text = R"({"Id":"a)" + std::to_string(n) + R"(","Title":")" + english(2) + R"(","Description":")" +
                    chinese(1) + R"("})";
    } else if (kind < 19) {
      r.kind = ClipKind::CmdClipItem;
      r.body_text = std::string(any(kCodeWords));
    } else {
      r.kind = ClipKind::StepClipItem;
      r.body_text = mixed(3);
    }
    if (chance(0.2)) r.description = chance(0.5) ? english(3) : chinese(1);
    r.is_top = chance(0.05);
    // Every fourth record shares the creation time of the one before.
    const std::int64_t step = (n % 4 == 3) ? 0 : 1;
    seconds_ += step * static_cast<std::int64_t>(1 + pick(600));
    r.create_time = UtcDateTime{base_seconds + seconds_, 0};
    r.update_time = r.create_time;
    r.sub_index = step == 0 ? static_cast<std::int32_t>(pick(3)) : 0;
    r.source_process_name = std::string(any(kProcesses));
    if (chance(0.3)) {
      r.usage_count = static_cast<std::int32_t>(1 + pick(5));
      r.last_access = UtcDateTime{base_seconds + seconds_ + static_cast<std::int64_t>(pick(100000)), 0};
    }
    r.content_hash = std::string("h").append(std::to_string(n));
    return r;
  }

  // A query drawn from a text of the corpus, in one of several shapes.
  std::string query_from(std::string_view source) {
    const std::u16string units = text::utf8_to_utf16(source);
    if (units.empty()) return "x";
    const std::size_t shape = pick(6);
    const std::size_t start = pick(units.size());
    if (shape == 0) {  // a substring
      return text::utf16_to_utf8(units.substr(start, 1 + pick(8)));
    }
    if (shape == 1) {  // word initials
      std::string key;
      bool at_start = true;
      for (std::size_t i = start; i < units.size() && key.size() < 4; ++i) {
        const char16_t u = units[i];
        const bool alpha = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
        if (alpha && at_start) key.push_back(static_cast<char>(u | 0x20));
        at_start = !alpha;
      }
      return key.size() >= 2 ? key : english(1).substr(0, 2);
    }
    if (shape == 2) return std::string(pinyin_words[pick(std::size(pinyin_words))]);
    if (shape == 3) {  // a loose CJK sequence: every other character
      std::u16string loose;
      for (std::size_t i = start; i < units.size() && loose.size() < 3; i += 2) loose.push_back(units[i]);
      return text::utf16_to_utf8(loose);
    }
    if (shape == 4) {  // random letters
      std::string r;
      for (std::size_t i = 0; i <= pick(3); ++i) r.push_back(static_cast<char>('a' + pick(26)));
      return r;
    }
    return english(2);
  }

 private:
  static constexpr std::string_view pinyin_words[] = {"zhongguo", "zgr", "tianqi", "hy", "xiangmu", "bjhyn",
                                                       "jintian", "sjfx", "wenjian", "zhong国", "huiyi", "xr"};
  std::mt19937 rng_;
  std::int64_t seconds_ = 0;
};

}  // namespace vantrell::testing
