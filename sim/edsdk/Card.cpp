// Files held by the camera.
#include "sim/edsdk/Card.h"

#include <algorithm>

namespace edsdk_sim {

std::uint64_t Card::add(std::string name, FileKind kind, FileLocation location, std::shared_ptr<const Bytes> bytes) {
  // Ids grow in the order files are appended, so files_ is also sorted by id.
  const std::uint64_t id = nextId_++;
  files_.push_back({id, std::move(name), kind, location, std::move(bytes)});
  return id;
}

// The result points into files_: it stays valid when files are added, but not once one is erased
// by remove() or markTransferred().
const CardFile* Card::find(std::uint64_t id) const {
  const auto found = std::find_if(files_.begin(), files_.end(), [id](const CardFile& file) { return file.id == id; });
  return found == files_.end() ? nullptr : &*found;
}

const CardFile* Card::findByName(const std::string& name) const {
  const auto found =
      std::find_if(files_.rbegin(), files_.rend(), [&name](const CardFile& file) { return file.name == name; });
  return found == files_.rend() ? nullptr : &*found;
}

bool Card::remove(std::uint64_t id) {
  const auto found = std::find_if(files_.begin(), files_.end(), [id](const CardFile& file) { return file.id == id; });
  if (found == files_.end()) return false;
  files_.erase(found);
  return true;
}

void Card::markTransferred(std::uint64_t id) {
  const auto found = std::find_if(files_.begin(), files_.end(), [id](const CardFile& file) { return file.id == id; });
  // Files saved on the card stay there, and confirming the same transfer twice changes nothing.
  if (found == files_.end() || found->location != FileLocation::ToHost) return;
  found->location = FileLocation::Transferred;
  const auto transferred = [](const CardFile& file) { return file.location == FileLocation::Transferred; };
  // Drops the transferred files that were added earliest, whatever order their transfers finished
  // in; a fifth one pushes out the first in files_. Card and waiting files are skipped.
  while (static_cast<std::size_t>(std::count_if(files_.begin(), files_.end(), transferred)) > kTransferredKept) {
    files_.erase(std::find_if(files_.begin(), files_.end(), transferred));
  }
}

int Card::countOnCard() const {
  return static_cast<int>(
      std::count_if(files_.begin(), files_.end(), [](const CardFile& file) { return file.location == FileLocation::Card; }));
}

int Card::takeFileNumber() {
  const int number = nextFileNumber_;
  // After 9999 the count restarts at 1, so numbers can repeat, unlike ids.
  nextFileNumber_ = number == 9999 ? 1 : number + 1;
  return number;
}

}  // namespace edsdk_sim
