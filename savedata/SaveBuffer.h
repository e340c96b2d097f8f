#pragma once

// Reading and writing the save buffer ("Master.dat", its backup and its cloud copy all hold these bytes).
//
// Reading: ReadUserData is the only way in. It verifies the whole buffer against the schema before handing
// out the root, so no accessor ever runs on bytes that could send it outside the buffer. Verification
// guarantees memory safety only, not meaning: the loader still checks required fields and values.
//
// Writing, innermost first (no two tables can be open at once):
//   auto fbb = NewSaveBuilder();
//   ...create every string, vector and nested record the root refers to...
//   UserDataBuilder root(fbb);  root.add_...(...);  auto offset = root.Finish();
//   std::vector<uint8_t> file = FinishSave(fbb, offset);
// The file is exactly the finished bytes: no identifier, no size prefix, nothing before or after.
// Pitfall: a record whose only field is a table or vector offset (FeedBackData, RoomAdmissionData, ...) has a
// Create overload for object-API pointers too, and a literal 0 picks that one and dereferences null. Leave
// such a field out with the record's Builder, or pass a typed empty Offset.

#include <cstdint>
#include <span>
#include <vector>

#include "savedata/UserData_generated.h"

namespace Kestrune::Data {

enum class SaveReadError {
  None,
  Empty,       // no bytes at all
  TooLarge,    // beyond what a FlatBuffers buffer can address
  Misaligned,  // the bytes do not start on an 8-byte boundary
  Malformed,   // the verifier refused the buffer
};

const char* SaveReadErrorText(SaveReadError error);

struct SaveReadResult {
  const UserData* root = nullptr;  // set only when the whole buffer verified
  SaveReadError error = SaveReadError::None;
  explicit operator bool() const { return root != nullptr; }
};

// Verifies `bytes` as a whole UserData buffer (no identifier; default verifier limits) and returns its root,
// or an error and no root. The root points into `bytes`, which must outlive it.
//
// `bytes` must start on an 8-byte boundary: the verifier checks alignment relative to the buffer's start
// only, and 8-byte fields read from a misaligned address are undefined. Read a file into a
// std::vector<uint8_t> (or other storage from operator new) and pass that; a misaligned span is refused.
SaveReadResult ReadUserData(std::span<const uint8_t> bytes);

// A builder for one save. It starts at one byte and grows as data is added; use it for one save only.
flatbuffers::FlatBufferBuilder NewSaveBuilder();

// Finishes the buffer with `root` (no file identifier, no size prefix) and returns the file's content:
// exactly the finished bytes.
std::vector<uint8_t> FinishSave(flatbuffers::FlatBufferBuilder& fbb, flatbuffers::Offset<UserData> root);
// The same bytes written over `out`, whose memory is kept, with room for `spare` more bytes after them (the
// integrity check), so that a save like the last one allocates nothing here.
void FinishSaveInto(flatbuffers::FlatBufferBuilder& fbb, flatbuffers::Offset<UserData> root, std::vector<uint8_t>& out,
                    size_t spare);

}  // namespace Kestrune::Data
