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

void KeepUsedVtableFirst(flatbuffers::FlatBufferBuilder& fbb, flatbuffers::uoffset_t table) {
  auto& store = BuilderStore::Of(fbb);
  if (table == 0 || store.scratch_size() < 2 * sizeof(flatbuffers::uoffset_t)) return;
  auto* first = reinterpret_cast<flatbuffers::uoffset_t*>(store.scratch_data());
  auto* end = reinterpret_cast<flatbuffers::uoffset_t*>(store.scratch_end());
  // A table starts with the distance back to its vtable, which the scratch list names by its offset from the end.
  const auto distance = flatbuffers::ReadScalar<flatbuffers::soffset_t>(store.data_at(table));
  const auto vtable = static_cast<flatbuffers::uoffset_t>(static_cast<flatbuffers::soffset_t>(table) + distance);
  if (*first == vtable) return;
  auto* used = std::find(first + 1, end, vtable);
  if (used != end) std::rotate(first, used, used + 1);
}

}  // namespace Kestrune::Data
