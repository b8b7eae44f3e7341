#include "core/input/host_hit_test.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_processes.h"
#include "platform/sim/sim_session.h"
#include "platform/sim/temp_folder.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

class HitTest : public ::testing::Test {
 protected:
  platform::Hwnd program_window(std::uint32_t pid, platform::Hwnd owner = 0) {
    platform::sim::ProgramWindowSpec spec;
    spec.pid = pid;
    spec.owner = owner;
    return session().create_program_window(spec);
  }
  platform::sim::SimSession& session() { return *sim_.session; }
  platform::WindowSystem& windows() { return *sim_.desktop.windows; }

  platform::sim::TempFolder temp_;
  platform::sim::SimDesktop sim_ = platform::sim::make_test_desktop(temp_.path());
  std::uint32_t own_pid_ = 0;
};

TEST_F(HitTest, OwnerChainsOfSixteenAndSeventeen) {
  const std::uint32_t pid = session().create_program("C:\\Tools\\editor.exe");
  const platform::Hwnd surface = program_window(pid);
  platform::Hwnd top = surface;
  std::vector<platform::Hwnd> chain;
  for (int i = 0; i < 17; ++i) chain.push_back(top = program_window(pid, top));
  // chain[i] has i + 1 owners above it, the last of which is the surface.
  EXPECT_TRUE(window_is_related(windows(), own_pid_, surface, chain[5], false));
  EXPECT_TRUE(window_is_related(windows(), own_pid_, surface, chain[15], false));
  EXPECT_FALSE(window_is_related(windows(), own_pid_, surface, chain[16], false));
  EXPECT_TRUE(window_is_related(windows(), pid, surface, chain[16], true));  // same process counts
  EXPECT_FALSE(window_is_related(windows(), own_pid_, 0, chain[0], true));
}

TEST_F(HitTest, CacheExpiresAndFollowsTheEpoch) {
  const std::uint32_t pid = session().create_program("C:\\Tools\\editor.exe");
  const platform::Hwnd surface = program_window(pid);
  const std::uint32_t other = session().create_program("C:\\Tools\\viewer.exe");
  const platform::Hwnd window = program_window(other);
  const auto owner = windows().window_thread_process(window);
  std::vector<HitCacheEntry> cache;
  const SteadyTime t0{};
  const HitCacheEntry verdicts[] = {{{}, window, owner.process_id, owner.thread_id, 0, true},
                                    {{}, 77, 1, 1, 0, false},
                                    {{}, 78, 1, 1, 0, false}};
  store_hit_cache(cache, t0, verdicts, 5);
  EXPECT_EQ(cache.size(), 2u);

  HitCacheQuery query{windows(), 0, false, 5, t0 + std::chrono::milliseconds(500)};
  EXPECT_EQ(cached_window_hit(cache, query, surface, window), HitVerdict::Ours);
  query.now = t0 + std::chrono::milliseconds(600);
  EXPECT_EQ(cached_window_hit(cache, query, surface, window), HitVerdict::Unknown);
  query.now = t0;
  query.epoch = 6;
  EXPECT_EQ(cached_window_hit(cache, query, surface, window), HitVerdict::Unknown);
  EXPECT_EQ(cached_window_hit(cache, query, surface, 0), HitVerdict::NotOurs);
  query.own_pid = other;  // a window of the own process is ours whatever its owners
  EXPECT_EQ(cached_window_hit(cache, query, surface, window), HitVerdict::Ours);
  query.own_pid = 0;
  EXPECT_EQ(cached_window_hit(cache, query, surface, 999999), HitVerdict::Unknown);
  query.headless = true;
  EXPECT_EQ(cached_window_hit(cache, query, surface, 999999), HitVerdict::NotOurs);
}

}  // namespace
}  // namespace vantrell

namespace vantrell {
namespace {

TEST_F(HitTest, FullTestCountsWebContentChildrenAndAutomationFloats) {
  const std::uint32_t own = session().own_pid();
  platform::CreateWindowSpec spec;
  spec.class_name = "Own";
  ASSERT_TRUE(windows().register_class({"Own", 0, nullptr}));
  const platform::Hwnd surface = windows().create_window(spec);

  const auto process = [&](std::string image, std::uint32_t parent) {
    platform::sim::SimProcessSpec spec;
    spec.image_path = image;
    spec.parent_pid = parent;
    const std::uint32_t pid = sim_.processes->add_process(spec);
    session().add_program(pid, image);
    return pid;
  };
  const std::string webview = "C:\\Program Files\\WebView\\msedgewebview2.exe";
  const std::uint32_t broker = process(webview, own);
  const std::uint32_t renderer = process(webview, broker);
  const platform::Hwnd content = program_window(renderer);
  EXPECT_TRUE(is_owned_window_hit(windows(), *sim_.desktop.processes, surface, content));

  const std::uint32_t stranger = process(webview, 0);
  EXPECT_FALSE(is_owned_window_hit(windows(), *sim_.desktop.processes, surface, program_window(stranger)));

  const std::uint32_t tovrask = process("C:\\Tools\\Tovrask.exe", 0);
  const std::uint32_t editor = process("C:\\Tools\\editor.exe", 0);
  const platform::Hwnd float_menu = program_window(tovrask);
  const platform::Hwnd lookalike = program_window(editor);
  for (platform::Hwnd w : {float_menu, lookalike}) ASSERT_TRUE(windows().set_window_text(w, "SupperMenuWindow"));
  EXPECT_TRUE(is_owned_window_hit(windows(), *sim_.desktop.processes, surface, float_menu));
  EXPECT_FALSE(is_owned_window_hit(windows(), *sim_.desktop.processes, surface, lookalike));
  EXPECT_EQ(window_identity(windows(), *sim_.desktop.processes, float_menu).process_stem, "Tovrask");
}

}  // namespace
}  // namespace vantrell
