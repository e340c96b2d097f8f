#include "engine/reactive/CoreBlocks.h"

#include <atomic>
#include <new>

namespace engine::detail {

namespace {

constexpr size_t kChunkBytes = 64 * 1024;

// Every chunk ever made, linked through its first block: they stay reachable (leak checkers see no loss) and are
// never freed, since a block may be returned at any time up to the very end.
struct ChunkHead {
  ChunkHead* previous;
};
static_assert(sizeof(ChunkHead) <= kCoreBlockGrain);
std::atomic<ChunkHead*> gChunks{nullptr};

thread_local char* tCursor = nullptr;
thread_local char* tEnd = nullptr;

}  // namespace

void* CarveCoreBlock(size_t sizeClass) {
  const size_t bytes = (sizeClass + 1) * kCoreBlockGrain;
  if (static_cast<size_t>(tEnd - tCursor) < bytes) {
    // The rest of the old chunk is left unused: at most one block's worth.
    char* chunk = static_cast<char*>(::operator new(kChunkBytes, std::align_val_t{kCoreBlockGrain}));
    auto* head = reinterpret_cast<ChunkHead*>(chunk);
    head->previous = gChunks.load(std::memory_order_relaxed);
    while (!gChunks.compare_exchange_weak(head->previous, head, std::memory_order_release, std::memory_order_relaxed)) {
    }
    tCursor = chunk + kCoreBlockGrain;
    tEnd = chunk + kChunkBytes;
  }
  void* block = tCursor;
  tCursor += bytes;
  return block;
}

}  // namespace engine::detail
