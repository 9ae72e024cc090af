// The Nikon data callback, called directly with a sequence of file or line descriptions and
// pieces from the input, into one delivery record as an acquire makes it. A finished picture
// is written to a numbered file or handed to the window, which reads it to its end.
//
// Input: where (1 byte: odd to a file, even into memory), then up to 64 pieces
// (ScriptedPieces.h), each preceded by one byte (odd: another piece).
#include <cstdlib>

#include "fuzz/common/Quiet.h"
#include "fuzz/common/WorkDirectory.h"
#include "fuzz/nikon/NikonExpectations.h"
#include "fuzz/nikon/ScriptedPieces.h"
#include "nikon/NikonDelivery.h"
#include "nikon/NikonState.h"
#include "shared/TransferState.h"
#include "support/ProgramState.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietBackEnd();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  fuzz::WorkDirectory& work = fuzz::WorkDirectory::instance();
  testsupport::resetProgramState();
  fileto = input.takeBool() ? 1 : 0;
  work.enter();
  DeliveryRecord* record = newDeliveryRecord();
  for (int pieces = 0; pieces < 64 && input.takeBool(); ++pieces) {
    fuzz::ScriptedPiece piece = fuzz::readPiece(input);
    const std::int32_t answer = dataproc(record, piece.description.data(), piece.data());
    fuzz::expect(answer == 0 || answer == -117 || answer == -118, "an answer the module does not know");
    fuzz::expect(record->offset <= record->wholeSize || record->buffer == nullptr, "offset past the buffer");
    if (fileto == 0) fuzz::expectDeliveredPicture();
  }
  fuzz::expectSavedFiles();
  releaseDeliveryRecord(record);
  work.leave();
  return 0;
}
