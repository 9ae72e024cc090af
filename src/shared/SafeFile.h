// A file that appears under its final name complete or not at all: written into a temporary file
// inside a new folder of this run's own in the current directory (hidden by its leading '.'
// where the system hides such names, entered by its owner alone), flushed to the disk, checked
// against the size the camera announced and against the file created for it, then given a name
// that nothing else holds, and that name flushed to the disk with its folder. Nothing is ever
// overwritten and no link is followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "win32/Win32.h"

class SafeFile {
 public:
  // The name to try at `attempt` (1 first, the next after each name found taken); an empty
  // name when there is none left to try.
  using NameChoice = std::function<std::string(unsigned attempt)>;

  SafeFile() = default;
  ~SafeFile() { abandon(); }
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  // Creates the private folder and the temporary file in it, exclusively. False when the current
  // folder cannot take them.
  bool begin();
  // The temporary file's name inside the private folder, for a library that writes the file
  // itself.
  const std::string& temporaryName() const { return temporaryName_; }
  // Closes the temporary file, which stays, so that a library can open and write it itself with
  // whatever sharing it asks for (Windows refuses a second writer the first one does not allow).
  // A handle that reads nothing keeps hold of which file it is; finish() opens it again.
  void handOver();
  // A temporary file is there, open or handed over.
  bool active() const { return !temporaryName_.empty(); }

  // False when not every byte reached the file (a full disk); the file is then abandoned.
  bool write(const void* data, std::size_t size);
  // The same at `offset`: pieces that come out of order go straight where they belong, leaving
  // a gap for those still to come.
  bool writeAt(std::uint64_t offset, const void* data, std::size_t size);

  // Flushes and closes the file, checks that it holds `expectedSize` bytes and that the temporary
  // name still holds the file created for it, and gives it the first free name `choose` offers,
  // which is returned in `finalName`. On any failure the temporary file is removed and false
  // returned.
  bool finish(std::uint64_t expectedSize, const NameChoice& choose, std::string& finalName);

  // Removes the temporary file and its folder (nothing when none is open).
  void abandon();

 private:
  bool nameFile(const NameChoice& choose, std::string& finalName);
  void closeHandles();

  HANDLE handle_ = INVALID_HANDLE_VALUE;  // the file, open to be written
  HANDLE held_ = INVALID_HANDLE_VALUE;    // handed over: which file it is
  std::string folder_;
  std::string temporaryName_;
};

// The name with "-<attempt>" before its extension from attempt 2 on ("IMG_0001-2.JPG"), cut in
// its stem to stay within 255 bytes; the name itself at attempt 1.
std::string numberedVariant(const std::string& name, unsigned attempt);

// Tries the camera's name, then its numbered variants.
SafeFile::NameChoice nameOrNumberedVariant(std::string name);

// Removes the temporary files and folders that runs which have ended left in the current
// directory; those of a run still going (another instance of the program in the same folder)
// stay. Only names of the temporary pattern, which hold the id of the process that made them,
// are touched; no camera file can have one (they never start with '.'), and no link is followed.
void removeLeftoverTemporaryFiles();
