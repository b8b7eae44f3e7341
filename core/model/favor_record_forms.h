#pragma once

#include <optional>
#include <string>

#include "core/base/clock.h"
#include "core/records/clip_record.h"
#include "core/records/favor_record.h"

// The conversions between history records and favourites that the stores
// share. A failing random source or a clock before 1970 ends the process, as
// for every fresh record.
namespace vantrell {

// A fresh, empty history record: new id, one current instant as creation and
// update time, kind text, the given source program, the content hash of the
// empty text; every optional text absent.
ClipRecord new_clip_record_base(std::string source_process_name, const Clock& clock = system_clock());

// A new favourite holding the record's content: new id, the trimmed title as
// its name (else the record's list line of at most 80 characters), the given
// parent, the record's id as its source, the current time as creation and
// update time.
FavorRecord favor_record_from_clip(const ClipRecord& record, std::optional<std::string> parent_id,
                                   const Clock& clock = system_clock());

// The record form of a favourite: its identity, revision, times, sub-index
// and content, its name as the title, kind FavoriteClipItem for a folder. The
// content hash stays that of the empty text.
ClipRecord clip_record_from_favor(const FavorRecord& favorite, const Clock& clock = system_clock());

}  // namespace vantrell
