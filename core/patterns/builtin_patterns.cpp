#include "core/patterns/builtin_patterns.h"

#include <string>

#include "core/base/fatal.h"

namespace vantrell::builtin_patterns {
namespace {

// A fixed pattern that does not compile is a fault of the program: it stops
// with its label (or the engine's error where it has none).
Pattern labelled(std::string_view label, std::string_view source) {
  auto pattern = Pattern::compile(source);
  if (!pattern) fatal_error(label.empty() ? pattern.error().message : std::string(label));
  return std::move(*pattern);
}

}  // namespace

// Function-local statics: one thread compiles on first use, concurrent
// callers wait for it, later calls take no lock.
#define VANTRELL_BUILTIN_PATTERN(name, label, source) \
  const Pattern& name() {                             \
    static const Pattern compiled = labelled(label, source); \
    return compiled;                                  \
  }

VANTRELL_BUILTIN_PATTERN(expression_placeholder, "", R"(\{([^}^{]+)\})")
VANTRELL_BUILTIN_PATTERN(
    section_title, "title regex",
    R"(^[Aa][\s+]*[Bb][\s+]*[Ss][\s+]*[Tt][\s+]*[Rr][\s+]*[Aa][\s+]*[Cc][\s+]*[Tt]$|^[Aa]cknowledge?ments$|^[Rr]eferences$|^参[\s+]*考[\s+]*文[\s+]*献$|^致[\s+]*谢$|^附[\s+]*录$|^摘[\s+]*要$|^目[\s+]*录$|^[Dd]eclaration [Oo]f [Cc]ompeting [Ii]nterest$|^[Ii]ntroduction$)")
VANTRELL_BUILTIN_PATTERN(
    abbreviation, "abbr regex",
    R"( fig\.$| et al\.$| Fig\.$| Eq\.$| eq\.$| p\.$| pp\.$| Ph\.D\.$|cf\.$|Cf\.$|,\s\d{4};$|\.\s\(\d{4}\);$|[Ee]\.[Gg]\.$)")
VANTRELL_BUILTIN_PATTERN(
    list_item, "item regex",
    R"(^•|^–\s|^-\s|^Chapter\s[1-9][0-9]{0,1}|^([1-9]*\.)+\d{1,2}[\.\s]|^·|^\[\d*\]\s[A-Z]|^\d\)\s|^\d）|^\d*\.\s|^\([Ii][Xx]\)|^\([Ii][Vv]\)|^\([Vv]\)|^\([Vv]?[Ii]{1,3}\))")
VANTRELL_BUILTIN_PATTERN(capital, "capital regex", R"(^[A-Z])")
VANTRELL_BUILTIN_PATTERN(sentence_end, "end punct regex", R"([\\.:;!。！？?：\s]$)")
VANTRELL_BUILTIN_PATTERN(runs_of_spaces, "spaces regex", R"( {2,})")
VANTRELL_BUILTIN_PATTERN(equation_reference, "eq regex", R"([Ee]qs?\.\s)")
VANTRELL_BUILTIN_PATTERN(empty_line, "empty line regex", R"((?m)^\s+$[\r\n]*)")
VANTRELL_BUILTIN_PATTERN(icon_spec, "fa spec", R"((?i)^(?:fa:)?(?:(?:Light|Solid|Regular|Brands)_\w+)(?::[^:]+)?$)")
VANTRELL_BUILTIN_PATTERN(character_reference, "", R"(&([^;&\s]+);)")
VANTRELL_BUILTIN_PATTERN(markup_attribute, "",
                         R"((?is)\s+([a-z_:][a-z0-9_.:-]*)\s*=\s*(\"([^\"]*)\"|'([^']*)'|([^\s\"'=<>`]+)))")
VANTRELL_BUILTIN_PATTERN(style_address, "", R"((?is)url\(\s*(?:\"([^\"]*)\"|'([^']*)'|([^)]*?))\s*\))")
VANTRELL_BUILTIN_PATTERN(markup_token, "", R"((?is)<!--.*?-->|<!\[CDATA\[.*?\]\]>|<(?:[^>\"']|\"[^\"]*\"|'[^']*')*>)")
VANTRELL_BUILTIN_PATTERN(tag_name, "", R"((?i)^<\s*(/?)\s*([a-z][a-z0-9:._-]*)\b)")
VANTRELL_BUILTIN_PATTERN(word_character, "", R"(\A[\p{L}\p{Mn}\p{Nd}\p{Pc}\x{200c}\x{200d}]\z)")
VANTRELL_BUILTIN_PATTERN(group_name, "", R"(\A[\p{L}\p{Mn}\p{Pc}][\p{L}\p{Mn}\p{Nd}\p{Pc}]*\z)")

#undef VANTRELL_BUILTIN_PATTERN

}  // namespace vantrell::builtin_patterns
