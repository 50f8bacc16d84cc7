// The loader handshake: the conversion of the command line's numbers, and which
// command lines name a mailbox the kernel may take.
#include "shell/loader_handshake.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/mailbox.h"
#include "support/temp_folder.h"
#include "support/test_loader_link.h"

namespace {

// Feeds texts to ConvertNumber and IsWordNumber, then whole command lines to FindLoaderMailbox,
// checking its answer and the global Mailbox. The mailbox tests share a fixture whose
// TestLoaderLink supplies a link and the two numbers that name it. A test sets the command first,
// then builds a CommandLine with Line and asks for the mailbox. The forged-link tests also write
// link contents into descriptors of their own, so that only the kind of file, its seals or its
// first bytes differ. Mailbox is global, so the fixture detaches it after each test.
struct NumberCase {
  const char* text;
  bool converts;
  long value;  // when it converts
};

TEST(ConvertNumber, AcceptsExactlyBlanksSignAndDecimalOrDollarHexDigits) {
  // Blanks may only lead, and a tab is not one. The sign comes before the dollar: "  -$10" is
  // blanks, minus, hex 10, so -16, while "$-5" is refused. 65536 converts because the 16-bit range
  // is a separate question, put to IsWordNumber.
  const NumberCase cases[] = {
      {"0", true, 0},           {"65535", true, 65535},  {"   12", true, 12},
      {"+7", true, 7},          {"-0", true, 0},         {"-3", true, -3},
      {"$FF", true, 255},       {"$ff", true, 255},      {"  -$10", true, -16},
      {"007", true, 7},         {"65536", true, 65536},
      {"", false, 0},           {"   ", false, 0},       {"+", false, 0},
      {"-", false, 0},          {"$", false, 0},         {"+$", false, 0},
      {"12 ", false, 0},        {"1a", false, 0},        {"0x10", false, 0},
      {"$G1", false, 0},        {"\t1", false, 0},       {"- 5", false, 0},
      {"$-5", false, 0},        {"++1", false, 0},       {"1.0", false, 0},
      {"12,3", false, 0},       {"FF", false, 0},
  };
  for (const NumberCase& c : cases) {
    // No case expects 12345, so a text accepted without storing its number fails the comparison
    // below.
    long value = 12345;
    EXPECT_EQ(ConvertNumber(c.text, value), c.converts) << '"' << c.text << '"';
    if (c.converts) {
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
  }
}

TEST(ConvertNumber, HugeNumbersConvertOutOfRangeWithoutOverflow) {
  long value = 0;
  // The converted value itself is not pinned, only that it lies outside 0..65535.
  ASSERT_TRUE(ConvertNumber("99999999999999999999999999999", value));
  EXPECT_FALSE(IsWordNumber(value));
  // Plain 64-bit wraparound would turn these digits into -1 and the minus sign would make that 1,
  // a valid word.
  ASSERT_TRUE(ConvertNumber("-$FFFFFFFFFFFFFFFFFFFFFFFF", value));
  EXPECT_FALSE(IsWordNumber(value));
}

TEST(IsWordNumber, IsTheSixteenBitRange) {
  EXPECT_TRUE(IsWordNumber(0));
  EXPECT_TRUE(IsWordNumber(65535));
  EXPECT_FALSE(IsWordNumber(65536));
  EXPECT_FALSE(IsWordNumber(-1));
}

// Adds the strings in order, so the first stands for the descriptor and the second for the offset.
// An empty list gives a line without parameters.
CommandLine Line(const std::vector<std::string>& parameters) {
  CommandLine line;
  for (const std::string& parameter : parameters) AddParameter(line, parameter);
  return line;
}

class FindLoaderMailboxTest : public ::testing::Test {
 protected:
  // Runs before the loader member is destroyed, so the kernel's side lets go while the loader's
  // link still exists.
  void TearDown() override { DetachMailbox(); }
  TestLoaderLink loader;
};

TEST_F(FindLoaderMailboxTest, TakesALinkHoldingEitherTokenWithATolerableThirdParameter) {
  for (std::string_view token : {StartToken, ReloadToken}) {
    loader.SetCommand(token);
    // Must stop the test on failure, because the command is read through Mailbox just below.
    ASSERT_TRUE(FindLoaderMailbox(Line(loader.KernelParameters()))) << token;
    ASSERT_NE(Mailbox, nullptr);
    EXPECT_EQ(FieldText(Mailbox->command), token);
    std::vector<std::string> numbers = loader.KernelParameters();
    numbers.push_back("ignored");
    EXPECT_TRUE(FindLoaderMailbox(Line(numbers))) << "a third parameter is ignored";
  }
}

TEST_F(FindLoaderMailboxTest, TheNumbersMayBeWrittenInAnyAcceptedForm) {
  loader.SetCommand(StartToken);
  std::vector<std::string> numbers = loader.KernelParameters();
  EXPECT_TRUE(FindLoaderMailbox(Line({"  +" + numbers[0], numbers[1]})));
  // The numbers are asked for anew because an attached mailbox closes its descriptor when
  // detached, so old numbers may name a closed one.
  numbers = loader.KernelParameters();
  char descriptor[16];
  char offset[16];
  // Lower case here and upper case for the offset cover both spellings of the hex digits: 10
  // becomes "$a" here and "$A" there.
  std::snprintf(descriptor, sizeof descriptor, "$%x", static_cast<unsigned>(std::stoi(numbers[0])));
  std::snprintf(offset, sizeof offset, "$%X", static_cast<unsigned>(std::stoi(numbers[1])));
  EXPECT_TRUE(FindLoaderMailbox(Line({descriptor, offset})));
}

TEST_F(FindLoaderMailboxTest, RefusesCommandLinesThatNameNoMailbox) {
  // With a valid token in place, a refusal below can only come from the command line.
  loader.SetCommand(StartToken);
  std::vector<std::string> good = loader.KernelParameters();
  const std::string& fd = good[0];
  const std::string& offset = good[1];
  // The row beyond 16 bits guards against cutting the number to a word: descriptor 5 becomes
  // 65541, whose low 16 bits are 5 again.
  const std::vector<std::vector<std::string>> refused = {
      {},                                   // no parameter
      {fd},                                 // one number
      {fd, offset, "x", "y"},               // four parameters
      {fd + "x", offset},                   // the first does not convert
      {fd, offset + " "},                   // the second does not convert
      {fd, "-" + offset},                   // negative offset
      {std::to_string(65536L + std::stol(fd)), offset},  // beyond 16 bits
      {fd, std::to_string(std::stol(offset) + 256)},     // not the mailbox's offset
      {fd, "0"},                            // the header, not the mailbox
      {"0", offset},                        // standard input is no link
      {"1000", offset},                     // not an open descriptor
  };
  for (const auto& parameters : refused) {
    // The brackets make blanks at either end of a parameter visible in a failure message.
    std::string shown;
    for (const std::string& p : parameters) shown += "[" + p + "]";
    EXPECT_FALSE(FindLoaderMailbox(Line(parameters))) << shown;
    EXPECT_EQ(Mailbox, nullptr) << shown;
  }
}

TEST_F(FindLoaderMailboxTest, RefusesAMailboxHoldingNeitherTokenExactly) {
  // One character too many or too few must be enough for a refusal, as must an ordinary program
  // path.
  const std::string nearly[] = {"", std::string(StartToken) + " ",
                                std::string(StartToken.substr(0, StartToken.size() - 1)),
                                std::string(ReloadToken) + "X", "C:\\PROG.EXE"};
  for (const std::string& command : nearly) {
    loader.SetCommand(command);
    EXPECT_FALSE(FindLoaderMailbox(Line(loader.KernelParameters()))) << command;
    EXPECT_EQ(Mailbox, nullptr);
  }
}

// Files that are not a sealed link of the right size, even with the right header.
class ForgedLinkTest : public FindLoaderMailboxTest {
 protected:
  // Writes a correct header and a start token into `descriptor`.
  static void WriteLinkContents(int descriptor) {
    // Starts from zeros at the full link size, so what is not set below is zero and the size is
    // right.
    std::vector<char> bytes(LoaderLinkSize, 0);
    auto* header = reinterpret_cast<LoaderLinkHeader*>(bytes.data());
    std::memcpy(header->magic, LoaderLinkMagic, sizeof LoaderLinkMagic);
    header->version = LoaderLinkVersion;
    header->mailboxOffset = LoaderMailboxOffset;
    auto* mailbox = reinterpret_cast<LoaderMailbox*>(bytes.data() + LoaderMailboxOffset);
    SetFieldText(mailbox->command, StartToken);
    // Writing at offset 0 also extends an empty file to the full size. A failed assertion ends
    // only this helper; the calling test goes on.
    ASSERT_EQ(pwrite(descriptor, bytes.data(), bytes.size(), 0),
              static_cast<ssize_t>(bytes.size()));
  }
  // Passes the given descriptor itself. On success the mailbox owns it and DetachMailbox closes
  // it; after a refusal it stays open and the caller closes it.
  static bool Accepted(int descriptor) {
    return FindLoaderMailbox(
        Line({std::to_string(descriptor), std::to_string(LoaderMailboxOffset)}));
  }
};

TEST_F(ForgedLinkTest, AnOrdinaryFileWithTheHeaderIsRefused) {
  TempFolder folder;
  int descriptor = open(folder.Join("forged").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_NE(descriptor, -1);
  WriteLinkContents(descriptor);
  EXPECT_FALSE(Accepted(descriptor));
  close(descriptor);
}

TEST_F(ForgedLinkTest, AnUnsealedSharedMemoryFileIsRefused) {
  // Without MFD_ALLOW_SEALING the file would start with F_SEAL_SEAL set, and adding seals later
  // would fail.
  int descriptor = memfd_create("forged", MFD_ALLOW_SEALING);
  ASSERT_NE(descriptor, -1);
  WriteLinkContents(descriptor);
  // The refusal must leave the descriptor open, since the same number is sealed and offered again
  // below.
  EXPECT_FALSE(Accepted(descriptor)) << "its size could still change under the mapping";
  // The seals come after the contents, because F_SEAL_GROW would refuse the write that extends the
  // empty file. These two are enough to be accepted; F_SEAL_SEAL is not demanded.
  ASSERT_EQ(fcntl(descriptor, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW), 0);
  EXPECT_TRUE(Accepted(descriptor)) << "the same file sealed is a link";
  DetachMailbox();  // closes the descriptor with the link
}

TEST_F(ForgedLinkTest, ASealedFileWithoutTheMagicIsRefused) {
  int descriptor = memfd_create("forged", MFD_ALLOW_SEALING);
  ASSERT_NE(descriptor, -1);
  WriteLinkContents(descriptor);
  // Overwrites two bytes in place, so the size stays right and the file otherwise matches the one
  // accepted in the test above.
  ASSERT_EQ(pwrite(descriptor, "XX", 2, 0), 2);
  ASSERT_EQ(fcntl(descriptor, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW), 0);
  EXPECT_FALSE(Accepted(descriptor));
  close(descriptor);
}

TEST_F(ForgedLinkTest, AReadOnlyDescriptorOfALinkIsRefused) {
  // Opening through /proc gives a new open file with its own access mode, where dup would have
  // kept the link's.
  std::string path = "/proc/self/fd/" + std::to_string(loader.Link().descriptor);
  loader.SetCommand(StartToken);
  int descriptor = open(path.c_str(), O_RDONLY);
  ASSERT_NE(descriptor, -1);
  // The file is the real link and holds a token, so only the access mode differs. The kernel must
  // also write its next command into the mailbox.
  EXPECT_FALSE(Accepted(descriptor));
  close(descriptor);
}

}  // namespace
