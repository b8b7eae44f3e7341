// Counts the heap allocations of one match over a very large clipboard text:
// the matcher's working tables must follow the query, not the text.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/base/text.h"
#include "core/search/clip_fuzzy.h"
#include "core/search/hit_ranges.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<std::size_t> g_largest{0};
std::atomic<std::size_t> g_total{0};

void note(std::size_t size) {
  if (!g_counting.load(std::memory_order_relaxed)) return;
  g_total.fetch_add(size, std::memory_order_relaxed);
  std::size_t seen = g_largest.load(std::memory_order_relaxed);
  while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
  }
}

}  // namespace

void* operator new(std::size_t size) {
  note(size);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  note(size);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  note(size);
  return std::malloc(size == 0 ? 1 : size);
}
// GCC 12 pairs the inlined free with the library's operator new, not with
// the replacement above that mallocs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace vantrell::search {
namespace {

// About 10 MiB of ideographs drawn with a fixed seed.
std::string large_cjk_text() {
  std::string out;
  out.reserve(10u << 20);
  std::uint32_t state = 12345;
  while (out.size() + 3 <= (10u << 20)) {
    state = state * 1664525u + 1013904223u;
    text::append_utf8(out, 0x4E00 + (state >> 8) % 0x51A6);
  }
  return out;
}

struct Counted {
  std::size_t largest;
  std::size_t total;
};

template <typename F>
Counted count_allocations(F&& f) {
  g_largest = 0;
  g_total = 0;
  g_counting = true;
  f();
  g_counting = false;
  return {g_largest.load(), g_total.load()};
}

TEST(LargeText, FortyLetterQueryAllocatesNoTableOfTextTimesQuery) {
  const std::string text = large_cjk_text();
  const std::string letters = "zhzhzhzhzhzhzhzhzhzhzhzhzhzhzhzhzhzhzhzq";  // 40 letters
  ASSERT_EQ(letters.size(), 40u);
  // The text's own UTF-16 forms are the largest thing a call may hold: at
  // most two bytes per byte of UTF-8, a few copies in all.
  const std::size_t text_bytes = text.size();
  const Counted score = count_allocations([&] { (void)fuzzy_score(text, letters); });
  EXPECT_LE(score.largest, 2 * text_bytes + 4096);
  EXPECT_LE(score.total, 6 * text_bytes);
  // A query with ideographs runs the near sequence too.
  const std::string near_query = "中" + letters.substr(0, 39);
  const Counted near = count_allocations([&] { (void)fuzzy_hit_ranges(text, near_query); });
  EXPECT_LE(near.largest, 2 * text_bytes + 4096);
  EXPECT_LE(near.total, 6 * text_bytes);
}

}  // namespace
}  // namespace vantrell::search
