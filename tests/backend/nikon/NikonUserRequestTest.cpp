// Questions from the module and the console control handler.
#include <cstdio>
#include <string>

#include "backend/nikon/NikonTestSupport.h"
#include "nikon/MaidEvents.h"

namespace nikontest {
namespace {

// One exchange: the request type, what the user types, the answer and what was shown.
struct Exchange {
  const char* name;
  // 0 offers OK, 1 OK and Cancel, 2 Yes and No, 3 all of Yes, No and Cancel.
  std::uint32_t type;
  const char* typed;
  // 1 is OK, 2 Cancel, 3 Yes and 4 No. An unknown request type gives 0.
  std::uint32_t answer;
  // A std::string because some rows join several prompts, one for each attempt to read a word.
  std::string shown;
};

void PrintTo(const Exchange& exchange, std::ostream* out) { *out << exchange.name; }

constexpr const char* okPrompt = "\nPress 'O' key. ('O': OK)\n>";
constexpr const char* okCancelPrompt = "\nPress 'O' or 'C' key. ('O': OK   'C': Cancel)\n>";
constexpr const char* yesNoPrompt = "\nPress 'Y' or 'N' key. ('Y': Yes   'N': No)\n>";
constexpr const char* yesNoCancelPrompt = "\nPress 'Y' or 'N' or 'C' key. ('Y': Yes   'N': No   'C': Cancel)\n>";

class UserRequestTest : public ::testing::TestWithParam<Exchange> {};

TEST_P(UserRequestTest, TheFirstAcceptedLetterAnswers) {
  const Exchange& exchange = GetParam();
  std::FILE* typed = testsupport::typedInput(exchange.typed);
  ASSERT_NE(typed, nullptr);
  // The default of 99 is no letter's answer, so getting it back shows that the default was used.
  MaidUserRequest request{exchange.type, 99, 1, nullptr, nullptr};
  std::uint32_t answer = 0;
  const std::string out = captureStdout([&] { answer = answerUserRequest(request, typed, true); });
  std::fclose(typed);
  EXPECT_EQ(answer, exchange.answer);
  EXPECT_EQ(out, exchange.shown);
}

// The first letter of a word decides, in either case. With "c n" for type 2, "c" is refused, the
// prompt is shown again and "n" gives 4. With "maybe" the second prompt meets the end of the
// input, so the default 99 is returned.
INSTANTIATE_TEST_SUITE_P(
    Letters, UserRequestTest,
    ::testing::Values(
        Exchange{"Ok", 0, "o", 1, okPrompt},
        Exchange{"OkAfterAWrongWord", 0, "yes\nOK", 1, "\nPress 'O' key. ('O': OK)\n>\nPress 'O' key. ('O': OK)\n>"},
        Exchange{"Cancel", 1, "cancel", 2, okCancelPrompt}, Exchange{"OkOfTwo", 1, "O", 1, okCancelPrompt},
        Exchange{"Yes", 2, "Y", 3, yesNoPrompt}, Exchange{"No", 2, "no", 4, yesNoPrompt},
        Exchange{"CancelIsNoAnswerToYesNo", 2, "c n", 4, std::string(yesNoPrompt) + yesNoPrompt},
        Exchange{"YesOfThree", 3, "yes", 3, yesNoCancelPrompt}, Exchange{"NoOfThree", 3, "N", 4, yesNoCancelPrompt},
        Exchange{"CancelOfThree", 3, "C", 2, yesNoCancelPrompt},
        Exchange{"UnknownTypeAnswersNothing", 7, "y", 0, ""},
        Exchange{"EndOfInputGivesTheDefault", 2, "maybe", 99,
                 std::string(yesNoPrompt) + yesNoPrompt}),
    [](const ::testing::TestParamInfo<Exchange>& info) { return std::string(info.param.name); });

TEST(UserRequest, PromptAndDetailAreShownFirst) {
  std::FILE* typed = testsupport::typedInput("o");
  ASSERT_NE(typed, nullptr);
  MaidUserRequest request{0, 1, 1, "Card full", "Insert another card"};
  const std::string out = captureStdout([&] { answerUserRequest(request, typed, true); });
  std::fclose(typed);
  EXPECT_EQ(out, std::string("\nCard full\n\nInsert another card\n") + okPrompt);
}

TEST(UserRequest, WithoutAConsoleTheDefaultAnswers) {
  MaidUserRequest request{3, 4, 1, nullptr, nullptr};
  std::uint32_t answer = 0;
  // The last argument says that there is no console. The prompt is still shown once, and the
  // default of 4 is returned without a typed answer.
  const std::string out = captureStdout([&] { answer = answerUserRequest(request, stdin, false); });
  EXPECT_EQ(answer, 4u);
  EXPECT_EQ(out, yesNoCancelPrompt);
}

TEST(UserRequest, ALongWordIsReadInBoundedParts) {
  // The long word is taken in several parts, each beginning with "x" and so refused. The "y"
  // behind it then gives 3, which differs from the default of 4.
  std::FILE* typed = testsupport::typedInput(std::string(1000, 'x') + " y");
  ASSERT_NE(typed, nullptr);
  MaidUserRequest request{2, 4, 1, nullptr, nullptr};
  std::uint32_t answer = 0;
  captureStdout([&] { answer = answerUserRequest(request, typed, true); });
  std::fclose(typed);
  EXPECT_EQ(answer, 3u);
}

class ModuleRequestTest : public NikonTest {};

TEST_F(ModuleRequestTest, AQuestionFromTheModuleGetsItsDefaultWithoutAConsole) {
  prepareModule();
  openCamera();
  // Points stdin at the null device, so the result does not depend on whether the tests were
  // started from a terminal.
  std::FILE* noConsole = std::freopen(testsupport::kNullDevice, "r", stdin);
  ASSERT_NE(noConsole, nullptr);
  // This just queues the question. The program receives it during the poll below, which is why the
  // capture surrounds pollModule.
  ASSERT_EQ(sim.QueueUserRequest(1, 2, "Format the card?", nullptr), 0);
  const std::string out = captureStdout([this] { pollModule(); });
  EXPECT_EQ(sim.LastUserRequestAnswer(), 2);
  EXPECT_EQ(out, std::string("\nFormat the card?\n") + okCancelPrompt);
}

TEST(ConsoleControl, CtrlCRequestsCancel) {
  cancelRequested = 0;
  // 1 is the value of CTRL_BREAK_EVENT. Returning false passes an event on to the next handler,
  // and the cancel flag must stay untouched.
  EXPECT_FALSE(consoleControlHandler(1));
  EXPECT_EQ(cancelRequested, 0);
  EXPECT_TRUE(consoleControlHandler(CTRL_C_EVENT));
  EXPECT_EQ(cancelRequested, 1);
  // The flag is global, so it is cleared again before other tests read it.
  cancelRequested = 0;
}

}  // namespace
}  // namespace nikontest
