// The fault sweep: every user action, on each brand, with each library call it makes failing in
// turn. Each row drives the real windows as a user does and checks that the action ends (no
// wait runs for ever), that the failing step's message reaches its channel, what the window
// shows afterwards, that every file left in the current directory is the camera's complete
// copy, and that every Canon file the camera announced still has a complete copy somewhere: on
// the PC, or on the camera.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <string>
#include <vector>

#include "faults/FaultRow.h"
#include "faults/Watchdog.h"
#include "nikon/MaidCommands.h"
#include "nikon/MaidTree.h"
#include "shared/TransferState.h"
#include "support/MountedFolder.h"
#include "ui/program/ProgramFixture.h"
#include "ui/support/DialogRecorder.h"
#include "win32/Win32.h"

namespace {

using ::testing::HasSubstr;

// A row takes well under a second; a sanitizer build on a busy machine may take many times that.
constexpr std::chrono::seconds kRowLimit{120};

// Short limits for the waits a failing call leaves without an end.
constexpr std::uint32_t kWaitLimitMs = 1000;
// Waits for a command without progress; the sleeps between polls are recorded, not slept.
constexpr std::uint32_t kCommandWaitMs = 200;
// SetUp puts this in place of the usual limit so that a movie read bringing nothing is given up
// after few tries; TearDown sets the limit back to 1000.
constexpr std::uint32_t kEmptyMoviePieces = 20;

// A Nikon movie of several pieces, so that a transfer can fail halfway.
constexpr std::uint32_t kMovieBytes = 40000;
// At this size the 40000 bytes come in five pieces, four full ones and a last one of 7232 bytes.
constexpr std::uint32_t kMoviePiece = 8192;

// Searching backwards from position 0 can match only at the very start, so a prefix found later in
// the text does not count.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// GoogleTest builds a fresh fixture for each row, so the recorded text, the movie copies and the
// placed files start empty. A row attaches cameras, injects its fault, marks the channels, acts
// and checks the window; the test body then runs the checks that all rows share.
class FaultSweep : public ProgramTest, public ::testing::WithParamInterface<FaultRow> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // The comparison takes the whole text of one debug message, newline included. If the program
    // changes that message or splits it, no movie copies are taken and cameraCopyOf falls back to
    // what the card still holds.
    win32::setDebugSink([this](const char* text) {
      debug_ += text;
      if (std::string_view(text) == "downloadImage called\n") keepCanonMovieCopies();
    });
    // These limits are static members of the program's own classes, so they reach the code under
    // test without being passed to it, and a value set here outlives the fixture.
    CanonCamera::captureWaitLimitMs = kWaitLimitMs;
    NikonWaitLimits::commandWaitMs = kCommandWaitMs;
    NikonWaitLimits::itemWaitMs = kWaitLimitMs;
    NikonWaitLimits::deliveryWaitMs = kWaitLimitMs;
    NikonWaitLimits::emptyMoviePieces = kEmptyMoviePieces;
    TForm1::movieWaitLimitMs = kWaitLimitMs;
  }

  // The file-system fault goes first, so that the base class tears down with a writable folder and
  // no write limit. This also covers rows that left early on a failed ASSERT.
  void TearDown() override {
    liftFileSystemFault();
    NikonWaitLimits::emptyMoviePieces = 1000;
    TForm1::movieWaitLimitMs = 60000;
    ProgramTest::TearDown();
  }

  // A user action, with what it prints on standard output recorded.
  void act(const std::function<void()>& action) { stdout_ += testsupport::captureStdout(action); }

  // From here on the row's messages are looked for.
  void markChannels() {
    // The debug text is kept whole and only the mark moves, while the standard output is dropped.
    // Within a running act this drops just what earlier acts recorded, because an act appends its
    // own output when it ends.
    debugMark_ = debug_.size();
    stdout_.clear();
  }

  void inject(const Fault& fault);
  // Lifting a fault that was never set changes nothing, so both the test body and TearDown can
  // call this for every row.
  void liftFileSystemFault() {
    readOnly_.reset();
    win32::setWriteLimit(win32::kNoWriteLimit);
  }
  // This relies on the order of the enumerators: everything from diskFull on is a file-system
  // fault. A new camera fault must be listed before diskFull, a new file-system fault after it.
  static bool isFileSystemFault(const Fault& fault) { return fault.kind >= Fault::Kind::diskFull; }

  // Both cameras attached, the window started and the row's brand selected.
  void startWithBothCameras(Brand brand) {
    // The cameras and the movie's size are set before the program starts. Since this resets the
    // movie pieces to no limit on their number, a fault that changes them has to be injected after
    // this call.
    attach(1, true);
    nikon.SetMovieSize(kMovieBytes);
    nikon.SetMoviePieces(kMoviePiece, MAIDSIM_ANY);
    act([this] { start(); });
    // Canon rows click nothing here and count on start-up having selected Canon.
    if (brand == Brand::nikon) act([] { click(Form1->Nikon); });
  }

  static TRadioButton* buttonOf(Brand brand) { return brand == Brand::canon ? Form1->Canon : Form1->Nikon; }
  static Brand otherBrand(Brand brand) { return brand == Brand::canon ? Brand::nikon : Brand::canon; }

  void runStartUp(const FaultRow& row);
  void runFillLists(const FaultRow& row);
  void runSetting(const FaultRow& row);
  void runCapture(const FaultRow& row);
  void runLiveViewRow(const FaultRow& row);
  void runAutoFocus(const FaultRow& row);
  void runMovie(const FaultRow& row);

  void checkMessages(const FaultRow& row) const;
  void checkFilesAreCompleteCopies() const;
  void checkOneCopyOfEachShot(const FaultRow& row) const;
  void checkEveryCanonFileKept(const FaultRow& row) const;

  // The Canon camera deletes a movie from its card once the program has it: its copy is taken
  // when the download starts.
  void keepCanonMovieCopies();
  std::string cameraCopyOf(const std::string& name) const;

  // Holds all debug text since SetUp; only the part from debugMark_ on counts for the row's
  // message.
  std::string debug_;
  std::string stdout_;
  std::size_t debugMark_ = 0;
  // Maps a movie's name on the camera to its bytes. cameraCopyOf looks here before it asks the
  // card.
  std::map<std::string, std::string> canonMovieCopies_;
  // What a file-system row put in the folder, and what it must still be afterwards.
  std::map<std::string, std::string> placed_;
  // The fault lasts as long as this object, so it has to be a member: a local in inject would end
  // the fault before the action begins.
  std::unique_ptr<testsupport::ReadOnlyFolder> readOnly_;
};

// ---- Where a row acts ------------------------------------------------------------------------

// The property or capability a list or setting row is about.
EdsPropertyID canonPropertyOf(const FaultRow& row) {
  // For a setting the action alone decides, so the fault may hit a different property or call. For
  // the other actions, such as fillLists, the row has to name the property in the fault's
  // selector, even if the failing call would not need one.
  switch (row.action) {
    case Action::setIso: return kEdsPropIsoSpeed;
    case Action::setCompression: return kEdsPropImageQuality;
    case Action::setWhiteBalance: return kEdsPropWhiteBalance;
    case Action::setAFMode: return kEdsPropEvfAFMode;
    default: return row.fault.selector;
  }
}

std::uint32_t nikonCapabilityOf(const FaultRow& row) {
  // Works as canonPropertyOf does, with the fault's capability taking the place of the selector.
  switch (row.action) {
    case Action::setIso: return capIsoSensitivity;
    case Action::setCompression: return capCompression;
    case Action::setWhiteBalance: return capWhiteBalance;
    case Action::setAFMode: return capAFMode;
    case Action::setImageSize: return capImageSize;
    case Action::setAFArea: return capAFArea;
    default: return row.fault.capability;
  }
}

TComboBox* listOf(const FaultRow& row) {
  // Both brands share the ISO, compression, white balance and main focus lists, so the result
  // means the row's brand only while that brand is selected. A property without a list gives null,
  // which the callers turn into a failed row.
  if (row.brand == Brand::canon) {
    switch (canonPropertyOf(row)) {
      case kEdsPropIsoSpeed: return Form1->ISO;
      case kEdsPropImageQuality: return Form1->CompLevel;
      case kEdsPropWhiteBalance: return Form1->White_Balance;
      case kEdsPropEvfAFMode: return Form1->LiveAFMain;
      default: return nullptr;
    }
  }
  switch (nikonCapabilityOf(row)) {
    case capIsoSensitivity: return Form1->ISO;
    case capCompression: return Form1->CompLevel;
    case capImageSize: return Form1->Image_Size;
    case capWhiteBalance: return Form1->White_Balance;
    case capAFMode: return Form1->LiveAFMain;
    case capAFArea: return Form1->LiveAFSub;
    default: return nullptr;
  }
}

// Needs the cameras attached already. An ASSERT that fails here leaves only this function: the row
// is marked failed but its action still runs, so the cleanup must not depend on the fault being in
// place.
void FaultSweep::inject(const Fault& fault) {
  switch (fault.kind) {
    case Fault::Kind::none: break;
    case Fault::Kind::edsCall:
      // The simulator must accept the fault. If a refusal went unnoticed, the row would run
      // without any failure and test something else.
      ASSERT_EQ(EdsSimFailCallFor(fault.function, fault.selector, static_cast<EdsError>(fault.result), fault.times), kEdsOk);
      break;
    case Fault::Kind::edsFramesNotReady: ASSERT_EQ(EdsSimSetFramesNotReady(0, fault.times), kEdsOk); break;
    case Fault::Kind::edsNoCaptureEvent: ASSERT_EQ(EdsSimSuppressNextCaptureEvents(0), kEdsOk); break;
    case Fault::Kind::edsTransferBreaksOff:
      ASSERT_EQ(EdsSimFailNextTransfer(0, fault.amount, static_cast<EdsError>(fault.result)), kEdsOk);
      break;
    case Fault::Kind::edsTransferStalls: ASSERT_EQ(EdsSimStallNextTransfer(0, fault.amount), kEdsOk); break;
    case Fault::Kind::edsDeletedBeforeDelivery: ASSERT_EQ(EdsSimDeleteNextCaptureFiles(0), kEdsOk); break;
    case Fault::Kind::maidCommand:
      // Object type 0 stands for any object, which is a separate simulator call and not a value
      // FailCommandOn is given.
      if (fault.objectType == 0) {
        nikon.FailCommand(fault.command, fault.capability, fault.result, static_cast<std::uint32_t>(fault.times));
      } else {
        nikon.FailCommandOn(fault.objectType, fault.command, fault.capability, fault.result,
                            static_cast<std::uint32_t>(fault.times));
      }
      break;
    case Fault::Kind::maidNeverCompletes:
      nikon.SetCompletion(fault.command, fault.capability, maidsimCompleteNever, 0);
      break;
    case Fault::Kind::maidPollFails:
      nikon.SetCompletion(fault.command, fault.capability, maidsimCompletePollError, 0);
      break;
    case Fault::Kind::maidNoItem: nikon.SetItemsAppear(0); break;
    case Fault::Kind::maidDeliveryFails:
      // Small pieces make sure that a picture larger than 4096 bytes is cut off partway, after its
      // first piece, and not delivered in one go.
      nikon.SetDeliveryPieceSize(4096);
      nikon.FailDelivery(1, fault.result);
      break;
    // Replaces the unlimited pieces of startWithBothCameras by a single one, so 8192 of the
    // movie's 40000 bytes arrive and then nothing more.
    case Fault::Kind::maidMovieStalls: nikon.SetMoviePieces(kMoviePiece, 1); break;
    case Fault::Kind::maidLateFailure:
      nikon.SetLateFailure(fault.command, fault.capability, static_cast<std::uint32_t>(fault.times), fault.result);
      break;
    case Fault::Kind::maidDeliveryStalls: nikon.StallDelivery(static_cast<std::uint32_t>(fault.times)); break;
    case Fault::Kind::maidMovieReadFails:
      nikon.FailMovieRead(static_cast<std::uint32_t>(fault.times), fault.result);
      break;
    case Fault::Kind::maidKeepsRawPlusJpeg:
      // The choice goes through the window's list, so the window must be running with Nikon
      // selected, as runCapture has arranged by now. It happens before markChannels, so its
      // messages do not count for the row.
      pick(Form1->CompLevel, "RAW + JPEG Fine");
      [[fallthrough]];
    case Fault::Kind::maidKeepsItems:
      // Both steps are needed. The value alone would be replaced as soon as the program chose the
      // camera's memory; the last argument, 0, refuses that choice on every call.
      nikon.SetValue(capSaveMedia, maidsimSaveToBoth);
      nikon.FailCommandOn(objectSource, commandSet, capSaveMedia, resultNotSupported, 0);
      break;
    case Fault::Kind::diskFull: win32::setWriteLimit(static_cast<std::uint64_t>(fault.times)); break;
    case Fault::Kind::folderUnwritable:
      readOnly_ = std::make_unique<testsupport::ReadOnlyFolder>(std::filesystem::current_path().string());
      // Rows with this fault are skipped earlier where mounting is refused, so a failure here is a
      // real one.
      ASSERT_TRUE(readOnly_->ok());
      break;
    case Fault::Kind::nameTaken:
      // For the file-name faults the function field carries the name to occupy. The text must stay
      // the same as the one filesStartingWith compares with, or this file would be counted as a
      // picture of the action.
      testsupport::writeFile(fault.function, "an older file");
      placed_[fault.function] = "an older file";
      break;
    case Fault::Kind::linkAtName:
      // The target lies one level above the current directory. Reading the name follows the link,
      // so a write through it shows up as changed content when the placed files are compared.
      testsupport::writeFile("../outside", "outside the folder");
      std::filesystem::create_symlink("../outside", fault.function);
      placed_[fault.function] = "outside the folder";
      break;
    case Fault::Kind::danglingLinkAtName:
      std::filesystem::create_symlink("../nowhere", fault.function);
      // Reading a link to nothing is expected to give an empty text. A target created empty would
      // read the same, which is why checkFilesAreCompleteCopies also looks for ../nowhere itself.
      placed_[fault.function] = "";
      break;
  }
}

// ---- Checks shared by every row --------------------------------------------------------------

void FaultSweep::checkMessages(const FaultRow& row) const {
  if (row.debugText != nullptr) {
    // Searching from the mark keeps a message of the same text written during start-up from
    // satisfying the row.
    EXPECT_THAT(debug_.substr(debugMark_), HasSubstr(row.debugText));
  }
  if (row.stdoutText != nullptr) {
    EXPECT_THAT(stdout_, HasSubstr(row.stdoutText));
  }
}

// A file that is missing on the card gives this sentence and not an empty text, so an empty file
// left on the PC cannot pass for a complete copy.
std::string canonCardFile(const std::string& name) {
  return testsupport::canonCardFile(name).value_or("(no such file on the Canon camera)");
}

void FaultSweep::keepCanonMovieCopies() {
  // Goes through every object event recorded so far and picks the movies by their name; pictures
  // are left to the card.
  for (const EdsSimObjectEventRecord& event : testsupport::canonObjectEvents()) {
    if (startsWith(event.fileName, "MVI_")) canonMovieCopies_[event.fileName] = canonCardFile(event.fileName);
  }
}

// The camera's copy of a file the program wrote: Canon files by their camera name, the Nikon
// picture as the module delivered it last, the Nikon movie as recorded.
std::string FaultSweep::cameraCopyOf(const std::string& name) const {
  std::string bytes;
  // The kept movies come first, because the card may have let go of the movie by the time the
  // files are compared.
  if (const auto kept = canonMovieCopies_.find(name); kept != canonMovieCopies_.end()) return kept->second;
  if (startsWith(name, "Image") || startsWith(name, "Thumb") || startsWith(name, "Unknown") ||
             startsWith(name, "MovieData")) {
    // The bytes the program wrote are passed along so that the Nikon helper can find the item that
    // holds them.
    bytes = nikonCameraCopyOf(nikon, name, testsupport::readFile(name));
  } else {
    bytes = canonCardFile(name.c_str());
    // A name found taken gets "-N" before its extension.
    const std::size_t dash = name.rfind('-');
    const std::size_t dot = name.rfind('.');
    // The exact name wins if the card has it. Otherwise, for IMG_0001-1.JPG, the dash is at 8 and
    // the dot at 10, so the parts IMG_0001 and .JPG are joined and IMG_0001.JPG is looked up. A
    // dash after the last dot is no number and changes nothing.
    if (EdsSimGetCardFile(0, name.c_str(), nullptr, 0) < 0 && dash != std::string::npos && dot != std::string::npos &&
        dash < dot) {
      bytes = canonCardFile((name.substr(0, dash) + name.substr(dot)).c_str());
    }
  }
  return bytes;
}

void FaultSweep::checkFilesAreCompleteCopies() const {
  for (const auto& [name, content] : placed_) {
    // This comparison reads through symbolic links, so for a linked name it checks the file
    // outside the folder.
    EXPECT_EQ(testsupport::readFile(name), content) << name << " was touched";
  }
  EXPECT_FALSE(std::filesystem::exists("../nowhere")) << "a dangling link was written through";
  for (const std::string& name : testsupport::filesIn()) {
    // Placed files were compared with their own content above; they have no copy on a camera.
    if (name == "Type0021.md3" || placed_.count(name) != 0) continue;
    EXPECT_NE(name.rfind(".vendrasko-", 0), 0u) << "temporary file left: " << name;
    const std::string written = testsupport::readFile(name);
    const std::string copy = cameraCopyOf(name);
    // The texts are compared inside EXPECT_TRUE so that a failure reports the two sizes and does
    // not print whole pictures.
    EXPECT_TRUE(written == copy) << name << " is left with " << written.size() << " bytes but is not the camera's "
                                 << copy.size() << "-byte copy";
  }
}

// Starts from the camera's events, where checkFilesAreCompleteCopies starts from the files on the
// PC. A file that never arrived leaves nothing for that check to find; here it fails unless the
// camera still has it.
void FaultSweep::checkEveryCanonFileKept(const FaultRow& row) const {
  // Those files the user deleted on the camera; the row checks that none reached the PC.
  if (row.fault.kind == Fault::Kind::edsDeletedBeforeDelivery) return;
  // A picture for the window only that the window could not reach: the program holds it in
  // its memory stream and nowhere else (known, the picture command saves no file).
  if (row.outcome == Outcome::undisplayable) return;
  const std::vector<std::string> onPc = testsupport::filesIn();
  for (const EdsSimObjectEventRecord& event : testsupport::canonObjectEvents()) {
    const std::string name = event.fileName;
    // An event without a file name announces no file that could be lost.
    if (name.empty()) continue;
    const std::string copy = cameraCopyOf(name);
    // Under the camera's name or, where that was taken, a numbered variant of it.
    const bool written = std::any_of(onPc.begin(), onPc.end(), [&](const std::string& file) {
      return placed_.count(file) == 0 && testsupport::readFile(file) == copy;
    });
    // A capture to the window leaves no file, so the bytes handed to the window count as the copy.
    // The null test has to come first, since no picture may have been delivered.
    const bool shown = deliveredPicture != nullptr &&
                       std::string(reinterpret_cast<const char*>(deliveredPicture), deliveredSize) == copy;
    const bool onCamera = EdsSimCameraHoldsFile(0, name.c_str()) != 0;
    EXPECT_TRUE(written || shown || onCamera) << name << " is lost: no complete copy on the PC, none on the camera";
  }
}

std::vector<std::string> filesStartingWith(std::initializer_list<const char*> prefixes) {
  std::vector<std::string> found;
  for (const std::string& name : testsupport::filesIn()) {
    const bool matches =
        std::any_of(prefixes.begin(), prefixes.end(), [&](const char* prefix) { return startsWith(name, prefix); });
    // What a row put there beforehand is not the action's.
    const bool placed = std::filesystem::is_symlink(name) || testsupport::readFile(name) == "an older file";
    // This function has no access to placed_, so it knows a row's own files by being symbolic
    // links or by the text that inject writes.
    if (matches && !placed) found.push_back(name);
  }
  return found;
}

// The prefix also matches the numbered variants, such as IMG_0001-1.JPG, so a picture saved beside
// a taken name is counted.
std::vector<std::string> canonPictures() { return filesStartingWith({"IMG_"}); }
std::vector<std::string> nikonPictures() { return filesStartingWith({"Image", "Thumb", "Unknown"}); }
std::vector<std::string> movies() { return filesStartingWith({"MVI_", "MovieData"}); }

// Every picture and movie of the action exists once: whole on the PC (checked above), or still
// on the camera, never both nor neither.
void FaultSweep::checkOneCopyOfEachShot(const FaultRow& row) const {
  const bool movie = row.action == Action::movieStop;
  if (row.brand == Brand::canon) {
    // The files on the PC are counted for the whole row and not matched to the event's name, so
    // this suits actions that make one Canon file. One file written and gone from the card gives 1
    // + 0; a failed download gives 0 + 1.
    for (int i = 0; i < EdsSimObjectEventCount(); ++i) {
      EdsSimObjectEventRecord event{};
      EdsSimGetObjectEvent(i, &event);
      const bool onCamera = EdsSimCameraHoldsFile(0, event.fileName) == 1;
      const std::size_t onPc = (movie ? movies() : canonPictures()).size();
      EXPECT_EQ(onPc + (onCamera ? 1 : 0), 1u) << event.fileName << " on the camera: " << onCamera;
    }
    return;
  }
  expectOneCopyOfEachNikonShot(nikon, row);
}

// ---- The actions -----------------------------------------------------------------------------

void FaultSweep::runStartUp(const FaultRow& row) {
  // With the other brand attached too, a missing brand leaves the other one selected; alone,
  // it leaves no camera at all.
  const bool alone = row.outcome == Outcome::lookupFailure;
  // The first argument is the number of Canon cameras, the second whether a Nikon is there. A
  // Canon row that expects lookupFailure attaches (1, false), such a Nikon row (0, true), and any
  // other row (1, true).
  attach(row.brand == Brand::canon || !alone ? 1 : 0, row.brand == Brand::nikon || !alone);
  // Start-up itself makes the failing call, so the fault has to be in place before the window
  // starts, but after the camera it concerns is attached.
  inject(row.fault);
  markChannels();
  act([this] { start(); });

  switch (row.outcome) {
    case Outcome::lookupFailure:
      // An ASSERT, because the next line reads the first dialog and there may be none.
      ASSERT_EQ(recordedDialogs().size(), 1u);
      EXPECT_EQ(recordedDialogs()[0].text, "Camera lookup failure");
      EXPECT_EQ(Form1->ISO->Items->Count(), 0) << "no list is filled";
      break;
    case Outcome::brandMissing:
      EXPECT_FALSE(buttonOf(row.brand)->Enabled.get());
      EXPECT_TRUE(buttonOf(otherBrand(row.brand))->IsChecked.get());
      EXPECT_FALSE(Form1->Both->Visible.get());
      EXPECT_EQ(Form1->Camera_Name->Text.get(), row.brand == Brand::canon ? kNikonModel : kCanonModel);
      break;
    case Outcome::brandPresent:
    case Outcome::brandUnnamed:
      EXPECT_TRUE(recordedDialogs().empty());
      EXPECT_TRUE(buttonOf(row.brand)->Enabled.get());
      EXPECT_TRUE(Form1->Both->Visible.get());
      // Camera_Name shows the selected brand, so a Nikon row has to switch to Nikon before its
      // name can be compared.
      if (row.brand == Brand::nikon) act([] { click(Form1->Nikon); });
      EXPECT_EQ(Form1->Camera_Name->Text.get(), row.outcome == Outcome::brandUnnamed ? ""
                                                : row.brand == Brand::canon        ? kCanonModel
                                                                                   : kNikonModel);
      break;
    default: FAIL() << "no start-up outcome";
  }
}

// A brand's lists are refilled when the user switches to it: the row's fault meets the refill.
void FaultSweep::runFillLists(const FaultRow& row) {
  startWithBothCameras(row.brand);
  TComboBox* list = listOf(row);
  ASSERT_NE(list, nullptr);
  // Taken while the row's brand is selected and before any fault, so this is what the refill has
  // to preserve.
  const std::vector<std::string> before = entries(list);
  const std::string selected = selectedText(list);
  ASSERT_FALSE(before.empty());
  act([&] { click(buttonOf(otherBrand(row.brand))); });
  // Counted after the switch away and before the switch back, so that only what the refill itself
  // sends makes a difference.
  const std::size_t sentBefore = row.brand == Brand::canon ? canonWrites(canonPropertyOf(row)).size()
                                                           : nikonSets(nikonCapabilityOf(row)).size();
  // Injected only now, so that neither start-up nor the switch to the other brand can use up a
  // fault that fires a limited number of times.
  inject(row.fault);
  markChannels();
  act([&] { click(buttonOf(row.brand)); });

  EXPECT_EQ(entries(list), before) << "the list keeps the texts the back end last had";
  switch (row.outcome) {
    case Outcome::listKept: EXPECT_EQ(selectedText(list), selected); break;
    case Outcome::listUnselected: {
      EXPECT_EQ(list->ItemIndex.get(), -1) << "a current value that could not be read selects nothing";
      const std::size_t sent = row.brand == Brand::canon ? canonWrites(canonPropertyOf(row)).size()
                                                         : nikonSets(nikonCapabilityOf(row)).size();
      EXPECT_EQ(sent, sentBefore) << "nothing is sent to the camera";
      break;
    }
    default: FAIL() << "no list outcome";
  }
}

void FaultSweep::runSetting(const FaultRow& row) {
  startWithBothCameras(row.brand);
  TComboBox* list = listOf(row);
  ASSERT_NE(list, nullptr);
  const std::vector<std::string> texts = entries(list);
  ASSERT_GE(texts.size(), 2u);
  // Takes the next entry and wraps round: with four entries, 3 gives 0, and with nothing selected
  // -1 also gives 0. Having at least two entries makes sure that the choice differs from the
  // current one.
  const int chosen = (list->ItemIndex + 1) % static_cast<int>(texts.size());
  // Asks the simulator directly, so the answer is the camera's own value and not what the program
  // believes it to be.
  auto cameraValue = [&]() -> std::int64_t {
    if (row.brand == Brand::nikon) return nikon.GetValue(nikonCapabilityOf(row));
    EdsUInt32 value = 0;
    EdsSimGetPropertyValue(0, canonPropertyOf(row), &value);
    return value;
  };
  const std::int64_t before = cameraValue();
  inject(row.fault);
  markChannels();
  act([&] { pick(list, texts[static_cast<std::size_t>(chosen)]); });

  EXPECT_EQ(list->ItemIndex.get(), chosen) << "the list keeps the user's choice";
  if (row.outcome == Outcome::settingRefused) {
    EXPECT_EQ(cameraValue(), before) << "the camera keeps its value";
  } else {
    // Shows only that the value changed; which value the entry stands for is not checked here.
    EXPECT_NE(cameraValue(), before) << "the camera takes the value";
  }
}

void FaultSweep::runCapture(const FaultRow& row) {
  startWithBothCameras(row.brand);
  // These names let the error outcome tell labels that were left alone from labels that were
  // cleared or rewritten.
  Form1->Label2->Text = "earlier.jpg";
  Form1->Label7->Text = "earlier.cr2";
  // The cache key changes when an image is replaced or altered, so comparing it later shows
  // whether the picture was touched without comparing pixels.
  const qint64 shownBefore = Form1->Image1->Bitmap->image().cacheKey();
  inject(row.fault);
  markChannels();
  // The casts give the three buttons their common base type, which the conditional operator cannot
  // find by itself.
  TControl* button = row.action == Action::toBox ? static_cast<TControl*>(Form1->ToBox)
                     : row.action == Action::toFile ? static_cast<TControl*>(Form1->ToFile)
                                                    : static_cast<TControl*>(Form1->Both);
  act([&] { click(button); });
  const std::vector<std::string> pictures = row.brand == Brand::canon ? canonPictures() : nikonPictures();

  switch (row.outcome) {
    case Outcome::captureError:
    case Outcome::captureErrorAfterDelivery:
      EXPECT_EQ(Form1->Label1->Text.get(), "capture error");
      EXPECT_EQ(theCamera->isCaptureSucceeded(), 0);
      EXPECT_EQ(Form1->Image1->Bitmap->image().cacheKey(), shownBefore) << "the previous picture stays";
      EXPECT_EQ(Form1->Label2->Text.get(), "earlier.jpg");
      EXPECT_EQ(Form1->Label7->Text.get(), "earlier.cr2");
      // A capture to the window saves no file even if the whole picture arrived, so only a capture
      // to file has one to find in the second case. The text after << is evaluated only when the
      // check fails, so front() is never called on an empty list.
      if (row.outcome == Outcome::captureError || row.action == Action::toBox) {
        EXPECT_TRUE(pictures.empty()) << pictures.front();
      } else {
        EXPECT_EQ(pictures.size(), 1u);
      }
      if (row.brand == Brand::canon) {
        // No file was counted as downloaded; a file stream is not left open (a memory stream
        // stays until the next picture replaces it).
        EXPECT_EQ(downloadDone, 0);
        // After a failed shot the count of expected images must stand at a full shot again.
        EXPECT_EQ(imagesPending, imagesPerShot);
        EXPECT_THAT(debug_.substr(debugMark_), ::testing::Not(HasSubstr("downloadImage completed")));
        if (row.action == Action::toFile) {
          EXPECT_EQ(EdsSimOpenStreamCount(), 0);
        }
      }
      break;
    case Outcome::captured:
      EXPECT_EQ(theCamera->isCaptureSucceeded(), 1);
      if (row.action == Action::toBox) {
        // An ASSERT, because the text below is built from the delivered pointer and size.
        ASSERT_GT(deliveredSize, 0);
        EXPECT_EQ(Form1->Label1->Text.get(), "size:" + std::to_string(deliveredSize));
        const std::string delivered(reinterpret_cast<const char*>(deliveredPicture), deliveredSize);
        const std::string copy = cameraCopyOf(row.brand == Brand::canon ? "IMG_0001.JPG" : "Image001.jpg");
        EXPECT_TRUE(delivered == copy) << "the picture in memory is the camera's copy";
        EXPECT_EQ(Form1->Image1->Bitmap->image(), decoded(deliveredPicture, deliveredSize));
      } else {
        // An ASSERT, because the name of the single file is read next; an empty Label7 means that
        // no second file was reported.
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(Form1->Label2->Text.get(), pictures[0]);
        EXPECT_EQ(Form1->Label7->Text.get(), "");
      }
      break;
    case Outcome::capturedTwoFiles:
      EXPECT_EQ(theCamera->isCaptureSucceeded(), 1);
      ASSERT_EQ(pictures.size(), 2u);
      EXPECT_EQ(Form1->Label2->Text.get(), "Image001.nef") << "the RAW file first";
      EXPECT_EQ(Form1->Label7->Text.get(), "Image001.jpg");
      break;
    case Outcome::undisplayable:
      // The capture itself counts as a success here: the picture was taken and only showing it
      // failed.
      EXPECT_EQ(theCamera->isCaptureSucceeded(), 1);
      EXPECT_EQ(Form1->Label1->Text.get(), "can't display");
      EXPECT_EQ(Form1->Image1->Bitmap->Width(), 1280) << "the placeholder is shown";
      break;
    case Outcome::bothArrive:
    case Outcome::bothCanonMissing:
    case Outcome::bothNikonMissing: {
      // Each brand is looked up on its own, because the list taken above covers just the row's
      // brand. Label7 carries the Canon name and Label2 the Nikon name.
      const std::vector<std::string> canon = canonPictures();
      const std::vector<std::string> nikonFiles = nikonPictures();
      if (row.outcome == Outcome::bothCanonMissing) {
        EXPECT_TRUE(canon.empty());
        EXPECT_EQ(Form1->Label7->Text.get(), "");
      } else {
        ASSERT_EQ(canon.size(), 1u);
        EXPECT_EQ(Form1->Label7->Text.get(), canon[0]);
      }
      if (row.outcome == Outcome::bothNikonMissing) {
        EXPECT_TRUE(nikonFiles.empty());
        // The window shows slot 0 as the Nikon file's name, whatever the download did.
        EXPECT_EQ(Form1->Label2->Text.get(), Form1->Label7->Text.get());
      } else {
        ASSERT_EQ(nikonFiles.size(), 1u);
        EXPECT_EQ(Form1->Label2->Text.get(), nikonFiles[0]);
      }
      break;
    }
    default: FAIL() << "no capture outcome";
  }
}

void FaultSweep::runLiveViewRow(const FaultRow& row) {
  startWithBothCameras(row.brand);
  const bool atStop = row.action == Action::liveViewStop;
  // Faults at the start or during a pass are set before live view is switched on. A stop fault
  // waits for the second pass, so that frames have been shown and only switching off can fail.
  if (!atStop) {
    inject(row.fault);
    markChannels();
  }
  act([&] {
    runLiveView([&](int pass) {
      if (atStop && pass == 2) {
        inject(row.fault);
        markChannels();
      }
      // This second click is what ends the loop, so the row depends on passes being counted even
      // when no frame arrives.
      if (pass == 3) click(Form1->LiveView);
    });
  });

  EXPECT_EQ(liveViewOn, 0);
  EXPECT_FALSE(Form2->Visible.get());
  EXPECT_EQ(Form1->LiveView->Color.get(), claChartreuse);
  EXPECT_TRUE(recordedDialogs().empty());
  const bool frameShown = !Form2->Image1->Bitmap->image().isNull();
  auto cameraLiveViewOn = [&] {
    if (row.brand == Brand::nikon) return nikon.GetValue(capLiveView) != 0;
    EdsUInt32 device = 0;
    EdsSimGetPropertyValue(0, kEdsPropEvfOutputDevice, &device);
    // The output device is a set of bits, so only the PC bit is tested; the camera may send to its
    // own screen as well.
    return (device & kEdsEvfOutputPC) != 0;
  };
  switch (row.outcome) {
    case Outcome::framesShown: EXPECT_TRUE(frameShown); break;
    case Outcome::noFrames: EXPECT_FALSE(frameShown); break;
    case Outcome::cameraLiveViewStaysOn:
      EXPECT_TRUE(frameShown);
      EXPECT_TRUE(cameraLiveViewOn()) << "the camera could not be switched back";
      break;
    case Outcome::cameraLiveViewOff:
      EXPECT_TRUE(frameShown);
      EXPECT_FALSE(cameraLiveViewOn());
      break;
    default: FAIL() << "no live view outcome";
  }
}

// The Nikon focus command acts only while live view runs, so it is clicked inside the loop.
void FaultSweep::runAutoFocus(const FaultRow& row) {
  startWithBothCameras(row.brand);
  // The Canon fault is set and the button clicked with live view off.
  if (row.brand == Brand::canon) {
    inject(row.fault);
    markChannels();
    act([] { click(Form1->ColorButton1); });
  } else {
    act([&] {
      runLiveView([&](int pass) {
        if (pass == 2) {
          inject(row.fault);
          markChannels();
          click(Form1->ColorButton1);
        }
        if (pass == 3) click(Form1->LiveView);
      });
    });
  }
  EXPECT_TRUE(recordedDialogs().empty());
  // This checks the row's own table entry. The effect of the fault is judged later by
  // checkMessages, so a focus row is only as strict as the texts it names.
  EXPECT_EQ(row.outcome, Outcome::diagnosticsOnly);
}

void FaultSweep::runMovie(const FaultRow& row) {
  startWithBothCameras(row.brand);
  auto cameraRecording = [&] {
    if (row.brand == Brand::nikon) return nikon.GetValue(capMovieRecord) != 0;
    EdsUInt32 record = 0;
    EdsSimGetPropertyValue(0, kEdsPropRecord, &record);
    return record == kEdsRecordStart;
  };
  // A start fault has to be in place before the first click. For a stop row that click must
  // succeed, so its fault waits until the camera records.
  if (row.action == Action::movieStart) {
    inject(row.fault);
    markChannels();
  }
  act([] { click(Form1->Movie); });
  if (row.action == Action::movieStart) {
    // The window enters its recording state whatever the camera did.
    EXPECT_EQ(movieOn, 1);
    EXPECT_TRUE(Form1->Timer1->Enabled.get());
    // The window's state was checked just above; this line tells whether the camera followed, with
    // any outcome but recording meaning that it did not.
    EXPECT_EQ(cameraRecording(), row.outcome == Outcome::recording);
    return;
  }
  inject(row.fault);
  markChannels();
  // The second click stops the recording and fetches the movie, waiting no longer than the limits
  // from SetUp.
  act([] { click(Form1->Movie); });
  EXPECT_EQ(movieOn, 0);
  EXPECT_FALSE(Form1->Timer1->Enabled.get());
  const std::vector<std::string> recorded = movies();
  if (row.outcome == Outcome::movieSaved) {
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(Form1->Label2->Text.get(), recorded[0]);
  } else {
    EXPECT_TRUE(recorded.empty()) << recorded.front();
    EXPECT_EQ(Form1->Label2->Text.get(), "") << "no movie's name is shown";
  }
}

// An ASSERT that fails inside a run function leaves that function only, so the shared checks below
// still run and may report further failures for the same row.
TEST_P(FaultSweep, EndsWithTheDescribedOutcome) {
  const FaultRow& row = GetParam();
  // Decided before the watchdog and the windows exist, so a skipped row leaves nothing to undo.
  if (row.fault.kind == Fault::Kind::folderUnwritable && !testsupport::mountingRefused().empty()) {
    GTEST_SKIP() << "mounting is not permitted here: " << testsupport::mountingRefused();
  }
  // Lives until the end of the test body, so the limit covers the checks as well as the action.
  const Watchdog watchdog(std::string("fault row ") + row.name, kRowLimit);
  switch (row.action) {
    case Action::startUp: runStartUp(row); break;
    case Action::fillLists: runFillLists(row); break;
    case Action::setIso:
    case Action::setCompression:
    case Action::setWhiteBalance:
    case Action::setAFMode:
    case Action::setImageSize:
    case Action::setAFArea: runSetting(row); break;
    case Action::toBox:
    case Action::toFile:
    case Action::both: runCapture(row); break;
    case Action::liveViewStart:
    case Action::liveViewPass:
    case Action::liveViewStop: runLiveViewRow(row); break;
    case Action::autoFocus: runAutoFocus(row); break;
    case Action::movieStart:
    case Action::movieStop: runMovie(row); break;
  }
  // The action has ended, so the checks can work in a normal folder again; what the fault did to
  // the files stays as it was.
  liftFileSystemFault();
  checkMessages(row);
  checkFilesAreCompleteCopies();
  // Canon rows get the strict count only for file-system faults. The other Canon rows rely on the
  // next check, which accepts a file that is both on the PC and on the camera.
  if (row.brand == Brand::nikon || isFileSystemFault(row.fault)) checkOneCopyOfEachShot(row);
  checkEveryCanonFileKept(row);
}

// GoogleTest makes this part of the test's name, so row names must be unique within a brand and
// hold only letters, digits and underscores.
std::string rowName(const ::testing::TestParamInfo<FaultRow>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Canon, FaultSweep, ::testing::ValuesIn(canonFaultRows()), rowName);
INSTANTIATE_TEST_SUITE_P(Nikon, FaultSweep, ::testing::ValuesIn(nikonFaultRows()), rowName);

}  // namespace
