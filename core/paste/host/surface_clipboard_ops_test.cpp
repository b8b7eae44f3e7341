#include "core/paste/host/surface_clipboard_ops.h"

#include <gtest/gtest.h>

#include <future>

#include "core/paste/host/routing_host_fixture.h"

namespace vantrell {
namespace {

using testing::RoutingHost;
using testing::text_item;

struct Surface {
  RoutingHost h;
  testing::PasteDesktop::Program editor = h.desktop().open_program("C:\\apps\\editor.exe");
  std::vector<std::string> pinned;
  SurfaceRecordRequest request;
  Surface() {
    request.record = text_item("a", "alpha", 1000);
    request.target = {editor.window, editor.pid};
    request.options.paste_delay_ms = 0;
    QuickPasteServices services;
    services.pin_clipboard_image = [this](const Host&, std::string_view tool) -> TextResult {
      pinned.emplace_back(tool);
      return {};
    };
    h.services(std::move(services));
  }
};

TEST(SurfaceClipboardOps, AFailingCheckPlacesNothing) {
  Surface s;
  const Status copied = copy_surface_record(s.h.host(), s.request, [] { return fail(Error::other("stale ticket")); }, {});
  ASSERT_FALSE(copied.has_value());
  EXPECT_EQ(copied.error().message, "stale ticket");
  EXPECT_TRUE(s.h.session().clipboard_contents().empty());
}

TEST(SurfaceClipboardOps, CopyAndPasteSendsTheChordIntoTheTarget) {
  Surface s;
  const auto [result, moved] =
      s.h.paste().drive([&] { return copy_and_paste_surface_record(s.h.host(), s.request, {}, {}); });
  ASSERT_TRUE(result.has_value()) << result.error().message;
  EXPECT_FALSE(s.h.session().clipboard_contents().empty());
  EXPECT_EQ(s.h.session().received_input(s.editor.window).size(), 4u);
}

TEST(SurfaceClipboardOps, PinningStopsWhenAnotherProgramCopiesMeanwhile) {
  for (const bool other_copy : {false, true}) {
    Surface s;
    auto pin = std::async(std::launch::async, [&] {
      return pin_record_via_clipboard(s.h.host(), s.request, {}, {}, "snipaste", {});
    });
    s.h.clock().wait_for_waiters(1);
    if (other_copy) s.h.session().program_copy({s.editor.window, {platform::sim::ProgramFormat::text("theirs")}});
    s.h.clock().advance(std::chrono::milliseconds(60));
    const Status result = pin.get();
    if (other_copy) {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error().message, kPinClipboardChangedMessage);
      EXPECT_TRUE(s.pinned.empty());
    } else {
      ASSERT_TRUE(result.has_value()) << result.error().message;
      EXPECT_EQ(s.pinned, (std::vector<std::string>{"snipaste"}));
    }
  }
}

}  // namespace
}  // namespace vantrell
