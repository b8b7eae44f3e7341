#include "core/windows/host/foreign_windows_host.h"

#include <gtest/gtest.h>

#include <typeindex>

#include "core/host/thumbnail_warmup.h"
#include "core/windows/host/windows_host_fixture.h"
#include "platform/registry.h"
#include "platform/dialogs.h"
#include "platform/sim/sim_dialogs.h"
#include "platform/system_facts.h"

namespace vantrell {
namespace {

using namespace std::chrono_literals;

TEST(ForeignWindowsHost, BackgroundSnapshotReadsTheSettingsInForce) {
  testing::WindowsHost host;
  ASSERT_TRUE(host.desktop().fs().write_file("C:\\data\\bg.webp", "pixels"));
  const auto set = [&](std::optional<std::string> clip, std::string global) {
    auto state = lock_host_state(*host.host().shared);
    state->config.clip.window_background_image = std::move(clip);
    state->config.global.global.window_background_image_path = std::move(global);
  };
  set(std::string(), "C:\\data\\bg.webp");
  WindowBackgroundSnapshot snap = window_background_snapshot(host.host(), kWindowBackgroundMaxBytes);
  EXPECT_EQ(snap.data_root, "C:\\data");
  EXPECT_EQ(snap.image_path, std::optional<std::string>(""));
  EXPECT_FALSE(snap.image);
  set(std::nullopt, "C:\\data\\bg.webp");
  snap = window_background_snapshot(host.host(), kWindowBackgroundMaxBytes);
  ASSERT_TRUE(snap.image);
  EXPECT_EQ(snap.image->mime_type, "image/webp");
  EXPECT_EQ(snap.image->bytes.size(), 6u);
  snap = window_background_snapshot(host.host(), 5);
  EXPECT_FALSE(snap.image);
  EXPECT_TRUE(snap.too_large);
}

TEST(ForeignWindowsHost, WinVNoticeIsOwnedByTheHistoryWindow) {
  testing::WindowsHost host;
  host.show_clipboard_flags(0x55);
  auto& environment = host.desktop().desktop().system->environment();
  environment.set("VANTRELL_LISKER_ALLOW_DIALOGS", "1");
  const json::Value result = host_apply_win_v_takeover(host.host(), true);
  EXPECT_TRUE(*result.find("ok")->as_bool());
  auto dialogs = std::dynamic_pointer_cast<platform::sim::SimDialogs>(host.desktop().desktop().dialogs);
  ASSERT_TRUE(dialogs);
  dialogs->queue_message_box_answer(platform::kIdNo);
  host_show_win_v_takeover_notice(host.host(), result);
  ASSERT_EQ(dialogs->message_boxes().size(), 1u);
  EXPECT_EQ(dialogs->message_boxes()[0].owner, 0x55u);
}

TEST(ForeignWindowsHost, NoThumbnailServiceMeansNoPicture) {
  testing::WindowsHost host;
  EXPECT_FALSE(host_window_thumbnail(host.host(), 0x1234, 420));
  host_refresh_thumbnail_tracking(host.host());
}

TEST(ForeignWindowsHost, StartupPiecesReapplyWinVAndStartTheThumbnails) {
  testing::WindowsHost host;
  HostRegistrations registrations;
  register_foreign_windows(registrations);
  DataPaths paths;
  StartupConfig config;
  HostStateParts parts;
  for (const HostStatePartFactory& factory : registrations.state_parts) {
    if (factory.type == std::type_index(typeid(WindowThumbnailsSlot))) {
      parts.put(std::static_pointer_cast<WindowThumbnailsSlot>(factory.create()));
    }
  }
  HostStepContext context{.paths = paths, .desktop = host.desktop().desktop(), .clock = host.clock(), .config = config,
                          .parts = parts, .on_stop = {}};
  context.use_win_v_shortcut = true;
  for (const RegisteredPiece& piece : registrations.pieces) ASSERT_TRUE(piece.run(context));

  platform::Registry& registry = *host.desktop().desktop().registry;
  const auto hotkeys = registry.value(kExplorerAdvancedKey, "DisabledHotkeys");
  ASSERT_TRUE(hotkeys);
  EXPECT_EQ(platform::reg_sz_text(*hotkeys), "V");
  ASSERT_NE(parts.find<WindowThumbnailsSlot>(), nullptr);
  const std::shared_ptr<WindowThumbnails> thumbnails = parts.find<WindowThumbnailsSlot>()->thumbnails;
  ASSERT_NE(thumbnails, nullptr);
  EXPECT_EQ(process_window_thumbnails(), thumbnails);

  // Tracking goes to the process's warm-up queue.
  platform::sim::ProgramWindowSpec spec;
  spec.pid = host.desktop().session().create_program("C:\\Apps\\a.exe");
  spec.title = "A";
  const platform::Hwnd window = host.desktop().session().create_program_window(spec);
  thumbnails->track_window(window);
  const auto queued = thumbnail_warmup_queue().snapshot();
  EXPECT_NE(std::find(queued.begin(), queued.end(), window), queued.end());
  parts.find<WindowThumbnailsSlot>()->thumbnails.reset();
}

}  // namespace
}  // namespace vantrell
