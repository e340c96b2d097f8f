#pragma once

// A builder kept from one save to the next, and the order of the vtables it keeps: the bytes stay exactly those of
// a new builder (SaveBuffer.h), only found and grown faster.

#include <cstddef>

#include <flatbuffers/flatbuffers.h>

namespace Kestrune::Data {

// Starts a save in a builder kept from the save before: it is emptied but keeps its memory, and holds at least
// `expectedSize` bytes before the first record is made (the last buffer's size, or the loaded file's), so that a
// save like the last one grows nothing.
void StartSave(flatbuffers::FlatBufferBuilder& fbb, size_t expectedSize);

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

}  // namespace Kestrune::Data
