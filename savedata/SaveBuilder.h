#pragma once

// A builder kept from one save to the next, the order of the vtables it keeps (the bytes stay exactly those of a
// new builder, SaveBuffer.h, only found and grown faster), and the parts of a save kept with the values they were
// made from, so that a save makes again only what changed since the last.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <vector>

#include <flatbuffers/flatbuffers.h>

namespace Kestrune::Data {

namespace detail {
// The kept save of this thread (saves run on one thread): what every part asks first, so it is read inline.
struct KeptSave {
  flatbuffers::FlatBufferBuilder* fbb = nullptr;  // the builder of the save
  uint64_t save = 0;                              // the number of the save being made
  bool kept = false;                              // the builder holds the last save, finished
  bool unwritten = false;                         // every part so far was the last save's at its place
  flatbuffers::uoffset_t at = 0;                  // while unwritten: the size the builder would have
  flatbuffers::uoffset_t lastSize = 0, lastRoot = 0, lastFinished = 0;  // the last save before and after Finish
};
inline thread_local KeptSave keptSave;
}  // namespace detail

// Starts a save in a builder kept from the save before: it is emptied but keeps its memory, and holds at least
// `expectedSize` bytes before the first record is made (the last buffer's size, or the loaded file's), so that a
// save like the last one grows nothing.
void StartSave(flatbuffers::FlatBufferBuilder& fbb, size_t expectedSize);

// A whole save made of kept parts (KeptPart below) and nothing else, in a builder kept for it. While every part
// of the save so far is the one the last save had at that place, nothing is written: the builder still holds the
// last save, and the first part that differs cuts it back to what came before (the same bytes) and goes on from
// there. A save whose every part is the last save's is the last save's buffer. Every write to the builder between
// StartKeptSave and FinishKeptSave must come from a KeptPart, or follow WriteOutsideParts.
void StartKeptSave(flatbuffers::FlatBufferBuilder& fbb, size_t expectedSize);
// Before anything that is not a part is written: the builder takes up the save from here as any builder.
void WriteOutsideParts(flatbuffers::FlatBufferBuilder& fbb);
// As FinishSaveInto (SaveBuffer.h), after which the builder holds this save for the next.
void FinishKeptSave(flatbuffers::FlatBufferBuilder& fbb, flatbuffers::uoffset_t root, std::vector<uint8_t>& out,
                    size_t spare);

// Puts the vtables made since the last call in front of the older ones. The builder looks for an equal vtable
// among those it keeps, oldest first, for every table it ends; a save ends thousands of tables of a few dozen
// layouts, and without this each element of a list walks past every layout made before the list. Call it after
// each table of a list (never inside a table's builder). The kept vtables all differ, so the order decides only
// how soon the equal one is found, never which: the bytes stay the same.
void KeepNewVtablesFirst(flatbuffers::FlatBufferBuilder& fbb);

// Puts the vtable that the table at `table` (an offset from the buffer's end) uses in front of all. A list whose
// elements leave out different fields (a zero count, a flag off) switches between a few layouts; with the one
// used last in front, the next element finds its own among the first few instead of behind every layout made
// since. The bytes stay the same, as above.
void KeepUsedVtableFirst(flatbuffers::FlatBufferBuilder& fbb, flatbuffers::uoffset_t table);

// The table just made, after KeepNewVtablesFirst and KeepUsedVtableFirst:
// `list.push_back(NewestFirst(fbb, Create...(fbb, ...)))`.
template <class T>
flatbuffers::Offset<T> NewestFirst(flatbuffers::FlatBufferBuilder& fbb, flatbuffers::Offset<T> table) {
  KeepNewVtablesFirst(fbb);
  KeepUsedVtableFirst(fbb, table.o);
  return table;
}

// One part of a save (a list with every string, vector and table its elements refer to, or a few small records),
// kept from the save before with the values it was made from. A save whose values for the part are the same puts
// the kept bytes into the builder as they are instead of making every table again.
//
// Why the kept bytes are valid anywhere in a later buffer: every offset in FlatBuffers is relative, so bytes that
// refer only to bytes among themselves mean the same wherever they land. A part guarantees that: it starts on an
// 8-byte boundary (the largest alignment in the schema), so its padding comes out the same at every position; its
// tables see none of the builder's earlier vtables (they would be outside the part), and the vtables it made are
// forgotten when it ends, so nothing after it refers into it except through the roots it hands out. The price is
// one vtable per layout per part that a whole-buffer search would have shared.
//
//   part.Start(fbb);
//   part.Put(...), part.PutText(...)        every value the part is made from, in order
//   if (!part.Reuse(fbb)) {
//     part.Build(fbb);
//     ...make the part from part.Get<T>() / part.GetText() in the same order, and nothing else...
//     part.Keep(fbb, {root offsets});
//   }
//   part.Root<T>(0), ...
// Made only from what was put, a part cannot miss a value that changed. Nothing else may be made between Start and
// Keep, and no table may be open at Start.
class KeptPart {
 public:
  static constexpr size_t kMaxRoots = 8;

  [[gnu::always_inline]] void Start(flatbuffers::FlatBufferBuilder& fbb) {
    // While the builder still holds the last save nothing is written: the part only notes where it would start.
    const detail::KeptSave& kept = detail::keptSave;
    if (kept.unwritten && kept.fbb == &fbb) start_ = (kept.at + 7) & ~flatbuffers::uoffset_t{7};
    else StartWriting(fbb);
    at_ = 0;
    same_ = valid_;
    // While every value so far matched, the next one is compared at `match_`; with nothing to match (no kept
    // values, or one differed) both ends are null, so the room test alone sends each put to the copy.
    match_ = valid_ ? kept_.data() : nullptr;
    matchEnd_ = valid_ ? kept_.data() + keptSize_ : nullptr;
  }

  template <class T>
  [[gnu::always_inline]] void Put(const T& value) {
    // Compared byte for byte, so a type with padding is refused (equal values could differ in it). Floats compare
    // by their bits: 0 and -0 differ, which only makes again a part that did not need it.
    static_assert(std::is_trivially_copyable_v<T> &&
                  (std::has_unique_object_representations_v<T> || std::is_floating_point_v<T>));
    // A save mostly puts what the last one did: each value is compared where it lies in the kept values, and
    // nothing is copied until the first one that differs.
    if (static_cast<size_t>(matchEnd_ - match_) >= sizeof(T) && SameBytes<sizeof(T)>(match_, &value)) {
      match_ += sizeof(T);
      return;
    }
    if (same_) Differ();
    if (values_.size() - at_ < sizeof(T)) Grow(sizeof(T));
    std::memcpy(values_.data() + at_, &value, sizeof(T));
    at_ += sizeof(T);
  }
  [[gnu::always_inline]] void PutText(std::string_view text) {
    Put(static_cast<uint32_t>(text.size()));
    PutBytes(text.data(), text.size());
  }
  // An offset of a record made before the part, which a table of the part refers to: kept as its distance from
  // the part's start, which is what the part's bytes hold.
  template <class T>
  void PutOffset(flatbuffers::Offset<T> offset) {
    Put(Distance(offset));
  }
  // What PutOffset puts for `offset`, for a record table's offsets put as one array (read back one by one with
  // GetOffset): one compare for them all.
  template <class T>
  flatbuffers::uoffset_t Distance(flatbuffers::Offset<T> offset) const {
    return static_cast<flatbuffers::uoffset_t>(offset.o == 0 ? 0 : start_ - offset.o + 1);
  }
  // A list of scalars, its length first.
  template <class T>
  void PutList(const T* items, size_t count) {
    static_assert(std::is_arithmetic_v<T>);
    Put(static_cast<uint32_t>(count));
    PutBytes(items, count * sizeof(T));
  }
  template <class T>
  void PutList(const std::vector<T>& items) {
    PutList(items.data(), items.size());
  }

  // True when every value put is the same as for the kept bytes, which are then in the builder.
  [[gnu::always_inline]] bool Reuse(flatbuffers::FlatBufferBuilder& fbb) {
    // Every value was compared as it was put: the same ones, and no more of them. The last save, still in the
    // builder, holds these bytes right here when this part ran in it at the same place.
    if (same_) at_ = static_cast<size_t>(match_ - kept_.data());
    detail::KeptSave& kept = detail::keptSave;
    if (same_ && at_ == keptSize_ && kept.unwritten && kept.fbb == &fbb && lastSave_ + 1 == kept.save &&
        lastStart_ == start_) {
      kept.at = start_ + static_cast<flatbuffers::uoffset_t>(bytes_.size());
      lastSave_ = kept.save;
      return true;
    }
    return ReuseWriting(fbb);
  }

  // The part is made again from the values put: hides the builder's vtables and reads from the first value.
  void Build(flatbuffers::FlatBufferBuilder& fbb);
  template <class T>
  T Get() {
    T value;
    std::memcpy(&value, kept_.data() + read_, sizeof(T));
    read_ += sizeof(T);
    return value;
  }
  std::string_view GetText();
  template <class T>
  flatbuffers::Offset<T> GetOffset() {
    const auto distance = Get<flatbuffers::uoffset_t>();
    return flatbuffers::Offset<T>(distance == 0 ? 0 : start_ - (distance - 1));
  }
  // The next list put with PutList, as a vector of the builder: the same bytes as CreateVector of it. With
  // `orNone`, an empty list is left out (offset 0).
  template <class T>
  flatbuffers::Offset<flatbuffers::Vector<T>> MakeList(flatbuffers::FlatBufferBuilder& fbb, bool orNone = false) {
    const auto count = Get<uint32_t>();
    if (count == 0 && orNone) return 0;
    fbb.StartVector(count, sizeof(T));
    fbb.PushBytes(kept_.data() + read_, count * sizeof(T));
    read_ += count * sizeof(T);
    return flatbuffers::Offset<flatbuffers::Vector<T>>(fbb.EndVector(count));
  }
  bool AllRead() const { return read_ == keptSize_; }
  // Keeps the bytes made since Start and the offsets (from the buffer's end) of the records they hold.
  void Keep(flatbuffers::FlatBufferBuilder& fbb, std::initializer_list<flatbuffers::uoffset_t> roots);

  template <class T>
  flatbuffers::Offset<T> Root(size_t index) const {
    return flatbuffers::Offset<T>(roots_[index] == 0 ? 0 : start_ + roots_[index]);
  }

 private:
  // Equal bytes, a word at a time: the size is known, so this unrolls into a few loads where memcmp is a call.
  template <size_t N>
  [[gnu::always_inline]] static bool SameBytes(const uint8_t* a, const void* value) {
    const auto* b = static_cast<const uint8_t*>(value);
    uint64_t differ = 0;
    size_t i = 0;
    for (; i + 8 <= N; i += 8) {
      uint64_t x, y;
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      differ |= x ^ y;
    }
    if constexpr (N % 8 >= 4) {
      uint32_t x, y;
      std::memcpy(&x, a + i, 4);
      std::memcpy(&y, b + i, 4);
      differ |= x ^ y;
      i += 4;
    }
    for (; i < N; ++i) differ |= static_cast<uint64_t>(a[i] ^ b[i]);
    return differ == 0;
  }
  // The same for a size known only here (texts, lists): most are a few words, for which memcmp's call costs more
  // than the compare.
  static bool SameBytes(const uint8_t* a, const uint8_t* b, size_t size) {
    if (size > 64) return std::memcmp(a, b, size) == 0;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      uint64_t x, y;
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (x != y) return false;
    }
    uint64_t differ = 0;
    for (; i < size; ++i) differ |= static_cast<uint64_t>(a[i] ^ b[i]);
    return differ == 0;
  }
  void StartWriting(flatbuffers::FlatBufferBuilder& fbb);
  bool ReuseWriting(flatbuffers::FlatBufferBuilder& fbb);
  void Grow(size_t more);
  // The first value that differs from the kept ones: the values so far (the same as those) are copied out.
  void Differ();
  void Ran(const flatbuffers::FlatBufferBuilder& fbb);
  [[gnu::always_inline]] void PutBytes(const void* bytes, size_t size) {
    const auto* data = static_cast<const uint8_t*>(bytes);
    if (static_cast<size_t>(matchEnd_ - match_) >= size && SameBytes(match_, data, size)) {
      match_ += size;
      return;
    }
    if (same_) Differ();
    if (values_.size() - at_ < size) Grow(size);
    if (size > 0) std::memcpy(values_.data() + at_, bytes, size);
    at_ += size;
  }

  // The values put in this save, once one differed from the kept ones; those the kept bytes were made from.
  std::vector<uint8_t> values_, kept_;
  size_t at_ = 0, keptSize_ = 0, read_ = 0;
  bool valid_ = false;  // the kept bytes were made from `kept_`
  bool same_ = false;   // every value put in this save so far is the kept one at its place (so none was copied)
  const uint8_t* match_ = nullptr;     // while same_: where the next value lies in `kept_`
  const uint8_t* matchEnd_ = nullptr;  // while same_: the end of the kept values
  std::vector<uint8_t> bytes_;
  flatbuffers::uoffset_t start_ = 0;
  uint64_t lastSave_ = 0;                  // the kept save in which the part last ran, and where it started
  flatbuffers::uoffset_t lastStart_ = 0;
  flatbuffers::uoffset_t roots_[kMaxRoots] = {};  // from the part's start; 0 for a root left out
  std::vector<flatbuffers::uoffset_t> hidden_;  // the builder's vtables while the part is made
};

}  // namespace Kestrune::Data
