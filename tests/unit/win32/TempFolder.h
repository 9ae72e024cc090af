// A fresh folder under the system's temporary folder, removed with everything in it.
#pragma once

#include <filesystem>
#include <random>
#include <string>

class TempFolder {
 public:
  TempFolder() {
    // create_directory is false for a folder that exists: the name is ours alone once it is true.
    std::random_device seed;
    do path_ = std::filesystem::temp_directory_path() / ("vendrasko-" + std::to_string(seed()));
    while (!std::filesystem::create_directory(path_));
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
