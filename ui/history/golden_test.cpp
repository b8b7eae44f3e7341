// Golden screenshots of the history window's main frame on a real host
// with a fixed history: light and dark, Chinese and English.
#include <gtest/gtest.h>

#include "core/base/ui_language.h"
#include "core/host/host_test_support.h"
#include "platform/sim/sim_session.h"
#include "ui/framework/desktop_window_host.h"
#include "core/requests/history_page.h"
#include "core/store/history_records.h"
#include "core/store/store_test_support.h"
#include "ui/history/golden_image.h"
#include "ui/history/history_icons.h"
#include "ui/history/history_page.h"
#include "ui/history/live_history_host.h"
#include "ui/history/view.h"

namespace vantrell::ui {
namespace {

constexpr std::int64_t kNowMs = 1'715'000'000'000;
constexpr std::int64_t kMinute = 60'000;

std::vector<ClipRecord> fixed_history() {
  using vantrell::testing::text_record;
  std::vector<ClipRecord> records;
  ClipRecord text = text_record("t-text", kNowMs - 2 * kMinute);
  text.body_text = "Meeting notes: ship the history window on Friday; 周五发布历史窗口";
  records.push_back(text);
  ClipRecord link = text_record("t-link", kNowMs - 12 * kMinute);
  link.body_text = "https://example.com/docs/history?tab=all";
  link.source_process_name = "browser.exe";
  records.push_back(link);
  ClipRecord pinned = text_record("t-pinned", kNowMs - 3 * 60 * kMinute, 0, true);
  pinned.body_text = "Pinned reply: thanks, received";
  records.push_back(pinned);
  ClipRecord rich = text_record("t-rich", kNowMs - 26 * 60 * kMinute);
  rich.kind = ClipKind::HtmlClipItem;
  rich.body_text = "Rich text with bold and a list";
  rich.html_data = "<b>Rich text</b> with bold and a list";
  records.push_back(rich);
  ClipRecord files = text_record("t-files", kNowMs - 3 * 24 * 60 * kMinute);
  files.kind = ClipKind::FileClipItem;
  files.body_text.reset();
  files.file_paths = {"C:\\Users\\tester\\Documents\\report.docx", "C:\\Users\\tester\\Pictures\\photo.png"};
  files.source_process_name = "explorer.exe";
  records.push_back(files);
  ClipRecord image = text_record("t-image", kNowMs - 5 * 24 * 60 * kMinute);
  image.kind = ClipKind::ImageClipItem;
  image.body_text.reset();
  image.image_path = "C:\\Users\\tester\\AppData\\Local\\Vantrell\\images\\missing.png";
  records.push_back(image);
  return records;
}

class HistoryGoldenTest : public vantrell::testing::HostTest {
 protected:
  HistoryGoldenTest() {
    HostRegistrations registrations;
    register_history_pages(registrations, std::make_shared<const HistoryPageServices>());
    host_ = open(std::move(registrations));
    auto store = store_handle(*host_.shared).lock();
    EXPECT_TRUE(insert_clip_records(*store, fixed_history()).has_value());
  }

  std::string shoot(bool dark, std::uint8_t language, const std::string& name) {
    const std::uint8_t previous = swap_ui_language(language);
    TestAppContext cx(std::make_shared<DesktopWindowHost>(sim_.session, sim_.session, sim_.session));
    cx.app().set_asset_source(history_icon_assets());
    cx.clock().set_utc(UtcDateTime::from_unix_ms(kNowMs));
    Entity<ClipboardPreview> view;
    WindowOptions options;
    options.default_size = {420, 640};
    HistoryViewOptions view_options;
    view_options.dark = dark;
    view_options.no_focus = true;
    Window& window = cx.open_window<ClipboardPreview>(options, [&](Window& w, App& app) {
      view = new_history_view(app, w, *parse_design_tokens(builtin_design_tokens_document()),
                              make_live_history_host(clone_host_handle(host_)), view_options);
      return view;
    });
    cx.advance_clock(kSearchDebounce);
    cx.run_until_parked();
    cx.advance_clock(std::chrono::seconds(2));  // scrollbar fades settle
    cx.run_until_parked();
    // The pinned item lists under its own tab, not under "all".
    EXPECT_EQ(view.read(cx.app()).rows().size(), 5u);
    const QImage image = window.render_image();
    swap_ui_language(previous);
    EXPECT_EQ(image.width(), 420);
    EXPECT_EQ(image.height(), 640);
    return vantrell::ui::testing::check_golden(image, name);
  }

  Host host_;
};

TEST_F(HistoryGoldenTest, MainFrameLightEnglish) { EXPECT_EQ(shoot(false, kUiLanguageEnglish, "main_light_en"), ""); }
TEST_F(HistoryGoldenTest, MainFrameDarkEnglish) { EXPECT_EQ(shoot(true, kUiLanguageEnglish, "main_dark_en"), ""); }
TEST_F(HistoryGoldenTest, MainFrameLightChinese) { EXPECT_EQ(shoot(false, kUiLanguageChinese, "main_light_zh"), ""); }
TEST_F(HistoryGoldenTest, MainFrameDarkChinese) { EXPECT_EQ(shoot(true, kUiLanguageChinese, "main_dark_zh"), ""); }

TEST(GoldenComparison, ToleratesHintingButNotChanges) {
  QImage a(100, 100, QImage::Format_ARGB32);
  a.fill(qRgb(200, 200, 200));
  QImage b = a;
  for (int x = 0; x < 40; ++x) b.setPixel(x, 0, qRgb(0, 0, 0));  // 0.4 % far off
  auto d = vantrell::ui::testing::compare_images(a, b);
  EXPECT_LT(d.share_far_off, 0.005);
  EXPECT_LT(d.mean_channel_difference, 1.5);
  for (int x = 0; x < 100; ++x) b.setPixel(x, 1, qRgb(0, 0, 0));
  d = vantrell::ui::testing::compare_images(a, b);
  EXPECT_GT(d.share_far_off, 0.005);
}

}  // namespace
}  // namespace vantrell::ui
