#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vantrell {

// Starts `body` on a new thread called `name`. The operating system gets the
// name cut to its limit (15 bytes on Linux); the full name is kept in a
// registry while the thread runs. Anything the body throws is caught and
// logged, never ends the process.
std::thread spawn_named_thread(std::string name, std::move_only_function<void()> body);

// The full name of the calling thread, or empty when it was not started by
// spawn_named_thread.
std::string current_thread_name();

// Full names of the named threads running now, in start order.
std::vector<std::string> running_thread_names();

// The name as the operating system keeps it: at most 15 bytes, cut on a
// UTF-8 character boundary.
std::string system_thread_name(std::string_view name);

}  // namespace vantrell
