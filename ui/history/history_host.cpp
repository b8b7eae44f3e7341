#include "ui/history/history_host.h"

namespace vantrell::ui {

namespace {

class EmptyPreviewFixture final : public PreviewFixture {
 public:
  Result<ListResponse> query_preview_fixture(std::string_view, std::string_view, std::uint64_t skip,
                                             std::uint64_t take) const override {
    ListResponse page;
    page.skip = skip;
    page.take = take;
    page.next_skip = skip;
    return page;
  }
  std::optional<std::string> selected_id() const override { return std::nullopt; }
};

}  // namespace

std::shared_ptr<const PreviewFixture> empty_preview_fixture() { return std::make_shared<EmptyPreviewFixture>(); }

}  // namespace vantrell::ui
