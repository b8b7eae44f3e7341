#include "core/search/history_search_index.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "core/base/text.h"
#include "core/model/record_text_forms.h"
#include "core/records/tovrask_action_data.h"
#include "core/search/fuzzy_forms.h"
#include "core/search/match_units.h"
#include "core/search/parallel_map.h"
#include "core/search/record_query_match.h"
#include "core/search/unicode_forms.h"
#include "core/store/document_mode.h"
#include "core/store/history_queries.h"
#include "core/store/store_connection.h"

namespace vantrell::search {
namespace {

constexpr std::uint64_t kCjkBit = std::uint64_t{1} << 62;
constexpr std::uint64_t kLiveBit = std::uint64_t{1} << 63;
constexpr std::uint32_t kTitleTier = 1'000'000;
constexpr std::uint32_t kPlainTier = 100'000;
constexpr std::uint32_t kDescriptionTier = 10'000;
constexpr std::uint32_t kKindMatchScore = 1'000;

// Bit of an ASCII letter (either case) or digit; 0 for anything else.
std::uint64_t alnum_bit(char32_t c) {
  if (c >= 'a' && c <= 'z') return std::uint64_t{1} << (c - 'a');
  if (c >= 'A' && c <= 'Z') return std::uint64_t{1} << (c - 'A');
  if (c >= '0' && c <= '9') return std::uint64_t{1} << (26 + c - '0');
  return 0;
}

// What a text holds that a query may need: its letters and digits (see
// text_signature) and a 256-bit filter of its CJK characters. A query's
// CJK characters are compared only with themselves by every tier, so a text
// lacking one cannot match.
struct Signature {
  std::uint64_t letters = 0;
  std::array<std::uint64_t, 4> ideographs{};

  void add_ideograph(char16_t u) {
    const std::uint32_t h = (static_cast<std::uint32_t>(u) * 2654435761u) >> 24;
    ideographs[h >> 6] |= std::uint64_t{1} << (h & 63);
  }
  Signature& operator|=(const Signature& o) {
    letters |= o.letters;
    for (std::size_t i = 0; i < 4; ++i) ideographs[i] |= o.ideographs[i];
    return *this;
  }
  Signature& operator&=(const Signature& o) {
    letters &= o.letters;
    for (std::size_t i = 0; i < 4; ++i) ideographs[i] &= o.ideographs[i];
    return *this;
  }
  bool covers(const Signature& need) const {
    return (letters & need.letters) == need.letters && (ideographs[0] & need.ideographs[0]) == need.ideographs[0] &&
           (ideographs[1] & need.ideographs[1]) == need.ideographs[1] &&
           (ideographs[2] & need.ideographs[2]) == need.ideographs[2] &&
           (ideographs[3] & need.ideographs[3]) == need.ideographs[3];
  }
  bool ideographs_cover(const Signature& need) const {
    for (std::size_t i = 0; i < 4; ++i) {
      if ((ideographs[i] & need.ideographs[i]) != need.ideographs[i]) return false;
    }
    return true;
  }
};

// Everything any tier could compare a query letter with: the units
// themselves, their upper-case folding and lower-case mapping, the letters
// of every reading of an ideograph; whether any CJK character occurs, and
// which.
Signature text_signature(std::u16string_view units) {
  Signature sig;
  char16_t lowered[8];
  for (std::size_t i = 0; i < units.size();) {
    std::size_t w = 1;
    const char32_t c = decode_at(units, i, w);
    i += w;
    if (c < 0x80) {
      sig.letters |= alnum_bit(c);
      continue;
    }
    if (is_cjk(c)) {
      sig.letters |= kCjkBit;
      sig.add_ideograph(static_cast<char16_t>(c));
    }
    if (const PinyinEntry* entry = pinyin_entry(c)) {
      sig.letters |= entry->letters;
      continue;
    }
    if (c < 0x10000) sig.letters |= alnum_bit(fold_upper(static_cast<char16_t>(c)));
    const std::size_t n = lower_units(c, lowered);
    for (std::size_t k = 0; k < n; ++k) sig.letters |= alnum_bit(lowered[k]);
  }
  return sig;
}

Signature signature_of(std::string_view text_in) { return text_signature(text::utf8_to_utf16(text_in)); }

// What a query form needs of a text: its own letters, digits and CJK
// characters, compared unit by unit.
Signature needed_by(std::u16string_view units) {
  Signature sig;
  for (const char16_t u : units) {
    sig.letters |= alnum_bit(u);
    if (is_cjk(u)) {
      sig.letters |= kCjkBit;
      sig.add_ideograph(u);
    }
  }
  return sig;
}

// A 256-bit filter of the pairs of adjacent units of a folded text: a
// substring's pairs all occur in it.
using PairFilter = std::array<std::uint64_t, 4>;
void add_pair(PairFilter& f, char16_t a, char16_t b) {
  const std::uint32_t h = ((static_cast<std::uint32_t>(a) << 16 | b) * 2654435761u) >> 24;
  f[h >> 6] |= std::uint64_t{1} << (h & 63);
}
PairFilter pairs_of(std::u16string_view folded) {
  PairFilter f{};
  for (std::size_t i = 1; i < folded.size(); ++i) add_pair(f, folded[i - 1], folded[i]);
  return f;
}
bool pairs_cover(const PairFilter& have, const PairFilter& need) {
  for (std::size_t i = 0; i < 4; ++i) {
    if ((have[i] & need[i]) != need[i]) return false;
  }
  return true;
}
std::uint64_t first_bit(std::u16string_view units) { return units.empty() ? 0 : alnum_bit(units[0]); }

std::uint64_t letters_of(std::u16string_view units) {
  std::uint64_t bits = 0;
  for (const char16_t u : units) bits |= alnum_bit(u);
  return bits;
}

// What a matching record must hold, from every form of the query some path
// compares: the query as given, its trimmed normal form and the normal form
// without apostrophes (how multi-term matching splits it). A bit only counts
// when all forms hold it.
Signature required_signature(std::string_view query) {
  const std::u16string raw = text::utf8_to_utf16(query);
  std::u16string without;
  for (const char16_t u : raw) {
    if (u != u'\'') without.push_back(u);
  }
  Signature need = needed_by(raw);
  need &= needed_by(nfkc(trim_units(raw)));
  need &= needed_by(nfkc(without));
  return need;
}

// One text of a record with the forms the tiers read, prepared once. Its
// letters are kept per group of tiers, so that a query whose letters one
// group cannot meet skips that group's work.
struct PreparedText {
  std::u16string normalized;
  std::u16string folded;
  bool cjk = false;
  bool blank = false;
  std::unique_ptr<PinyinKey> pinyin;  // only for texts holding CJK
  std::unique_ptr<UnitString> units;  // only for texts holding CJK
  // text_signature of the normal form (and of the text as given).
  Signature signature;
  std::uint64_t direct_letters = 0;  // folded units
  std::uint64_t pinyin_letters = 0;  // the pinyin key
  std::uint64_t unit_letters = 0;    // the match units
  // Letters some match must start with: of an ASCII word (word initials),
  // of a pinyin alternative (pinyin), of a match unit (unit tiers).
  std::uint64_t word_starts = 0;
  std::uint64_t pinyin_starts = 0;
  std::uint64_t unit_starts = 0;
  PairFilter pairs{};  // of `folded`
  // The text as given, when NFKC changes it: what text_matches_query reads.
  std::unique_ptr<std::u16string> raw_folded;
  std::unique_ptr<PinyinKey> raw_key;
  bool raw_cjk = false;

  explicit PreparedText(std::string_view source) {
    blank = text::is_blank(source);
    const std::u16string raw = text::utf8_to_utf16(source);
    normalized = nfkc(raw);
    signature = text_signature(normalized);
    folded.resize(normalized.size());
    for (std::size_t i = 0; i < normalized.size(); ++i) folded[i] = fold_upper(normalized[i]);
    direct_letters = letters_of(folded);
    pairs = pairs_of(folded);
    for (std::size_t i = 0; i < normalized.size(); ++i) {
      const std::uint64_t bit = alnum_bit(normalized[i]);
      if (bit != 0 && (i == 0 || alnum_bit(normalized[i - 1]) == 0)) word_starts |= bit;
    }
    cjk = contains_cjk_units(normalized);
    if (cjk) {
      pinyin = std::make_unique<PinyinKey>(build_pinyin_key_units(normalized));
      pinyin_letters = letters_of(pinyin->units);
      const std::u16string_view key = pinyin->units;
      for (std::size_t i = 0; i < key.size(); ++i) {
        if (i == 0 || key[i - 1] == u' ' || key[i - 1] == u'|') pinyin_starts |= alnum_bit(key[i]);
      }
      units = std::make_unique<UnitString>(build_unit_string(normalized));
      unit_letters = letters_of(units->joined);
      for (std::size_t i = 0; i < units->ends.size(); ++i) {
        const std::size_t start = i == 0 ? 0 : units->ends[i - 1];
        if (start < units->ends[i]) unit_starts |= alnum_bit(units->joined[start]);
      }
    }
    raw_cjk = contains_cjk_units(raw);
    if (raw != normalized) {
      signature |= text_signature(raw);
      raw_folded = std::make_unique<std::u16string>(raw.size(), u'\0');
      for (std::size_t i = 0; i < raw.size(); ++i) (*raw_folded)[i] = fold_upper(raw[i]);
      if (raw_cjk) raw_key = std::make_unique<PinyinKey>(build_pinyin_key_units(raw));
    }
  }
  std::size_t bytes() const {
    std::size_t b = sizeof(PreparedText) + (normalized.capacity() + folded.capacity()) * 2;
    if (pinyin) b += sizeof(PinyinKey) + pinyin->units.capacity() * 2;
    if (units) b += sizeof(UnitString) + units->bytes();
    if (raw_folded) b += raw_folded->capacity() * 2;
    if (raw_key) b += sizeof(PinyinKey) + raw_key->units.capacity() * 2;
    return b;
  }
  TextForms forms(std::uint8_t tiers = kAllTiers) const {
    static const PinyinKey kNoKey;
    // A text without CJK has no ideograph token, so a query with CJK never
    // matches its key, and one without never reaches the pinyin tier.
    return TextForms{normalized, folded, cjk, pinyin ? pinyin.get() : &kNoKey, units.get(), tiers};
  }
};

// The texts the kind-specific match reads (clip_record_matches_query);
// empty for kinds matched otherwise.
std::vector<std::string> kind_texts(const ClipRecord& r) {
  const std::string body(text::or_empty(r.body_text));
  switch (r.kind) {
    case ClipKind::TextClipItem:
    case ClipKind::HtmlClipItem:
    case ClipKind::QQRichTextItem:
      return {body};
    case ClipKind::FileClipItem:
      return r.file_paths;
    case ClipKind::LinkClipItem:
      return {std::string(text::or_empty(r.title)), body};
    case ClipKind::StepClipItem:
      return {record_plain_text(r), body};
    case ClipKind::ActionClipItem: {
      std::vector<std::string> texts{std::string(text::or_empty(r.title)), r.description, {}, {}};
      if (auto action = parse_tovrask_action_data(body)) {
        texts[2] = action->title.value_or("");
        texts[3] = action->description.value_or("");
      }
      return texts;
    }
    case ClipKind::ImageClipItem:
    case ClipKind::CmdClipItem:
    case ClipKind::FavoriteClipItem:
      return {};
  }
  return {};
}

}  // namespace

struct HistorySearchIndex::Row {
  ClipRecord record;
  std::uint64_t order = 0;  // insertion order of the row in the store
  // Every distinct text the matching reads, prepared once.
  std::vector<PreparedText> texts;
  std::uint8_t title = 0;
  std::uint8_t plain = 0;
  std::uint8_t description = 0;
  std::vector<std::uint8_t> kind;  // the texts of the kind-specific match, in its order

  Row(ClipRecord r, std::uint64_t o) : record(std::move(r)), order(o) {
    std::vector<std::string> sources;
    const auto text_index = [&](std::string source) -> std::uint8_t {
      for (std::size_t i = 0; i < sources.size(); ++i) {
        if (sources[i] == source) return static_cast<std::uint8_t>(i);
      }
      texts.emplace_back(source);
      sources.push_back(std::move(source));
      return static_cast<std::uint8_t>(sources.size() - 1);
    };
    title = text_index(record_hit_text(record));
    plain = text_index(record_plain_text(record));
    description = text_index(record.description);
    std::vector<std::string> kind_sources = kind_texts(record);
    // A long file list keeps its own texts without the linear search.
    kind.reserve(kind_sources.size());
    for (std::string& source : kind_sources) {
      if (sources.size() >= 250) {
        kind.clear();
        kind_overflow = true;
        break;
      }
      kind.push_back(text_index(std::move(source)));
    }
  }
  // More texts than the small indexes hold: the kind match runs on the record.
  bool kind_overflow = false;
};

namespace {

Signature record_signature(const ClipRecord& r) {
  Signature sig = signature_of(record_hit_text(r));
  sig |= signature_of(record_plain_text(r));
  sig |= signature_of(r.description);
  sig |= signature_of(text::or_empty(r.title));
  sig |= signature_of(text::or_empty(r.body_text));
  sig |= signature_of(text::or_empty(r.image_path));
  for (const std::string& path : r.file_paths) sig |= signature_of(path);
  if (r.kind == ClipKind::ActionClipItem) {
    if (auto action = parse_tovrask_action_data(text::or_empty(r.body_text))) {
      sig |= signature_of(action->title.value_or(""));
      sig |= signature_of(action->description.value_or(""));
    }
  }
  return sig;
}

// The signature of a text together with its normal form, as the prepared
// texts hold it, for the record's signature.
Signature row_signature(const HistorySearchIndex::Row& row) {
  Signature sig = record_signature(row.record);
  for (const PreparedText& t : row.texts) sig |= t.signature;
  sig.letters |= kLiveBit;
  return sig;
}

bool has(std::uint64_t have, std::uint64_t need) { return (have & need) == need; }

// What each group of tiers needs of a text for one query form.
struct TierNeeds {
  Signature ideographs;
  std::uint64_t substring_letters = 0;
  PairFilter substring_pairs{};
  std::uint64_t initials_letters = 0;
  std::uint64_t initials_start = 0;
  std::uint64_t near_letters = 0;
  std::uint64_t pinyin_letters = 0;
  std::uint64_t pinyin_start = 0;
  std::uint64_t unit_letters = 0;
  std::uint64_t unit_start = 0;
};

TierNeeds tier_needs(const QueryForms& forms) {
  TierNeeds n;
  n.ideographs = needed_by(forms.normalized);
  n.ideographs &= needed_by(forms.lowered);
  n.substring_letters = letters_of(forms.folded);
  n.substring_pairs = pairs_of(forms.folded);
  n.initials_letters = letters_of(forms.initials);
  n.initials_start = first_bit(forms.initials);
  n.near_letters = letters_of(forms.stripped);
  n.pinyin_letters = letters_of(forms.pinyin_query);
  n.pinyin_start = first_bit(forms.pinyin_query);
  n.unit_letters = letters_of(forms.lowered);
  n.unit_start = first_bit(forms.lowered);
  return n;
}

// The tiers whose needs the text meets; the others cannot match it.
std::uint8_t possible_tiers(const PreparedText& t, const TierNeeds& n) {
  if (!t.signature.ideographs_cover(n.ideographs)) return 0;
  std::uint8_t tiers = 0;
  if (has(t.direct_letters, n.substring_letters) && pairs_cover(t.pairs, n.substring_pairs)) tiers |= kSubstringTiers;
  if (has(t.direct_letters, n.initials_letters) && has(t.word_starts, n.initials_start)) tiers |= kInitialsTier;
  if (has(t.direct_letters, n.near_letters)) tiers |= kNearTier;
  if (has(t.pinyin_letters, n.pinyin_letters) && has(t.pinyin_starts, n.pinyin_start)) tiers |= kPinyinTier;
  if (has(t.unit_letters, n.unit_letters) && has(t.unit_starts, n.unit_start)) tiers |= kUnitTiers;
  return tiers;
}

struct PreparedTerm {
  QueryTerm term;
  TierNeeds needs;  // of the term's character-tier query
  // What finding the term as given and spelling it by pinyin need.
  std::uint64_t find_letters = 0;
  PairFilter find_pairs{};
  std::uint64_t pinyin_letters = 0;
  std::uint64_t pinyin_start = 0;
};

struct PreparedTerms {
  std::vector<PreparedTerm> terms;
  Signature need;  // what one text must hold for every term to match it
};

PreparedTerms prepare_terms(std::string_view query) {
  PreparedTerms p;
  for (QueryTerm& term : query_terms(query)) {
    Signature need = needed_by(term.units);
    need &= needed_by(term.char_query.normalized);
    p.need |= need;
    PreparedTerm t;
    t.needs = tier_needs(term.char_query);
    t.find_letters = letters_of(term.folded);
    t.find_pairs = pairs_of(term.folded);
    t.pinyin_letters = letters_of(term.lowered);
    t.pinyin_start = first_bit(term.lowered);
    t.term = std::move(term);
    p.terms.push_back(std::move(t));
  }
  return p;
}

// text_matches_query's test of every term against one non-blank text.
bool terms_match(const PreparedText& t, const PreparedTerms& terms) {
  static const PinyinKey kNoKey;
  // The text as given equals its normal form unless `raw_folded` is kept;
  // then its own pinyin key (only with CJK: without, a key holds no
  // ideograph and a term reaching the pinyin test holds one).
  const bool as_normal = !t.raw_folded;
  const std::u16string_view raw_folded = as_normal ? std::u16string_view(t.folded) : *t.raw_folded;
  const PinyinKey& raw_key = as_normal ? (t.pinyin ? *t.pinyin : kNoKey) : (t.raw_key ? *t.raw_key : kNoKey);
  for (const PreparedTerm& p : terms.terms) {
    const QueryTerm& term = p.term;
    const bool find_possible = !as_normal || (has(t.direct_letters, p.find_letters) && pairs_cover(t.pairs, p.find_pairs));
    if (find_possible && raw_folded.find(term.folded) != std::u16string_view::npos) continue;
    const bool pinyin_possible =
        !as_normal || (has(t.pinyin_letters, p.pinyin_letters) && has(t.pinyin_starts, p.pinyin_start));
    if (pinyin_possible && (t.raw_cjk || term.cjk) && match_pinyin_key(raw_key, term.lowered)) continue;
    const std::uint8_t tiers = possible_tiers(t, p.needs);
    if (tiers == 0 || !char_tiers(t.forms(tiers), term.char_query)) return false;
  }
  return true;
}

// The query in the forms every row is matched with.
struct PreparedQuery {
  std::string query;
  std::string trimmed;
  QueryForms forms;
  bool plain_only = false;  // the character tiers would see another query: match literally
  Signature required;
  // What the tiers over one text need of it: the CJK characters for all of
  // them, and the letters per group of tiers.
  TierNeeds needs;
  // The single term of the kind match has the forms of the query: texts
  // already scored with every tier cannot match it there.
  bool terms_repeat_forms = false;
  PreparedTerms trimmed_terms;
  PreparedTerms raw_terms;  // of the query untrimmed, when trimming changed it
};

PreparedQuery prepare_query(const std::string& query) {
  PreparedQuery q;
  q.query = query;
  q.trimmed = std::string(text::trim(query));
  q.forms = query_forms(nfkc(text::utf8_to_utf16(q.trimmed)));
  q.plain_only = trim_units(q.forms.normalized).size() != q.forms.normalized.size() || q.forms.normalized.empty();
  q.required = required_signature(query);
  q.required.letters |= kLiveBit;
  q.needs = tier_needs(q.forms);
  q.trimmed_terms = prepare_terms(q.trimmed);
  if (q.trimmed_terms.terms.size() == 1) {
    const QueryTerm& term = q.trimmed_terms.terms[0].term;
    q.terms_repeat_forms = term.folded == q.forms.folded && term.lowered == q.forms.pinyin_query &&
                           term.char_query.normalized == q.forms.normalized;
  }
  if (q.trimmed != q.query) q.raw_terms = prepare_terms(q.query);
  return q;
}

// clip_record_matches_query over the row's prepared texts.
bool kind_matches(const HistorySearchIndex::Row& row, const PreparedTerms& terms, std::string_view query,
                  bool scored_alike) {
  const ClipRecord& r = row.record;
  if (row.kind_overflow || r.kind == ClipKind::CmdClipItem || r.kind == ClipKind::ImageClipItem ||
      r.kind == ClipKind::FavoriteClipItem || text::is_blank(query)) {
    return clip_record_matches_query(r, query);
  }
  for (const std::uint8_t k : row.kind) {
    const PreparedText& t = row.texts[k];
    if (t.blank) continue;
    if (terms.terms.empty()) return true;
    if (scored_alike && !t.raw_folded && (k == row.title || k == row.plain || k == row.description)) continue;
    if (!t.signature.covers(terms.need)) continue;
    if (terms_match(t, terms)) return true;
  }
  return false;
}

struct Evaluation {
  bool matched = false;
  std::uint32_t score = 0;
};

}  // namespace

HistorySearchIndex::HistorySearchIndex() = default;
HistorySearchIndex::~HistorySearchIndex() = default;
HistorySearchIndex::HistorySearchIndex(HistorySearchIndex&&) noexcept = default;
HistorySearchIndex& HistorySearchIndex::operator=(HistorySearchIndex&&) noexcept = default;

std::size_t HistorySearchIndex::record_count() const { return by_id_.size(); }

std::size_t HistorySearchIndex::memory_bytes() const {
  std::size_t bytes = signatures_.capacity() * sizeof(std::uint64_t) + rows_.capacity() * sizeof(void*) +
                      ideographs_.capacity() * sizeof(ideographs_[0]);
  for (const auto& row : rows_) {
    if (!row) continue;
    bytes += sizeof(Row) + row->kind.capacity();
    for (const PreparedText& t : row->texts) bytes += t.bytes();
    const ClipRecord& r = row->record;
    bytes += r.id.capacity() + r.title.value_or("").capacity() + r.body_text.value_or("").capacity() +
             r.html_data.value_or("").capacity() + r.qq_rich_text.value_or("").capacity() + r.description.capacity() +
             r.execute_param.capacity() + r.source_process_name.capacity() + r.content_hash.capacity();
    for (const auto& p : r.file_paths) bytes += p.capacity() + sizeof(std::string);
  }
  bytes += by_id_.size() * (sizeof(std::string) + sizeof(std::size_t) + 32);
  return bytes;
}

void HistorySearchIndex::put(ClipRecord record, std::uint64_t order) {
  auto row = std::make_unique<Row>(std::move(record), order);
  const Signature sig = row_signature(*row);
  const std::string id = row->record.id;
  if (auto it = by_id_.find(id); it != by_id_.end()) {
    rows_[it->second] = std::move(row);
    signatures_[it->second] = sig.letters;
    ideographs_[it->second] = sig.ideographs;
    return;
  }
  std::size_t slot = 0;
  if (!free_rows_.empty()) {
    slot = free_rows_.back();
    free_rows_.pop_back();
    rows_[slot] = std::move(row);
    signatures_[slot] = sig.letters;
    ideographs_[slot] = sig.ideographs;
  } else {
    slot = rows_.size();
    rows_.push_back(std::move(row));
    signatures_.push_back(sig.letters);
    ideographs_.push_back(sig.ideographs);
  }
  by_id_.emplace(id, slot);
}

void HistorySearchIndex::remove(const std::string& id) {
  const auto it = by_id_.find(id);
  if (it == by_id_.end()) return;
  rows_[it->second].reset();
  signatures_[it->second] = 0;
  ideographs_[it->second] = {};
  free_rows_.push_back(it->second);
  by_id_.erase(it);
}

Status HistorySearchIndex::rebuild(HistoryStore& store) {
  built_ = false;
  auto records = load_history_records(store);
  if (!records) return fail(records.error());
  // Rows that tie in list order keep their insertion order; the store's row
  // ids give it for every row, so later writes keep it too.
  std::unordered_map<std::string, std::uint64_t> insertion;
  if (!store.newer_layout) {
    auto statement = prepare_store_statement(store, "SELECT id FROM clip_item ORDER BY rowid");
    if (!statement) return fail(statement.error());
    for (std::uint64_t n = 0;; ++n) {
      auto row = statement->step();
      if (!row) return fail(row.error());
      if (!*row) break;
      auto id = statement->text(0);
      if (!id) return fail(id.error());
      insertion.emplace(std::move(*id), n);
    }
  }
  auto stamps = read_store_data_version(store);
  if (!stamps) return fail(stamps.error());
  rows_.clear();
  signatures_.clear();
  ideographs_.clear();
  by_id_.clear();
  free_rows_.clear();
  rows_.reserve(records->size());
  signatures_.reserve(records->size());
  ideographs_.reserve(records->size());
  std::uint64_t position = 0;
  for (ClipRecord& record : *records) {
    const auto found = insertion.find(record.id);
    // Without row ids (the newer layout rebuilds on every change) the list
    // position serves: it is the order the plain evaluation sees.
    put(std::move(record), found != insertion.end() ? found->second : position);
    ++position;
  }
  next_order_ = std::max<std::uint64_t>(insertion.size(), position);
  total_changes_ = stamps->first;
  data_version_ = stamps->second;
  journal_sequence_ = store.write_journal ? store.write_journal->next_sequence - 1 : 0;
  built_ = true;
  ++full_loads_;
  return {};
}

Result<bool> HistorySearchIndex::apply_journal(HistoryStore& store, std::int64_t total_changes) {
  if (!store.write_journal || store.newer_layout) return false;
  const HistoryWriteJournal& journal = *store.write_journal;
  std::vector<const HistoryWriteEntry*> pending;
  std::int64_t expected = total_changes_;
  for (const HistoryWriteEntry& entry : journal.entries) {
    if (entry.sequence <= journal_sequence_) continue;
    if (pending.empty() && entry.sequence != journal_sequence_ + 1) return false;  // entries were dropped
    if (entry.changes_before != expected) return false;  // a write the journal did not see
    expected = entry.changes_after;
    pending.push_back(&entry);
  }
  if (expected != total_changes) return false;
  std::vector<std::string> ids;
  std::unordered_map<std::string, bool> inserted;
  for (const HistoryWriteEntry* entry : pending) {
    auto [it, fresh] = inserted.emplace(entry->id, false);
    if (fresh) ids.push_back(entry->id);
    if (entry->kind == HistoryWriteKind::Insert) it->second = true;
  }
  auto records = load_clip_records_by_ids(store, ids);
  if (!records) return fail(records.error());
  for (const std::string& id : ids) {
    auto found = records->find(id);
    const auto existing = by_id_.find(id);
    if (found == records->end()) {
      remove(id);
      continue;
    }
    const bool new_row = inserted[id] || existing == by_id_.end();
    const std::uint64_t order = new_row ? next_order_++ : rows_[existing->second]->order;
    put(std::move(found->second), order);
  }
  total_changes_ = total_changes;
  journal_sequence_ = pending.empty() ? journal_sequence_ : pending.back()->sequence;
  return true;
}

Status HistorySearchIndex::refresh(HistoryStore& store) {
  auto stamps = read_store_data_version(store);
  if (!stamps) return fail(stamps.error());
  if (built_ && stamps->second == data_version_) {
    if (stamps->first == total_changes_) return {};
    auto applied = apply_journal(store, stamps->first);
    if (!applied) {
      built_ = false;
      return fail(applied.error());
    }
    if (*applied) return {};
  }
  return rebuild(store);
}

HistorySearchResult HistorySearchIndex::search(const HistorySearchRequest& request, std::size_t max_workers) const {
  const bool has_query = !request.query.empty();
  const PreparedQuery q = has_query ? prepare_query(request.query) : PreparedQuery{};
  const bool same_trim = q.trimmed == q.query;

  // One pass: the signature, the cheap filters, then match and score.
  const auto evaluate = [&](std::size_t slot) -> Evaluation {
    const std::uint64_t sig = signatures_[slot];
    if (sig == 0) return {};
    if (has_query && !q.plain_only) {
      if ((sig & q.required.letters) != q.required.letters) return {};
      Signature row_sig;
      row_sig.ideographs = ideographs_[slot];
      if (!row_sig.ideographs_cover(q.required)) return {};
    }
    const Row& row = *rows_[slot];
    const ClipRecord& r = row.record;
    if (!record_passes_plain_filters(r, request)) return {};
    if (!has_query) return {true, 0};
    if (q.plain_only) {
      return {match_record_text(r, request.query), search_score(r, request.query, request.sort).score};
    }
    const auto score_text = [&](const PreparedText& t) -> std::uint32_t {
      const std::uint8_t tiers = possible_tiers(t, q.needs);
      return tiers == 0 ? 0 : score_forms(t.forms(tiers), q.forms);
    };
    std::uint32_t c = score_text(row.texts[row.title]);
    if (c > 0) {
      c += kTitleTier;
    } else if (const std::uint32_t d = row.plain == row.title ? 0 : score_text(row.texts[row.plain]); d > 0) {
      c = d + kPlainTier;
    } else if (const std::uint32_t e = score_text(row.texts[row.description]); e > 0) {
      c = e + kDescriptionTier;
    }
    if (r.kind == ClipKind::ImageClipItem) {
      // Images match by their own texts; they never pass the kind match.
      return {match_record_text(r, request.query), c};
    }
    if (c > 0) return {true, c};
    const bool kind_match = kind_matches(row, q.trimmed_terms, q.trimmed, q.terms_repeat_forms);
    const bool kind_score = same_trim ? kind_match : kind_matches(row, q.raw_terms, q.query, false);
    return {kind_match, kind_score ? kKindMatchScore : 0};
  };

  std::vector<std::uint32_t> slots(rows_.size());
  std::iota(slots.begin(), slots.end(), 0);
  const std::vector<Evaluation> evaluations =
      parallel_map(slots, [&](std::uint32_t slot) { return evaluate(slot); }, max_workers);

  struct Hit {
    std::uint32_t slot;
    RankKey key;
  };
  std::vector<Hit> hits;
  for (std::size_t slot = 0; slot < evaluations.size(); ++slot) {
    if (!evaluations[slot].matched) continue;
    const ClipRecord& r = rows_[slot]->record;
    hits.push_back({static_cast<std::uint32_t>(slot),
                    RankKey{rank_time(r, request.sort), evaluations[slot].score, r.is_top, r.sub_index}});
  }
  // The plain evaluation sorts records in list order stably; the rows here
  // are in no order, so list order is the last tie-break.
  std::sort(hits.begin(), hits.end(), [&](const Hit& a, const Hit& b) {
    if (a.key != b.key) {
      if (has_query) return ranks_before(a.key, b.key);
      if (a.key.pinned != b.key.pinned) return a.key.pinned;
      if (a.key.time != b.key.time) return a.key.time > b.key.time;
      if (a.key.sub_index != b.key.sub_index) return a.key.sub_index < b.key.sub_index;
    }
    const Row& ra = *rows_[a.slot];
    const Row& rb = *rows_[b.slot];
    if (ra.record.is_top != rb.record.is_top) return ra.record.is_top;
    if (ra.record.create_time != rb.record.create_time) return ra.record.create_time > rb.record.create_time;
    if (ra.record.sub_index != rb.record.sub_index) return ra.record.sub_index < rb.record.sub_index;
    return ra.order < rb.order;
  });
  HistorySearchResult result;
  result.ranked_ids.reserve(hits.size());
  for (const Hit& h : hits) result.ranked_ids.push_back(rows_[h.slot]->record.id);
  const std::size_t end = std::min(hits.size(), request.skip + request.take);
  for (std::size_t i = request.skip; i < end; ++i) {
    const ClipRecord& r = rows_[hits[i].slot]->record;
    result.page_ids.push_back(r.id);
    result.page_hits.push_back(has_query ? fuzzy_hit_ranges(record_hit_text(r), request.query) : std::nullopt);
  }
  return result;
}

}  // namespace vantrell::search
