#include "core/clipboard_out/ole_drag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include "core/clipboard_formats/cf_html.h"
#include "core/clipboard_out/output_rules.h"
#include "core/clipboard_out/clipboard_payload.h"
#include "core/image/testing/image_fixtures.h"
#include "core/clipboard_out/record_payload.h"
#include "core/clipboard_formats/test_paste_desktop.h"
#include "platform/dropfiles.h"

namespace vantrell {
namespace {

using platform::FormatEtc;
using platform::sim::DragScript;
using testing::PasteDesktop;
using Data = std::map<std::uint32_t, std::vector<std::byte>>;

std::vector<std::byte> bytes_of(std::string_view s) {
  const auto* p = reinterpret_cast<const std::byte*>(s.data());
  return {p, p + s.size()};
}

ClipRecord record_of(ClipKind kind, std::optional<std::string> body = std::nullopt) {
  ClipRecord r;
  r.id = "0123456789abcdef0123456789abcdef";
  r.kind = kind;
  r.body_text = std::move(body);
  return r;
}

ClipRecord image_record(std::string path) {
  ClipRecord r = record_of(ClipKind::ImageClipItem);
  r.image_path = std::move(path);
  return r;
}

// A content made by `fill`.
template <class Fill>
DragContent content(Fill fill) {
  DragContent c;
  fill(c);
  return c;
}

DragContent text_content(std::string text) {
  return content([&](DragContent& c) { c.text = std::move(text); });
}

// The address of a format description for the call it is written in.
const FormatEtc* ptr(const FormatEtc& format) { return &format; }

// Agrees until its `fail_from`-th check (counting from 1), then refuses.
class CountingGuard final : public DragGuard {
 public:
  explicit CountingGuard(int fail_from = 0) : fail_from_(fail_from) {}
  Status check() override {
    ++calls;
    if (on_call) on_call(calls);
    if (fail_from_ > 0 && calls >= fail_from_) return fail(Error::other("drag surface closed"));
    return {};
  }
  int calls = 0;
  std::function<void(int)> on_call;

 private:
  int fail_from_;
};

class OleDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::FileSystem& fs = desktop_.fs();
    ASSERT_TRUE(fs.create_directory_all("C:\\img").has_value());
    const auto png = image::testing::encode_png_layout({1, 1, 8, 6, false, {{255, 0, 0, 255}}});
    small_png_.assign(png.begin(), png.end());
    ASSERT_TRUE(fs.write_file("C:\\img\\red.png", small_png_).has_value());
    ASSERT_TRUE(fs.write_file("C:\\img\\other.png", small_png_).has_value());

    platform::sim::SimSession& s = desktop_.session();
    numbers_.html = s.register_format(kHtmlFormatName);
    numbers_.qq_rich_edit = s.register_format(kQqRichEditFormatName);
    numbers_.wechat_rich_edit = s.register_format(kWeChatRichEditFormatName);
    numbers_.action_steps = s.register_format(kActionStepsFormatName);
    numbers_.marker = s.register_format(kInternalDragFormatName);
    target_ = desktop_.open_program("C:\\apps\\target.exe", "TargetWindow", {1000, 100, 1400, 500});
    s.set_program_drop_target(
        target_.window, platform::sim::ProgramDropTarget{{numbers_.marker, 13, 15, numbers_.html, numbers_.qq_rich_edit,
                                                          numbers_.wechat_rich_edit, 8, numbers_.action_steps},
                                                         platform::kDropEffectCopy | platform::kDropEffectMove});
  }

  void TearDown() override {
    EXPECT_EQ(desktop_.session().live_memory_blocks(), 0u);
    EXPECT_EQ(desktop_.session().memory_stats().bad_frees, 0u);
  }

  DragContent content_of(std::vector<ClipRecord> records, std::string_view foreground = "target.exe",
                         bool plain_text_only = false) {
    return build_drag_content(desktop_.fs(), records, plain_text_only, false, false, foreground).value();
  }

  // Drags onto the scripted target and releases the button there.
  Status drop_on_target(const DragContent& content, std::shared_ptr<DragGuard> guard = nullptr) {
    desktop_.session().queue_drag_script(DragScript::move_and_release({{1100, 200}, {1150, 250}}));
    if (!guard) return begin_record_drag(desktop_.io(), content);
    return begin_record_drag_out(desktop_.io(), content, std::move(guard));
  }

  std::vector<platform::sim::ProgramDrop> drops() { return desktop_.session().program_drops(target_.window); }

  PasteDesktop desktop_;
  PasteDesktop::Program target_;
  DragFormatNumbers numbers_;
  std::string small_png_;
};

TEST_F(OleDragTest, ContentByKindAndTarget) {
  ClipRecord html = record_of(ClipKind::HtmlClipItem, "bold");
  html.html_data = "<b>bold</b>";
  EXPECT_EQ(content_of({record_of(ClipKind::TextClipItem, "hi")}), (text_content("hi")));
  EXPECT_EQ(content_of({html}), (content([](DragContent& c) {
              c.text = "bold";
              c.html = build_cf_html("<b>bold</b>", std::nullopt);
            })));
  EXPECT_EQ(content_of({html}, "target.exe", true), (text_content("bold")));
  EXPECT_TRUE(content_of({record_of(ClipKind::TextClipItem, "")}).offers_nothing());
  EXPECT_EQ(content_of({image_record("C:\\img\\red.png"), image_record("C:\\img\\other.png")}),
            (content([](DragContent& c) {
              c.files = {"C:\\img\\red.png", "C:\\img\\other.png"};
            })));
  EXPECT_EQ(content_of({image_record("C:\\img\\red.png")}), (content([&](DragContent& c) {
              c.files = {"C:\\img\\red.png"};
              c.image = image_file_to_dib(desktop_.fs(), "C:\\img\\red.png").value();
            })));
  EXPECT_EQ(content_of({image_record("C:\\img\\red.png")}, "C:\\QQ\\QQ.exe"),
            (content([](DragContent& c) { c.qq_rich_edit = im_rich_file_reference("C:\\img\\red.png"); })));
  // Missing images and files are not errors: the drag offers what is there.
  EXPECT_EQ(content_of({image_record("C:\\img\\gone.png")}),
            (content([](DragContent& c) { c.files = {"C:\\img\\gone.png"}; })));
  ClipRecord files = record_of(ClipKind::FileClipItem);
  files.file_paths = {"C:\\img\\gone.txt", "C:\\img"};
  EXPECT_EQ(content_of({files}), (content([](DragContent& c) { c.files = {"C:\\img"}; })));
  EXPECT_EQ(content_of({record_of(ClipKind::StepClipItem, "{\"s\":1}")}),
            (content([](DragContent& c) { c.action_steps = "{\"s\":1}"; })));
  EXPECT_TRUE(content_of({record_of(ClipKind::ActionClipItem, "")}).offers_nothing());

  ClipRecord layout = record_of(ClipKind::TextClipItem, "x");
  layout.storage_revision = "core2:r1";
  const std::vector<ClipRecord> with_layout = {record_of(ClipKind::TextClipItem, "a"), layout};
  EXPECT_EQ(build_drag_content(desktop_.fs(), with_layout, false, false, false, "").error().message,
            kCoreOutputRefusal);
}

TEST_F(OleDragTest, FormatsAreOfferedInOrderAndAnsweredStrictly) {
  const DragContent all = content([](DragContent& c) {
    c.text = "t";
    c.files = {"C:\\f"};
    c.marker = "m";
    c.html = "h";
    c.qq_rich_edit = "q";
    c.wechat_rich_edit = "w";
    c.image = std::vector<std::byte>(44);
    c.action_steps = "s";
  });
  auto guard = std::make_shared<CountingGuard>();
  RecordDataObject data(all, numbers_, desktop_.desktop().global_memory, guard);
  std::vector<FormatEtc> formats;
  ASSERT_EQ(data.enum_format_etc(platform::kDataDirGet, &formats), platform::kSOk);
  std::vector<std::uint32_t> order;
  for (const FormatEtc& f : formats) {
    order.push_back(f.format);
    EXPECT_EQ(f.tymed, platform::kTymedHglobal);
    EXPECT_EQ(f.index, -1);
  }
  EXPECT_EQ(order, (std::vector<std::uint32_t>{numbers_.marker, 13, 15, numbers_.html, numbers_.qq_rich_edit,
                                               numbers_.wechat_rich_edit, 8, numbers_.action_steps}));
  EXPECT_EQ(data.enum_format_etc(platform::kDataDirSet, &formats), platform::kENotImpl);

  EXPECT_EQ(data.query_get_data(nullptr), platform::kEInvalidArg);
  EXPECT_EQ(data.query_get_data(&formats[0]), platform::kSOk);
  EXPECT_EQ(data.query_get_data(ptr(FormatEtc{13, 2, -1, platform::kTymedHglobal})), platform::kDvEDvAspect);
  EXPECT_EQ(data.query_get_data(ptr(FormatEtc{13, 1, 0, platform::kTymedHglobal})), platform::kDvELindex);
  EXPECT_EQ(data.query_get_data(ptr(FormatEtc{13, 1, -1, platform::kTymedIstream})), platform::kDvETymed);
  EXPECT_EQ(data.query_get_data(ptr(FormatEtc{13, 1, -1, platform::kTymedIstream | platform::kTymedHglobal})),
            platform::kSOk);
  EXPECT_EQ(data.query_get_data(ptr(FormatEtc{2, 1, -1, platform::kTymedHglobal})), platform::kDvEFormatEtc);

  FormatEtc canonical;
  EXPECT_EQ(data.get_canonical_format_etc(formats[1], &canonical), kDataSSameFormatEtc);
  EXPECT_EQ(canonical.format, 13u);
  EXPECT_EQ(data.get_data_here(), platform::kENotImpl);
  EXPECT_EQ(data.set_data(), platform::kENotImpl);
  EXPECT_EQ(data.advise(), kOleEAdviseNotSupported);

  // No parts but the text: an empty text is not offered.
  RecordDataObject empty_text(content([](DragContent& c) { c.marker = "m"; }), numbers_,
                              desktop_.desktop().global_memory, guard);
  EXPECT_EQ(empty_text.formats().size(), 1u);
  EXPECT_EQ(empty_text.query_get_data(ptr(FormatEtc{13, 1, -1, platform::kTymedHglobal})), platform::kDvEFormatEtc);
}

TEST_F(OleDragTest, RenderedBlocksHoldTheExactBytes) {
  const DragContent rendered = content([](DragContent& c) {
    c.text = "t\xC3\xA9";
    c.files = {"C:\\a", "C:\\b"};
    c.marker = "m";
    c.action_steps = "s";
  });
  RecordDataObject data(rendered, numbers_, desktop_.desktop().global_memory, std::make_shared<CountingGuard>());
  platform::sim::SimSession& s = desktop_.session();
  const auto read = [&](std::uint32_t format) {
    platform::StgMedium medium;
    EXPECT_EQ(data.get_data(ptr(FormatEtc{format, 1, -1, platform::kTymedHglobal}), &medium), platform::kSOk);
    EXPECT_TRUE(medium.release_by_receiver);
    std::vector<std::byte> out(s.global_size(medium.handle));
    std::memcpy(out.data(), s.global_lock(medium.handle), out.size());
    s.global_unlock(medium.handle);
    s.release_stg_medium(medium);
    return out;
  };
  EXPECT_EQ(read(13), utf16z_bytes("t\xC3\xA9"));
  EXPECT_EQ(read(15), platform::encode_dropfiles(std::vector<std::string>{"C:\\a", "C:\\b"}));
  EXPECT_EQ(read(numbers_.marker), bytes_of(std::string_view("m\0", 2)));
  EXPECT_EQ(read(numbers_.action_steps), bytes_of(std::string_view("s\0\0\0", 4)));
}

TEST_F(OleDragTest, AGuardThatFailsAfterRenderingFreesTheBlock) {
  // Checks: the query inside get_data (1) passes, the one after rendering (2)
  // fails.
  auto guard = std::make_shared<CountingGuard>(2);
  RecordDataObject data(text_content("x"), numbers_, desktop_.desktop().global_memory, guard);
  platform::StgMedium medium;
  EXPECT_EQ(data.get_data(ptr(FormatEtc{13, 1, -1, platform::kTymedHglobal}), &medium), platform::kEAbort);
  EXPECT_EQ(medium.handle, 0u);
  EXPECT_EQ(data.query_get_data(ptr(FormatEtc{13, 1, -1, platform::kTymedHglobal})), platform::kEAbort);
}

TEST_F(OleDragTest, EachKindDropsItsFormatsOnAForeignTarget) {
  ClipRecord html = record_of(ClipKind::HtmlClipItem, "bold");
  html.html_data = "<b>bold</b>";
  const std::string cf = build_cf_html("<b>bold</b>", std::nullopt);
  const auto dib = image_file_to_dib(desktop_.fs(), "C:\\img\\red.png").value();
  DragContent marked = content_of({record_of(ClipKind::TextClipItem, "in")});
  marked.marker = "token-1";

  const struct {
    const char* name;
    DragContent content;
    Data expected;
  } cases[] = {
      {"text", content_of({record_of(ClipKind::TextClipItem, "hi")}), {{13, utf16z_bytes("hi")}}},
      {"html", content_of({html}), {{13, utf16z_bytes("bold")}, {numbers_.html, utf8z_bytes(cf)}}},
      {"image",
       content_of({image_record("C:\\img\\red.png")}),
       {{15, platform::encode_dropfiles(std::vector<std::string>{"C:\\img\\red.png"})}, {8, dib}}},
      {"image for qq",
       content_of({image_record("C:\\img\\red.png")}, "QQ.exe"),
       {{numbers_.qq_rich_edit, utf8z_bytes(im_rich_file_reference("C:\\img\\red.png"))}}},
      {"steps", content_of({record_of(ClipKind::StepClipItem, "{}")}), {{numbers_.action_steps, utf16z_bytes("{}")}}},
      {"marked", marked, {{numbers_.marker, utf8z_bytes("token-1")}, {13, utf16z_bytes("in")}}},
  };
  std::size_t count = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(drop_on_target(c.content).has_value());
    const auto received = drops();
    ASSERT_EQ(received.size(), ++count);
    EXPECT_EQ(received.back().data, c.expected);
    EXPECT_EQ(received.back().effect, platform::kDropEffectCopy);
    EXPECT_EQ(last_drop_effect(), platform::kDropEffectCopy);
  }
}

TEST_F(OleDragTest, EscapeCancelsAndLeavesNoEffect) {
  desktop_.session().queue_drag_script(DragScript::move_and_escape({{1100, 200}}));
  EXPECT_TRUE(begin_record_drag(desktop_.io(), text_content("x")).has_value());
  EXPECT_EQ(last_drop_effect(), platform::kDropEffectNone);
  EXPECT_TRUE(drops().empty());
  // Released over no target: nothing dropped either.
  desktop_.session().queue_drag_script(DragScript::move_and_release({{10, 10}}));
  EXPECT_TRUE(begin_record_drag(desktop_.io(), text_content("x")).has_value());
  EXPECT_EQ(last_drop_effect(), platform::kDropEffectNone);
  EXPECT_TRUE(drops().empty());
}

TEST_F(OleDragTest, AGuardThatStartsFailingCancelsTheDrag) {
  // Three checks before the modal loop; the fourth, inside it, fails.
  auto guard = std::make_shared<CountingGuard>(4);
  const auto result = drop_on_target(text_content("x"), guard);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().message, "drag surface closed");
  EXPECT_TRUE(drops().empty());
  EXPECT_EQ(last_drop_effect(), platform::kDropEffectNone);

  auto refusing = std::make_shared<CountingGuard>(1);
  EXPECT_EQ(begin_record_drag_out(desktop_.io(), text_content("x"), refusing).error().message, "drag surface closed");
  EXPECT_EQ(refusing->calls, 1);
}

TEST_F(OleDragTest, ASecondDragWhileOneRunsIsRefused) {
  auto guard = std::make_shared<CountingGuard>();
  std::optional<Status> nested;
  guard->on_call = [&](int call) {
    if (call == 5) nested = begin_record_drag(desktop_.io(), text_content("second"));
  };
  ASSERT_TRUE(drop_on_target(text_content("first"), guard).has_value());
  ASSERT_TRUE(nested.has_value());
  ASSERT_FALSE(nested->has_value());
  EXPECT_EQ(nested->error().message, "DoDragDrop failed: HRESULT(0x8000FFFF)");
  ASSERT_EQ(drops().size(), 1u);
  EXPECT_EQ(drops()[0].data.at(13), utf16z_bytes("first"));
}

TEST_F(OleDragTest, NothingToOfferHeadlessAndOleFailures) {
  EXPECT_EQ(begin_record_drag(desktop_.io(), DragContent{}).error().message, kNoTransferableFormatsMessage);

  desktop_.set_headless(true);
  EXPECT_TRUE(begin_record_drag(desktop_.io(), text_content("x")).has_value());
  EXPECT_TRUE(begin_record_drag(desktop_.io(), DragContent{}).has_value());
  desktop_.set_headless(false);

  const auto changed_mode = platform::kRpcEChangedMode;
  desktop_.session().fail_next(platform::sim::SimOp::OleInitialize, static_cast<std::uint32_t>(changed_mode));
  const auto failed = begin_record_drag(desktop_.io(), text_content("x"));
  ASSERT_FALSE(failed.has_value());
  const std::string message = platform::hresult_message(changed_mode);
  EXPECT_EQ(failed.error().message, message.empty() ? platform::hresult_error_text(changed_mode) : message);
}

}  // namespace
}  // namespace vantrell
