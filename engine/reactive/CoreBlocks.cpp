#include "engine/reactive/CoreBlocks.h"
#include "engine/reactive/WideCoreBlocks.h"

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

// The wide classes, one list per grain step above the core lists' largest.
constexpr size_t kWideClasses = (kWideCoreBlockMax - kCoreBlockMax) / kCoreBlockGrain;
thread_local FreeCoreBlock* tFreeWideBlocks[kWideClasses] = {};
static_assert(kWideCoreBlockMax <= kChunkBytes / 16, "a chunk holds many wide blocks");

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

void* TakeWideCoreBlock(size_t size) {
  const size_t sizeClass = (size - 1) / kCoreBlockGrain;
  FreeCoreBlock*& list = tFreeWideBlocks[sizeClass - kCoreBlockMax / kCoreBlockGrain];
  if (FreeCoreBlock* block = list) {
    list = block->next;
    return block;
  }
  return CarveCoreBlock(sizeClass);
}

void GiveWideCoreBlock(void* block, size_t size) noexcept {
  const size_t sizeClass = (size - 1) / kCoreBlockGrain;
  FreeCoreBlock*& list = tFreeWideBlocks[sizeClass - kCoreBlockMax / kCoreBlockGrain];
  auto* free = static_cast<FreeCoreBlock*>(block);
  free->next = list;
  list = free;
}

}  // namespace engine::detail
