// A drive C: on a fresh temporary folder for the tests of the MS-DOS services.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_search.h"
#include "platform/host/fault_injection.h"
#include "shell/kernel_state.h"
#include "support/requirement.h"
#include "support/temp_folder.h"

class DosDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetKernelState();
    ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path(), disk.Path()));
  }
  void TearDown() override {
    host::ClearFaults();
    dos::CloseAllHandles();
    dos::ResetSearches();
  }

  // The DOS names FindFirst/FindNext give for `pattern` with `attr`, in order.
  std::vector<std::string> Names(const std::string& pattern, std::uint8_t attr = dos::AnyFile) {
    std::vector<std::string> names;
    dos::SearchRec rec;
    for (dos::Error error = dos::FindFirst(pattern, attr, rec); !error; error = dos::FindNext(rec)) {
      names.emplace_back(rec.name);
    }
    return names;
  }

  // The search record of the one entry `path` names.
  dos::SearchRec Entry(const std::string& path, std::uint8_t attr = dos::AnyFile) {
    dos::SearchRec rec;
    EXPECT_EQ(dos::FindFirst(path, attr, rec), dos::NoError) << path;
    return rec;
  }

  TempFolder disk;  // the host directory of drive C:
};
