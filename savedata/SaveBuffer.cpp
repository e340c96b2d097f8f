#include "savedata/SaveBuffer.h"

#include <algorithm>

namespace Kestrune::Data {

const char* SaveReadErrorText(SaveReadError error) {
  switch (error) {
    case SaveReadError::None: return "no error";
    case SaveReadError::Empty: return "save buffer is empty";
    case SaveReadError::TooLarge: return "save buffer is too large";
    case SaveReadError::Misaligned: return "save buffer is not 8-byte aligned";
    case SaveReadError::Malformed: return "save buffer is not a well-formed UserData";
  }
  return "unknown save read error";
}

SaveReadResult ReadUserData(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return {nullptr, SaveReadError::Empty};
  // The verifier asserts on sizes it cannot address; refuse them first.
  if (bytes.size() >= FLATBUFFERS_MAX_BUFFER_SIZE) return {nullptr, SaveReadError::TooLarge};
  if (reinterpret_cast<uintptr_t>(bytes.data()) % 8 != 0) return {nullptr, SaveReadError::Misaligned};

  flatbuffers::Verifier verifier(bytes.data(), bytes.size());
  if (!VerifyUserDataBuffer(verifier)) return {nullptr, SaveReadError::Malformed};
  return {GetUserData(bytes.data()), SaveReadError::None};
}

flatbuffers::FlatBufferBuilder NewSaveBuilder() { return flatbuffers::FlatBufferBuilder(1); }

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

std::vector<uint8_t> FinishSave(flatbuffers::FlatBufferBuilder& fbb, flatbuffers::Offset<UserData> root) {
  fbb.Finish(root);
  const uint8_t* data = fbb.GetBufferPointer();
  return std::vector<uint8_t>(data, data + fbb.GetSize());
}

}  // namespace Kestrune::Data
