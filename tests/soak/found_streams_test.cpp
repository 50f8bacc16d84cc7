// Streams the soak cut down from its failures, kept as fixed cases: each showed a
// fault of the program once, and must hold whole from now on.
#include <gtest/gtest.h>

#include <ostream>

#include "support/soak_runner.h"
#include "support/soak_stream.h"

namespace {

struct FoundStream {
  const char* fault;  // what the stream showed before it was mended
  std::uint64_t seed;
  const char* stream;
};

const FoundStream Found[] = {
    {"the viewer's read buffer stayed out after a refused close of its reopen", 28,
     "fail:Close:1:EDQUOT AltM t:t"},
    {"the directory tree stayed out when Ctrl+Break ended its view", 63, "AltD t:v"},
    {"a refused close of the viewed file after Ctrl+Break ended the program a second time", 1579,
     "fail:Close:3:EDQUOT AltR t:c Enter AltM t:t ."},
    {"a move to the write-protected E: wrote on it when the test of its disk failed for a moment", 5696,
     "fail:ListDirectory:3:ENOMEM AltF t:m Right Right Enter"},
    {"the write test's create, refused after the file was made, left it empty in the root", 3698,
     "Down | . Enter AltM t:t PgDn . fail:Stat:2:EACCES AltD t:d . Esc Del . AltF . AltF t:r Bksp Bksp Bksp "
     "Bksp Bksp Bksp Bksp Bksp Bksp Bksp Bksp Bksp t:8srjh6ok.z Enter"},
};

void PrintTo(const FoundStream& found, std::ostream* out) { *out << "seed " << found.seed << ": " << found.stream; }

class FoundStreams : public ::testing::TestWithParam<FoundStream> {};

TEST_P(FoundStreams, HoldWhole) {
  SoakCase c;
  c.seed = GetParam().seed;
  std::string error;
  ASSERT_TRUE(ParseStream(GetParam().stream, c, error)) << error;
  SoakResult result = RunSoakCase(c);
  EXPECT_FALSE(result.failed) << GetParam().fault << "\n" << result.failure;
  EXPECT_GT(result.figures.keys, 0);
}

INSTANTIATE_TEST_SUITE_P(Soak, FoundStreams, ::testing::ValuesIn(Found),
                         [](const ::testing::TestParamInfo<FoundStream>& param) {
                           return "Seed" + std::to_string(param.param.seed);
                         });

// The text form reads back as it was written, so a reported stream replays.
TEST(SoakStream, TextReadsBackAsWritten) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    SoakCase drawn = DrawCase(seed), read;
    std::string error;
    ASSERT_TRUE(ParseStream(StreamText(drawn), read, error)) << error;
    EXPECT_EQ(StreamText(read), StreamText(drawn));
    EXPECT_EQ(read.runs.size(), drawn.runs.size());
  }
  SoakCase bad;
  std::string error;
  EXPECT_FALSE(ParseStream("Up fail:Nothing:1:EIO", bad, error));
  EXPECT_NE(error.find("fail:Nothing"), std::string::npos) << error;
}

}  // namespace
