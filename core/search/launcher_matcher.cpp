#include "core/search/launcher_matcher.h"

#include <algorithm>
#include <unordered_map>

#include "core/base/text.h"
#include "core/model/record_text_forms.h"
#include "core/records/tovrask_action_data.h"
#include "core/search/clip_fuzzy.h"
#include "core/search/unicode_forms.h"

namespace vantrell::search {

using text::ascii_lower;
using text::trim;
using text::utf16_to_utf8;
using text::utf8_to_utf16;

namespace {

std::atomic<std::uint64_t> g_form_computations{0};

void counted() { g_form_computations.fetch_add(1, std::memory_order_relaxed); }

bool has_cjk_text(std::string_view text) { return contains_cjk_units(utf8_to_utf16(text)); }

bool contains(std::u16string_view haystack, std::u16string_view needle) {
  return haystack.find(needle) != std::u16string_view::npos;
}

std::vector<std::string> split_spaces(std::string_view text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = text.find(' ', start);
    const std::size_t end = space == std::string_view::npos ? text.size() : space;
    if (end > start) pieces.emplace_back(text.substr(start, end - start));
    if (space == std::string_view::npos) return pieces;
    start = space + 1;
  }
}

bool is_blank_units(std::u16string_view units) { return trim_units(units).empty(); }
bool is_blank_text(std::string_view text) { return is_blank_units(utf8_to_utf16(text)); }

// Word prefixes: runs of ASCII letters and digits spelling the initials
// key by leading units, compared exactly.
bool word_prefix_tier(const PreparedText& text, const MatchTerm& term) {
  const std::u16string& key = term.initials;
  if (key.size() < 2 || !term.initials_are_letters) return false;
  const std::u16string& units = text.units();
  const auto& runs = text.word_runs();
  for (std::size_t s = 0; s < runs.size(); ++s) {
    std::size_t k = 0;
    for (std::size_t r = s; r < runs.size(); ++r) {
      const auto [start, length] = runs[r];
      std::size_t m = 0;
      while (m < length && k + m < key.size() && units[start + m] == key[k + m]) ++m;
      if (m == 0) break;
      k += m;
      if (k >= key.size()) return true;
    }
  }
  return false;
}

// The term's units in order, the first within the first 65 units and each
// next at most four units after the previous; only the first 4·m + 61
// units are looked at.
bool near_sequence_tier(const PreparedText& text, const MatchTerm& term) {
  const std::u16string& q = term.stripped;
  if (!term.stripped_has_cjk || q.size() < 2) return false;
  const std::u16string& units = text.units();
  const std::size_t n = std::min(units.size(), 4 * q.size() + 61);
  std::vector<std::size_t> row;
  for (std::size_t i = 0; i < n && i <= 64; ++i) {
    if (units[i] == q[0]) row.push_back(i);
  }
  std::vector<char> reached(n, 0);
  for (std::size_t j = 1; j < q.size() && !row.empty(); ++j) {
    std::vector<std::size_t> next;
    std::fill(reached.begin(), reached.end(), 0);
    for (std::size_t p : row) {
      for (std::size_t qpos = p + 1; qpos <= std::min(p + 4, n - 1) && qpos < n; ++qpos) {
        if (!reached[qpos] && units[qpos] == q[j]) {
          reached[qpos] = 1;
          next.push_back(qpos);
        }
      }
    }
    std::sort(next.begin(), next.end());
    row = std::move(next);
  }
  return !row.empty();
}

std::size_t common_prefix(const MatchUnit& unit, std::u16string_view lowered, std::size_t k) {
  const std::u16string_view text = unit.view();
  std::size_t c = 0;
  while (c < text.size() && k + c < lowered.size() && text[c] == lowered[k + c]) ++c;
  return c;
}

// The unit subsequence in one forward pass: states (query position, units
// skipped in a row), at most four skipped.
bool unit_tier(const PreparedText& text, const MatchTerm& term) {
  if (!text.has_cjk()) return false;
  const std::u16string_view lowered = term.lowered;
  const std::size_t l = lowered.size();
  if (l == 0) return false;
  constexpr std::uint8_t kNone = 0xFF;
  std::vector<std::uint8_t> current(l, kNone), next(l, kNone);
  bool any = false;
  const auto put = [&](std::size_t k, std::uint8_t d, bool& added) {
    if (next[k] == kNone || d < next[k]) next[k] = d;
    added = true;
  };
  for (const MatchUnit& unit : text.match_units()) {
    const std::size_t c0 = common_prefix(unit, lowered, 0);
    if (c0 == l) return true;
    if (!any) {
      if (c0 > 0) {
        current[c0] = 0;
        any = true;
      }
      continue;
    }
    std::fill(next.begin(), next.end(), kNone);
    bool added = false;
    for (std::size_t k = 1; k < l; ++k) {
      const std::uint8_t d = current[k];
      if (d == kNone) continue;
      const std::size_t c = common_prefix(unit, lowered, k);
      if (c > 0) {
        if (k + c == l) return true;
        put(k + c, 0, added);
      }
      if (d < 4) put(k, static_cast<std::uint8_t>(d + 1), added);
    }
    if (c0 > 0) put(c0, 0, added);
    std::swap(current, next);
    any = added;
  }
  return false;
}

bool term_tiers(const PreparedText& text, const MatchTerm& term) {
  return word_prefix_tier(text, term) || near_sequence_tier(text, term) || unit_tier(text, term);
}

bool terms_in_extra(const LauncherQuery& query, const PreparedText& extra) {
  if (is_blank_text(extra.text())) return false;
  for (const MatchTerm& term : query.terms) {
    if (!match_term(extra, term)) return false;
  }
  return true;
}

class InternMap {
 public:
  InternedText intern(std::string text) {
    auto found = map_.find(text);
    if (found != map_.end()) return found->second;
    auto prepared = std::make_shared<const PreparedText>(text);
    map_.emplace(std::move(text), prepared);
    return prepared;
  }
  void add_extra(std::vector<InternedText>& extras, std::string text) {
    InternedText interned = intern(std::move(text));
    for (const auto& e : extras) {
      if (e == interned) return;
    }
    extras.push_back(std::move(interned));
  }

 private:
  std::unordered_map<std::string, InternedText> map_;
};

std::pair<std::string, std::string> action_title_description(const std::optional<std::string>& body) {
  auto data = parse_tovrask_action_data(body.value_or(""));
  if (!data) return {};
  return {data->title.value_or(""), data->description.value_or("")};
}

}  // namespace

std::uint64_t prepared_form_computations() { return g_form_computations.load(); }

std::string normalised_match_key(std::string_view text) {
  const std::u16string prepared = utf8_to_utf16(prepare_fuzzy_query(text));
  std::u16string joined;
  std::size_t i = 0;
  while (i < prepared.size()) {
    while (i < prepared.size() && is_white_space_unit(prepared[i])) ++i;
    const std::size_t start = i;
    while (i < prepared.size() && !is_white_space_unit(prepared[i])) ++i;
    if (i > start) {
      if (!joined.empty()) joined.push_back(u' ');
      joined.append(prepared, start, i - start);
    }
  }
  return utf16_to_utf8(lower_full(joined));
}

std::vector<std::string> split_match_terms(std::string_view text) {
  std::string without;
  for (char c : text) {
    if (c != '\'') without.push_back(c);
  }
  std::vector<std::string> terms;
  std::size_t start = 0;
  while (start <= without.size()) {
    const std::size_t space = without.find(' ', start);
    const std::size_t end = space == std::string::npos ? without.size() : space;
    if (end > start) terms.push_back(without.substr(start, end - start));
    if (space == std::string::npos) break;
    start = space + 1;
  }
  return terms;
}

PreparedText::PreparedText(std::string text) : text_(std::move(text)), has_cjk_(has_cjk_text(text_)) {}

const std::u16string& PreparedText::units() const {
  std::call_once(units_once_, [this] {
    counted();
    units_ = utf8_to_utf16(text_);
  });
  return units_;
}

const std::string& PreparedText::lower() const {
  std::call_once(lower_once_, [this] {
    counted();
    lower_ = utf16_to_utf8(lower_full(units()));
  });
  return lower_;
}

const PreparedText* PreparedText::nfkc_variant() const {
  std::call_once(nfkc_once_, [this] {
    counted();
    std::u16string normal = nfkc(units());
    if (normal != units()) nfkc_ = std::make_unique<PreparedText>(utf16_to_utf8(normal));
  });
  return nfkc_.get();
}

const PinyinKey& PreparedText::pinyin() const {
  std::call_once(pinyin_once_, [this] {
    counted();
    pinyin_ = build_pinyin_key_units(units());
  });
  return pinyin_;
}

const std::vector<MatchUnit>& PreparedText::match_units() const {
  std::call_once(match_units_once_, [this] {
    counted();
    match_units_ = build_match_units(units());
  });
  return match_units_;
}

const std::vector<std::pair<std::size_t, std::size_t>>& PreparedText::word_runs() const {
  std::call_once(runs_once_, [this] {
    counted();
    runs_ = ascii_word_runs(units());
  });
  return runs_;
}

const PreparedText& PreparedText::key_form() const {
  std::call_once(key_once_, [this] {
    counted();
    std::string key = normalised_match_key(text_);
    if (key != text_) key_ = std::make_unique<PreparedText>(std::move(key));
  });
  return key_ ? *key_ : *this;
}

MatchTerm prepare_match_term(std::string_view text) {
  MatchTerm term;
  term.text = std::string(text);
  term.units = utf8_to_utf16(text);
  term.lower_units = lower_full(term.units);
  const std::u16string normal = nfkc(trim_units(term.units));
  term.initials = initials_key_units(normal);
  term.initials_are_letters =
      !term.initials.empty() &&
      std::all_of(term.initials.begin(), term.initials.end(), [](char16_t u) { return u >= u'a' && u <= u'z'; });
  term.stripped = strip_whitespace_units(normal);
  term.stripped_has_cjk = contains_cjk_units(term.stripped);
  term.lowered = term.initials.empty() ? lower_full(normal) : term.initials;
  term.has_cjk = contains_cjk_units(term.units);
  if (normal != term.units) term.nfkc_variant = std::make_shared<const MatchTerm>(prepare_match_term(utf16_to_utf8(normal)));
  return term;
}

LauncherQuery prepare_launcher_query(std::string_view text) {
  LauncherQuery query;
  query.whole = prepare_match_term(text);
  for (const std::string& t : split_match_terms(text)) query.terms.push_back(prepare_match_term(t));
  query.lower = utf16_to_utf8(lower_full(utf8_to_utf16(text)));
  query.key = normalised_match_key(text);
  for (const std::string& t : split_match_terms(query.key)) query.key_terms.push_back(prepare_match_term(t));
  return query;
}

bool match_term(const PreparedText& text, const MatchTerm& term) {
  if (term.units.empty()) return true;
  if (contains(text.units(), term.units)) return true;
  if (text.has_cjk() || term.has_cjk) {
    const PinyinKey& key = text.pinyin();
    if (!term.lower_units.empty() && match_pinyin_words(key.units, term.lower_units, key.starts, key.count)) {
      return true;
    }
  }
  const PreparedText* variant = text.nfkc_variant();
  return term_tiers(variant ? *variant : text, term);
}

bool match_whole_query(const LauncherQuery& query, const PreparedText& text) {
  if (is_blank_units(query.whole.units)) return true;
  if (text.text().empty()) return false;
  const PreparedText& v = text.nfkc_variant() ? *text.nfkc_variant() : text;
  const MatchTerm& w = query.whole.nfkc_variant ? *query.whole.nfkc_variant : query.whole;
  if (w.units.empty() || contains(v.units(), w.units)) return true;
  if (v.has_cjk() || w.has_cjk) {
    const PinyinKey& key = v.pinyin();
    if (!w.lower_units.empty() && match_pinyin_words(key.units, w.lower_units, key.starts, key.count)) return true;
  }
  return term_tiers(v, w);
}

const InternedText& HistoryMatchIndex::other() const {
  std::call_once(other_once_, [this] {
    counted();
    other_ = std::make_shared<const PreparedText>(plain->text() + "\n" + description->text());
  });
  return other_;
}

std::unique_ptr<HistoryMatchIndex> index_history_record(const ClipRecord& record) {
  auto index = std::make_unique<HistoryMatchIndex>();
  InternMap map;
  const std::string body = record.body_text.value_or("");
  switch (record.kind) {
    case ClipKind::ImageClipItem:
    case ClipKind::FavoriteClipItem:
      break;
    case ClipKind::FileClipItem:
      for (const auto& path : record.file_paths) map.add_extra(index->extras, path);
      break;
    case ClipKind::LinkClipItem:
      map.add_extra(index->extras, record.title.value_or(""));
      map.add_extra(index->extras, body);
      break;
    case ClipKind::StepClipItem:
      map.add_extra(index->extras, body);
      map.add_extra(index->extras, record_plain_text(record));
      break;
    case ClipKind::ActionClipItem: {
      auto [title, description] = action_title_description(record.body_text);
      map.add_extra(index->extras, record.title.value_or(""));
      map.add_extra(index->extras, record.description);
      map.add_extra(index->extras, std::move(title));
      map.add_extra(index->extras, std::move(description));
      break;
    }
    case ClipKind::CmdClipItem:
      index->single_command_text = true;
      index->extras.push_back(map.intern(body));
      break;
    default:
      map.add_extra(index->extras, body);
      break;
  }
  const bool has_title = record.title && !record.title->empty();
  index->title_text = map.intern(has_title ? *record.title : record_preview_text(record));
  index->plain = map.intern(record_plain_text(record));
  index->description = map.intern(record.description);
  if (record.title) {
    const std::string trimmed(trim(*record.title));
    if (!trimmed.empty() && ascii_lower(trimmed) != "(no title)") index->title = trimmed;
  }
  if (record.image_path) {
    std::string_view path = *record.image_path;
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
    const std::size_t cut = path.find_last_of("\\/");
    const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    if (!name.empty()) index->image_name = std::string(name);
  }
  index->is_image = record.kind == ClipKind::ImageClipItem;
  return index;
}

std::unique_ptr<FavoriteMatchIndex> index_favorite(const FavorRecord& favorite) {
  auto index = std::make_unique<FavoriteMatchIndex>();
  InternMap map;
  const std::string body = favorite.body_text.value_or("");
  switch (favorite.kind) {
    case ClipKind::ImageClipItem:
    case ClipKind::FavoriteClipItem:
      break;
    case ClipKind::FileClipItem:
      for (const auto& path : favorite.file_paths) map.add_extra(index->extras, path);
      break;
    case ClipKind::LinkClipItem:
    case ClipKind::StepClipItem:
      map.add_extra(index->extras, favorite.name);
      map.add_extra(index->extras, body);
      break;
    case ClipKind::ActionClipItem: {
      auto [title, description] = action_title_description(favorite.body_text);
      map.add_extra(index->extras, std::move(title));
      map.add_extra(index->extras, std::move(description));
      break;
    }
    case ClipKind::CmdClipItem:
      index->single_command_text = true;
      index->extras.push_back(map.intern(body));
      break;
    default:
      map.add_extra(index->extras, body);
      break;
  }
  index->name = map.intern(favorite.name);
  index->body = map.intern(body);
  return index;
}

bool match_history_index(const LauncherQuery& query, const HistoryMatchIndex& index) {
  if (is_blank_units(query.whole.units)) return true;
  if (index.is_image) {
    if (index.title && match_whole_query(query, PreparedText(*index.title))) return true;
    if (match_whole_query(query, *index.description)) return true;
    if (index.image_name && !is_blank_text(*index.image_name)) {
      const PreparedText name(*index.image_name);
      return std::all_of(query.terms.begin(), query.terms.end(),
                         [&](const MatchTerm& t) { return match_term(name, t); });
    }
    return false;
  }
  if (index.single_command_text) {
    if (index.extras.front()->lower().find(query.lower) != std::string::npos) return true;
  } else {
    for (const auto& extra : index.extras) {
      if (terms_in_extra(query, *extra)) return true;
    }
  }
  if (match_whole_query(query, *index.title_text)) return true;
  if (index.plain != index.title_text && match_whole_query(query, *index.plain)) return true;
  if (index.description != index.title_text && index.description != index.plain &&
      match_whole_query(query, *index.description)) {
    return true;
  }
  return false;
}

bool match_favorite_index(const LauncherQuery& query, const FavoriteMatchIndex& index) {
  if (is_blank_units(query.whole.units)) return true;
  bool skip_name_terms = false;
  if (index.single_command_text) {
    if (index.extras.front()->lower().find(query.lower) != std::string::npos) return true;
  } else {
    bool found = false;
    bool name_is_extra = false;
    for (const auto& extra : index.extras) {
      if (extra == index.name) name_is_extra = true;
      if (!found && terms_in_extra(query, *extra)) found = true;
    }
    if (found) return true;
    skip_name_terms = name_is_extra;
  }
  if (!skip_name_terms && !is_blank_text(index.name->text())) {
    if (std::all_of(query.terms.begin(), query.terms.end(),
                    [&](const MatchTerm& t) { return match_term(*index.name, t); })) {
      return true;
    }
  }
  return index.name->lower().find(query.lower) != std::string::npos;
}

std::uint32_t launcher_field_score(const LauncherQuery& query, const PreparedText& text, bool title_weighting) {
  if (query.empty() || text.text().empty()) return 0;
  const PreparedText& key_form = text.key_form();
  const std::string& k = key_form.text();
  const std::string& q = query.key;
  const auto pick = [title_weighting](std::uint32_t title, std::uint32_t other) {
    return title_weighting ? title : other;
  };
  if (k == q) return pick(1000, 450);
  if (k.starts_with(q)) return pick(800, 350);
  if (k.find(q) != std::string::npos) return pick(700, 300);
  for (const std::string& piece : split_spaces(q)) {
    if (k.find(piece) == std::string::npos) {
      if (is_blank_text(k)) return 0;
      const bool all = std::all_of(query.key_terms.begin(), query.key_terms.end(),
                                   [&](const MatchTerm& t) { return match_term(key_form, t); });
      return all ? pick(500, 200) : 0;
    }
  }
  return pick(650, 250);
}

std::uint32_t favorite_score(const LauncherQuery& query, const FavoriteMatchIndex& index) {
  if (query.empty()) return 0;
  const std::uint32_t s = launcher_field_score(query, *index.name, true);
  if (s >= 450) return s;
  return std::max(s, launcher_field_score(query, *index.body, false));
}

std::uint32_t history_score(const LauncherQuery& query, const HistoryMatchIndex& index) {
  if (query.empty()) return 0;
  const std::uint32_t s = launcher_field_score(query, *index.title_text, true);
  if (s > 449) return s;
  return std::max(s, launcher_field_score(query, *index.other(), false));
}

}  // namespace vantrell::search
