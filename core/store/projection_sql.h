#pragma once

#include <string>
#include <string_view>

// The store's statements are written once, against the relational table
// names. In document mode those names lead elsewhere: the history, favourites
// and usage tables are cache tables of the in-memory schema `korv`, and the
// store's other tables live in the file under the prefix "vantrell_", beside
// the earlier edition's document tables that carry the plain names. The
// rewriting renames a fixed set of bare identifiers; quoted names, string
// literals and comments are never touched, so a statement reaches a document
// table of the file by naming it in double quotes (main."clip_item").
namespace vantrell {

// Relational mode: the text unchanged. Document mode: the text with the
// names renamed, statement by statement. Never fails.
std::string rewrite_projection_sql(bool document_mode, std::string_view sql);

}  // namespace vantrell
