#include "core/base/named_thread.h"

#include <pthread.h>

#include <cstdint>
#include <exception>
#include <map>
#include <mutex>

#include "core/base/failure_hook.h"
#include "core/base/log.h"
#include "core/base/text.h"

namespace vantrell {

namespace {

struct Registry {
  std::mutex mutex;
  std::uint64_t next = 0;
  std::map<std::uint64_t, std::string> running;  // start order -> full name
};

Registry& registry() {
  static auto* instance = new Registry();
  return *instance;
}

thread_local std::string this_thread_name;

// Keeps the registry entry exactly as long as the body runs.
class Registration {
 public:
  explicit Registration(const std::string& name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    key_ = r.next++;
    r.running.emplace(key_, name);
  }
  ~Registration() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.running.erase(key_);
  }
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;

 private:
  std::uint64_t key_ = 0;
};

}  // namespace

std::string system_thread_name(std::string_view name) { return std::string(text::take_bytes(name, 15)); }

std::thread spawn_named_thread(std::string name, std::move_only_function<void()> body) {
  return std::thread([name = std::move(name), body = std::move(body)]() mutable {
    ::pthread_setname_np(::pthread_self(), system_thread_name(name).c_str());
    this_thread_name = name;
    Registration registration(name);
    try {
      body();
    } catch (const std::exception& e) {
      log::target("vantrell_core::thread").error("thread {} ended with an exception: {}", name, e.what());
      report_internal_failure({e.what(), std::source_location::current()});
    } catch (...) {
      log::target("vantrell_core::thread").error("thread {} ended with an unknown exception", name);
      report_internal_failure({"unknown exception", std::source_location::current()});
    }
  });
}

std::string current_thread_name() { return this_thread_name; }

std::vector<std::string> running_thread_names() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> names;
  names.reserve(r.running.size());
  for (const auto& [key, name] : r.running) names.push_back(name);
  return names;
}

}  // namespace vantrell
