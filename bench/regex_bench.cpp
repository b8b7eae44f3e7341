// Replacement rules on 1 MB of mixed text (Latin and CJK lines with dates,
// mail addresses and log words): the rule runner, which compiles its pattern
// on every run, beside the same pattern written for PCRE2 directly, compiled
// and JIT-compiled on every run, its output built the same way. This is the
// one place that calls PCRE2 without the patterns library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <benchmark/benchmark.h>
#include <pcre2.h>

#include <string>
#include <vector>

#include "core/json/json_value.h"
#include "core/text_actions/regex_replace_action.h"

namespace {

using vantrell::json::Object;
using vantrell::json::Value;

const std::string& mixed_text() {
  static const std::string text = [] {
    const std::vector<std::string> lines = {
        "2024-05-01 12:00:01 info  user alice@example.com signed in   \t",
        "2024-05-01 12:00:02 error disk quota reached for bob@corp.com",
        "今天的会议改到下午三点，请 carol@mail.com 通知大家。",
        "2024-05-02 08:30:00 WARNING retrying upload (attempt 3)  ",
        "项目进度：第二阶段已完成，测试报告见附件 2024-05-03。",
        "plain prose with nothing special in it, just words and commas",
    };
    std::string out;
    for (std::size_t i = 0; out.size() < (std::size_t{1} << 20); ++i) {
      out += lines[i % lines.size()];
      out += '\n';
    }
    return out;
  }();
  return text;
}

struct Rule {
  const char* dialect;  // the rule's pattern
  int options;          // its option bits
  const char* pcre2;    // the same pattern for PCRE2
  std::uint32_t pcre2_flags;
  const char* replacement;
};

const Rule kRules[] = {
    {"\\b(\\w+)@(\\w+)\\.com\\b", 0, "\\b(\\w+)@(\\w+)\\.com\\b", 0, "$2:$1"},
    {"(\\d{4})-(\\d{2})-(\\d{2})", 0, "(\\d{4})-(\\d{2})-(\\d{2})", 0, "$3/$2/$1"},
    {"error|warning", 1, "error|warning", PCRE2_CASELESS, "[$0]"},
    {"[ \\t]+$", 2, "[ \\t]+$", PCRE2_MULTILINE, ""},
    {"[\\u4e00-\\u9fff]+", 0, "[\\x{4e00}-\\x{9fff}]+", 0, "<$0>"},
};

Value rule_data(const char* pattern, int options, const char* replacement) {
  Object data;
  data.push_back("Pattern", Value(pattern));
  data.push_back("ReplaceMent", Value(replacement));
  data.push_back("UseRegex", Value(true));
  data.push_back("Options", Value(options));
  return Value(std::move(data));
}

void BM_RuleReplace(benchmark::State& state) {
  const Rule& rule = kRules[state.range(0)];
  const Value data = rule_data(rule.dialect, rule.options, rule.replacement);
  const std::string& text = mixed_text();
  for (auto _ : state) {
    auto out = vantrell::text_actions::run_regex_replace_action(data, text);
    if (!out) state.SkipWithError(out.error().c_str());
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RuleReplace)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// "$n" and "$0" only, which is all the five templates use.
void append_template(std::string& out, std::string_view templ, std::string_view subject, const PCRE2_SIZE* ovector,
                     int count) {
  for (std::size_t i = 0; i < templ.size(); ++i) {
    if (templ[i] == '$' && i + 1 < templ.size() && templ[i + 1] >= '0' && templ[i + 1] <= '9') {
      const int group = templ[i + 1] - '0';
      if (group < count && ovector[2 * group] != PCRE2_UNSET) {
        out.append(subject.substr(ovector[2 * group], ovector[2 * group + 1] - ovector[2 * group]));
      }
      ++i;
    } else {
      out.push_back(templ[i]);
    }
  }
}

std::string pcre2_replace(const Rule& rule, std::string_view subject) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(rule.pcre2), PCRE2_ZERO_TERMINATED,
                                   PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | rule.pcre2_flags, &error,
                                   &offset, nullptr);
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
  std::string out;
  out.reserve(subject.size());
  std::size_t s = 0;
  std::size_t c = 0;
  for (;;) {
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), s, 0, match,
                               nullptr);
    if (rc < 0) break;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match);
    out.append(subject.substr(c, ovector[0] - c));
    append_template(out, rule.replacement, subject, ovector, rc);
    c = ovector[1];
    if (ovector[0] == ovector[1]) {
      if (ovector[1] >= subject.size()) break;
      s = ovector[1] + 1;
      while (s < subject.size() && (static_cast<unsigned char>(subject[s]) & 0xC0) == 0x80) ++s;
    } else {
      s = ovector[1];
    }
  }
  out.append(subject.substr(c));
  pcre2_match_data_free(match);
  pcre2_code_free(code);
  return out;
}

void BM_Pcre2JitReplace(benchmark::State& state) {
  const Rule& rule = kRules[state.range(0)];
  const std::string& text = mixed_text();
  for (auto _ : state) benchmark::DoNotOptimize(pcre2_replace(rule, text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Pcre2JitReplace)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Reported without a goal: a balancing-group rule (our executor) on the
// first 64 KB, and a right-to-left rule on the whole text.
void BM_RuleReplaceBalancing(benchmark::State& state) {
  const Value data = rule_data("\\((?>[^()]+|(?<o>\\()|(?<-o>\\)))*(?(o)(?!))\\)", 0, "[$0]");
  const std::string text = mixed_text().substr(0, 64 * 1024);
  for (auto _ : state) {
    auto out = vantrell::text_actions::run_regex_replace_action(data, text);
    if (!out) state.SkipWithError(out.error().c_str());
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RuleReplaceBalancing)->Unit(benchmark::kMillisecond);

void BM_RuleReplaceRightToLeft(benchmark::State& state) {
  const Value data = rule_data("(\\d{4})-(\\d{2})-(\\d{2})", 64, "$3/$2/$1");
  const std::string& text = mixed_text();
  for (auto _ : state) {
    auto out = vantrell::text_actions::run_regex_replace_action(data, text);
    if (!out) state.SkipWithError(out.error().c_str());
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RuleReplaceRightToLeft)->Unit(benchmark::kMillisecond);

}  // namespace
