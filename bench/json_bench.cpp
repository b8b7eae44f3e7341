// The JSON facility on a 10 MB document of history records: parsing to a
// generic value (with a widely used library for comparison), decoding the
// records straight from the text, and writing.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/json/json_codec.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/records/clip_record.h"

namespace {

using vantrell::ClipKind;
using vantrell::ClipRecord;

std::vector<ClipRecord> make_records(std::size_t target_bytes) {
  std::vector<ClipRecord> records;
  std::size_t bytes = 0;
  for (std::int64_t i = 0; bytes < target_bytes; ++i) {
    ClipRecord r;
    r.id = "0b6f3c2e-8a1d-4f5e-9c7b-" + std::to_string(100000000000 + i);
    r.kind = static_cast<ClipKind>(i % 10);
    r.title = "Clipboard entry number " + std::to_string(i);
    r.body_text = "Lorem ipsum dolor sit amet, consectetur adipiscing elit \u00e9\u4e2d\u6587 \"quoted\"\n"
                  "second line with a tab\tand a path C:\\Users\\someone\\Documents\\report-" +
                  std::to_string(i) + ".docx";
    if (i % 3 == 0) r.html_data = "<html><body><p style=\"color:#333\">Rich <b>text</b> " + std::to_string(i) + "</p></body></html>";
    if (i % 3 == 0) r.html_source_url = "https://example.test/articles/" + std::to_string(i);
    if (i % 5 == 0) r.file_paths = {"C:\\Users\\someone\\Desktop\\a.txt", "D:\\data\\\u6587\u4ef6.bin"};
    if (i % 7 == 0) r.image_path = "C:\\Users\\someone\\AppData\\Roaming\\images\\" + std::to_string(i) + ".png";
    r.is_top = i % 11 == 0;
    r.sub_index = static_cast<std::int32_t>(i % 100);
    r.create_time = {1'714'552'200 + i, static_cast<std::uint32_t>((i % 1000) * 1'000'000)};
    r.update_time = {1'714'552'300 + i, 0};
    r.source_process_name = "notepad.exe";
    r.content_hash = "b3:9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
    if (i % 2 == 0) r.last_access = vantrell::UtcDateTime{1'714'560'000 + i, 0};
    r.usage_count = static_cast<std::int32_t>(i % 17);
    r.perceptual_hash = i % 7 == 0 ? "c3a5e1f0b2d49687" : "";
    bytes += vantrell::clip_record_to_json(r).size() + 1;
    records.push_back(std::move(r));
  }
  return records;
}

const std::vector<ClipRecord>& records() {
  static const std::vector<ClipRecord> r = make_records(10 * 1024 * 1024);
  return r;
}

const std::string& document() {
  static const std::string text = vantrell::json::to_text(records());
  return text;
}

void ParseGeneric(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto value = vantrell::json::json_from_slice(text);
    if (!value) state.SkipWithError(value.error().message.c_str());
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseGeneric)->Unit(benchmark::kMillisecond);

void ParseGenericNlohmann(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto value = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseGenericNlohmann)->Unit(benchmark::kMillisecond);

void ParseGenericNlohmannOrdered(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto value = nlohmann::ordered_json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseGenericNlohmannOrdered)->Unit(benchmark::kMillisecond);

void DecodeRecords(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto decoded = vantrell::json::from_text<std::vector<ClipRecord>>(text);
    if (!decoded) state.SkipWithError(decoded.error().message.c_str());
    benchmark::DoNotOptimize(decoded);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(DecodeRecords)->Unit(benchmark::kMillisecond);

void WriteRecords(benchmark::State& state) {
  const auto& list = records();
  for (auto _ : state) {
    std::string text = vantrell::json::to_text(list);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}
BENCHMARK(WriteRecords)->Unit(benchmark::kMillisecond);

void WriteGeneric(benchmark::State& state) {
  const auto value = vantrell::json::json_from_slice(document());
  for (auto _ : state) {
    std::string text = vantrell::json::json_to_vec(*value);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}
BENCHMARK(WriteGeneric)->Unit(benchmark::kMillisecond);

}  // namespace
