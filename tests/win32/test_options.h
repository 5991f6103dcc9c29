// Options given to a Windows test program on its command line (see test_main.cpp).
#pragma once

#include <string>
#include <string_view>

namespace zumiras::test {

// The value of --name=value, or an empty text when it was not given.
std::string option(std::string_view name);

}  // namespace zumiras::test
