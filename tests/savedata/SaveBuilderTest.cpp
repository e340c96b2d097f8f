#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "savedata/SaveBuffer.h"
#include "savedata/SaveBuilder.h"
#include "savedata/SaveValues.h"

namespace Kestrune::Data {
namespace {

using flatbuffers::FlatBufferBuilder;
using flatbuffers::Offset;

// A save of interleaved lists whose tables take many layouts: scalars at their default are left out, so the
// students alone come in a few dozen vtables, and the record counts and items in two each. `size` lengthens
// every list. The kept vtables are left in the builder's order, reordered newest first, or also with the one
// each table used put in front.
enum class Order { Kept, NewestFirst, UsedFirst };
std::vector<uint8_t> MixedSave(FlatBufferBuilder& fbb, int size, Order order) {
  auto made = [&](auto table) {
    if (order == Order::NewestFirst) KeepNewVtablesFirst(fbb);
    if (order == Order::UsedFirst) return NewestFirst(fbb, table);
    return table;
  };
  std::vector<Offset<RecordCount>> counts;
  std::vector<Offset<StudentData>> students;
  std::vector<Offset<ItemData>> items;
  for (int i = 0; i < size; ++i) {
    counts.push_back(made(CreateRecordCount(fbb, fbb.CreateString("Record_" + std::to_string(i)), i % 3)));
    students.push_back(made(CreateStudentData(fbb, i % 2, static_cast<float>(i % 3), 0.5f * static_cast<float>(i % 5),
                                              i % 7, 0, i % 4, i % 6, 0, i % 11, 0, i % 8, -(i % 2), i % 12,
                                              0.25f * static_cast<float>(i % 10), i % 13, i % 2 == 0)));
    if (i % 4 == 0) items.push_back(made(CreateItemData(fbb, i, i % 8)));
  }
  const auto countList = fbb.CreateVector(counts);
  const auto itemList = fbb.CreateVector(items);
  const auto studentList = fbb.CreateVector(students);
  StageDataBuilder stageRecord(fbb);
  stageRecord.add_savestudentdata(studentList);
  const auto stage = made(stageRecord.Finish());
  const auto options = made(CreateOptionData(fbb, fbb.CreateString("en"), true, false, true, false));
  UserDataBuilder root(fbb);
  root.add_recordcount(countList);
  root.add_itemdatas(itemList);
  root.add_stagedatalist(stage);
  root.add_optiondata(options);
  root.add_cash(size);
  return FinishSave(fbb, root.Finish());
}

TEST(SaveBuilder, ReorderingTheKeptVtablesChangesNoByte) {
  for (int size : {0, 1, 2, 40, 300})
    for (Order order : {Order::NewestFirst, Order::UsedFirst}) {
      FlatBufferBuilder plain = NewSaveBuilder();
      FlatBufferBuilder reordered = NewSaveBuilder();
      const std::vector<uint8_t> expected = MixedSave(plain, size, Order::Kept);
      const std::vector<uint8_t> bytes = MixedSave(reordered, size, order);
      EXPECT_EQ(bytes, expected) << "lists of " << size << ", order " << static_cast<int>(order);
      const SaveReadResult read = ReadUserData(bytes);
      ASSERT_TRUE(read) << "lists of " << size;
      EXPECT_EQ(read.root->cash(), size);
      EXPECT_EQ(Elements(read.root->stagedatalist()->savestudentdata()).size(), static_cast<uint32_t>(size));
    }
}

TEST(SaveBuilder, AKeptBuilderWritesWhatAFreshOneWrites) {
  // A builder that held a large save, then a first launch's, then the large one again, sized from the last.
  FlatBufferBuilder kept = NewSaveBuilder();
  const std::vector<uint8_t> firstLarge = MixedSave(kept, 300, Order::UsedFirst);

  StartSave(kept, firstLarge.size());
  FlatBufferBuilder fresh = NewSaveBuilder();
  EXPECT_EQ(MixedSave(kept, 0, Order::UsedFirst), MixedSave(fresh, 0, Order::Kept));

  StartSave(kept, 64);  // smaller than needed: the builder grows as a fresh one would
  const std::vector<uint8_t> again = MixedSave(kept, 300, Order::UsedFirst);
  EXPECT_EQ(again, firstLarge);
  ASSERT_TRUE(ReadUserData(again));

  // A save abandoned half way (a writer threw inside a table) leaves nothing behind for the next.
  StartSave(kept, again.size());
  kept.StartTable();
  kept.AddElement<int32_t>(UserData::VT_CASH, 9, 0);
  StartSave(kept, again.size());
  FlatBufferBuilder another = NewSaveBuilder();
  EXPECT_EQ(MixedSave(kept, 40, Order::UsedFirst), MixedSave(another, 40, Order::Kept));
}

}  // namespace
}  // namespace Kestrune::Data
