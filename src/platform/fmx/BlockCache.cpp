#include "fmx/BlockCache.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace fmx {

namespace {

constexpr std::size_t kAlignment = 64;
// Blocks of a megabyte or more are made of 2 MiB pages where the system has them: a frame is
// then decoded and painted with a few hundred fewer address translations, each of which costs a
// walk through two page tables on a virtual machine.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kLargeFrom = std::size_t{1} << 20;
// A few blocks are enough: a picture being decoded, the one shown, a stream or two.
constexpr std::size_t kMostCachedBlocks = 6;
constexpr std::size_t kMostCachedBytes = std::size_t{256} << 20;

// The block's capacity sits in front of it.
struct Header {
  std::size_t capacity;
};
constexpr std::size_t kHeaderSpace = kAlignment;

struct Cache {
  std::mutex mutex;
  std::vector<std::uint8_t*> blocks;  // free ones, newest last
  std::size_t bytes = 0;
};

Cache& cache() {
  static auto* instance = new Cache;  // outlives every picture released at exit
  return *instance;
}

std::size_t capacityOf(const std::uint8_t* block) {
  return reinterpret_cast<const Header*>(block - kHeaderSpace)->capacity;
}

void release(std::uint8_t* block) { std::free(block - kHeaderSpace); }

std::size_t roundUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

// Memory for the header and at least `size` bytes after it; its length in `length`.
void* allocate(std::size_t size, std::size_t& length) {
  if (size + kHeaderSpace < kLargeFrom) {
    length = roundUp(size + kHeaderSpace, kAlignment);
    return std::aligned_alloc(kAlignment, length);
  }
  length = roundUp(size + kHeaderSpace, kLargePage);
  void* memory = std::aligned_alloc(kLargePage, length);
#ifdef __linux__
  if (memory != nullptr) madvise(memory, length, MADV_HUGEPAGE);
#endif
  return memory;
}

void releaseImageBlock(void* block) { giveBlock(static_cast<std::uint8_t*>(block)); }

}  // namespace

std::uint8_t* takeBlock(std::size_t size) {
  Cache& c = cache();
  {
    const std::lock_guard<std::mutex> lock(c.mutex);
    // The smallest free block that fits without wasting more than half of itself; of equal
    // ones the newest, whose memory is likeliest still in the processor's cache.
    std::size_t best = c.blocks.size();
    for (std::size_t i = 0; i < c.blocks.size(); ++i) {
      const std::size_t capacity = capacityOf(c.blocks[i]);
      if (capacity < size || capacity / 2 > size) continue;
      if (best == c.blocks.size() || capacity <= capacityOf(c.blocks[best])) best = i;
    }
    if (best != c.blocks.size()) {
      std::uint8_t* block = c.blocks[best];
      c.blocks.erase(c.blocks.begin() + static_cast<std::ptrdiff_t>(best));
      c.bytes -= capacityOf(block);
      return block;
    }
  }
  std::size_t length = 0;
  void* memory = allocate(size, length);
  if (memory == nullptr) return nullptr;
  auto* block = static_cast<std::uint8_t*>(memory) + kHeaderSpace;
  reinterpret_cast<Header*>(memory)->capacity = length - kHeaderSpace;
  return block;
}

void giveBlock(std::uint8_t* block) {
  if (block == nullptr) return;
  Cache& c = cache();
  std::vector<std::uint8_t*> evicted;
  {
    const std::lock_guard<std::mutex> lock(c.mutex);
    c.blocks.push_back(block);
    c.bytes += capacityOf(block);
    while (c.blocks.size() > kMostCachedBlocks || c.bytes > kMostCachedBytes) {
      evicted.push_back(c.blocks.front());
      c.bytes -= capacityOf(c.blocks.front());
      c.blocks.erase(c.blocks.begin());
    }
  }
  for (std::uint8_t* old : evicted) release(old);
}

QImage cachedImage(int width, int height, QImage::Format format) {
  if (width <= 0 || height <= 0) return QImage();
  const qsizetype bytesPerLine = static_cast<qsizetype>(width) * 4;
  std::uint8_t* block = takeBlock(static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(height));
  if (block == nullptr) return QImage();
  return QImage(block, width, height, bytesPerLine, format, releaseImageBlock, block);
}

}  // namespace fmx
