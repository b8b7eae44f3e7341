#include "core/capture/clipboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>

#include "core/clipboard_formats/clipboard_read.h"
#include "core/clipboard_formats/format_names.h"
#include "core/clipboard_formats/test_paste_desktop.h"
#include "core/host_events/capture_pause.h"
#include "core/store/history_records.h"
#include "core/store/store_connection.h"
#include "platform/clipboard.h"
#include "platform/dropfiles.h"

namespace vantrell {
namespace {

using platform::sim::ProgramCopy;
using platform::sim::ProgramFormat;
using platform::sim::SimOp;
using namespace std::chrono_literals;

std::vector<std::byte> block(std::string_view s) {
  std::vector<std::byte> out(s.size());
  std::memcpy(out.data(), s.data(), s.size());
  return out;
}

class ClipboardMonitorTest : public ::testing::Test {
 protected:
  ClipboardMonitorTest() {
    EXPECT_TRUE(desk_.fs().create_directory_all("C:\\Data\\Image\\Temp").has_value());
    auto store = open_history_store(desk_.fs(), desk_.clock(), "C:\\Data\\userdata.db");
    EXPECT_TRUE(store.has_value());
    store_.emplace(std::move(*store));
    sink_ = new_host_event_sink(desk_.clock());
    set_clipboard_changed_observer(sink_, [this](std::uint32_t, const ClipboardSnapshot& s) {
      std::lock_guard lock(mutex_);
      observed_.push_back(s);
    });
    notepad_ = desk_.open_program("C:\\Apps\\notepad.exe");
  }

  ~ClipboardMonitorTest() override { stop(); }

  void start() {
    CapturePersistInputs persist{*store_, sink_, settings_, &desk_.clock(), {}};
    persist.item_services.fs = &desk_.fs();
    handle_ = spawn_clipboard_monitor(ClipboardMonitorInputs{"C:\\Data", desk_.io(), persist, {}});
    run_for(20ms);
  }

  void stop() {
    if (!handle_) return;
    stop_clipboard_monitor(*handle_);
    wait_for_clipboard_monitor_end(*handle_);
    handle_.reset();
  }

  // Moves the manual clock on in 10 ms steps, each once the monitor waits.
  void run_for(std::chrono::milliseconds total) {
    for (auto t = 0ms; t < total; t += 10ms) {
      desk_.clock().wait_for_waiters(1);
      desk_.clock().advance(10ms);
      std::this_thread::sleep_for(300us);
    }
  }

  std::uint32_t copy_from(platform::Hwnd window, std::vector<ProgramFormat> formats) {
    return desk_.session().program_copy(ProgramCopy{window, std::move(formats)});
  }
  std::uint32_t copy(std::string_view text) { return copy_from(notepad_.window, {ProgramFormat::text(text)}); }

  std::vector<ClipRecord> history() {
    auto guard = store_->lock();
    auto records = latest_clip_records(*guard);
    EXPECT_TRUE(records.has_value());
    return records ? *records : std::vector<ClipRecord>{};
  }
  std::vector<std::string> bodies() {
    std::vector<std::string> out;
    for (const auto& r : history()) out.push_back(r.body_text.value_or(""));
    return out;
  }
  // The bodies once they equal `expected`, giving a loaded machine more
  // clock steps to finish storing; else what is stored after them.
  std::vector<std::string> settled_bodies(const std::vector<std::string>& expected) {
    for (int i = 0; i < 300 && bodies() != expected; ++i) run_for(10ms);
    return bodies();
  }
  // The newest body once it equals `expected`, with the same extra steps.
  std::optional<std::string> settled_newest(std::string_view expected) {
    auto newest = [&]() -> std::optional<std::string> {
      const auto records = history();
      return records.empty() ? std::nullopt : records[0].body_text;
    };
    for (int i = 0; i < 300 && newest() != expected; ++i) run_for(10ms);
    return newest();
  }
  std::size_t observed_count() {
    std::lock_guard lock(mutex_);
    return observed_.size();
  }
  ClipboardSnapshot last_observed() {
    std::lock_guard lock(mutex_);
    return observed_.back();
  }

  testing::PasteDesktop desk_;
  std::optional<SharedHistoryStore> store_;
  HostEventSink sink_;
  CaptureSettingsCells settings_;
  std::shared_ptr<ClipboardMonitorHandle> handle_;
  testing::PasteDesktop::Program notepad_;
  std::mutex mutex_;
  std::vector<ClipboardSnapshot> observed_;
};

TEST_F(ClipboardMonitorTest, StartUpContentIsNotCapturedTheNextCopyIs) {
  copy("before");
  start();
  run_for(400ms);
  EXPECT_TRUE(history().empty());
  copy("after");
  run_for(400ms);
  ASSERT_EQ(settled_bodies(std::vector<std::string>{"after"}), std::vector<std::string>{"after"});
  EXPECT_EQ(history()[0].source_process_name, "notepad.exe");
  const auto drained = drain_host_events(sink_);
  ASSERT_EQ(drained.events.size(), 1u);
  EXPECT_EQ(drained.events[0].name, "clipChanged");
  EXPECT_EQ(*drained.events[0].payload.find("op")->as_string(), "delta");
  EXPECT_EQ(observed_count(), 1u);
}

TEST_F(ClipboardMonitorTest, CopiesInQuickSuccessionGiveOneCaptureOfTheLast) {
  start();
  copy("first");
  run_for(100ms);
  copy("second");
  run_for(100ms);
  EXPECT_TRUE(history().empty());  // still settling
  run_for(400ms);
  EXPECT_EQ(settled_bodies(std::vector<std::string>{"second"}), std::vector<std::string>{"second"});
}

TEST_F(ClipboardMonitorTest, AWriterEvery150MsDelaysTheCapture) {
  start();
  for (int i = 0; i < 6; ++i) {
    copy("busy " + std::to_string(i));
    run_for(150ms);
    EXPECT_TRUE(history().empty()) << i;
  }
  run_for(400ms);
  EXPECT_EQ(settled_bodies(std::vector<std::string>{"busy 5"}), std::vector<std::string>{"busy 5"});
}

TEST_F(ClipboardMonitorTest, PausedChangeIsSwallowedForGood) {
  start();
  set_capture_pause(sink_, desk_.clock(), 1s);
  copy("during pause");
  run_for(1500ms);
  EXPECT_TRUE(history().empty());
  set_global_capture_pause(desk_.clock(), 1s);
  copy("during global pause");
  run_for(1500ms);
  EXPECT_TRUE(history().empty());
  EXPECT_EQ(observed_count(), 0u);
  // The global pause is process-wide; the next test's clock starts earlier.
  clear_global_capture_pause();
  copy("later");
  run_for(400ms);
  EXPECT_EQ(settled_bodies(std::vector<std::string>{"later"}), std::vector<std::string>{"later"});
}

TEST_F(ClipboardMonitorTest, OwnContentIsNeitherCapturedNorObserved) {
  start();
  const platform::Hwnd own = desk_.open_own_window();
  copy_from(own, {ProgramFormat::text("mine")});
  run_for(400ms);
  EXPECT_TRUE(history().empty());
  EXPECT_EQ(observed_count(), 0u);
}

TEST_F(ClipboardMonitorTest, ExcludedContentAndProgramsReachOnlyTheObserver) {
  start();
  const std::uint32_t exclude = desk_.session().register_format(kExcludeFormatName);
  copy_from(notepad_.window, {ProgramFormat::text("secret"), ProgramFormat::data(exclude, block("1"))});
  run_for(400ms);
  EXPECT_TRUE(history().empty());
  ASSERT_EQ(observed_count(), 1u);
  EXPECT_TRUE(last_observed().excluded);

  settings_.black_list->set("notepad");
  copy("from an excluded program");
  run_for(400ms);
  EXPECT_TRUE(history().empty());
  ASSERT_EQ(observed_count(), 2u);
  EXPECT_TRUE(last_observed().excluded);
  EXPECT_FALSE(last_observed().text.has_value());
}

TEST_F(ClipboardMonitorTest, SyncMarkersDecideBetweenObserverAndHistory) {
  start();
  const std::uint32_t marker = desk_.session().register_format(kSyncOriginFormatName);
  const std::string key = "text:" + std::string("2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824");
  const std::string current = R"({"deviceSyncVersion":1,"contentKey":")" + key + R"("})";
  struct Case {
    std::string text;
    std::string marker;
    bool captured;
  };
  const Case cases[] = {
      {"hello", current, false},                           // placed by device sync
      {"hello changed", current, true},                    // changed since: a fresh copy
      {"other version", R"({"deviceSyncVersion":2})", false},
      {"not json", "sync", false},
  };
  std::size_t expected_records = 0;
  for (const Case& c : cases) {
    const std::size_t seen = observed_count();
    copy_from(notepad_.window, {ProgramFormat::text(c.text), ProgramFormat::data(marker, block(c.marker))});
    run_for(400ms);
    if (c.captured) ++expected_records;
    EXPECT_EQ(history().size(), expected_records) << c.text;
    EXPECT_EQ(observed_count(), seen + 1) << c.text;
  }
}

TEST_F(ClipboardMonitorTest, SourceIsTheForegroundProgramAtFirstSighting) {
  start();
  copy("typed in notepad");
  // The monitor notes the source when its thread sees the change; give a
  // loaded machine real time for that before the foreground moves on.
  std::this_thread::sleep_for(100ms);
  run_for(50ms);
  desk_.open_program("C:\\Apps\\chrome.exe");
  run_for(400ms);
  ASSERT_EQ(history().size(), 1u);
  EXPECT_EQ(history()[0].source_process_name, "notepad.exe");
}

TEST_F(ClipboardMonitorTest, CaptureOffReadsOnlyForTheObserver) {
  settings_.clip_monitor_on->store(false);
  start();
  copy("ignored");
  run_for(400ms);
  EXPECT_EQ(observed_count(), 0u);
  sink_.observe_every_change->store(true);
  copy("observed");
  run_for(400ms);
  EXPECT_TRUE(history().empty());
  ASSERT_EQ(observed_count(), 1u);
  EXPECT_EQ(last_observed().text, "observed");
}

TEST_F(ClipboardMonitorTest, HeldClipboardIsRetriedWithTheFirstSource) {
  start();
  copy("held");
  desk_.session().hold_clipboard(notepad_.pid, 1s);
  run_for(100ms);
  desk_.open_program("C:\\Apps\\chrome.exe");
  run_for(1500ms);
  ASSERT_EQ(settled_bodies(std::vector<std::string>{"held"}), std::vector<std::string>{"held"});
  EXPECT_EQ(history()[0].source_process_name, "notepad.exe");
}

TEST_F(ClipboardMonitorTest, FailedListenerRegistrationPolls) {
  desk_.session().fail_next(SimOp::AddClipboardListener, 5);
  start();
  EXPECT_TRUE(desk_.session().clipboard_listeners().empty());
  copy("polled");
  run_for(400ms);
  EXPECT_EQ(settled_bodies(std::vector<std::string>{"polled"}), std::vector<std::string>{"polled"});
}

TEST_F(ClipboardMonitorTest, QuitMessageEndsTheThreadAndRemovesItsWindow) {
  start();
  const auto listeners = desk_.session().clipboard_listeners();
  ASSERT_EQ(listeners.size(), 1u);
  const auto owner = desk_.session().window_thread_process(listeners[0]);
  desk_.session().post_thread_message(owner.thread_id, platform::kWmQuit, 0, 0);
  wait_for_clipboard_monitor_end(*handle_);
  EXPECT_TRUE(desk_.session().clipboard_listeners().empty());
  EXPECT_FALSE(desk_.session().is_window(listeners[0]));
  handle_.reset();
}

TEST_F(ClipboardMonitorTest, RepeatBumpsTheEarlierItemUnlessDuplicatesAreAllowed) {
  start();
  copy("A");
  run_for(400ms);
  const std::string first_id = history()[0].id;
  copy("B");
  run_for(400ms);
  drain_host_events(sink_);
  copy("A");
  run_for(400ms);
  ASSERT_EQ(settled_bodies((std::vector<std::string>{"A", "B"})), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(history()[0].id, first_id);
  const auto drained = drain_host_events(sink_);
  ASSERT_EQ(drained.events.size(), 1u);
  EXPECT_EQ(*drained.events[0].payload.find("items")->as_array()->at(0).find("id")->as_string(), first_id);

  settings_.pending_clear_ids->ids.insert(first_id);
  copy("B");
  run_for(400ms);
  copy("A");
  run_for(400ms);
  EXPECT_EQ(history().size(), 3u);  // the hidden A is not taken as the earlier copy

  settings_.allow_duplicate_copy->store(true);
  copy("B");
  run_for(400ms);
  EXPECT_EQ(history().size(), 4u);
}

TEST_F(ClipboardMonitorTest, BrowserCopyPrefersTheImageOthersTheHtml) {
  start();
  const std::uint32_t html = desk_.session().register_format(kHtmlFormatName);
  std::vector<std::uint8_t> pixels(4 * 2 * 2, 0x80);
  auto formats = [&] {
    return std::vector<ProgramFormat>{
        ProgramFormat::data(html, block("Version:0.9\r\n<html><body><!--StartFragment-->x<!--EndFragment--></body></html>")),
        ProgramFormat::text("x"), ProgramFormat::bitmap_handle(desk_.session().create_program_bitmap(2, 2, pixels))};
  };
  const auto chrome = desk_.open_program("C:\\Apps\\chrome.exe");
  copy_from(chrome.window, formats());
  run_for(800ms);
  ASSERT_EQ(history().size(), 1u);
  EXPECT_EQ(history()[0].kind, ClipKind::ImageClipItem);
  EXPECT_TRUE(desk_.fs().info(*history()[0].image_path).has_value());

  desk_.session().user_activate(notepad_.window);
  copy_from(notepad_.window, formats());
  run_for(400ms);
  ASSERT_EQ(history().size(), 2u);
  EXPECT_EQ(history()[0].kind, ClipKind::HtmlClipItem);
  EXPECT_EQ(history()[0].body_text, "x");
}

// Content from other programs that lies about itself: each copy is read as
// far as it can be, nothing crashes or stalls, and the next copy is captured.
TEST_F(ClipboardMonitorTest, BadContentIsSkippedAndTheNextCopyIsCaptured) {
  start();
  const std::uint32_t html = desk_.session().register_format(kHtmlFormatName);
  const std::uint32_t rich = desk_.session().register_format("QQ_Unicode_RichEdit_Format");
  auto dib = [](std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t colours) {
    std::vector<std::byte> header(40, std::byte{0});
    auto put = [&](std::size_t at, std::uint32_t value, int size) {
      for (int i = 0; i < size; ++i) header[at + i] = std::byte((value >> (8 * i)) & 0xFF);
    };
    put(0, 40, 4);
    put(4, static_cast<std::uint32_t>(width), 4);
    put(8, static_cast<std::uint32_t>(height), 4);
    put(12, 1, 2);
    put(14, bits, 2);
    put(32, colours, 4);
    return header;
  };
  std::vector<std::byte> lying_dropfiles(24, std::byte{0});
  lying_dropfiles[0] = std::byte{0xFF};
  std::vector<std::byte> lone_surrogate = {std::byte{0x41}, std::byte{0}, std::byte{0x00}, std::byte{0xD8},
                                           std::byte{0}, std::byte{0}};
  ProgramFormat all_ones = ProgramFormat::text("x");
  all_ones.raw_handle = ~std::uint64_t{0};
  ASSERT_TRUE(desk_.fs().create_directory_all("C:\\Pics").has_value());
  ASSERT_TRUE(desk_.fs().write_file("C:\\Pics\\huge.png", std::string(65 * 1024 * 1024, 'p')).has_value());
  const std::vector<std::string> huge_image = {"C:\\Pics\\huge.png"};
  const std::vector<std::pair<std::string, std::vector<ProgramFormat>>> cases = {
      {"CF_HTML offsets past the end",
       {ProgramFormat::data(html, block("Version:0.9\r\nStartHTML:9999\r\nEndHTML:5\r\nStartFragment:7\r\n<html>")),
        ProgramFormat::text("t")}},
      {"DIB of height -2^31", {ProgramFormat::data(platform::kCfDib, dib(2, INT32_MIN, 32, 0))}},
      {"DIB with a lying colour count", {ProgramFormat::data(platform::kCfDib, dib(2, 2, 8, 0xFFFFFFFF))}},
      {"DIB larger than its block", {ProgramFormat::data(platform::kCfDib, dib(60000, 60000, 32, 0))}},
      {"block above 32 MiB",
       {ProgramFormat::data(platform::kCfUnicodeText, std::vector<std::byte>(33 * 1024 * 1024, std::byte{0x41}))}},
      {"unpaired surrogate", {ProgramFormat::data(platform::kCfUnicodeText, lone_surrogate)}},
      {"DROPFILES offset past the block", {ProgramFormat::data(platform::kCfHdrop, lying_dropfiles)}},
      {"broken rich-edit XML", {ProgramFormat::data(rich, block("<QQRichEditFormat><EditElement type=\"0\"><![CDATA["))}},
      {"all-ones handle", {all_ones}},
      {"huge image file", {ProgramFormat::data(platform::kCfHdrop, platform::encode_dropfiles(huge_image)),
                           ProgramFormat::data(platform::kCfDib, dib(1, 1, 32, 0))}},
  };
  int round = 0;
  for (const auto& [label, formats] : cases) {
    copy_from(notepad_.window, formats);
    run_for(400ms);
    const std::string next = "next " + std::to_string(++round);
    copy(next);
    run_for(400ms);
    EXPECT_EQ(settled_newest(next), next) << label;
  }
}

}  // namespace
}  // namespace vantrell
