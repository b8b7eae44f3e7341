#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/host/host.h"
#include "platform/environment.h"

// The reduced modes the core runs in, asked at each use and never cached:
// headless (no windows, dialogs, clipboard or injected input), keyboard QA
// and the isolated candidate copy of the data (no side effects at all).
namespace vantrell {

inline constexpr std::string_view kHeadlessVariable = "VANTRELL_LISKER_HEADLESS";
inline constexpr std::string_view kAllowDialogsVariable = "VANTRELL_LISKER_ALLOW_DIALOGS";

// Set by the native host service when started with --headless; never unset.
void set_headless_flag();
bool headless_flag();
// Tests only: back to the start-up state.
void clear_headless_flag_for_tests();

bool is_headless_mode(const platform::Environment& environment);
bool dialogs_allowed(const platform::Environment& environment);
// Through the host's own environment.
bool is_headless_mode(const Host& host);
bool dialogs_allowed(const Host& host);

// Whether the store was opened on an isolated candidate copy (the store lock
// is taken briefly; never call it holding the host or the store lock).
bool is_isolated_candidate(const SharedHistoryStore& store);

// Nothing when the operation may act on the world outside the program;
// otherwise the refusal text, naming the operation by `label`.
std::optional<std::string> ensure_side_effects_allowed(const Host& host, std::string_view label);

// The path to hand to the shell or the file system: unchanged on a normal
// store, mapped through the isolated copy's resources otherwise.
std::expected<std::string, std::string> resolve_accessible_path(const Host& host, std::string_view path);

}  // namespace vantrell
