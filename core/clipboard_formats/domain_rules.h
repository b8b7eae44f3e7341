#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "core/base/error.h"

// The built-in rules for bare domain names: the top-level domains, and the
// file suffixes that are also top-level domains and so need "www." before
// they count as a domain.
namespace vantrell {

struct DomainRules {
  std::unordered_set<std::string> tlds;
  std::unordered_set<std::string> ambiguous_file_suffixes;
};

// The process-wide rules, read from the built-in document on first use. A
// document that cannot be read is a fault of the build and ends the process.
const DomainRules& domain_rules();

// The built-in document, generated from the public suffix list at build time.
std::string_view domain_rules_document();

// Reads a rules document: an object whose `tlds` and
// `ambiguousFileSuffixes` are arrays of texts (other keys are skipped).
Result<DomainRules> read_domain_rules(std::string_view document);

}  // namespace vantrell
