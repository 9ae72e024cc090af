// The camera's storage: files on the memory card, files waiting in the camera to go to the PC,
// and a short history of files already transferred (kept so tests can compare copies).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace edsdk_sim {

using Bytes = std::vector<std::uint8_t>;

enum class FileKind { Jpeg, Raw, Movie, Other };

enum class FileLocation {
  Card,         // saved on the card; stays until deleted
  ToHost,       // waiting in the camera for the PC to take it
  Transferred,  // the PC has it; the camera keeps the copy only for a while
};

struct CardFile {
  std::uint64_t id = 0;
  std::string name;
  FileKind kind = FileKind::Other;
  FileLocation location = FileLocation::Card;
  std::shared_ptr<const Bytes> bytes;
};

class Card {
 public:
  // How many transferred files the camera remembers.
  static constexpr std::size_t kTransferredKept = 4;

  // Stores a file and returns its id (never 0, never reused).
  std::uint64_t add(std::string name, FileKind kind, FileLocation location, std::shared_ptr<const Bytes> bytes);
  const CardFile* find(std::uint64_t id) const;
  // Newest first when names repeat.
  const CardFile* findByName(const std::string& name) const;
  // Drops a file from the camera; false when it has none with that id.
  bool remove(std::uint64_t id);
  // The PC confirmed it has the file: a file that was only waiting for the PC leaves the camera.
  void markTransferred(std::uint64_t id);
  int countOnCard() const;
  // A file of that name is on the card or still waiting for the PC.
  bool holds(const std::string& name) const;

  // The camera's next file number, 1..9999, shared by pictures and movies.
  int takeFileNumber();

 private:
  std::deque<CardFile> files_;  // oldest first
  std::uint64_t nextId_ = 1;
  int nextFileNumber_ = 1;
};

}  // namespace edsdk_sim
