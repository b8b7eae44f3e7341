#include "ui/framework/animation.h"

#include <gtest/gtest.h>

#include "ui/framework/test_app.h"
#include "ui/framework/ui.h"

namespace vantrell::ui {
namespace {

using namespace std::chrono_literals;

const Element* find(const Element* e, std::string_view id) {
  if (e->id == id) return e;
  for (const AnyElement& c : e->children()) {
    if (const Element* f = find(c.get(), id)) return f;
  }
  return nullptr;
}

struct Fading {
  std::string animation_id = "fade-in";
  AnyElement render(Window&, Context<Fading>&) {
    return div().child(with_animation(div().id("card").size(40), animation_id, Animation(200ms),
                                      [](Div& d, float p) { d.opacity(p).left(px(100 * (1 - p))); }));
  }
};

TEST(AnimationTest, ReachesItsEndOnTheManualClockAndRestartsWithANewId) {
  TestAppContext cx;
  Entity<Fading> fading;
  Window& window = cx.open_window<Fading>({}, [&](Window&, App& app) {
    fading = app.new_entity<Fading>([] { return Fading{}; });
    return fading;
  });
  auto card = [&] { return find(window.last_frame().root.get(), "card"); };
  EXPECT_EQ(card()->style.opacity, 0);
  cx.advance_clock(100ms);
  EXPECT_NEAR(card()->style.opacity, 0.5f, 0.1f);
  cx.advance_clock(150ms);
  EXPECT_EQ(card()->style.opacity, 1);
  EXPECT_EQ(card()->bounds.origin.x, 0);
  // Done: no more frames are asked for.
  const uint64_t frames = window.frame_count();
  cx.advance_clock(1s);
  EXPECT_EQ(window.frame_count(), frames);
  // Drawn again with the same id, it stays at its end.
  window.refresh();
  cx.run_until_parked();
  EXPECT_EQ(card()->style.opacity, 1);
  fading.update(cx.app(), [](Fading& f, Context<Fading>& c) {
    f.animation_id = "fade-in-again";
    c.notify();
  });
  cx.run_until_parked();
  EXPECT_EQ(card()->style.opacity, 0);
  cx.advance_clock(300ms);
  EXPECT_EQ(card()->style.opacity, 1);
}

TEST(AnimationTest, EasingsRunFromZeroToOne) {
  for (auto f : {linear, ease_in_out, ease_out_quint}) {
    EXPECT_FLOAT_EQ(f(0), 0);
    EXPECT_FLOAT_EQ(f(1), 1);
  }
  EXPECT_GT(ease_out_quint(0.5f), 0.9f);
  EXPECT_FLOAT_EQ(ease_in_out(0.5f), 0.5f);
}

}  // namespace
}  // namespace vantrell::ui
