#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Starting an automation-host action through its own URI scheme, and the
// built-in templates the program replaces by menus of its own.
namespace vantrell {

inline constexpr std::size_t kMaxRunUriParameterBytes = 1800;

// "tovrask:runaction:" + the trimmed id + "?" + the parameter, which is cut
// to at most 1,800 bytes on a character boundary first. Both the id and the
// parameter are percent-encoded (every byte but letters, digits and "-._~"),
// so no text can add URI parts of its own. None for an empty id.
std::optional<std::string> action_run_uri(std::string_view id, std::string_view parameter);

// The longest prefix of at most `max_bytes` that ends on a UTF-8 character
// boundary.
std::string_view cut_utf8(std::string_view text, std::size_t max_bytes);

// 0 to 5 for the six built-in templates (window management, bookmarks, file
// menu, recent folders, text replacement, add to favourites); 6 for any
// other id, and always when the action has its own execute parameter.
int builtin_template_kind(std::string_view template_id, bool has_execute_parameter);
// The configured template id of kind 0 to 5.
std::string_view builtin_template_id(int kind);

}  // namespace vantrell
