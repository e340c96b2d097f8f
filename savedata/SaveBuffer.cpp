#include "savedata/SaveBuffer.h"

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

// Every check of the verifier inlined into one body: the same checks, without a call per field and table.
[[gnu::flatten]] SaveReadResult ReadUserData(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return {nullptr, SaveReadError::Empty};
  // The verifier asserts on sizes it cannot address; refuse them first.
  if (bytes.size() >= FLATBUFFERS_MAX_BUFFER_SIZE) return {nullptr, SaveReadError::TooLarge};
  if (reinterpret_cast<uintptr_t>(bytes.data()) % 8 != 0) return {nullptr, SaveReadError::Misaligned};

  flatbuffers::Verifier verifier(bytes.data(), bytes.size());
  if (!VerifyUserDataBuffer(verifier)) return {nullptr, SaveReadError::Malformed};
  return {GetUserData(bytes.data()), SaveReadError::None};
}

flatbuffers::FlatBufferBuilder NewSaveBuilder() { return flatbuffers::FlatBufferBuilder(1); }

std::vector<uint8_t> FinishSave(flatbuffers::FlatBufferBuilder& fbb, flatbuffers::Offset<UserData> root) {
  fbb.Finish(root);
  const uint8_t* data = fbb.GetBufferPointer();
  return std::vector<uint8_t>(data, data + fbb.GetSize());
}

void FinishSaveInto(flatbuffers::FlatBufferBuilder& fbb, flatbuffers::Offset<UserData> root, std::vector<uint8_t>& out,
                    size_t spare) {
  fbb.Finish(root);
  const uint8_t* data = fbb.GetBufferPointer();
  // A little over, so that a save slightly larger than the last does not move the buffer again.
  const size_t need = fbb.GetSize() + spare;
  if (out.capacity() < need) out.reserve(need + need / 16);
  out.assign(data, data + fbb.GetSize());
}

}  // namespace Kestrune::Data
