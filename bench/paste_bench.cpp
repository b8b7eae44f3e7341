// One paste of a record into a simulated editor already in front: payload,
// clipboard step on the clipboard thread, keys step on the input thread. The
// settle delay is 0 and the clock is manual, so only the road's own work is
// measured.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/paste/host/paste_host_fixture.h"
#include "core/paste/host/paste_road.h"

namespace vantrell {
namespace {

void run_paste_bench(benchmark::State& bench, const ClipRecord& record, testing::PasteHost& p,
                     const testing::PasteDesktop::Program& editor) {
  PasteRequest request;
  request.target = PasteTarget{editor.window, editor.pid};
  request.paste_delay_ms = 0;
  for (auto _ : bench) {
    const Status result = paste_record_into_target(p.host(), request, record);
    if (!result) {
      bench.SkipWithError(result.error().message.c_str());
      break;
    }
    p.session().clear_received(editor.window);
  }
}

void BM_PasteRoad_text(benchmark::State& bench) {
  testing::PasteHost p;
  const auto editor = p.desktop().open_program("C:\\apps\\editor.exe");
  ClipRecord record;
  record.id = "t";
  record.kind = ClipKind::TextClipItem;
  record.body_text = "A short line of text to paste.";
  run_paste_bench(bench, record, p, editor);
}
BENCHMARK(BM_PasteRoad_text)->Name("BM_PasteRoad/text");

void BM_PasteRoad_files(benchmark::State& bench) {
  testing::PasteHost p;
  const auto editor = p.desktop().open_program("C:\\apps\\editor.exe");
  (void)p.desktop().fs().create_directory_all("C:\\files");
  ClipRecord record;
  record.id = "f";
  record.kind = ClipKind::FileClipItem;
  for (int i = 0; i < 100; ++i) {
    const std::string path = "C:\\files\\document-" + std::to_string(i) + ".txt";
    (void)p.desktop().fs().write_file(path, "x");
    record.file_paths.push_back(path);
  }
  run_paste_bench(bench, record, p, editor);
}
BENCHMARK(BM_PasteRoad_files)->Name("BM_PasteRoad/files");

}  // namespace
}  // namespace vantrell
