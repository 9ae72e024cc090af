// Event callbacks of the four object types, the module's user request and the console control
// handler. Their visible work is keeping the object tree, the capability tables and the record
// of the camera's items in step with the camera; everything else is text on standard output.
#include "nikon/MaidEvents.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <iterator>

#include "nikon/MaidCommands.h"
#include "nikon/MaidTree.h"
#include "nikon/NikonState.h"
#include "nikon/ShotItems.h"
#include "win32/Win32.h"

namespace {

// Which object an event arrived at: its name in the texts and its default text.
struct ObjectKind {
  const char* name;
  const char* unknownEventText;
};

constexpr ObjectKind moduleKind{"Module", "Detected unknown Event to the Module object.\n"};
constexpr ObjectKind sourceKind{"Source", "Detected unknown Event to the Source object.\n"};
constexpr ObjectKind itemKind{"Item", "Detected unknown Event to the Item object.\n"};
constexpr ObjectKind dataKind{"Data", "Detected unknown Event to the Data object.\n"};

// The event's data is a 32-bit value widened to the 64 bits the texts print.
unsigned long long widened(MaidParam data) { return static_cast<std::uint32_t>(data); }

void reloadCapabilities(RefObj* record) {
  std::free(record->caps);
  record->caps = nullptr;
  record->capCount = 0;
  // A change announced during the read puts its own table in place first; this read ends
  // later, so its table is the newer one and replaces that.
  std::uint32_t count = 0;
  MaidCapInfo* caps = nullptr;
  enumcapabilities(record->object, &count, &caps);
  std::free(record->caps);
  record->caps = caps;
  record->capCount = count;
}

// Events every object type answers alike. Returns false for an event left to the caller.
bool handleCommonEvent(RefObj* record, const ObjectKind& kind, std::uint32_t event, MaidParam data) {
  switch (event) {
    case eventWarmingUp:
      std::printf("Event_WarmingUp to %s object is not supported.\n", kind.name);
      return true;
    case eventWarmedUp:
      std::printf("Event_WarmedUp to %s object is not supported.\n", kind.name);
      return true;
    case eventCapChange:
    case eventCapChangeOperationOnly:
      reloadCapabilities(record);
      return true;
    case eventCapChangeValueOnly:
      std::printf("The value of Capability(CapID=0x%llX) was changed.\n", widened(data));
      return true;
    default:
      return false;
  }
}

// Child added and removed, for the objects that have children.
bool handleChildEvent(RefObj* record, std::uint32_t event, MaidParam data, bool listNewChild) {
  const auto id = static_cast<std::uint32_t>(data);
  if (event == eventAddChild) {
    if (openChild(record, id) && listNewChild) {
      if (RefObj* child = findChild(record, id)) listChildren(child->object);
    }
    return true;
  }
  if (event == eventRemoveChild) {
    closeChildFromEvent(record, id);
    return true;
  }
  return false;
}

bool handleSourceOnlyEvent(std::uint32_t event, MaidParam data) {
  switch (event) {
    case eventAddPreviewImage:
      std::printf("Event_AddPreviewImage to Item object is not supported.\n");
      return true;
    case eventCaptureComplete:
      return true;
    case eventAddChildInCard:
      std::printf("a Video object(ID=0x%llX) added in card.\n", widened(data));
      return true;
    case eventRecordingInterrupted:
      std::printf("Recording was stopped by error(%lld).\n", static_cast<long long>(widened(data)));
      return true;
    case eventFirstCaptureComplete:
      std::printf("1st Capture Complete.");
      return true;
    case eventMirrorUpCancelComplete:
      std::printf("MirrorUp Cancel Complete.");
      return true;
    case eventMovieRecordComplete:
      std::printf("Movie Record  Complete.");
      return true;
    default:
      return false;
  }
}

// The letters a request type accepts and what each answers.
struct RequestChoice {
  char letter;
  std::uint32_t answer;
};

struct RequestPrompt {
  const char* text;
  RequestChoice choices[3];
};

const RequestPrompt* promptFor(std::uint32_t type) {
  static constexpr RequestPrompt prompts[] = {
      {"\nPress 'O' key. ('O': OK)\n>", {{'O', answerOk}}},
      {"\nPress 'O' or 'C' key. ('O': OK   'C': Cancel)\n>", {{'O', answerOk}, {'C', answerCancel}}},
      {"\nPress 'Y' or 'N' key. ('Y': Yes   'N': No)\n>", {{'Y', answerYes}, {'N', answerNo}}},
      {"\nPress 'Y' or 'N' or 'C' key. ('Y': Yes   'N': No   'C': Cancel)\n>",
       {{'Y', answerYes}, {'N', answerNo}, {'C', answerCancel}}},
  };
  return type < std::size(prompts) ? &prompts[type] : nullptr;
}

}  // namespace

void MAIDAPI onModuleEvent(MaidRef reference, std::uint32_t event, MaidParam data) {
  auto* record = static_cast<RefObj*>(reference);
  if (handleChildEvent(record, event, data, true) || handleCommonEvent(record, moduleKind, event, data)) return;
  if (event == eventOrphanedChildren) return;
  std::printf("%s", moduleKind.unknownEventText);
}

void MAIDAPI onSourceEvent(MaidRef reference, std::uint32_t event, MaidParam data) {
  auto* record = static_cast<RefObj*>(reference);
  // A module may give a removed item's id to a new item (whether real ones do is not known).
  if (event == eventRemoveChild) nikon::shotItems().removed(static_cast<std::uint32_t>(data));
  if (handleChildEvent(record, event, data, true) || handleCommonEvent(record, sourceKind, event, data)) return;
  if (event == eventOrphanedChildren || handleSourceOnlyEvent(event, data)) return;
  std::printf("%s", sourceKind.unknownEventText);
}

void MAIDAPI onItemEvent(MaidRef reference, std::uint32_t event, MaidParam data) {
  auto* record = static_cast<RefObj*>(reference);
  if (handleChildEvent(record, event, data, false) || handleCommonEvent(record, itemKind, event, data)) return;
  if (event == eventOrphanedChildren) return;
  std::printf("%s", itemKind.unknownEventText);
}

void MAIDAPI onDataEvent(MaidRef reference, std::uint32_t event, MaidParam data) {
  auto* record = static_cast<RefObj*>(reference);
  switch (event) {
    case eventAddChild:
      std::printf("Event_AddChild to Data object is not supported.\n");
      return;
    case eventRemoveChild:
      std::printf("Event_RemoveChild to Data object is not supported.\n");
      return;
    case eventOrphanedChildren:
      std::printf("Event_OrphanedChildren to Data object is not supported.\n");
      return;
    default:
      if (!handleCommonEvent(record, dataKind, event, data)) std::printf("%s", dataKind.unknownEventText);
  }
}

std::uint32_t answerUserRequest(const MaidUserRequest& request, std::FILE* input, bool interactive) {
  if (request.prompt != nullptr) std::printf("\n%s\n", request.prompt);
  if (request.detail != nullptr) std::printf("\n%s\n", request.detail);
  const RequestPrompt* prompt = promptFor(request.type);
  if (prompt == nullptr) return answerNone;
  for (;;) {
    std::printf("%s", prompt->text);
    std::fflush(stdout);
    char word[256];
    // Nobody can answer: a windowed program has no console, and input can run out.
    if (!interactive || std::fscanf(input, "%255s", word) != 1) return request.defaultAnswer;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    for (const RequestChoice& choice : prompt->choices) {
      if (choice.letter != '\0' && choice.letter == letter) return choice.answer;
    }
  }
}

std::uint32_t MAIDAPI onUserRequest(MaidRef, MaidUserRequest* request) {
  if (request == nullptr) return answerNone;
  return answerUserRequest(*request, stdin, isatty(fileno(stdin)) != 0);
}

BOOL WINAPI consoleControlHandler(DWORD controlType) {
  if (controlType != CTRL_C_EVENT) return FALSE;
  cancelRequested = 1;
  return TRUE;
}
