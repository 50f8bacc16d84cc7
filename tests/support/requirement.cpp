/*
 * Turns an unmet need into a skip, or into a failure when CI is exactly "true"; CI=1 still skips.
 */
#include "support/requirement.h"

#include <cstdlib>
#include <string_view>

::testing::TestPartResult::Type UnmetNeedResult() {
  const char* ci = std::getenv("CI");
  bool underCi = ci != nullptr && std::string_view(ci) == "true";
  return underCi ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}
