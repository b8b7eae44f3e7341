#include "core/patterns/pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/base/fatal.h"
#include "core/base/text.h"

namespace vantrell {

struct Pattern::Compiled {
  std::string source;
  pcre2_code* code = nullptr;
  pcre2_match_context* context = nullptr;
  std::size_t captures = 0;
  std::size_t jit_stack_limit = 0;

  Compiled() = default;
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;
  ~Compiled() {
    pcre2_match_context_free(context);
    pcre2_code_free(code);
  }
};

namespace {

std::string engine_message(int code) {
  PCRE2_UCHAR buffer[256];
  const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (length < 0) return fmt::format("pattern engine error {}", code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

Error match_error(int code) {
  switch (code) {
    case PCRE2_ERROR_MATCHLIMIT:
      return Error::other("pattern match limit exceeded");
    case PCRE2_ERROR_DEPTHLIMIT:
      return Error::other("pattern depth limit exceeded");
    case PCRE2_ERROR_HEAPLIMIT:
      return Error::other("pattern heap limit exceeded");
    case PCRE2_ERROR_JIT_STACKLIMIT:
      return Error::other("pattern stack limit exceeded");
    default:
      return Error::other("pattern match failed: " + engine_message(code));
  }
}

// Match data kept per thread and reused while it has room for the pattern's
// groups: a replacement loop matches thousands of times, and creating the
// data for every match costs as much as a short search.
struct ThreadMatchData {
  pcre2_match_data* data = nullptr;
  ThreadMatchData() = default;
  ThreadMatchData(const ThreadMatchData&) = delete;
  ThreadMatchData& operator=(const ThreadMatchData&) = delete;
  ~ThreadMatchData() { pcre2_match_data_free(data); }
};

pcre2_match_data* thread_match_data(std::uint32_t captures) {
  thread_local ThreadMatchData cached;
  if (cached.data == nullptr || pcre2_get_ovector_count(cached.data) < captures + 1) {
    pcre2_match_data_free(cached.data);
    cached.data = pcre2_match_data_create(std::max<std::uint32_t>(captures + 1, 16), nullptr);
  }
  return cached.data;
}

// One machine-code stack per thread and size: a stack may serve only one
// match at a time, and patterns are matched from any thread.
struct ThreadJitStacks {
  std::vector<std::pair<std::size_t, pcre2_jit_stack*>> stacks;
  ThreadJitStacks() = default;
  ThreadJitStacks(const ThreadJitStacks&) = delete;
  ThreadJitStacks& operator=(const ThreadJitStacks&) = delete;
  ~ThreadJitStacks() {
    for (auto& [size, stack] : stacks) pcre2_jit_stack_free(stack);
  }
};

pcre2_jit_stack* thread_jit_stack(void* limit) {
  thread_local ThreadJitStacks stacks;
  const std::size_t size = *static_cast<const std::size_t*>(limit);
  for (auto& [stack_size, stack] : stacks.stacks) {
    if (stack_size == size) return stack;
  }
  pcre2_jit_stack* stack = pcre2_jit_stack_create(std::min<std::size_t>(size, 32 * 1024), size, nullptr);
  if (stack != nullptr) stacks.stacks.emplace_back(size, stack);
  return stack;  // null: the engine falls back to a small block of the machine stack
}

}  // namespace

std::optional<std::string_view> PatternMatch::group_text(std::string_view subject, std::size_t index) const {
  if (index >= groups.size() || !groups[index]) return std::nullopt;
  const MatchSpan span = *groups[index];
  return subject.substr(span.start, span.end - span.start);
}

Result<Pattern> Pattern::compile(std::string_view source, const PatternOptions& options) {
  auto compiled = std::make_shared<Compiled>();
  compiled->source = std::string(source);
  std::uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
  if (options.caseless) flags |= PCRE2_CASELESS;
  if (options.multiline) flags |= PCRE2_MULTILINE;
  if (options.dot_all) flags |= PCRE2_DOTALL;
  if (options.extended) flags |= PCRE2_EXTENDED;

  pcre2_compile_context* compile_context = pcre2_compile_context_create(nullptr);
  if (compile_context == nullptr) return fail(Error::other("pattern: out of memory"));
  pcre2_set_newline(compile_context, PCRE2_NEWLINE_LF);
  pcre2_set_parens_nest_limit(compile_context, options.parens_nest_limit);
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(), flags, &error,
                                 &error_offset, compile_context);
  pcre2_compile_context_free(compile_context);
  if (compiled->code == nullptr) {
    return fail(Error::other(fmt::format("invalid pattern at offset {}: {}", error_offset, engine_message(error))));
  }
  compiled->context = pcre2_match_context_create(nullptr);
  if (compiled->context == nullptr) return fail(Error::other("pattern: out of memory"));
  pcre2_set_match_limit(compiled->context, options.match_limit);
  pcre2_set_depth_limit(compiled->context, options.depth_limit);
  if (options.heap_limit_kib != 0) pcre2_set_heap_limit(compiled->context, options.heap_limit_kib);
  if (options.jit && pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE) == 0) {
    compiled->jit_stack_limit = options.jit_stack_limit;
    pcre2_jit_stack_assign(compiled->context, thread_jit_stack, &compiled->jit_stack_limit);
  }
  std::uint32_t captures = 0;
  pcre2_pattern_info(compiled->code, PCRE2_INFO_CAPTURECOUNT, &captures);
  compiled->captures = captures;
  return Pattern(std::move(compiled));
}

Pattern Pattern::fixed(std::string_view source, const PatternOptions& options) {
  auto pattern = compile(source, options);
  if (!pattern) fatal_error("fixed pattern does not compile: " + pattern.error().message);
  return std::move(*pattern);
}

Result<std::optional<PatternMatch>> Pattern::match(std::string_view subject, std::size_t start,
                                                   MatchAnchor anchor) const {
  PatternMatch found;
  auto matched = match_into(subject, start, found, anchor);
  if (!matched) return fail(matched.error());
  if (!*matched) return std::optional<PatternMatch>{};
  return std::optional<PatternMatch>(std::move(found));
}

Result<bool> Pattern::match_into(std::string_view subject, std::size_t start, PatternMatch& found,
                                 MatchAnchor anchor) const {
  if (start > subject.size()) return false;
  std::uint32_t flags = 0;
  if (anchor == MatchAnchor::AtStart) flags |= PCRE2_ANCHORED;
  if (anchor == MatchAnchor::Whole) flags |= PCRE2_ANCHORED | PCRE2_ENDANCHORED;
  pcre2_match_data* match_data = thread_match_data(static_cast<std::uint32_t>(compiled_->captures));
  if (match_data == nullptr) return fail(Error::other("pattern: out of memory"));
  const int rc = pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start,
                             flags, match_data, compiled_->context);
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc < 0) return fail(match_error(rc));
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match_data);
  found.groups.assign(compiled_->captures + 1, std::nullopt);
  // rc counts the groups up to the highest one that matched; the rest stay none.
  for (std::size_t i = 0; i < static_cast<std::size_t>(rc) && i < found.groups.size(); ++i) {
    if (ovector[2 * i] == PCRE2_UNSET) continue;
    found.groups[i] = MatchSpan{static_cast<std::size_t>(ovector[2 * i]), static_cast<std::size_t>(ovector[2 * i + 1])};
  }
  // \K in a lookahead can put the end before the start; keep spans ordered.
  if (found.groups[0]->end < found.groups[0]->start) found.groups[0]->end = found.groups[0]->start;
  return true;
}

std::optional<PatternMatch> Pattern::find(std::string_view subject, std::size_t start, MatchAnchor anchor) const {
  auto result = match(subject, start, anchor);
  if (!result) return std::nullopt;
  return std::move(*result);
}

Status Pattern::for_each_match(std::string_view subject,
                               const std::function<bool(const PatternMatch&)>& visit) const {
  std::size_t from = 0;
  while (from <= subject.size()) {
    auto result = match(subject, from);
    if (!result) return fail(result.error());
    if (!*result) break;
    const MatchSpan whole = (*result)->whole();
    if (!visit(**result)) break;
    if (whole.end > whole.start) {
      from = whole.end;
    } else {
      // An empty match: step over one character (one byte when it is not valid UTF-8).
      std::size_t next = whole.end;
      if (next >= subject.size()) break;
      if (!text::decode_utf8_at(subject, next)) next = whole.end + 1;
      from = next;
    }
  }
  return {};
}

std::string Pattern::replace_all(std::string_view subject, std::string_view replacement) const {
  std::string out;
  std::size_t copied = 0;
  (void)for_each_match(subject, [&](const PatternMatch& found) {
    const MatchSpan whole = found.whole();
    if (whole.start < copied) return true;
    out.append(subject.substr(copied, whole.start - copied));
    out.append(replacement);
    copied = whole.end;
    return true;
  });
  out.append(subject.substr(copied));
  return out;
}

std::size_t Pattern::capture_count() const { return compiled_->captures; }

std::optional<std::size_t> Pattern::group_number(std::string_view name) const {
  const std::string terminated(name);
  const int number = pcre2_substring_number_from_name(compiled_->code, reinterpret_cast<PCRE2_SPTR>(terminated.c_str()));
  if (number < 0) return std::nullopt;
  return static_cast<std::size_t>(number);
}

const std::string& Pattern::source() const { return compiled_->source; }

}  // namespace vantrell
