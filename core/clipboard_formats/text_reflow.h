#pragma once

#include <string>
#include <string_view>

// Clean-up of text copied from paginated documents (papers and the like):
// ligatures, stray control characters and blank lines are repaired, and the
// visual line breaks are joined into paragraphs while sentence ends, list
// items, section titles and reference entries keep their own lines.
namespace vantrell {

// The reflowed text. Never fails; a text holding a truly empty line comes
// back unchanged.
std::string standard_text_reflow(std::string_view text);

}  // namespace vantrell
