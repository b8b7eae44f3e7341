#include <gtest/gtest.h>

#include "ui/framework/frame_probe.h"
#include "ui/framework/test_app.h"
#include "ui/framework/ui.h"

namespace vantrell::ui {
namespace {

using namespace std::chrono_literals;

struct Counter {
  int value = 0;
  int renders = 0;
  AnyElement render(Window&, Context<Counter>&) {
    ++renders;
    return text(std::to_string(value));
  }
};

// A root view that embeds another entity's view (or not).
struct Shell {
  std::optional<Entity<Counter>> embedded;
  int renders = 0;
  AnyElement render(Window&, Context<Shell>&) {
    ++renders;
    Div d = div().size_full();
    if (embedded) d.child(view(*embedded));
    return d;
  }
};

struct Changed {
  int to;
};

TEST(Entities, NotifyRedrawsOnlyWindowsThatRenderedTheEntity) {
  TestAppContext cx;
  Entity<Counter> counter = cx.app().new_entity<Counter>([] { return Counter{}; });
  Window& a = cx.open_window<Shell>({}, [&](Window&, App& app) {
    return app.new_entity<Shell>([&] { return Shell{counter, 0}; });
  });
  Window& b = cx.open_window<Shell>({}, [&](Window&, App& app) {
    return app.new_entity<Shell>([] { return Shell{}; });
  });
  // Opening b made a inactive, which redraws a once.
  const uint64_t a_frames = a.frame_count();
  ASSERT_EQ(b.frame_count(), 1u);
  const int renders = counter.read(cx.app()).renders;

  // Two notifies in one update are one redraw.
  counter.update(cx.app(), [](Counter& c, Context<Counter>& ccx) {
    c.value = 5;
    ccx.notify();
    ccx.notify();
  });
  cx.run_until_parked();
  EXPECT_EQ(a.frame_count(), a_frames + 1);
  EXPECT_EQ(b.frame_count(), 1u);
  EXPECT_EQ(counter.read(cx.app()).renders, renders + 1);
  EXPECT_EQ(frame_texts(a.last_frame()).at(0).text, "5");
  // Without a notify nothing is drawn.
  counter.update(cx.app(), [](Counter& c, Context<Counter>&) { c.value = 6; });
  cx.run_until_parked();
  EXPECT_EQ(a.frame_count(), a_frames + 1);
}

TEST(Entities, EmitDeliversAfterTheOutermostUpdate) {
  TestAppContext cx;
  App& app = cx.app();
  Entity<Counter> source = app.new_entity<Counter>([] { return Counter{}; });
  struct Listener {
    std::vector<int> seen;
    Subscription subscription;
  };
  Entity<Listener> listener = app.new_entity<Listener>([&](Context<Listener>& lcx) {
    Listener l;
    l.subscription = lcx.subscribe<Changed>(source, [](Listener& me, Entity<Counter>, const Changed& e,
                                                       Context<Listener>&) { me.seen.push_back(e.to); });
    return l;
  });

  app.update([&](App& a) {
    source.update(a, [&](Counter& c, Context<Counter>& ccx) {
      c.value = 1;
      ccx.emit(Changed{1});
      // Not yet: the event waits for the update to end.
      EXPECT_TRUE(listener.read(a).seen.empty());
    });
    source.update(a, [](Counter&, Context<Counter>& ccx) { ccx.emit(Changed{2}); });
    EXPECT_TRUE(listener.read(a).seen.empty());
  });
  EXPECT_EQ(listener.read(app).seen, (std::vector<int>{1, 2}));

  // Other event types do not reach this subscriber.
  source.update(app, [](Counter&, Context<Counter>& ccx) { ccx.emit(std::string("other")); });
  EXPECT_EQ(listener.read(app).seen.size(), 2u);
}

TEST(Entities, ObserversGoWithTheirEntity) {
  TestAppContext cx;
  App& app = cx.app();
  Entity<Counter> observed = app.new_entity<Counter>([] { return Counter{}; });
  struct Watcher {
    int* calls;
    Subscription watch;
  };
  int calls = 0;
  int released_value = -1;
  std::optional<Entity<Watcher>> watcher = app.new_entity<Watcher>([&](Context<Watcher>& wcx) {
    Watcher w{&calls, {}};
    w.watch = wcx.observe(observed, [](Watcher& me, Entity<Counter>, Context<Watcher>&) { ++*me.calls; });
    wcx.on_release([&released_value](Watcher& me, App&) { released_value = *me.calls; }).detach();
    return w;
  });
  EXPECT_EQ(app.observer_count(observed.id()), 1u);
  observed.update(app, [](Counter&, Context<Counter>& c) { c.notify(); });
  EXPECT_EQ(calls, 1);

  std::size_t before = app.entity_count();
  watcher.reset();
  EXPECT_EQ(released_value, 1);  // the release observer saw the value
  EXPECT_EQ(app.entity_count(), before - 1);
  EXPECT_EQ(app.observer_count(observed.id()), 0u);
  observed.update(app, [](Counter&, Context<Counter>& c) { c.notify(); });
  EXPECT_EQ(calls, 1);
}

TEST(Entities, ObserveReleaseAndWeakHandles) {
  TestAppContext cx;
  App& app = cx.app();
  std::optional<Entity<Counter>> doomed = app.new_entity<Counter>([] { return Counter{7, 0}; });
  WeakEntity<Counter> weak = doomed->downgrade();
  struct Owner {
    int seen = 0;
    Subscription sub;
  };
  Entity<Owner> owner = app.new_entity<Owner>([&](Context<Owner>& ocx) {
    Owner o;
    o.sub = ocx.observe_release(*doomed, [](Owner& me, Counter& gone, Context<Owner>&) { me.seen = gone.value; });
    return o;
  });
  EXPECT_TRUE(weak.update(app, [](Counter& c, Context<Counter>&) { c.value = 8; }));
  doomed.reset();
  EXPECT_EQ(owner.read(app).seen, 8);
  EXPECT_FALSE(weak.alive());
  EXPECT_FALSE(weak.update(app, [](Counter&, Context<Counter>&) {}));
  EXPECT_EQ(weak.update(app, [](Counter& c, Context<Counter>&) { return c.value; }), std::nullopt);
}

TEST(Entities, DeferRunsAfterTheOutermostUpdateAndGlobals) {
  TestAppContext cx;
  App& app = cx.app();
  std::vector<std::string> log;
  Entity<Counter> c = app.new_entity<Counter>([] { return Counter{}; });
  c.update(app, [&](Counter&, Context<Counter>& ccx) {
    ccx.defer([&](Counter& v, Context<Counter>&) {
      v.value = 9;
      log.push_back("deferred");
    });
    app.update([&](App&) { log.push_back("nested"); });
    log.push_back("end of update");
  });
  EXPECT_EQ(log, (std::vector<std::string>{"nested", "end of update", "deferred"}));
  EXPECT_EQ(c.read(app).value, 9);

  struct Routing {
    std::string route;
  };
  EXPECT_FALSE(app.has_global<Routing>());
  app.set_global(Routing{"clipboard"});
  c.update(app, [](Counter&, Context<Counter>& ccx) { ccx.global<Routing>().route += "!"; });
  EXPECT_EQ(app.global<Routing>().route, "clipboard!");
}

Task<void> count_after(AsyncApp cx, Nanos delay, int* counter) {
  co_await cx.timer(delay);
  ++*counter;
}

TEST(Tasks, DroppedTaskNeverRunsAndDetachedTaskDoes) {
  TestAppContext cx;
  App& app = cx.app();
  int ran = 0;
  {
    Task<void> dropped = app.spawn([&ran](AsyncApp) -> Task<void> {
      ++ran;
      co_return;
    });
  }
  cx.run_until_parked();
  EXPECT_EQ(ran, 0);

  // Dropped while waiting on a timer: the rest never runs.
  int timed = 0;
  std::optional<Task<void>> waiting = app.spawn([&timed](AsyncApp a) { return count_after(a, 500ms, &timed); });
  cx.run_until_parked();
  waiting.reset();
  cx.advance_clock(1s);
  EXPECT_EQ(timed, 0);

  app.spawn([&timed](AsyncApp a) { return count_after(a, 500ms, &timed); }).detach();
  cx.advance_clock(499ms);
  EXPECT_EQ(timed, 0);
  cx.advance_clock(1ms);
  EXPECT_EQ(timed, 1);
  EXPECT_EQ(app.foreground().detached_count(), 0u);
}

TEST(Tasks, EntityTaskAwaitsBackgroundWorkAndStopsWhenEntityIsGone) {
  TestAppContext cx;
  App& app = cx.app();
  std::optional<Entity<Counter>> counter = app.new_entity<Counter>([] { return Counter{}; });
  Task<int> task = counter->update(app, [](Counter&, Context<Counter>& ccx) {
    return ccx.spawn([](WeakEntity<Counter> self, AsyncApp a) -> Task<int> {
      int computed = co_await a.background_spawn([] { return 6 * 7; });
      a.update(self, [&](Counter& c, Context<Counter>& ccx2) {
        c.value = computed;
        ccx2.notify();
      });
      co_await a.timer(100ms);
      bool alive = a.update(self, [](Counter& c, Context<Counter>&) { c.value += 1; });
      co_return alive ? 1 : 0;
    });
  });
  cx.run_until_parked();
  EXPECT_EQ(counter->read(app).value, 42);
  counter.reset();
  cx.advance_clock(100ms);
  ASSERT_TRUE(task.is_ready());
  int result = -1;
  app.spawn([&result, t = std::move(task)](AsyncApp) mutable -> Task<void> {
    // Awaiting a finished task returns its value at once.
    result = co_await t;
  }).detach();
  cx.run_until_parked();
  EXPECT_EQ(result, 0);
}

TEST(Windows, AnimationFramesNextFrameCallbacksAndClose) {
  TestAppContext cx;
  App& app = cx.app();
  Window& window = cx.open_window<Counter>({}, [](Window&, App& a) {
    return a.new_entity<Counter>([] { return Counter{}; });
  });
  EXPECT_EQ(window.frame_count(), 1u);
  window.request_animation_frame();
  int ticks = 0;
  window.on_next_frame([&ticks](Window&, App&) { ++ticks; });
  cx.run_until_parked();
  EXPECT_EQ(window.frame_count(), 1u);  // waits for the frame interval
  cx.advance_clock(kFrameInterval);
  EXPECT_EQ(window.frame_count(), 2u);
  EXPECT_EQ(ticks, 1);
  cx.advance_clock(100ms);
  EXPECT_EQ(window.frame_count(), 2u);  // a still window draws nothing more

  std::vector<WindowId> closed;
  Subscription on_close = app.on_window_closed([&closed](App&, WindowId id) { closed.push_back(id); });
  const WindowId id = window.id();
  std::size_t entities = app.entity_count();
  window.on_should_close([](Window&, App&) { return false; });
  EXPECT_FALSE(cx.headless_host()->request_close(window.native_handle()));
  window.on_should_close(nullptr);
  EXPECT_TRUE(cx.headless_host()->request_close(window.native_handle()));
  EXPECT_EQ(closed, std::vector<WindowId>{id});
  EXPECT_TRUE(app.windows().empty());
  EXPECT_EQ(app.entity_count(), entities - 1);  // the root view went with it
  EXPECT_EQ(cx.headless_host()->live_windows(), 0u);
}

TEST(Windows, ViewportScaleAndQuit) {
  TestAppContext cx;
  WindowOptions options;
  options.default_size = {420, 300};
  options.min_size = {300, 250};
  Window& w = cx.open_window<Counter>(options, [](Window&, App& a) {
    return a.new_entity<Counter>([] { return Counter{}; });
  });
  EXPECT_EQ(w.viewport_size(), (Size{420, 300}));
  EXPECT_EQ(w.bounds().origin, (Point{750, 390}));  // centred on 1920x1080
  EXPECT_TRUE(w.is_active());
  cx.headless_host()->set_scale_factor(1.5f);
  cx.run_until_parked();
  EXPECT_EQ(w.frame_count(), 2u);
  EXPECT_EQ(w.render_image().width(), 630);
  cx.app().quit();
  EXPECT_TRUE(cx.app().windows().empty());
  EXPECT_TRUE(cx.headless_host()->quit_requested());
}

}  // namespace
}  // namespace vantrell::ui
