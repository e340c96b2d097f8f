#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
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


// A save whose record counts come from a kept part, after `before` bytes and a few items (whose vtable the part
// must not borrow), with items after it too (which must not borrow the part's). `counts` are the part's values.
std::vector<uint8_t> SaveWithPart(FlatBufferBuilder& fbb, KeptPart& part, size_t before, const std::vector<int>& counts,
                                  bool* reused = nullptr, bool failHalfWay = false) {
  StartSave(fbb, 0);
  for (size_t b = 0; b < before; ++b) fbb.PushElement<uint8_t>(0xAB);
  std::vector<Offset<ItemData>> items;
  for (int i = 0; i < 3; ++i) items.push_back(CreateItemData(fbb, 10 + i, 1 + i));
  part.Start(fbb);
  part.Put(static_cast<uint32_t>(counts.size()));
  for (size_t i = 0; i < counts.size(); ++i) {
    part.PutText("Record_" + std::to_string(i));
    part.Put(static_cast<int32_t>(counts[i]));
  }
  const bool again = part.Reuse(fbb);
  if (reused) *reused = again;
  if (!again) {
    part.Build(fbb);
    if (failHalfWay) return {};  // as a writer that throws
    std::vector<Offset<RecordCount>> records;
    const auto n = part.Get<uint32_t>();
    for (uint32_t i = 0; i < n; ++i) {
      const auto key = part.GetText();
      const auto keyOffset = fbb.CreateString(key.data(), key.size());
      // The first and the others take two layouts when a count is 0.
      records.push_back(NewestFirst(fbb, CreateRecordCount(fbb, keyOffset, part.Get<int32_t>())));
    }
    EXPECT_TRUE(part.AllRead());
    part.Keep(fbb, {fbb.CreateVector(records).o});
  }
  const auto countList = part.Root<flatbuffers::Vector<Offset<RecordCount>>>(0);
  for (int i = 0; i < 2; ++i) items.push_back(CreateItemData(fbb, 20 + i, 0));
  const auto itemList = fbb.CreateVector(items);
  UserDataBuilder root(fbb);
  root.add_recordcount(countList);
  root.add_itemdatas(itemList);
  root.add_cash(static_cast<int32_t>(before));
  return FinishSave(fbb, root.Finish());
}

// A part's kept bytes land wherever the save puts them, after content of any length: every offset inside stays
// inside, so the buffer is byte for byte the one a part made on the spot gives, and reads back the same.
TEST(KeptPart, KeptBytesAreValidAtEveryPositionAndEqualAPartMadeThere) {
  const std::vector<int> counts = {0, 3, 0, 7, 1};
  FlatBufferBuilder kept = NewSaveBuilder();
  KeptPart part;
  bool reused = true;
  SaveWithPart(kept, part, 5, counts, &reused);
  EXPECT_FALSE(reused);  // nothing kept yet
  for (size_t before = 0; before < 12; ++before) {
    SCOPED_TRACE(before);
    const std::vector<uint8_t> bytes = SaveWithPart(kept, part, before, counts, &reused);
    EXPECT_TRUE(reused);
    FlatBufferBuilder other = NewSaveBuilder();
    KeptPart fresh;
    EXPECT_EQ(bytes, SaveWithPart(other, fresh, before, counts));
    const SaveReadResult read = ReadUserData(bytes);
    ASSERT_TRUE(read);
    const auto records = Elements(read.root->recordcount());
    ASSERT_EQ(records.size(), counts.size());
    for (uint32_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i]->idx()->str(), "Record_" + std::to_string(i));
      EXPECT_EQ(records[i]->count(), counts[i]);
    }
    const auto items = Elements(read.root->itemdatas());
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[2]->itemcount(), 3);
    EXPECT_EQ(items[4]->itemidx(), 21);
  }
}

// Any value that differs, or one more or fewer, makes the part again; so does a part whose making failed half way.
TEST(KeptPart, ChangedValuesOrAFailedMakingMakeThePartAgain) {
  FlatBufferBuilder fbb = NewSaveBuilder();
  KeptPart part;
  const std::vector<int> counts = {4, 5, 6};
  SaveWithPart(fbb, part, 0, counts);
  for (const std::vector<int>& changed : {std::vector<int>{4, 5, 7}, std::vector<int>{4, 5}, std::vector<int>{4, 5, 6, 0},
                                         std::vector<int>{9, 5, 6}}) {
    bool reused = true;
    const std::vector<uint8_t> bytes = SaveWithPart(fbb, part, 0, changed, &reused);
    EXPECT_FALSE(reused);
    const SaveReadResult read = ReadUserData(bytes);
    ASSERT_TRUE(read);
    ASSERT_EQ(Elements(read.root->recordcount()).size(), changed.size());
    EXPECT_EQ(Elements(read.root->recordcount())[1]->count(), 5);
    SaveWithPart(fbb, part, 0, counts);  // back to the first values
  }

  // The making of {1, 2} fails; the next save of {1, 2} must not take the bytes still kept for the first values.
  const std::vector<int> other = {1, 2};
  SaveWithPart(fbb, part, 0, other, nullptr, /*failHalfWay=*/true);
  bool reused = true;
  const std::vector<uint8_t> bytes = SaveWithPart(fbb, part, 0, other, &reused);
  EXPECT_FALSE(reused);
  const SaveReadResult read = ReadUserData(bytes);
  ASSERT_TRUE(read);
  ASSERT_EQ(Elements(read.root->recordcount()).size(), 2u);
  EXPECT_EQ(Elements(read.root->recordcount())[1]->count(), 2);
  SaveWithPart(fbb, part, 0, other, &reused);
  EXPECT_TRUE(reused);
}

// The values of a part cut short or run on past the kept ones, with every value before the end the same: the part
// is made again from exactly the values put this time.
TEST(KeptPart, FewerOrMoreValuesThanKeptAreMadeFromThoseAlone) {
  FlatBufferBuilder fbb = NewSaveBuilder();
  KeptPart part;
  auto save = [&](const std::vector<int32_t>& values, bool* reused) {
    StartSave(fbb, 0);
    part.Start(fbb);
    for (int32_t value : values) part.Put(value);
    *reused = part.Reuse(fbb);
    std::vector<int32_t> made;
    if (!*reused) {
      part.Build(fbb);
      while (!part.AllRead()) made.push_back(part.Get<int32_t>());
      part.Keep(fbb, {fbb.CreateVector(made).o});
    }
    return made;
  };
  bool reused = false;
  const std::vector<int32_t> three = {1, 2, 3}, two = {1, 2};
  for (const auto& [values, expectReused] :
       std::vector<std::pair<std::vector<int32_t>, bool>>{{three, false}, {three, true}, {two, false}, {two, true},
                                                          {three, false}, {{1, 2, 3, 4}, false}, {three, false}}) {
    const std::vector<int32_t> made = save(values, &reused);
    EXPECT_EQ(reused, expectReused);
    if (!reused) {
      EXPECT_EQ(made, values);
    }
  }
}

// A kept save of three lists and the root, every one a part: `counts[i]` fills list i.
std::vector<uint8_t> KeptSaveOfParts(FlatBufferBuilder& fbb, KeptPart (&parts)[4], const std::vector<int> (&counts)[3],
                                     bool writeOutside = false) {
  StartKeptSave(fbb, 0);
  Offset<flatbuffers::Vector<Offset<ItemData>>> lists[3];
  for (int l = 0; l < 3; ++l) {
    KeptPart& part = parts[l];
    part.Start(fbb);
    part.PutList(counts[l]);
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      const auto list = part.MakeList<int32_t>(fbb);  // a vector the table below refers to
      std::vector<Offset<ItemData>> items;
      for (int i = 0; i < static_cast<int>(counts[l].size()); ++i) items.push_back(CreateItemData(fbb, l, counts[l][i]));
      PiggyBankDataBuilder piggy(fbb);
      piggy.add_rewardlist(list);
      const auto unused = piggy.Finish();
      (void)unused;
      part.Keep(fbb, {fbb.CreateVector(items).o});
    }
    lists[l] = part.Root<flatbuffers::Vector<Offset<ItemData>>>(0);
  }
  if (writeOutside) fbb.CreateString("outside");
  KeptPart& part = parts[3];
  part.Start(fbb);
  for (const auto& list : lists) part.PutOffset(list);
  if (!part.Reuse(fbb)) {
    part.Build(fbb);
    UserDataBuilder root(fbb);
    root.add_itemdatas(part.GetOffset<flatbuffers::Vector<Offset<ItemData>>>());
    root.add_boxdatas(part.GetOffset<flatbuffers::Vector<Offset<ItemData>>>());
    part.GetOffset<flatbuffers::Vector<Offset<ItemData>>>();  // the last list stays in the buffer, unnamed
    part.Keep(fbb, {root.Finish().o});
  }
  std::vector<uint8_t> out;
  FinishKeptSave(fbb, part.Root<UserData>(0).o, out, 0);
  return out;
}

// A kept save whose parts are all the last save's is that save; one whose first, middle or last list changed (in
// values or in length, so that everything after it moves) is what a save with nothing kept makes.
TEST(KeptSave, MakesWhatNothingKeptMakesAfterAnyChange) {
  FlatBufferBuilder fbb = NewSaveBuilder();
  KeptPart parts[4];
  std::vector<int> counts[3] = {{1, 2}, {3, 4, 5}, {6}};
  const std::vector<uint8_t> first = KeptSaveOfParts(fbb, parts, counts);
  EXPECT_EQ(KeptSaveOfParts(fbb, parts, counts), first);
  for (int l = 0; l < 3; ++l)
    for (const std::vector<int>& changed : {std::vector<int>{9, 9}, std::vector<int>{7, 7, 7, 7, 7}}) {
      SCOPED_TRACE(l);
      const std::vector<int> before = counts[l];
      counts[l] = changed;
      const std::vector<uint8_t> bytes = KeptSaveOfParts(fbb, parts, counts);
      FlatBufferBuilder other = NewSaveBuilder();
      KeptPart fresh[4];
      EXPECT_EQ(bytes, KeptSaveOfParts(other, fresh, counts));
      const SaveReadResult read = ReadUserData(bytes);
      ASSERT_TRUE(read);
      EXPECT_EQ(Elements(read.root->boxdatas()).size(), counts[1].size());
      EXPECT_EQ(Elements(read.root->boxdatas())[1]->itemcount(), counts[1][1]);
      counts[l] = before;
      EXPECT_EQ(KeptSaveOfParts(fbb, parts, counts), first);
    }
  // Something written outside the parts while the builder still held the last save fails the save, and the next
  // one starts afresh.
  EXPECT_THROW(KeptSaveOfParts(fbb, parts, counts, /*writeOutside=*/true), std::logic_error);
  EXPECT_EQ(KeptSaveOfParts(fbb, parts, counts), first);
}

}  // namespace
}  // namespace Kestrune::Data
