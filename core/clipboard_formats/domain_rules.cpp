#include "core/clipboard_formats/domain_rules.h"

#include "core/base/fatal.h"
#include "core/json/json_reader.h"

namespace vantrell {

namespace {

Result<std::unordered_set<std::string>> text_set(const json::Value& value, std::string_view key) {
  const json::Array* array = value.as_array();
  if (array == nullptr) return fail(Error::json(std::string(key) + " is not an array"));
  std::unordered_set<std::string> set;
  for (const json::Value& element : *array) {
    const std::string* text = element.as_string();
    if (text == nullptr) return fail(Error::json(std::string(key) + " holds a value that is not a text"));
    set.insert(*text);
  }
  return set;
}

}  // namespace

Result<DomainRules> read_domain_rules(std::string_view document) {
  auto parsed = json::json_from_slice(document);
  if (!parsed) return fail(parsed.error());
  const json::Object* object = parsed->as_object();
  if (object == nullptr) return fail(Error::json("the document is not an object"));
  DomainRules rules;
  bool have_tlds = false;
  bool have_suffixes = false;
  for (const json::Member& member : *object) {
    const bool tlds = member.key == "tlds";
    if (!tlds && member.key != "ambiguousFileSuffixes") continue;
    bool& seen = tlds ? have_tlds : have_suffixes;
    if (seen) return fail(Error::json("repeated key " + member.key));
    seen = true;
    auto set = text_set(member.value, member.key);
    if (!set) return fail(set.error());
    (tlds ? rules.tlds : rules.ambiguous_file_suffixes) = std::move(*set);
  }
  if (!have_tlds) return fail(Error::json("missing key tlds"));
  if (!have_suffixes) return fail(Error::json("missing key ambiguousFileSuffixes"));
  return rules;
}

const DomainRules& domain_rules() {
  static const DomainRules rules = [] {
    auto read = read_domain_rules(domain_rules_document());
    if (!read) fatal_error("checked-in IANA domain rules cannot be read: " + read.error().to_string());
    return std::move(*read);
  }();
  return rules;
}

}  // namespace vantrell
