// GoogleTest's main for the Windows tests, with one option of their own:
// --NAME=VALUE arguments left over after GoogleTest's are kept for the tests.
#include <gtest/gtest.h>

#include "tests/win32/test_options.h"

namespace zumiras::test {
namespace {
std::vector<std::string> arguments;
}

std::string option(std::string_view name) {
  const std::string prefix = "--" + std::string(name) + "=";
  for (const std::string& argument : arguments) {
    if (argument.starts_with(prefix)) return argument.substr(prefix.size());
  }
  return {};
}

}  // namespace zumiras::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  zumiras::test::arguments.assign(argv + 1, argv + argc);
  return RUN_ALL_TESTS();
}
