// Streams the program downloads into: a file in the current directory or a growing block of
// memory. Data is written in large pieces; nothing here touches single bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "edsdk/EdsApi.h"
#include "win32/Win32.h"

namespace edsdk_sim {

struct ProgressRegistration {
  EdsProgressCallback callback = nullptr;
  EdsUInt32 option = 0;  // 0: never, 1: when done, 2: periodically
  EdsVoid* context = nullptr;
};

class Stream {
 public:
  virtual ~Stream() = default;
  // Makes room for `bytes` more (a hint; memory streams allocate once instead of growing).
  virtual void reserve(std::uint64_t bytes) = 0;
  virtual EdsError write(const std::uint8_t* data, std::size_t size) = 0;
  // Empties the stream, for a live-view frame that replaces the last one.
  virtual EdsError truncate() = 0;
  virtual std::uint64_t length() const = 0;
  // The data of a memory stream: a valid address even while the stream is empty.
  virtual void* pointer() = 0;
  virtual bool inMemory() const = 0;

  ProgressRegistration progress;
};

class MemoryStream final : public Stream {
 public:
  explicit MemoryStream(std::uint64_t initialCapacity);
  void reserve(std::uint64_t bytes) override;
  EdsError write(const std::uint8_t* data, std::size_t size) override;
  EdsError truncate() override;
  std::uint64_t length() const override { return data_.size(); }
  void* pointer() override { return data_.data(); }
  bool inMemory() const override { return true; }

 private:
  std::vector<std::uint8_t> data_;
};

class FileStream final : public Stream {
 public:
  // Opens `path` as create-always/open-existing/... says; on failure returns null and sets `error`.
  static std::unique_ptr<FileStream> open(const std::string& path, EdsUInt32 disposition, EdsUInt32 access,
                                          EdsError& error);
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  void reserve(std::uint64_t) override {}
  EdsError write(const std::uint8_t* data, std::size_t size) override;
  EdsError truncate() override;
  std::uint64_t length() const override { return length_; }
  void* pointer() override { return nullptr; }
  bool inMemory() const override { return false; }

 private:
  FileStream(HANDLE file, std::uint64_t length) : file_(file), length_(length) {}
  HANDLE file_;
  std::uint64_t length_;
};

}  // namespace edsdk_sim
