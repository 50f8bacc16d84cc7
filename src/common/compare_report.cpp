#include "common/compare_report.h"

// PLACEHOLDER, to be replaced by the file comparison of the compare command: it
// compares nothing, shows nothing and reports the files as different, which is the
// answer that never lets a caller take two files for the same.
bool CompareWithReport(std::string_view /*first*/, std::string_view /*second*/, bool /*quiet*/) {
  return false;
}
