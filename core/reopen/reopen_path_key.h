#pragma once

#include <string>
#include <string_view>

#include "core/records/reopen_records.h"

// Folder paths reach the reopen history from many sources and differ in
// letter case, separators, verbatim prefixes, trailing backslashes and "." or
// ".." segments. Two paths name the same folder exactly when their keys are
// equal; keys are only compared, never stored or shown.
namespace vantrell {

// The comparison key: trimmed, "/" as "\", Unicode lower case; a shell
// location keeps its text without trailing backslashes; any other path loses
// its verbatim prefix and its "." and ".." segments (".." never climbs above
// a drive root or a share) and ends without a backslash except a bare root.
std::string reopen_path_key(std::string_view path);

// The full Unicode lower-case mapping (root locale).
std::string unicode_lower(std::string_view text);

// Whether the trimmed text begins with "shell:" or "::{" (ASCII letters in
// any case): a shell namespace location rather than a folder.
bool is_shell_namespace_key(std::string_view text);

// Whether an exclusion rule covers the path: equal keys, or, for a rule that
// includes children and is not a shell location, a path below the rule's
// folder. A rule whose key is empty covers nothing.
bool exclusion_matches_path(const ReopenExclusion& rule, std::string_view path);

}  // namespace vantrell
