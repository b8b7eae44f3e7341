// The rule list answer for 500 rules of every kind, one version token each
// (a sorted copy, compact JSON and SHA-256 per rule). Goal: under 10 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "core/json/json_reader.h"
#include "core/text_actions/text_action_list.h"

namespace {

vantrell::text_actions::TextActionList make_rules(std::size_t count) {
  const char* templates[] = {
      R"j({"Title":"Replace dates {n}","Description":"dd/mm/yyyy","Type":"SingleReplace","Simulate":false,)j"
      R"j("SimulateDelay":0,"Group":"text","Data":{"ObjType":2,"Pattern":"(\\d{4})-(\\d{2})-(\\d{2})",)j"
      R"j("ReplaceMent":"$3/$2/$1","EscapePattern":false,"EscapeReplaceMent":true,"UseRegex":true,"Options":0}})j",
      R"j({"Title":"Quote {n}","Type":"Pair","Group":"wrap","Data":{"ObjType":6,"Prefix":"「","Suffix":"」",)j"
      R"j("MultiLines":true,"Trim":false},"Common":true})j",
      R"j({"Title":"Signature {n}","Type":"Send","Data":{"ObjType":7,"Text":"Best regards,\nSomeone"}})j",
      R"j({"Title":"JSON {n}","Type":"Internal","Data":{"ObjType":1,"Type":"FormatJson"},"Tips":"pretty"})j",
      R"j({"Title":"Calc {n}","Type":"ZExpression","Data":{"ObjType":4,"Expresstion":"$={text}*2"}})j",
  };
  vantrell::text_actions::TextActionList rules;
  for (std::size_t i = 0; i < count; ++i) {
    std::string text = templates[i % 5];
    text.replace(text.find("{n}"), 3, std::to_string(i));
    rules.push_back(*vantrell::json::json_from_slice(text));
  }
  return rules;
}

void BM_TextActionList(benchmark::State& state) {
  const auto rules = make_rules(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(vantrell::text_actions::build_text_action_list(rules));
}
BENCHMARK(BM_TextActionList)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
