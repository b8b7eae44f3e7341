#include "platform/x11/x11_formats.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "core/base/text.h"
#include "platform/clipboard.h"
#include "platform/dropfiles.h"

namespace vantrell::platform::x11 {

namespace {

constexpr std::string_view kUtf8String = "UTF8_STRING";
constexpr std::string_view kTextUtf8 = "text/plain;charset=utf-8";
constexpr std::string_view kString = "STRING";
constexpr std::string_view kTextPlain = "text/plain";
constexpr std::string_view kHtml = "text/html";
constexpr std::string_view kPng = "image/png";
constexpr std::string_view kBmp = "image/bmp";
constexpr std::string_view kUriList = "text/uri-list";
constexpr std::string_view kPasswordHint = "x-kde-passwordManagerHint";
constexpr std::string_view kGnomeCopiedFiles = "x-special/gnome-copied-files";

std::string_view as_text(const std::vector<std::byte>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::vector<std::byte> as_bytes(std::string_view s) {
  std::vector<std::byte> out(s.size());
  if (!s.empty()) std::memcpy(out.data(), s.data(), s.size());
  return out;
}

std::shared_ptr<const std::vector<std::byte>> shared_bytes(std::string_view s) {
  return std::make_shared<const std::vector<std::byte>>(as_bytes(s));
}

// Text up to its first NUL.
std::string_view until_nul(std::string_view s) { return s.substr(0, s.find('\0')); }

std::string latin1_to_utf8(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string utf8_to_latin1(std::string_view s) {
  std::string out;
  for (char16_t c : text::utf8_to_utf16(s)) {
    if (c >= 0xDC00 && c <= 0xDFFF) continue;  // the second half of a pair already gave its '?'
    out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  }
  return out;
}

// HTML some programs offer as UTF-16 with a byte order mark.
std::string html_text(const std::vector<std::byte>& bytes) {
  if (bytes.size() >= 2 && bytes[0] == std::byte{0xFF} && bytes[1] == std::byte{0xFE}) {
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      units.push_back(static_cast<char16_t>(std::to_integer<unsigned>(bytes[i]) |
                                            (std::to_integer<unsigned>(bytes[i + 1]) << 8)));
    }
    return text::utf16_to_utf8(units);
  }
  return text::sanitize_utf8(until_nul(as_text(bytes)));
}

std::string utf16_block_text(const std::vector<std::byte>& bytes) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto u = static_cast<char16_t>(std::to_integer<unsigned>(bytes[i]) |
                                         (std::to_integer<unsigned>(bytes[i + 1]) << 8));
    if (u == 0) break;
    units.push_back(u);
  }
  return text::utf16_to_utf8(units);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percent_decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out.push_back(s[i]);
      continue;
    }
    if (i + 2 >= s.size()) return std::nullopt;
    const int hi = hex_value(s[i + 1]);
    const int lo = hex_value(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

std::string percent_encode_path(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view("/-._~!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos;
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

std::optional<std::size_t> header_number(std::string_view block, std::string_view key) {
  const std::size_t at = block.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t i = at + key.size();
  std::size_t value = 0;
  bool any = false;
  while (i < block.size() && block[i] >= '0' && block[i] <= '9') {
    value = value * 10 + static_cast<std::size_t>(block[i] - '0');
    if (value > block.size()) return std::nullopt;
    any = true;
    ++i;
  }
  if (!any) return std::nullopt;
  return value;
}

}  // namespace

std::vector<std::string> wanted_targets(const std::vector<std::string>& offered) {
  auto has = [&](std::string_view t) { return std::find(offered.begin(), offered.end(), t) != offered.end(); };
  std::vector<std::string> out;
  for (std::string_view t : {kUtf8String, kTextUtf8, kString, kTextPlain}) {
    if (has(t)) {
      out.emplace_back(t);
      break;
    }
  }
  for (std::string_view t : {kHtml, kPng, kUriList, kPasswordHint}) {
    if (has(t)) out.emplace_back(t);
  }
  // A bitmap file only from programs that offer no PNG.
  if (!has(kPng) && has(kBmp)) out.emplace_back(kBmp);
  return out;
}

ConvertedIn formats_from_targets(const std::vector<TargetData>& data, const ToWindowsPath& to_windows) {
  ConvertedIn out;
  for (const TargetData& d : data) {
    if (d.bytes.size() > kMaxFormatBytes) {
      out.skipped.push_back(d.target + ": " + std::to_string(d.bytes.size()) + " bytes is over the limit");
      continue;
    }
    if (d.target == kUtf8String || d.target == kTextUtf8 || d.target == kTextPlain) {
      const std::string t = text::sanitize_utf8(until_nul(as_text(d.bytes)));
      out.formats.push_back(FormatData{kCfUnicodeText, {}, sim::SimSession::unicode_text_bytes(t)});
    } else if (d.target == kString) {
      const std::string t = latin1_to_utf8(until_nul(as_text(d.bytes)));
      out.formats.push_back(FormatData{kCfUnicodeText, {}, sim::SimSession::unicode_text_bytes(t)});
    } else if (d.target == kHtml) {
      std::string block = cf_html_from_fragment(html_text(d.bytes));
      block.push_back('\0');
      out.formats.push_back(FormatData{0, std::string(kHtmlFormat), as_bytes(block)});
    } else if (d.target == kPng) {
      auto pixels = decode_png(d.bytes);
      if (!pixels) {
        out.skipped.push_back("image/png: not a readable PNG");
        continue;
      }
      out.formats.push_back(FormatData{0, std::string(kPngFormat), d.bytes});
      out.formats.push_back(FormatData{kCfDib, {}, sim::dib_from_pixels(*pixels)});
    } else if (d.target == kBmp) {
      // A bitmap file is its 14-byte file header and the bitmap block.
      constexpr std::size_t kFileHeader = 14;
      const bool file = d.bytes.size() > kFileHeader && d.bytes[0] == std::byte{'B'} && d.bytes[1] == std::byte{'M'};
      std::vector<std::byte> block;
      if (file) block.assign(d.bytes.begin() + kFileHeader, d.bytes.end());
      if (!file || !sim::pixels_from_dib(block)) {
        out.skipped.push_back("image/bmp: not a readable bitmap");
        continue;
      }
      out.formats.push_back(FormatData{kCfDib, {}, std::move(block)});
    } else if (d.target == kUriList) {
      auto hosts = local_paths_from_uri_list(as_text(d.bytes));
      if (!hosts) {
        out.skipped.push_back("text/uri-list: not a list of local files");
        continue;
      }
      std::vector<std::string> paths;
      for (const std::string& h : *hosts) {
        auto w = to_windows(h);
        if (!w) {
          paths.clear();
          out.skipped.push_back("text/uri-list: " + h + " lies on no drive");
          break;
        }
        paths.push_back(*w);
      }
      if (!paths.empty()) out.formats.push_back(FormatData{kCfHdrop, {}, encode_dropfiles(paths)});
    } else if (d.target == kPasswordHint) {
      if (until_nul(as_text(d.bytes)) == "secret") {
        out.formats.push_back(FormatData{0, std::string(kExcludeFormat), as_bytes(std::string_view("\0", 1))});
      }
    }
  }
  return out;
}

std::vector<ServedTarget> targets_from_clipboard(const std::vector<sim::ClipboardItem>& items,
                                                 const ToHostPath& to_host) {
  std::vector<ServedTarget> out;
  auto find = [&](std::uint32_t standard, std::string_view name) -> const sim::ClipboardItem* {
    for (const sim::ClipboardItem& i : items) {
      if (!i.rendered) continue;
      if (standard != 0 ? i.format == standard : text::ascii_lower(i.name) == text::ascii_lower(name)) return &i;
    }
    return nullptr;
  };
  if (const auto* t = find(kCfUnicodeText, {})) {
    const std::string utf8 = utf16_block_text(t->bytes);
    auto shared = shared_bytes(utf8);
    for (std::string_view target : {kUtf8String, kTextUtf8, kTextPlain}) {
      out.push_back(ServedTarget{std::string(target), target == kUtf8String ? "UTF8_STRING" : std::string(target),
                                 shared});
    }
    out.push_back(ServedTarget{std::string(kString), "STRING", shared_bytes(utf8_to_latin1(utf8))});
  }
  if (const auto* h = find(0, kHtmlFormat)) {
    out.push_back(ServedTarget{std::string(kHtml), std::string(kHtml),
                               shared_bytes(fragment_from_cf_html(until_nul(as_text(h->bytes))))});
  }
  if (const auto* p = find(0, kPngFormat)) {
    out.push_back(ServedTarget{std::string(kPng), std::string(kPng),
                               std::make_shared<const std::vector<std::byte>>(p->bytes)});
  } else {
    const sim::ClipboardItem* dib = find(kCfDibV5, {});
    if (dib == nullptr) dib = find(kCfDib, {});
    if (dib != nullptr) {
      if (auto pixels = sim::pixels_from_dib(dib->bytes)) {
        if (auto png = encode_png(*pixels)) {
          out.push_back(ServedTarget{std::string(kPng), std::string(kPng),
                                     std::make_shared<const std::vector<std::byte>>(std::move(*png))});
        }
      }
    }
  }
  if (const auto* f = find(kCfHdrop, {})) {
    if (auto paths = decode_dropfiles(f->bytes)) {
      std::vector<std::string> hosts;
      for (const std::string& p : *paths) {
        if (auto h = to_host(p)) hosts.push_back(*h);
      }
      if (!hosts.empty()) {
        const std::string uris = uri_list_from_paths(hosts);
        out.push_back(ServedTarget{std::string(kUriList), std::string(kUriList), shared_bytes(uris)});
        // File managers of the GNOME family paste files only from their own
        // target: the operation, then one URL a line.
        std::string copied = "copy";
        for (std::size_t at = 0; at < uris.size();) {
          const std::size_t end = uris.find("\r\n", at);
          copied += "\n" + uris.substr(at, end - at);
          at = end + 2;
        }
        out.push_back(ServedTarget{std::string(kGnomeCopiedFiles), std::string(kGnomeCopiedFiles), shared_bytes(copied)});
      }
    }
  }
  return out;
}

std::string cf_html_from_fragment(std::string_view fragment) {
  const std::string before = "<html><body>\r\n<!--StartFragment-->";
  const std::string after = "<!--EndFragment-->\r\n</body></html>";
  auto header = [](std::size_t sh, std::size_t eh, std::size_t sf, std::size_t ef) {
    auto ten = [](std::size_t v) {
      std::string d = std::to_string(v);
      return std::string(10 - std::min<std::size_t>(10, d.size()), '0') + d;
    };
    return "Version:0.9\r\nStartHTML:" + ten(sh) + "\r\nEndHTML:" + ten(eh) + "\r\nStartFragment:" + ten(sf) +
           "\r\nEndFragment:" + ten(ef) + "\r\n";
  };
  const std::size_t h = header(0, 0, 0, 0).size();
  const std::size_t body = before.size() + fragment.size() + after.size();
  return header(h, h + body, h + before.size(), h + before.size() + fragment.size()) + before +
         std::string(fragment) + after;
}

std::string fragment_from_cf_html(std::string_view block) {
  if (!block.starts_with("Version:")) return std::string(block);
  const auto sf = header_number(block, "StartFragment:");
  const auto ef = header_number(block, "EndFragment:");
  if (sf && ef && *sf <= *ef && *ef <= block.size()) return std::string(block.substr(*sf, *ef - *sf));
  const auto sh = header_number(block, "StartHTML:");
  const auto eh = header_number(block, "EndHTML:");
  if (sh && eh && *sh <= *eh && *eh <= block.size()) return std::string(block.substr(*sh, *eh - *sh));
  return std::string(block);
}

std::optional<std::vector<std::string>> local_paths_from_uri_list(std::string_view list) {
  std::vector<std::string> out;
  while (!list.empty()) {
    const std::size_t nl = list.find('\n');
    std::string_view line = list.substr(0, nl);
    list = nl == std::string_view::npos ? std::string_view{} : list.substr(nl + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\0')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (!line.starts_with("file://")) return std::nullopt;
    line.remove_prefix(7);
    const std::size_t slash = line.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = line.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    auto path = percent_decode(line.substr(slash));
    if (!path || path->find('\0') != std::string::npos) return std::nullopt;
    out.push_back(std::move(*path));
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::string uri_list_from_paths(const std::vector<std::string>& host_paths) {
  std::string out;
  for (const std::string& p : host_paths) out += "file://" + percent_encode_path(p) + "\r\n";
  return out;
}

std::optional<sim::Pixels> decode_png(std::span<const std::byte> png) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) return std::nullopt;
  image.format = PNG_FORMAT_BGRA;
  constexpr std::uint32_t kMaxSide = 32768;
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide ||
      std::uint64_t{image.width} * image.height * 4 > kMaxFormatBytes) {
    png_image_free(&image);
    return std::nullopt;
  }
  sim::Pixels out;
  out.width = static_cast<std::int32_t>(image.width);
  out.height = static_cast<std::int32_t>(image.height);
  out.bgra.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.bgra.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

std::optional<std::vector<std::byte>> encode_png(const sim::Pixels& pixels) {
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.bgra.size() != static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4) {
    return std::nullopt;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels.width);
  image.height = static_cast<png_uint_32>(pixels.height);
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.bgra.data(), 0, nullptr) == 0) return std::nullopt;
  std::vector<std::byte> out(size);
  if (png_image_write_to_memory(&image, out.data(), &size, 0, pixels.bgra.data(), 0, nullptr) == 0) {
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

}  // namespace vantrell::platform::x11
