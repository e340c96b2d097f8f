#include "savedata/SaveBuilder.h"

#include <algorithm>

namespace Kestrune::Data {

namespace {

// The builder's byte store, which holds the offsets of the vtables it keeps in its scratch area.
struct BuilderStore : flatbuffers::FlatBufferBuilder {
  static auto& Of(flatbuffers::FlatBufferBuilder& fbb) { return fbb.*(&BuilderStore::buf_); }
};

}  // namespace

void StartSave(flatbuffers::FlatBufferBuilder& fbb, size_t expectedSize) {
  fbb.Clear();
  // After Clear the whole store is free, so this grows it only when it is smaller than asked.
  if (expectedSize > 0) BuilderStore::Of(fbb).ensure_space(expectedSize);
}

void KeepNewVtablesFirst(flatbuffers::FlatBufferBuilder& fbb) {
  auto& store = BuilderStore::Of(fbb);
  if (store.scratch_size() < 2 * sizeof(flatbuffers::uoffset_t)) return;
  auto* first = reinterpret_cast<flatbuffers::uoffset_t*>(store.scratch_data());
  auto* end = reinterpret_cast<flatbuffers::uoffset_t*>(store.scratch_end());
  // A vtable's offset counts from the buffer's end, which only moves away: a vtable made after the one in front
  // has a larger offset. Those stand together at the back, where the builder appended them.
  auto* fresh = end;
  while (fresh - 1 > first && *(fresh - 1) > *first) --fresh;
  if (fresh == end) return;
  // Newest first, so that the order holds for the next call.
  std::reverse(fresh, end);
  std::rotate(first, fresh, end);
}

}  // namespace Kestrune::Data
