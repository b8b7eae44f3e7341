#pragma once

#include "core/patterns/pattern.h"

// The fixed patterns the core scans text with. Each is compiled once, on
// first use, into a process-wide value all threads share; modules take their
// pattern from here and never compile a copy of their own.
namespace vantrell::builtin_patterns {

// "{expression}" of an automation-host template; group 1 the expression.
const Pattern& expression_placeholder();
// Text reflow: a paper's section title standing alone on its line.
const Pattern& section_title();
// Text reflow: a line ending in an abbreviation or a citation year.
const Pattern& abbreviation();
// Text reflow: a line that starts a list item, numbered heading or reference.
const Pattern& list_item();
// Text reflow: a line starting with a capital letter.
const Pattern& capital();
// Text reflow: a line ending in sentence punctuation, a backslash or space.
const Pattern& sentence_end();
// Text reflow: runs of two or more blanks.
const Pattern& runs_of_spaces();
// Text reflow: "Eq." or "Eqs." followed by white space.
const Pattern& equation_reference();
// Text reflow: lines of white space only, with the breaks after them.
const Pattern& empty_line();
// An icon spec of the program's icon vocabulary ("fa:Light_name:color").
const Pattern& icon_spec();
// HTML character reference; group 1 the name or number.
const Pattern& character_reference();
// One attribute of an HTML start tag: group 1 the name, 3/4/5 the value.
const Pattern& markup_attribute();
// A CSS url(...) reference: group 1, 2 or 3 the address.
const Pattern& style_address();
// One comment, CDATA section or tag of an HTML text.
const Pattern& markup_token();
// The name of a tag token: group 1 "/" for an end tag, group 2 the name.
const Pattern& tag_name();
// One character that counts as a word character.
const Pattern& word_character();
// A valid capture-group name.
const Pattern& group_name();

}  // namespace vantrell::builtin_patterns
