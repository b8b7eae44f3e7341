#include "platform/environment.h"

#include <algorithm>

#include "core/base/text.h"

extern char** environ;

namespace vantrell::platform {

Environment::Environment(const Variables& variables) {
  for (const auto& [name, value] : variables) (void)set(name, value);
}

Environment::Environment(const Environment& other) : variables_(other.snapshot()) {}

Environment& Environment::operator=(const Environment& other) {
  if (this == &other) return *this;
  auto copy = other.snapshot();
  std::lock_guard lock(mutex_);
  variables_ = std::move(copy);
  return *this;
}

Environment Environment::from_host() {
  Environment env;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view text = *entry;
    auto eq = text.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    (void)env.set(text.substr(0, eq), text.substr(eq + 1));
  }
  return env;
}

std::optional<std::string> Environment::get(std::string_view name) const {
  std::lock_guard lock(mutex_);
  for (const auto& [n, v] : variables_) {
    if (text::equals_ascii_ci(n, name)) return v;
  }
  return std::nullopt;
}

Win32Status Environment::set(std::string_view name, std::string_view value) {
  if (name.empty() || name.find('=') != std::string_view::npos || name.find('\0') != std::string_view::npos ||
      value.find('\0') != std::string_view::npos) {
    return win32_fail(kErrorInvalidParameter);
  }
  std::lock_guard lock(mutex_);
  for (auto& [n, v] : variables_) {
    if (text::equals_ascii_ci(n, name)) {
      n = std::string(name);
      v = std::string(value);
      return {};
    }
  }
  variables_.emplace_back(std::string(name), std::string(value));
  return {};
}

void Environment::remove(std::string_view name) {
  std::lock_guard lock(mutex_);
  std::erase_if(variables_, [&](const auto& entry) { return text::equals_ascii_ci(entry.first, name); });
}

Environment::Variables Environment::snapshot() const {
  Variables copy;
  {
    std::lock_guard lock(mutex_);
    copy = variables_;
  }
  std::sort(copy.begin(), copy.end(), [](const auto& a, const auto& b) {
    return text::ascii_lower(a.first) < text::ascii_lower(b.first);
  });
  return copy;
}

std::vector<std::string> Environment::entries() const {
  std::vector<std::string> out;
  for (const auto& [name, value] : snapshot()) out.push_back(name + "=" + value);
  return out;
}

}  // namespace vantrell::platform
