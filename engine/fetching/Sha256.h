// SHA-256 of a text, as lower-case hex: the name of a URL's file in the
// fetch cache. A hash and not the URL itself, so that no URL can name a
// path outside the cache folder.
#pragma once

#include <string>
#include <string_view>

namespace ostrel {

std::string Sha256Hex(std::string_view data);

}  // namespace ostrel
