// Speed of the clip model's per-item computations. Each group of benchmarks
// below measures one feature; add a new group as its own section.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/identity_key.h"
#include "core/model/pinyin.h"
#include "core/model/record_text_forms.h"

namespace {

// ---------------------------------------------------------------------------
// Pinyin lookup: search calls it once per ideograph of every item it scans,
// so one lookup should stay well under 100 ns.

constexpr char32_t kBlockFirst = 0x4E00;
constexpr char32_t kBlockSize = 0x9FFF - 0x4E00 + 1;

// Walks the whole block so that single readings, several readings and
// characters without reading are all measured in their real proportions.
void BM_PinyinReadingsAcrossBlock(benchmark::State& state) {
  char32_t offset = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantrell::pinyin_readings(kBlockFirst + offset));
    offset = (offset + 1) % kBlockSize;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PinyinReadingsAcrossBlock);

// The longest texts: characters with three and four readings.
void BM_PinyinReadingsPolyphone(benchmark::State& state) {
  const char32_t characters[] = {U'行', U'哪', U'和', U'的'};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantrell::pinyin_readings(characters[i]));
    i = (i + 1) % std::size(characters);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PinyinReadingsPolyphone);

void BM_PinyinPrimaryReadingAcrossBlock(benchmark::State& state) {
  char32_t offset = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantrell::pinyin_primary_reading(kBlockFirst + offset));
    offset = (offset + 1) % kBlockSize;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PinyinPrimaryReadingAcrossBlock);

// Outside the block: the early exit that most characters of mixed text take.
void BM_PinyinReadingsOutsideBlock(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantrell::pinyin_readings(U'a'));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PinyinReadingsOutsideBlock);

}  // namespace

// ---------------------------------------------------------------------------
// Identity keys and preview lines: capture computes the identity key of every
// new record and lists compute a preview line per row, so 100,000 records
// should take well under a second; a text identity key should stay under
// 2 us.

namespace {
namespace model_records {

using vantrell::ClipKind;
using vantrell::ClipRecord;

// A text of about `length` bytes of words, CR LF line breaks and some CJK.
std::string sample_text(std::size_t seed, std::size_t length) {
  static const char* const kWords[] = {"clip", "\u526a\u8d34\u677f", "history", "Vantrell", "\r\n", "  ", "text"};
  std::string out = "  ";
  std::size_t i = seed;
  while (out.size() < length) {
    out += kWords[i % std::size(kWords)];
    out += ' ';
    i = i * 7 + 3;
  }
  return out;
}

ClipRecord text_record(std::size_t i, std::size_t length) {
  ClipRecord r;
  r.id = "id" + std::to_string(i);
  r.kind = ClipKind::TextClipItem;
  r.body_text = sample_text(i, length);
  r.content_hash = std::string(64, 'a');
  return r;
}

// Text-heavy like a real history: mostly texts, then HTML, files, images,
// links, commands, actions and steps.
std::vector<ClipRecord> mixed_records(std::size_t count) {
  std::vector<ClipRecord> records;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    ClipRecord r = text_record(i, 40 + (i * 37) % 600);
    switch (i % 10) {
      case 5:
        r.kind = ClipKind::HtmlClipItem;
        r.html_data = "<p>" + *r.body_text + "</p>";
        r.html_source_url = "https://example.com/page";
        break;
      case 6:
        r.kind = ClipKind::FileClipItem;
        r.file_paths = {"C:/Users/me/Documents/report" + std::to_string(i) + ".docx", "C:\\Users\\me\\b.txt",
                        "D:\\data\\"};
        break;
      case 7:
        r.kind = ClipKind::ImageClipItem;
        r.image_path = "C:\\data\\images\\" + std::to_string(i) + ".png";
        r.perceptual_hash = std::string(32, '0') + std::string(32, '1');
        break;
      case 8:
        r.kind = ClipKind::LinkClipItem;
        r.body_text = " https://example.com/" + std::to_string(i) + " ";
        r.title = "Example page\r\n";
        break;
      case 9:
        r.kind = i % 20 == 9 ? ClipKind::ActionClipItem : ClipKind::StepClipItem;
        r.body_text = i % 20 == 9 ? R"({"Action": {"Id": "act-42", "Presentation": {"Title": "Run"}}})"
                                  : R"({"Steps": [{"StepRunnerKey": "sys:assign"}, {"StepRunnerKey": "x"}]})";
        r.execute_param = "param\nsecond";
        break;
      default:
        break;  // text
    }
    records.push_back(std::move(r));
  }
  return records;
}

const std::vector<ClipRecord>& hundred_thousand() {
  static const std::vector<ClipRecord> records = mixed_records(100'000);
  return records;
}

}  // namespace model_records

// One text record of the given body length per iteration.
void BM_TextIdentityKey(benchmark::State& state) {
  std::vector<vantrell::ClipRecord> records;
  for (std::size_t i = 0; i < 64; ++i) {
    records.push_back(model_records::text_record(i, static_cast<std::size_t>(state.range(0))));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantrell::record_identity_key(records[i % records.size()]));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextIdentityKey)->Arg(32)->Arg(256)->Arg(2048);

void BM_IdentityKey100kMixed(benchmark::State& state) {
  const auto& records = model_records::hundred_thousand();
  for (auto _ : state) {
    for (const auto& r : records) benchmark::DoNotOptimize(vantrell::record_identity_key(r));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
BENCHMARK(BM_IdentityKey100kMixed)->Unit(benchmark::kMillisecond);

void BM_PreviewLine100kMixed(benchmark::State& state) {
  const auto& records = model_records::hundred_thousand();
  for (auto _ : state) {
    for (const auto& r : records) benchmark::DoNotOptimize(vantrell::record_preview_line(r, 80));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
BENCHMARK(BM_PreviewLine100kMixed)->Unit(benchmark::kMillisecond);

}  // namespace
