#include "ui/framework/grapheme.h"

#include <algorithm>
#include <memory>

#include <unicode/ubrk.h>
#include <unicode/utext.h>

namespace vantrell::ui {

namespace {

// One character break iterator per thread, pointed at each text in turn.
class Breaker {
 public:
  Breaker() {
    UErrorCode status = U_ZERO_ERROR;
    iterator_ = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    if (U_FAILURE(status)) iterator_ = nullptr;
  }
  ~Breaker() {
    if (iterator_ != nullptr) ubrk_close(iterator_);
    if (text_ != nullptr) utext_close(text_);
  }
  Breaker(const Breaker&) = delete;
  Breaker& operator=(const Breaker&) = delete;

  // Null when ICU cannot segment; callers then treat every byte as a cluster
  // start that is also a character start.
  UBreakIterator* over(std::string_view s) {
    if (iterator_ == nullptr) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    text_ = utext_openUTF8(text_, s.data(), static_cast<int64_t>(s.size()), &status);
    if (U_FAILURE(status)) return nullptr;
    ubrk_setUText(iterator_, text_, &status);
    return U_FAILURE(status) ? nullptr : iterator_;
  }

 private:
  UBreakIterator* iterator_ = nullptr;
  UText* text_ = nullptr;
};

Breaker& breaker() {
  thread_local Breaker b;
  return b;
}

bool is_char_start(std::string_view s, std::size_t i) {
  return i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
}

}  // namespace

std::vector<std::size_t> grapheme_boundaries(std::string_view text) {
  std::vector<std::size_t> out;
  UBreakIterator* it = breaker().over(text);
  if (it == nullptr) {
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (is_char_start(text, i)) out.push_back(i);
    }
    return out;
  }
  for (int32_t b = ubrk_first(it); b != UBRK_DONE; b = ubrk_next(it)) out.push_back(static_cast<std::size_t>(b));
  if (out.empty() || out.back() != text.size()) out.push_back(text.size());
  return out;
}

std::size_t previous_grapheme_boundary(std::string_view text, std::size_t offset) {
  if (offset == 0 || text.empty()) return 0;
  if (offset > text.size()) offset = text.size() + 1;
  UBreakIterator* it = breaker().over(text);
  if (it == nullptr) {
    std::size_t i = std::min(offset, text.size() + 1) - 1;
    while (i > 0 && !is_char_start(text, i)) --i;
    return i;
  }
  int32_t b =
      offset > text.size() ? static_cast<int32_t>(text.size()) : ubrk_preceding(it, static_cast<int32_t>(offset));
  return b == UBRK_DONE ? 0 : static_cast<std::size_t>(b);
}

std::size_t next_grapheme_boundary(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return text.size();
  UBreakIterator* it = breaker().over(text);
  if (it == nullptr) {
    std::size_t i = offset + 1;
    while (i < text.size() && !is_char_start(text, i)) ++i;
    return i;
  }
  int32_t b = ubrk_following(it, static_cast<int32_t>(offset));
  return b == UBRK_DONE ? text.size() : static_cast<std::size_t>(b);
}

}  // namespace vantrell::ui
