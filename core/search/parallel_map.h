#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <span>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

// Per-item work spread over the processor cores, results in item order.
namespace vantrell::search {

inline constexpr std::size_t kMinItemsPerWorker = 64;
inline constexpr const char* kParallelMapPanic = "parallel_map worker panicked";

// min(n / 64, processors), at least 1; `max_workers` (0 = no limit) caps it.
inline std::size_t parallel_worker_count(std::size_t n, std::size_t max_workers = 0) {
  std::size_t cpus = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
  if (max_workers != 0) cpus = std::min(cpus, max_workers);
  return std::max<std::size_t>(std::min(n / kMinItemsPerWorker, cpus), 1);
}

// Consecutive chunks of ceil(n / workers) items, one scoped thread each. A
// chunk whose thread cannot be started runs on the calling thread, so every
// item is always done. A worker that throws makes the call throw
// std::runtime_error("parallel_map worker panicked") once all have ended;
// no partial result is ever returned.
template <typename T, typename F>
auto parallel_map(std::span<const T> items, F&& f, std::size_t max_workers = 0)
    -> std::vector<decltype(f(items[0]))> {
  using R = decltype(f(items[0]));
  const std::size_t n = items.size();
  const std::size_t workers = parallel_worker_count(n, max_workers);
  std::vector<R> results;
  if (workers <= 1) {
    results.reserve(n);
    for (const T& item : items) results.push_back(f(item));
    return results;
  }
  const std::size_t chunk = (n + workers - 1) / workers;
  const std::size_t chunks = (n + chunk - 1) / chunk;
  std::vector<std::vector<R>> parts(chunks);
  std::vector<std::exception_ptr> failures(chunks);
  const auto run = [&](std::size_t c) {
    try {
      const std::size_t begin = c * chunk;
      const std::size_t end = std::min(n, begin + chunk);
      parts[c].reserve(end - begin);
      for (std::size_t i = begin; i < end; ++i) parts[c].push_back(f(items[i]));
    } catch (...) {
      failures[c] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> threads;
    threads.reserve(chunks);
    for (std::size_t c = 0; c < chunks; ++c) {
      try {
        threads.emplace_back(run, c);
      } catch (const std::system_error&) {
        run(c);
      }
    }
  }
  for (const auto& failure : failures) {
    if (failure) throw std::runtime_error(kParallelMapPanic);
  }
  results.reserve(n);
  for (auto& part : parts) std::move(part.begin(), part.end(), std::back_inserter(results));
  return results;
}

template <typename T, typename F>
auto parallel_map(const std::vector<T>& items, F&& f, std::size_t max_workers = 0) {
  return parallel_map(std::span<const T>(items), std::forward<F>(f), max_workers);
}

}  // namespace vantrell::search
