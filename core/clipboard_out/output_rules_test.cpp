#include "core/clipboard_out/output_rules.h"

#include <gtest/gtest.h>

#include "core/clipboard_formats/capture_exclusion.h"
#include "core/clipboard_formats/window_process.h"
#include "core/image/testing/image_fixtures.h"
#include "platform/fs.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_processes.h"
#include "platform/sim/sim_session.h"
#include "platform/sim/temp_folder.h"

namespace vantrell {
namespace {

std::vector<std::byte> as_bytes(const std::vector<std::uint8_t>& v) {
  return std::vector<std::byte>(reinterpret_cast<const std::byte*>(v.data()),
                                reinterpret_cast<const std::byte*>(v.data()) + v.size());
}

TEST(ClipboardOutputRules, ProgramStemsDecideTheImageMode) {
  EXPECT_EQ(process_name_stem("C:\\Program Files\\Tencent\\QQ.exe"), "qq");
  EXPECT_EQ(process_name_stem("D:\\x\\archive.tar.gz"), "archive.tar");
  EXPECT_EQ(process_name_stem("C:\\home\\.profile"), ".profile");
  EXPECT_TRUE(is_wechat_family_target("C:\\x\\WXWork.exe"));
  EXPECT_FALSE(is_wechat_family_target("QQ.exe"));

  constexpr std::uint64_t kMiB = 1024 * 1024;
  EXPECT_EQ(image_paste_mode("QQ.exe", kMiB), ImagePasteMode::RichEditReference);
  EXPECT_EQ(image_paste_mode("C:\\Office\\WINWORD.EXE", kMiB), ImagePasteMode::FileOnly);
  EXPECT_EQ(image_paste_mode("notepad.exe", kMiB), ImagePasteMode::BitmapAndFile);
  EXPECT_EQ(image_paste_mode("notepad.exe", 3 * kMiB), ImagePasteMode::FileOnly);
  EXPECT_EQ(image_paste_mode("notepad.exe", 2 * kMiB), ImagePasteMode::FileOnly);
  EXPECT_EQ(image_paste_mode("", 0), ImagePasteMode::BitmapAndFile);
}

TEST(ClipboardOutputRules, ImageNamesByExtension) {
  EXPECT_TRUE(is_image_file_name("C:\\p\\Shot.PNG"));
  EXPECT_TRUE(is_image_file_name("a.webp"));
  EXPECT_FALSE(is_image_file_name("scan.tiff"));
  EXPECT_FALSE(is_image_file_name("C:\\p\\.png"));
  EXPECT_FALSE(is_image_file_name("C:\\p\\png"));
  EXPECT_FALSE(is_image_file_name(".."));
}

TEST(ClipboardOutputRules, OneRedPixelBecomesA44ByteBitmap) {
  const auto png = image::testing::encode_png_layout({1, 1, 8, 6, false, {{255, 0, 0, 255}}});
  const auto dib = image_bytes_to_dib(as_bytes(png));
  ASSERT_TRUE(dib.has_value());
  ASSERT_EQ(dib->size(), 44u);
  const std::vector<std::byte> header = {
      std::byte{40}, {}, {}, {}, std::byte{1}, {}, {}, {}, std::byte{1}, {}, {}, {}, std::byte{1}, {},
      std::byte{32}, {}};
  EXPECT_TRUE(std::equal(header.begin(), header.end(), dib->begin()));
  EXPECT_TRUE(std::all_of(dib->begin() + 16, dib->begin() + 40, [](std::byte b) { return b == std::byte{0}; }));
  EXPECT_EQ(std::vector<std::byte>(dib->begin() + 40, dib->end()),
            (std::vector<std::byte>{std::byte{0}, std::byte{0}, std::byte{0xFF}, std::byte{0xFF}}));
}

TEST(ClipboardOutputRules, BitmapRowsRunBottomUp) {
  // Top row black, bottom row white.
  const auto picture = image::testing::make_image(1, 2, [](std::uint32_t, std::uint32_t y) {
    const std::uint8_t v = y == 0 ? 0 : 255;
    return std::array<std::uint8_t, 4>{v, v, v, 255};
  });
  const auto dib = image_bytes_to_dib(as_bytes(image::testing::encode_bmp(picture))).value();
  EXPECT_EQ(dib[40], std::byte{255});  // first stored row: the bottom one
  EXPECT_EQ(dib[44], std::byte{0});
  EXPECT_FALSE(image_bytes_to_dib(std::vector<std::byte>(10, std::byte{1})).has_value());
}

TEST(ClipboardOutputRules, FilesThatExistAndFilesThatCannotBeRead) {
  platform::sim::TempFolder temp;
  platform::FileSystem::Options options;
  options.drives.map_drive('C', temp.path());
  options.current_directory = "C:\\";
  platform::FileSystem fs(std::move(options));
  ASSERT_TRUE(fs.create_directory("C:\\dir").has_value());
  ASSERT_TRUE(fs.write_file("C:\\a.txt", "a").has_value());
  EXPECT_EQ(existing_file_paths(fs, {"C:\\missing", "C:\\A.TXT", "C:\\dir", ""}),
            (std::vector<std::string>{"C:\\A.TXT", "C:\\dir"}));
  const auto missing = image_file_to_dib(fs, "C:\\none.png");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message, platform::win32_error_text(platform::kErrorFileNotFound));
}

TEST(ClipboardOutputRules, NameListsSplitAtBothPunctuationWidths) {
  EXPECT_EQ(parse_name_list("WeChat.exe;  qq ,notepad"), (std::vector<std::string>{"WeChat.exe", "  qq ", "notepad"}));
  EXPECT_EQ(parse_name_list("a,,b\uFF1Bc\uFF0C"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(parse_name_list("").empty());
}

TEST(WindowProcess, ClassAndExecutableOfAWindow) {
  platform::sim::TempFolder temp;
  auto sim = platform::sim::make_test_desktop(temp.path());
  platform::sim::SimOptions options;
  options.register_program = [&](const std::string& image) {
    platform::sim::SimProcessSpec spec;
    spec.image_path = image;
    return sim.processes->add_process(spec);
  };
  auto session = platform::sim::SimSession::create(options);
  const std::uint32_t pid = session->create_program("C:\\Program Files\\Tencent\\WeChat.exe");
  platform::sim::ProgramWindowSpec spec;
  spec.pid = pid;
  spec.class_name = std::string(300, 'k');
  const platform::Hwnd window = session->create_program_window(spec);

  const WindowProcessInfo info = window_process_info(*session, *sim.processes, window);
  EXPECT_EQ(info.exe_name, "WeChat.exe");
  EXPECT_EQ(info.class_name, std::string(256, 'k'));

  sim.processes->make_inaccessible(pid);
  EXPECT_EQ(window_process_info(*session, *sim.processes, window).exe_name, "");
  EXPECT_EQ(window_process_info(*session, *sim.processes, 0), WindowProcessInfo{});
}

}  // namespace
}  // namespace vantrell
