#include "savedata/SaveBuilder.h"

#include <algorithm>
#include <stdexcept>

namespace Kestrune::Data {

namespace {

// The builder's byte store, which holds the offsets of the vtables it keeps in its scratch area.
struct BuilderStore : flatbuffers::FlatBufferBuilder {
  static auto& Of(flatbuffers::FlatBufferBuilder& fbb) { return fbb.*(&BuilderStore::buf_); }
  static bool& Finished(flatbuffers::FlatBufferBuilder& fbb) { return fbb.*(&BuilderStore::finished); }
};

using detail::keptSave;

bool Unwritten(const flatbuffers::FlatBufferBuilder& fbb) { return keptSave.unwritten && keptSave.fbb == &fbb; }

// Cuts the last save back to its first `keptSave.at` bytes, which this save has the same, and goes on from there.
void TakeUp(flatbuffers::FlatBufferBuilder& fbb) {
  auto& store = BuilderStore::Of(fbb);
  store.pop(fbb.GetSize() - keptSave.at);
  // Nothing outside a part was made before here, so no vtable was visible.
  store.clear_scratch();
  BuilderStore::Finished(fbb) = false;
  keptSave.unwritten = false;
}

}  // namespace

void StartSave(flatbuffers::FlatBufferBuilder& fbb, size_t expectedSize) {
  fbb.Clear();
  // After Clear the whole store is free, so this grows it only when it is smaller than asked.
  if (expectedSize > 0) BuilderStore::Of(fbb).ensure_space(expectedSize);
}

void StartKeptSave(flatbuffers::FlatBufferBuilder& fbb, size_t expectedSize) {
  ++keptSave.save;
  const bool holdsLast = keptSave.kept && keptSave.fbb == &fbb;
  keptSave.fbb = &fbb;
  keptSave.kept = false;  // until this save is finished
  keptSave.unwritten = holdsLast;
  keptSave.at = 0;
  if (!holdsLast) StartSave(fbb, expectedSize);
}

void WriteOutsideParts(flatbuffers::FlatBufferBuilder& fbb) {
  if (Unwritten(fbb)) TakeUp(fbb);
}

void FinishKeptSave(flatbuffers::FlatBufferBuilder& fbb, flatbuffers::uoffset_t root, std::vector<uint8_t>& out,
                    size_t spare) {
  const bool same = Unwritten(fbb) && keptSave.at == keptSave.lastSize && root == keptSave.lastRoot;
  if (Unwritten(fbb)) {
    // Only parts ran, and they wrote nothing: the builder must still hold the last save as it was.
    if (fbb.GetSize() != keptSave.lastFinished)
      throw std::logic_error("the save builder was written outside its parts");
    if (!same) TakeUp(fbb);
  }
  if (!same) {
    keptSave.lastSize = fbb.GetSize();
    keptSave.lastRoot = root;
    fbb.Finish(flatbuffers::Offset<void>(root));
    keptSave.lastFinished = fbb.GetSize();
  }
  const uint8_t* data = fbb.GetBufferPointer();
  // A little over, so that a save slightly larger than the last does not move the buffer again.
  const size_t need = fbb.GetSize() + spare;
  if (out.capacity() < need) out.reserve(need + need / 16);
  out.assign(data, data + fbb.GetSize());
  keptSave.unwritten = false;
  keptSave.kept = true;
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

void KeptPart::StartWriting(flatbuffers::FlatBufferBuilder& fbb) {
  fbb.Align(8);
  start_ = fbb.GetSize();
}

void KeptPart::Grow(size_t more) { values_.resize(std::max<size_t>({values_.size() * 2, at_ + more, 256})); }

void KeptPart::Differ() {
  same_ = false;
  at_ = static_cast<size_t>(match_ - kept_.data());
  match_ = matchEnd_ = nullptr;
  if (values_.size() < at_) values_.resize(std::max<size_t>({values_.size() * 2, at_, 256}));
  if (at_ > 0) std::memcpy(values_.data(), kept_.data(), at_);
}

bool KeptPart::ReuseWriting(flatbuffers::FlatBufferBuilder& fbb) {
  const bool same = same_ && at_ == keptSize_;
  if (Unwritten(fbb)) {
    // Not found in place (Reuse): the save is written from here on.
    TakeUp(fbb);
    fbb.Align(8);
  }
  if (!same) return false;
  fbb.PushBytes(bytes_.data(), bytes_.size());
  Ran(fbb);
  return true;
}

void KeptPart::Build(flatbuffers::FlatBufferBuilder& fbb) {
  // From here the kept bytes are out of date until Keep: a part that throws half made is made again next time.
  valid_ = false;
  // Values that all matched are the first of the kept ones, where they already lie.
  if (!same_) std::swap(values_, kept_);
  same_ = false;
  match_ = matchEnd_ = nullptr;
  keptSize_ = at_;
  read_ = 0;
  auto& store = BuilderStore::Of(fbb);
  hidden_.clear();
  if (store.capacity() == 0) return;
  const auto* first = reinterpret_cast<const flatbuffers::uoffset_t*>(store.scratch_data());
  const auto* end = reinterpret_cast<const flatbuffers::uoffset_t*>(store.scratch_end());
  hidden_.assign(first, end);
  store.scratch_pop(store.scratch_size());
}

void KeptPart::Ran(const flatbuffers::FlatBufferBuilder& fbb) {
  // Only the kept save's builder holds the bytes there for the next save; a part made in another builder is put
  // into the next save as it is, not found in place.
  lastSave_ = keptSave.fbb == &fbb ? keptSave.save : 0;
  lastStart_ = start_;
}

std::string_view KeptPart::GetText() {
  const auto size = Get<uint32_t>();
  const std::string_view text(reinterpret_cast<const char*>(kept_.data() + read_), size);
  read_ += size;
  return text;
}

void KeptPart::Keep(flatbuffers::FlatBufferBuilder& fbb, std::initializer_list<flatbuffers::uoffset_t> roots) {
  auto& store = BuilderStore::Of(fbb);
  const size_t size = fbb.GetSize() - start_;
  if (size > 0) bytes_.assign(store.data(), store.data() + size);
  else bytes_.clear();
  FLATBUFFERS_ASSERT(roots.size() <= kMaxRoots);
  size_t i = 0;
  for (flatbuffers::uoffset_t root : roots) roots_[i++] = root == 0 ? 0 : root - start_;
  while (i < kMaxRoots) roots_[i++] = 0;
  // The part's own vtables go: nothing after it may point into it.
  store.scratch_pop(store.scratch_size());
  for (flatbuffers::uoffset_t vtable : hidden_) store.scratch_push_small(vtable);
  valid_ = true;
  Ran(fbb);
}

}  // namespace Kestrune::Data
