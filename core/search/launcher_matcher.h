#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/records/clip_record.h"
#include "core/records/favor_record.h"
#include "core/search/match_units.h"
#include "core/search/pinyin_match.h"

// The launcher box's matcher: the query prepared once per search, each
// candidate turned once into an index of prepared texts whose derived forms
// are computed on first use, at most once, safely under concurrent first
// use. Substring and word-prefix tests compare UTF-16 units exactly; the
// scores compare lower-case normalised keys.
namespace vantrell::search {

// prepare_fuzzy_query of the text, split at White_Space, joined with single
// spaces, lower-cased (full mapping).
std::string normalised_match_key(std::string_view text);
// The text without apostrophes, split at U+0020, empty pieces dropped.
std::vector<std::string> split_match_terms(std::string_view text);

// One text with its forms. Every form except `has_cjk` is computed when
// first asked for and kept; callers on several threads share one result.
class PreparedText {
 public:
  explicit PreparedText(std::string text);
  PreparedText(const PreparedText&) = delete;
  PreparedText& operator=(const PreparedText&) = delete;

  const std::string& text() const { return text_; }
  bool has_cjk() const { return has_cjk_; }

  const std::u16string& units() const;
  const std::string& lower() const;
  // The NFKC form when it differs from the text; null otherwise.
  const PreparedText* nfkc_variant() const;
  const PinyinKey& pinyin() const;
  const std::vector<MatchUnit>& match_units() const;
  const std::vector<std::pair<std::size_t, std::size_t>>& word_runs() const;
  // The prepared normalised match key; this text itself when they are equal.
  const PreparedText& key_form() const;

 private:
  std::string text_;
  bool has_cjk_ = false;
  mutable std::once_flag units_once_, lower_once_, nfkc_once_, pinyin_once_, match_units_once_, runs_once_,
      key_once_;
  mutable std::u16string units_;
  mutable std::string lower_;
  mutable std::unique_ptr<PreparedText> nfkc_;
  mutable PinyinKey pinyin_;
  mutable std::vector<MatchUnit> match_units_;
  mutable std::vector<std::pair<std::size_t, std::size_t>> runs_;
  mutable std::unique_ptr<PreparedText> key_;
};

using InternedText = std::shared_ptr<const PreparedText>;

// How many one-time forms have been computed in this process (for checking
// that concurrent first use computes each form once).
std::uint64_t prepared_form_computations();

struct MatchTerm {
  std::string text;
  std::u16string units;
  std::u16string lower_units;
  std::u16string initials;
  bool initials_are_letters = false;
  std::u16string stripped;
  bool stripped_has_cjk = false;
  std::u16string lowered;
  bool has_cjk = false;
  // The term of the trimmed text's NFKC form, when that differs.
  std::shared_ptr<const MatchTerm> nfkc_variant;
};
MatchTerm prepare_match_term(std::string_view text);

struct LauncherQuery {
  MatchTerm whole;
  std::vector<MatchTerm> terms;
  std::string lower;
  std::string key;
  std::vector<MatchTerm> key_terms;

  bool empty() const { return whole.text.empty(); }
};
// `text` has already been through prepare_fuzzy_query.
LauncherQuery prepare_launcher_query(std::string_view text);

struct HistoryMatchIndex {
  std::vector<InternedText> extras;
  bool single_command_text = false;  // CmdClipItem: the one extra is matched by containment
  InternedText title_text;
  InternedText plain;
  InternedText description;
  std::optional<std::string> title;
  std::optional<std::string> image_name;
  bool is_image = false;

  // plain + "\n" + description, prepared on first use.
  const InternedText& other() const;

 private:
  mutable std::once_flag other_once_;
  mutable InternedText other_;
};

struct FavoriteMatchIndex {
  std::vector<InternedText> extras;
  bool single_command_text = false;
  InternedText name;
  InternedText body;
};

std::unique_ptr<HistoryMatchIndex> index_history_record(const ClipRecord& record);
std::unique_ptr<FavoriteMatchIndex> index_favorite(const FavorRecord& favorite);

bool match_term(const PreparedText& text, const MatchTerm& term);
bool match_whole_query(const LauncherQuery& query, const PreparedText& text);
bool match_history_index(const LauncherQuery& query, const HistoryMatchIndex& index);
bool match_favorite_index(const LauncherQuery& query, const FavoriteMatchIndex& index);

// 1000/800/700/650/500/0 with the title weighting, 450/350/300/250/200/0
// with the other-field weighting.
std::uint32_t launcher_field_score(const LauncherQuery& query, const PreparedText& text, bool title_weighting);
std::uint32_t favorite_score(const LauncherQuery& query, const FavoriteMatchIndex& index);
// The title score, and when it is 449 or less the larger of it and the
// other-field score.
std::uint32_t history_score(const LauncherQuery& query, const HistoryMatchIndex& index);

}  // namespace vantrell::search
