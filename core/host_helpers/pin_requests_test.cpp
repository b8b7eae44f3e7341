#include "core/host_helpers/pin_requests.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "core/host_helpers/host_helpers_fixture.h"
#include "core/host_helpers/item_images.h"
#include "core/host_helpers/pin_tools.h"
#include "core/image/png_encode.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/paste/host/paste_executors.h"
#include "platform/sim/sim_processes.h"
#include "platform/sim/sim_shell.h"

namespace vantrell {
namespace {

json::Value parse(std::string_view text) { return json::json_from_slice(text).value(); }

// Records the jobs the requests start.
struct JobRecorder {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<PinOverlayJob> jobs;

  PinOverlayServices services() {
    return {[this](PinOverlayJob job) {
      std::lock_guard lock(mutex);
      jobs.push_back(std::move(job));
      cv.notify_all();
    }};
  }
  PinOverlayJob wait_one() {
    std::unique_lock lock(mutex);
    cv.wait(lock, [this] { return !jobs.empty(); });
    PinOverlayJob job = std::move(jobs.front());
    jobs.erase(jobs.begin());
    return job;
  }
};

class PinTest : public ::testing::Test {
 protected:
  PinTest() {
    HostRegistrations registrations;
    register_pin_requests(registrations, recorder_.services());
    auto state = lock_host_state(*host_.host().shared);
    for (const HostStatePartFactory& factory : registrations.state_parts) {
      state->parts.put_erased(factory.type, factory.create());
    }
  }
  DesktopIo io() { return host_desktop_io(host_.host()); }
  std::shared_ptr<platform::sim::SimShell> shell() {
    return std::dynamic_pointer_cast<platform::sim::SimShell>(host_.desktop().desktop().shell);
  }
  std::shared_ptr<platform::sim::SimProcesses> processes() {
    return std::dynamic_pointer_cast<platform::sim::SimProcesses>(host_.desktop().desktop().processes);
  }
  std::string ids_params(const std::vector<std::string>& ids, std::string_view provider = "") {
    json::Array list;
    for (const std::string& id : ids) list.push_back(json::Value(id));
    json::Object params;
    params.push_back("ids", json::Value(std::move(list)));
    if (!provider.empty()) params.push_back("provider", json::Value(provider));
    return json::json_to_vec(json::Value(std::move(params)));
  }
  Result<json::Value> pin(const std::string& params) {
    return pin_items_overlay(host_.host(), parse(params), [] { return Status{}; });
  }

  testing::HelpersHost host_;
  JobRecorder recorder_;
};

TEST_F(PinTest, ToolLookupAndLaunch) {
  EXPECT_EQ(pin_tools_available(io()), std::make_pair(false, false));
  EXPECT_EQ(pin_clipboard_with_tool(io(), "pixpin").error(), kPixPinNotRunningMessage);
  EXPECT_EQ(pin_clipboard_with_tool(io(), "").error(), kUnknownPinProviderMessage);
  EXPECT_TRUE(shell()->calls().empty());

  host_.desktop().open_program("C:\\Tools\\pixpin-helper.exe");
  EXPECT_FALSE(find_running_pin_tool(io(), "pixpin"));
  host_.desktop().open_program("C:\\Tools\\PixPin.exe");
  EXPECT_EQ(find_running_pin_tool(io(), "pixpin"), "C:\\Tools\\PixPin.exe");

  auto [launched, waited] = host_.drive([this] { return pin_clipboard_with_tool(io(), "  PixPin "); });
  ASSERT_TRUE(launched) << launched.error();
  EXPECT_EQ(waited, 300);
  const auto call = shell()->calls().back().request;
  EXPECT_EQ(call.verb, "open");
  EXPECT_EQ(call.file, "C:\\Tools\\PixPin.exe");
  EXPECT_EQ(call.parameters, "-r \"pixpin.pinFromCilpBoard()\"");

  shell()->push_shell_result({2, 0});
  EXPECT_EQ(pin_clipboard_with_tool(io(), "snipaste").error(), "ShellExecute failed (2)");
  host_.set_headless(true);
  EXPECT_EQ(pin_clipboard_with_tool(io(), "snipaste").error(), kPinHeadlessMessage);
  EXPECT_EQ(pin_tools_available(io()), std::make_pair(false, false));
}

TEST_F(PinTest, TheFirstMatchingProcessDecides) {
  const auto first = host_.desktop().open_program("C:\\Other\\snipaste.exe");
  host_.desktop().open_program("C:\\Tools\\Snipaste.exe");
  processes()->make_inaccessible(first.pid);
  EXPECT_FALSE(find_running_pin_tool(io(), "snipaste"));
}

TEST_F(PinTest, PinnableRecords) {
  platform::FileSystem& fs = host_.fs();
  const DataPaths paths = clone_data_paths(host_.host());
  ASSERT_TRUE(fs.write_file("C:\\data\\Image\\in.png", "x"));
  ASSERT_TRUE(fs.write_file("C:\\outside.png", "x"));
  ClipRecord files;
  files.kind = ClipKind::FileClipItem;
  files.file_paths = {"  "};
  EXPECT_FALSE(record_can_be_pinned(fs, paths, files));
  files.file_paths.push_back("C:\\outside.png");
  EXPECT_TRUE(record_can_be_pinned(fs, paths, files));
  EXPECT_FALSE(record_can_be_pinned(fs, paths, testing::HelpersHost::text_record(" \n ")));
  EXPECT_TRUE(record_can_be_pinned(fs, paths, testing::HelpersHost::image_record("C:\\data\\Image\\in.png")));
  EXPECT_FALSE(record_can_be_pinned(fs, paths, testing::HelpersHost::image_record("C:\\outside.png")));
  ClipRecord link;
  link.kind = ClipKind::LinkClipItem;
  link.body_text = "https://example.com";
  EXPECT_FALSE(record_can_be_pinned(fs, paths, link));
}

TEST_F(PinTest, PinRequestTable) {
  host_.desktop().open_program("C:\\Tools\\PixPin.exe");
  const std::string a = host_.add_clip(testing::HelpersHost::text_record("a"));
  const std::string b = host_.add_clip(testing::HelpersHost::text_record("b"));
  ClipRecord link;
  link.kind = ClipKind::LinkClipItem;
  link.body_text = "https://example.com";
  const std::string l = host_.add_clip(link);

  EXPECT_EQ(pin(ids_params(std::vector<std::string>(11, a), "pixpin")).error().message, "Operation failed.");
  EXPECT_EQ(pin(R"({"ids":[]})").error().message, "ids is empty.");
  EXPECT_EQ(pin(ids_params({a}, "other")).error().message, "Operation failed.");
  EXPECT_EQ(pin(ids_params({a})).error().message, "Operation failed.");  // Snipaste does not run
  EXPECT_EQ(pin(ids_params({a, "missing", b}, "pixpin")).error().message, "Operation failed.");
  EXPECT_EQ(pin(ids_params({l}, "pixpin")).error().message, "Operation failed.");

  ASSERT_TRUE(pin(ids_params({b, a}, " PixPin ")));
  const PinOverlayJob job = recorder_.wait_one();
  EXPECT_EQ(job.provider, "pixpin");
  ASSERT_EQ(job.records.size(), 2u);
  EXPECT_EQ(job.records[0].id, b);
  EXPECT_FALSE(job.record_usage);

  EXPECT_EQ(json::json_to_vec(pin_overlay_status(host_.host())), R"({"snipasteAvailable":false,"pixPinAvailable":true})");
  host_.set_headless(true);
  EXPECT_EQ(json::json_to_vec(pin_overlay_status(host_.host())), R"({"snipasteAvailable":false,"pixPinAvailable":false})");
}

TEST_F(PinTest, CopyGifExportsIntoTheExportFolderAndPlacesTheFile) {
  const std::string text = host_.add_clip(testing::HelpersHost::text_record("a"));
  EXPECT_EQ(copy_item_as_gif(host_.host(), parse(R"({"id":")" + text + "\"}")).error().message, kNotAnImageMessage);

  image::RgbaImage picture;
  picture.width = 2;
  picture.height = 2;
  picture.pixels.assign(16, 0xFF);
  const auto png = image::encode_png(picture).value();
  ASSERT_TRUE(host_.fs().write_file("C:\\data\\Image\\p.png", std::string(png.begin(), png.end())));
  const std::string id = host_.add_clip(testing::HelpersHost::image_record("C:\\data\\Image\\p.png"));
  auto copied = copy_item_as_gif(host_.host(), parse(R"({"id":")" + id + "\"}"));
  ASSERT_TRUE(copied) << copied.error().to_string();
  const auto exported = host_.fs().list_directory("C:\\data\\Image\\ClipboardExports");
  ASSERT_TRUE(exported);
  ASSERT_EQ(exported->size(), 1u);
  EXPECT_TRUE((*exported)[0].name.starts_with("copy-"));
  bool has_drop = false;
  for (const auto& item : host_.session().clipboard_contents()) has_drop |= item.format == platform::kCfHdrop;
  EXPECT_TRUE(has_drop);
}

}  // namespace
}  // namespace vantrell
