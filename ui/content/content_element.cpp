#include "ui/content/content_element.h"

namespace vantrell::ui {
namespace {

// Counted like a native element without runs: its fixed part only.
constexpr std::uint64_t kEmptyElementBytes = 256;

class EmptyContentElement final : public ContentElement {
 public:
  std::uint64_t byte_size() const override { return kEmptyElementBytes; }
  std::vector<SharedImage> images() const override { return {}; }
  bool is_empty() const override { return true; }
  void fit_to_budget(std::uint64_t) override {}
};

}  // namespace

std::unique_ptr<ContentElement> empty_content_element() { return std::make_unique<EmptyContentElement>(); }

std::uint64_t content_element_bytes(const ContentElement& element) { return element.byte_size(); }
std::vector<SharedImage> content_element_images(const ContentElement& element) { return element.images(); }
bool content_element_is_empty(const ContentElement& element) { return element.is_empty(); }
void fit_content_to_budget(ContentElement& element, std::uint64_t allowance) { element.fit_to_budget(allowance); }

}  // namespace vantrell::ui
