// What the scripted camera answers for each capability: the plain camera's values, or the
// input's in the scripted areas.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "fuzz/nikon/ScriptedPieces.h"
#include "fuzz/nikon/ScriptedState.h"

namespace fuzz::scripted {
namespace {

// The largest buffer a scripted answer makes the program allocate.
constexpr std::uint64_t kClaimLimit = 64u << 10;

// The one child a plain module lists; plainElements writes it for the module, while other objects
// list the camera's items.
constexpr std::uint32_t kSourceId = 1;
constexpr std::uint32_t kPictureKinds = dataKindImage | dataKindThumbnail;
constexpr std::uint32_t kMovieKinds = dataKindVideo | dataKindThumbnail;
// finishMovie resets the bytes left to this count, and movieData hands them out in pieces of at
// most 64: 64, then 36, then 0.
constexpr std::uint32_t kPlainMovieBytes = 100;
constexpr std::uint32_t kPlainMoviePiece = 64;

// Capabilities whose elements are packed texts rather than 32-bit words. Besides choosing the
// script area, this makes getEnumeration use an element size of 1 and a 16-bit count.
bool isList(std::uint32_t capability) {
  return capability == capIsoSensitivity || capability == capCompression || capability == capImageSize ||
         capability == capWhiteBalance;
}

// The area whose answers the input gives for a capability of an object type, or 0.
std::uint32_t areaOf(std::uint32_t objectType, std::uint32_t capability) {
  // Checked before the switch, so the four text lists share one area whatever the object type.
  if (isList(capability)) return scriptTextLists;
  switch (capability) {
    case capAFMode:
    case capAFArea:
    case capBatteryLevel: return scriptAFMode;
    case capLiveViewImage: return scriptLiveView;
    // The same capability falls into two areas: the module's children belong to the tables, those
    // of other objects to the items.
    case capChildren: return objectType == objectModule ? scriptTables : scriptItems;
    case capDataTypes:
    case capCapture:
    case capCaptureNoWait:
    case kNkMAIDCapability_Remove: return scriptItems;
    case capAcquire: return scriptDelivery;
    case capMovieData: return scriptMovie;
    case capName: return scriptTables;
    default: return 0;
  }
}

// The packed texts of a plain list.
std::string plainTexts(std::uint32_t capability) {
  using namespace std::string_literals;
  // The s suffix keeps the full length, so the NULs inside survive; a conversion from a bare char
  // pointer would stop after the first text. Each text is its own literal because "\0200" in one
  // literal would be read as an octal escape followed by a 0.
  switch (capability) {
    case capIsoSensitivity: return "100\0" "200\0" "400\0" "800\0"s;
    case capCompression: return "JPEG Basic\0" "JPEG Fine\0" "RAW\0" "RAW + JPEG Fine\0"s;
    case capImageSize: return "6000x4000\0" "3000x2000\0"s;
    default: return "Auto\0" "Daylight\0" "Shade\0"s;
  }
}

// Builds the plain answer for both steps of an enumeration query, so the size announced by
// getEnumeration and the bytes copied by getEnumerationArray come from one place. The element size
// goes out through the reference: 4 for ids and modes, 1 for texts.
std::vector<std::uint8_t> plainElements(MaidObject* object, std::uint32_t capability, std::int16_t& elementSize) {
  std::vector<std::uint8_t> bytes;
  auto addWord = [&bytes](std::uint32_t word) {
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&word);
    bytes.insert(bytes.end(), raw, raw + sizeof word);
  };
  elementSize = 4;
  if (capability == capChildren) {
    if (find(object)->type == objectModule) {
      addWord(kSourceId);
    } else {
      // The list is read anew on each call. An item added between the two steps makes the second
      // answer longer than the announced buffer, which then gets resultBufferTooSmall.
      for (const Item& item : camera().items) addWord(item.id);
    }
  } else if (capability == capAFMode) {
    for (std::uint32_t mode : {0u, 2u, 3u}) addWord(mode);
  } else {
    const std::string texts = plainTexts(capability);
    bytes.assign(texts.begin(), texts.end());
    // With size 1 the element count is a count of characters, closing NULs included, not of texts:
    // the two image sizes make 2 x 10 = 20 elements.
    elementSize = 1;
  }
  return bytes;
}

// Element counts and sizes whose product stays within the claim limit.
std::uint32_t boundedElements(std::uint64_t elements, std::int64_t elementSize) {
  // A size of zero or below passes the count through unchanged; declaredBytes later treats such a
  // buffer as holding 0 bytes.
  if (elementSize <= 0) return static_cast<std::uint32_t>(elements);
  // For size 4 the most is 65536 / 4 = 16384. A count of 16384 stays, 16385 becomes 0 and 20000
  // becomes 3615, so large inputs spread over the allowed range instead of piling up at its end.
  const std::uint64_t most = kClaimLimit / static_cast<std::uint64_t>(elementSize);
  return static_cast<std::uint32_t>(elements > most ? elements % (most + 1) : elements);
}

// How many bytes the program said its buffer holds.
std::size_t declaredBytes(std::int64_t elementSize, std::uint64_t elements) {
  // Zero and negative sizes must leave here, because the cast below would turn a negative size
  // into a huge unsigned one.
  if (elementSize <= 0) return 0;
  return static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(elementSize) * elements,
                                                          kClaimLimit));
}

// First step of the query: fills in the count and element size and leaves record.data alone. The
// program provides a buffer from these numbers and comes back through getEnumerationArray.
std::int32_t getEnumeration(MaidObject* object, std::uint32_t capability, MaidEnum& record, bool scripted) {
  FuzzInput& input = camera().in();
  if (!scripted) {
    std::int16_t elementSize = 0;
    const std::vector<std::uint8_t> bytes = plainElements(object, capability, elementSize);
    record.arrayType = 1;
    record.elements = static_cast<std::uint32_t>(bytes.size() / static_cast<std::size_t>(elementSize));
    record.value = 0;
    record.defaultIndex = 0;
    record.elementSize = elementSize;
    return resultNoError;
  }
  // Taken before any field is written, so a scripted error leaves the program's record as it was.
  const std::int32_t result = scriptedResult(input);
  if (result != resultNoError) return result;
  const bool texts = isList(capability);
  record.arrayType = input.take<std::uint8_t>();
  record.value = input.take<std::uint32_t>();
  record.defaultIndex = 0;
  const std::uint8_t size = input.take<std::uint8_t>();
  // Three quarters of the byte values keep the natural size. The rest take a raw signed 16-bit
  // size, which can be zero or negative.
  record.elementSize = size < 0xC0 ? static_cast<std::int16_t>(texts ? 1 : 4) : input.take<std::int16_t>();
  const std::uint32_t elements = texts ? input.take<std::uint16_t>() : input.take<std::uint8_t>();
  record.elements = boundedElements(elements, record.elementSize);
  return resultNoError;
}

// Ids the source lists: one byte picks an item on the camera (or the next one), a byte from
// 0x80 on is followed by a raw id.
void scriptIds(FuzzInput& input, std::uint8_t* data, std::size_t bytes) {
  const std::vector<Item>& items = camera().items;
  // Writes whole ids only; with 10 declared bytes, two ids are written and the last 2 bytes stay
  // untouched.
  for (std::size_t at = 0; at + 4 <= bytes; at += 4) {
    const std::uint8_t choice = input.take<std::uint8_t>();
    std::uint32_t id = 0;
    if (choice >= 0x80) {
      id = input.take<std::uint32_t>();
    } else {
      // With three items a choice of 7 picks index 1. The empty check also keeps the modulo from
      // dividing by zero, and answers with the id that the next new item will get.
      id = items.empty() ? camera().nextItemId : items[choice % items.size()].id;
    }
    std::memcpy(data + at, &id, sizeof id);
  }
}

// Second step of the query: fills the buffer the program attached to the record. How much may be
// written comes from the size and count now in the record, not from what the first step announced.
std::int32_t getEnumerationArray(MaidObject* object, std::uint32_t capability, MaidEnum& record, bool scripted) {
  if (record.data == nullptr) return resultUnexpectedError;
  auto* data = static_cast<std::uint8_t*>(record.data);
  const std::size_t declared = declaredBytes(record.elementSize, record.elements);
  if (!scripted) {
    std::int16_t elementSize = 0;
    const std::vector<std::uint8_t> bytes = plainElements(object, capability, elementSize);
    // Checked before copying, so a buffer that is too small receives nothing rather than a cut
    // list.
    if (declared < bytes.size()) return resultBufferTooSmall;
    std::copy(bytes.begin(), bytes.end(), data);
    return resultNoError;
  }
  FuzzInput& input = camera().in();
  const std::int32_t result = scriptedResult(input);
  if (result != resultNoError) return result;
  // Child ids are built from the items so that the program often gets one it can open; other data,
  // or ids with an unusual element size, are raw input bytes.
  if (capability == capChildren && record.elementSize == 4) {
    scriptIds(input, data, declared);
  } else {
    input.takeBytes(data, declared);
  }
  // What the module reports afterwards need not match what it wrote.
  const std::uint8_t changes = input.take<std::uint8_t>();
  // Each bit replaces one field: changes of 5 gives new elements and elementSize and keeps value.
  // The new count is raw and does not pass through boundedElements.
  if (changes & 1) record.elements = input.take<std::uint32_t>();
  if (changes & 2) record.value = input.take<std::uint32_t>();
  if (changes & 4) record.elementSize = input.take<std::int16_t>();
  return resultNoError;
}

std::int32_t enumeration(MaidObject* object, std::uint32_t command, std::uint32_t capability,
                         std::uint32_t dataType, MaidParam data, bool scripted) {
  if (command == commandSet) {
    // A set checks only the form of its argument. The choice is not stored, so a later plain get
    // still reports index 0.
    if (dataType != typeUnsigned && (dataType != typeEnumRef || data == 0)) return resultUnexpectedDataType;
    return scripted ? scriptedResult(camera().in()) : resultNoError;
  }
  if (dataType != typeEnumRef) return resultUnexpectedDataType;
  if (data == 0) return resultUnexpectedError;
  auto& record = *reinterpret_cast<MaidEnum*>(data);
  return command == commandGet ? getEnumeration(object, capability, record, scripted)
                               : getEnumerationArray(object, capability, record, scripted);
}

// Returns a pointer into the items vector, so it must be used before items are added or erased. It
// is null when the item is no longer on the camera.
std::uint32_t* itemKinds(std::uint32_t id) {
  for (Item& item : camera().items) {
    if (item.id == id) return &item.kinds;
  }
  return nullptr;
}

std::int64_t plainNumber(MaidObject* object, std::uint32_t capability) {
  switch (capability) {
    case capCameraType: return 69;
    case capAFArea: return 2;
    case capBatteryLevel: return 87;
    case capLiveView: return camera().liveView;
    case capMovieRecord: return camera().recording;
    case capDataTypes: {
      const std::uint32_t* kinds = itemKinds(find(object)->id);
      // A data object can outlive its item in the list; it then still answers with the picture
      // kinds.
      return kinds != nullptr ? *kinds : kPictureKinds;
    }
    default: return 0;
  }
}

// The battery level is read as signed so that negative levels occur too; number later keeps its
// low 32 bits, turning -1 into 0xFFFFFFFF.
std::int64_t scriptedNumber(std::uint32_t capability) {
  FuzzInput& input = camera().in();
  if (capability == capCameraType) return input.takeBool() ? 69 : input.take<std::uint32_t>();
  if (capability == capBatteryLevel) return input.take<std::int32_t>();
  return input.take<std::uint32_t>();
}

// The camera stops recording: the movie becomes an item, announced as the camera announces it.
void finishMovie(MaidObject* source) {
  // The flag, the item and the byte count are all settled before the first event goes out, so a
  // handler that asks about the new id finds it listed and its movie ready to read.
  Camera& state = camera();
  state.recording = 0;
  const std::uint32_t id = state.nextItemId++;
  state.items.push_back(Item{id, kMovieKinds});
  state.movieBytesLeft = kPlainMovieBytes;
  sendEvent(source, eventAddChild, id);
  sendEvent(source, eventAddChildInCard, id);
  sendEvent(source, eventMovieRecordComplete, 0);
}

std::int32_t number(MaidObject* object, std::uint32_t command, std::uint32_t capability, std::uint32_t type,
                    std::uint32_t dataType, MaidParam data, bool scripted) {
  if (command == commandSet) {
    if (dataType != typeUnsigned && dataType != typeInteger) return resultUnexpectedDataType;
    const std::int32_t result = scripted ? scriptedResult(camera().in()) : resultNoError;
    if (result != resultNoError) return result;
    if (capability == capLiveView) camera().liveView = data != 0;
    // Only a change from recording to stopped yields a movie. Writing 0 while idle makes no item
    // and sends no events.
    if (capability == capMovieRecord) {
      if (data != 0) {
        camera().recording = 1;
      } else if (camera().recording != 0) {
        finishMovie(object);
      }
    }
    return resultNoError;
  }
  // The pointer type must match the declared type of the capability exactly on a get, whereas a
  // set takes either integer type.
  const std::uint32_t wanted = type == capTypeInteger ? typeIntegerRef : typeUnsignedRef;
  if (dataType != wanted) return resultUnexpectedDataType;
  if (data == 0) return resultUnexpectedError;
  std::int64_t value = plainNumber(object, capability);
  // areaOf gives the camera type no area of its own, so its scripting is tied here to the live
  // view and tables areas.
  if (scripted || (capability == capCameraType && camera().scripted(scriptLiveView | scriptTables))) {
    const std::int32_t result = scriptedResult(camera().in());
    if (result != resultNoError) return result;
    value = scriptedNumber(capability);
  }
  const auto word = static_cast<std::uint32_t>(value);
  std::memcpy(reinterpret_cast<void*>(data), &word, sizeof word);
  return resultNoError;
}

std::int32_t name(std::uint32_t dataType, MaidParam data, bool scripted) {
  if (dataType != typeTextRef) return resultUnexpectedDataType;
  if (data == 0) return resultUnexpectedError;
  auto* text = reinterpret_cast<char*>(data);
  // Both branches write the full 256 bytes, so the program's text buffer must be at least this
  // large.
  constexpr std::size_t kTextSize = 256;
  if (!scripted) {
    std::memset(text, 0, kTextSize);
    std::strcpy(text, "Scripted Camera");
    return resultNoError;
  }
  const std::int32_t result = scriptedResult(camera().in());
  if (result != resultNoError) return result;
  // Unlike the plain answer, no closing NUL is added here; the whole field is up to the input.
  camera().in().takeBytes(text, kTextSize);
  return resultNoError;
}

// A small picture in two pieces, or the input's pieces; the program's answer ends a delivery.
std::int32_t deliver(MaidObject* data) {
  const MaidCallback* found = callbackOf(data, capDataCallback);
  if (found == nullptr) return resultUnexpectedError;
  // Copied, so a registration changed from inside the callback does not affect the remaining
  // pieces. The progress callback, by contrast, is looked up before each report.
  const MaidCallback callback = *found;
  const auto proc = reinterpret_cast<MaidDataProc>(callback.proc);
  // Read before the first piece goes out, so the removal at the end does not need the parent to be
  // open still.
  const std::uint32_t itemId = find(find(data)->parent) != nullptr ? find(find(data)->parent)->id : 0;
  bool remove = false;
  std::int32_t answer = resultNoError;
  auto progress = [data](std::uint32_t done, std::uint32_t total) {
    if (const MaidCallback* report = callbackOf(data, capProgressCallback)) {
      reinterpret_cast<MaidProgressProc>(report->proc)(commandStart, capAcquire, report->refCon, done, total);
    }
  };
  if (!camera().scripted(scriptDelivery)) {
    std::uint8_t picture[64];
    for (std::size_t i = 0; i < sizeof picture; ++i) picture[i] = static_cast<std::uint8_t>(i * 7);
    MaidFileInfo info{dataKindFile | dataKindImage, fileTypeJpeg, sizeof picture, 0, 32, 0, 1};
    // Sends bytes 0 to 31 and then 32 to 63, with progress 32 of 64 and 64 of 64. A refusal of the
    // first piece still gets its progress report, but stops the second.
    for (std::uint32_t start = 0; start < sizeof picture && answer == resultNoError; start += 32) {
      info.start = start;
      answer = proc(callback.refCon, &info, picture + start);
      progress(start + 32, sizeof picture);
    }
    remove = true;
  } else {
    FuzzInput& input = camera().in();
    // A bool ahead of each piece says whether one follows, up to 64. With no pieces the delivery
    // succeeds and removes nothing.
    for (int pieces = 0; pieces < 64 && answer == resultNoError && input.takeBool(); ++pieces) {
      ScriptedPiece piece = readPiece(input);
      remove = remove || piece.removeObject;
      answer = proc(callback.refCon, piece.description.data(), piece.data());
      if (input.takeBool()) progress(input.take<std::uint32_t>(), input.take<std::uint32_t>());
    }
  }
  // The item goes only after every piece was accepted; a refused delivery leaves it on the camera
  // to be acquired again.
  if (answer == resultNoError && remove) {
    std::erase_if(camera().items, [itemId](const Item& item) { return item.id == itemId; });
  }
  return answer;
}

std::int32_t start(MaidObject* object, std::uint32_t capability, bool scripted) {
  Camera& state = camera();
  const std::int32_t result = scripted ? scriptedResult(state.in()) : resultNoError;
  // Only results below resultNoError stop the process. Any above it still let the capture or
  // removal happen and are returned at the end.
  if (result < resultNoError) return result;
  if (capability == capCapture || capability == capCaptureNoWait) {
    // Scripted captures make 0, 1 or 2 files, a byte of 5 giving 2. Completion is announced once
    // per file, so a capture without files sends no event at all.
    const std::uint32_t files = scripted ? state.in().take<std::uint8_t>() % 3 : 1;
    for (std::uint32_t i = 0; i < files; ++i) {
      const std::uint32_t id = state.nextItemId++;
      std::uint32_t kinds = kPictureKinds;
      if (scripted) kinds = state.in().take<std::uint32_t>();
      state.items.push_back(Item{id, kinds});
      sendEvent(object, eventAddChild, id);
      sendEvent(object, eventCaptureComplete, 0);
    }
  } else if (capability == kNkMAIDCapability_Remove) {
    // Takes the item off the camera's list without closing the object that asked for it.
    const std::uint32_t id = find(object)->id;
    std::erase_if(state.items, [id](const Item& item) { return item.id == id; });
  }
  // An acquire delivers when it completes (see scheduleCompletion).
  return result;
}

std::int32_t liveViewImage(std::uint32_t command, std::uint32_t dataType, MaidParam data, bool scripted) {
  if (dataType != typeArrayRef) return resultUnexpectedDataType;
  if (data == 0) return resultUnexpectedError;
  auto& record = *reinterpret_cast<MaidArray*>(data);
  // The picture data starts at offset 384, after the header block, and takes the last 64 bytes.
  constexpr std::uint32_t kPlainLength = 384 + 64;
  FuzzInput& input = camera().in();
  if (command == commandGet) {
    if (!scripted) {
      record.arrayType = 1;
      record.elements = kPlainLength;
      record.elementSize = 1;
      return resultNoError;
    }
    const std::int32_t result = scriptedResult(input);
    if (result != resultNoError) return result;
    record.arrayType = input.take<std::uint8_t>();
    const std::uint8_t size = input.take<std::uint8_t>();
    // The raw size is unsigned here, so it can be 0 but not negative, unlike an enumeration's.
    record.elementSize = size < 0xC0 ? 1 : input.take<std::uint16_t>();
    // With size 1, a count of 70000 becomes 70000 % 65537 = 4463.
    record.elements = boundedElements(input.take<std::uint32_t>(), record.elementSize);
    return resultNoError;
  }
  if (record.data == nullptr) return resultUnexpectedError;
  auto* bytes = static_cast<std::uint8_t*>(record.data);
  const std::size_t declared = declaredBytes(record.elementSize, record.elements);
  if (!scripted) {
    if (declared < kPlainLength) return resultBufferTooSmall;
    std::memset(bytes, 0, kPlainLength);
    const std::uint8_t header[] = {0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x80, 0x01, 0xE0, 0x17, 0x70, 0x0F, 0xA0};
    std::memcpy(bytes, header, sizeof header);
    bytes[24] = 1;  // focus area 256 x 256
    bytes[26] = 1;
    bytes[48] = 2;  // in focus
    // The two bytes that open a JPEG, placed where the header ends; the rest of the picture stays
    // zero.
    bytes[384] = 0xFF;
    bytes[385] = 0xD8;
    return resultNoError;
  }
  const std::int32_t result = scriptedResult(input);
  if (result != resultNoError) return result;
  input.takeBytes(bytes, declared);
  const std::uint8_t changes = input.take<std::uint8_t>();
  if (changes & 1) record.elements = input.take<std::uint32_t>();
  if (changes & 2) record.elementSize = input.take<std::uint16_t>();
  return resultNoError;
}

std::int32_t movieData(std::uint32_t command, std::uint32_t dataType, MaidParam data, bool scripted) {
  if (dataType != typeVideoRef) return resultUnexpectedDataType;
  if (data == 0) return resultUnexpectedError;
  auto& record = *reinterpret_cast<MaidVideo*>(data);
  Camera& state = camera();
  FuzzInput& input = state.in();
  if (command == commandGet) {
    if (!scripted) {
      // Reports what is left, so the figure shrinks as pieces are read.
      record.dataSize = state.movieBytesLeft;
      return resultNoError;
    }
    const std::int32_t result = scriptedResult(input);
    if (result != resultNoError) return result;
    record.dataSize = input.take<std::uint32_t>();
    return resultNoError;
  }
  // A piece; a capacity of 0 ends the transfer.
  if (record.dataSize == 0) {
    record.readSize = 0;
    state.movieBytesLeft = 0;
    return resultNoError;
  }
  if (!scripted) {
    // A capacity of 80 yields 64, 36 and then 0 bytes. The counter moves on even when the program
    // gave no buffer.
    const std::uint32_t piece = std::min({state.movieBytesLeft, record.dataSize, kPlainMoviePiece});
    if (record.data != nullptr) std::memset(record.data, 0x4D, piece);
    record.readSize = piece;
    state.movieBytesLeft -= piece;
    return resultNoError;
  }
  const std::int32_t result = scriptedResult(input);
  // The claimed size is stored even with a failing result and is not limited to the capacity.
  // Claiming 1000 for a 64-byte buffer writes at most 64 bytes while readSize stays 1000.
  record.readSize = input.take<std::uint32_t>();
  if (record.data != nullptr) {
    const std::size_t written = std::min<std::size_t>({record.readSize, record.dataSize, input.remaining()});
    input.takeBytes(record.data, written);
  }
  return result;
}

std::int32_t setCallback(Object& state, std::uint32_t command, std::uint32_t capability, std::uint32_t dataType,
                         MaidParam data) {
  if (command != commandSet) return resultNotSupported;
  if (dataType == typeNone) {
    state.callbacks.erase(capability);
    return resultNoError;
  }
  if (dataType != typeCallbackRef) return resultUnexpectedDataType;
  if (data == 0) return resultUnexpectedError;
  // Stores a copy of the record in place of any earlier one, so the program's own record is not
  // needed after the call.
  state.callbacks[capability] = *reinterpret_cast<const MaidCallback*>(data);
  return resultNoError;
}

}  // namespace

// Entry for completing an acquire: start only accepts the request, and the pieces go out when this
// is called.
std::int32_t deliverAcquired(MaidObject* object) { return deliver(object); }

// Checks the operation against the object's own capability table, then answers by the type
// declared there. The object must be one that find knows, as its state is used at once.
std::int32_t answerCapability(MaidObject* object, std::uint32_t command, std::uint32_t capability,
                              std::uint32_t dataType, MaidParam data) {
  Object* state = find(object);
  const MaidCapInfo* own = ownCapability(state->type, capability);
  if (own == nullptr) return resultNotSupported;
  // Any command other than the two gets and the set is checked as a start.
  const std::uint32_t needed = command == commandGet        ? opGet
                               : command == commandGetArray ? opGetArray
                               : command == commandSet      ? opSet
                                                            : opStart;
  if ((own->operations & needed) == 0) return resultNotSupported;
  const bool scripted = camera().scripted(areaOf(state->type, capability));
  // Once the input is used up, scripted areas answer with an error, while plain capabilities keep
  // working.
  if (scripted && camera().in().exhausted()) return resultUnexpectedError;
  switch (own->type) {
    case capTypeCallback: return setCallback(*state, command, capability, dataType, data);
    case capTypeProcess: return start(object, capability, scripted);
    case capTypeEnum: return enumeration(object, command, capability, dataType, data, scripted);
    case capTypeUnsigned:
    case capTypeInteger: return number(object, command, capability, own->type, dataType, data, scripted);
    case capTypeString: return name(dataType, data, scripted);
    case capTypeArray: return liveViewImage(command, dataType, data, scripted);
    case capTypeVideo: return movieData(command, dataType, data, scripted);
    default: return resultNotSupported;
  }
}

}  // namespace fuzz::scripted
