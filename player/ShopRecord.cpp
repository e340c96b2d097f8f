/*
 * Turns the shop holder into its save record and back. Writing first lays the values out flat in a
 * kept part; if they match the last save that part is reused, otherwise the tables are built by
 * taking the values back out of it. Loading goes in two steps: a record is read and checked into
 * plain fields, and only then is a new holder built from them, so a rejected record leaves no
 * half-filled shop. What is put into the part, what is taken out and what is read on load must
 * change together.
 */
#include "player/ShopRecord.h"

#include <array>
#include <iterator>
#include <utility>

#include "core/tables/Tables.h"
#include "engine/reactive/CoreBlocks.h"
#include "player/SaveRecordRules.h"
#include "player/ShopData.h"
#include "savedata/SaveBuilder.h"

namespace Kestrune {

using flatbuffers::FlatBufferBuilder;
using flatbuffers::Offset;
using namespace SaveRecordRules;

// The whole shop record is one part kept from the last save (savedata/SaveBuilder.h): made again only when one of
// its values changed, and then from those values alone.
Offset<Data::ShopData> ShopRecord::Write(FlatBufferBuilder& fbb, const ShopData* shop) {
  // A missing holder is written as a fresh one: made once, not again at every save.
  static const ShopData fresh;
  // A fresh holder has attendance and theme packages of its own, so a null `shop` still writes
  // both.
  const ShopData& s = shop ? *shop : fresh;

  // Kept per thread between calls, since the comparison with the last save needs the earlier
  // values.
  thread_local Data::KeptPart part;
  part.Start(fbb);
  // Null entries are skipped below, so the count has to be of the entries present: the build loop
  // takes exactly that many pairs back out.
  PutPresentCount(part, s.ActivePackages);
  for (const auto& package : s.ActivePackages)
    if (package) part.Put(std::array<int64_t, 2>{package->Index, package->StartTime.Ticks()});
  part.PutList(s.PurchasePackages.Items());
  PutPresentCount(part, s.ManagerPackages);
  for (const auto& package : s.ManagerPackages)
    if (package)
      part.Put(std::array<int64_t, 5>{package->mIdx, package->endTime.Ticks(), package->cardCount,
                                      package->potionCount, package->curLevel});
  // Written under the dictionary key, which the load keys them by again: a save can never hold the same index
  // twice, which would make the whole file fail to load.
  PutPresentCount(part, s.stepPackData);
  for (const auto& [key, step] : s.stepPackData)
    if (step) part.Put(std::array<int64_t, 3>{key, step->Step, step->ResetTime.Ticks()});
  // The leading 1 marks a package as present. An absent one puts four zeros, so the same number of
  // values is there to take out either way, and the first tells the cases apart even when the
  // other values are 0.
  part.Put(s.attPackData ? std::array<int64_t, 4>{1, s.attPackData->nextDay.Ticks(), s.attPackData->rewardedStep,
                                                  s.attPackData->previewStage}
                         : std::array<int64_t, 4>{});
  part.PutList(s.trialList);
  part.Put(s.themePackData ? std::array<int64_t, 4>{1, s.themePackData->Index, s.themePackData->Step,
                                                    s.themePackData->ResetTime.Ticks()}
                           : std::array<int64_t, 4>{});
  // Put even when 0, because the build side reads a count before it looks for texts.
  part.Put(static_cast<uint32_t>(s.GrantedOrders.size()));
  for (const std::string& order : s.GrantedOrders) part.PutText(order);

  // From here values come out in the order and with the types they went in. A new field needs its
  // put and its get at the same place in both sequences, or the values after it are misread.
  if (!part.Reuse(fbb)) {
    part.Build(fbb);
    Reused<Offset<Data::PackageData>> active;
    for (uint32_t i = 0, n = part.Get<uint32_t>(); i < n; ++i) {
      // Index and ticks share one 64-bit array; the index is narrowed again on the way out.
      const auto [idx, start] = part.Get<std::array<int64_t, 2>>();
      active.push_back(Data::NewestFirst(fbb, Data::CreatePackageData(fbb, static_cast<int32_t>(idx), start)));
    }
    // The vector is made after its elements are finished, as FlatBuffers cannot build one table or
    // vector inside another.
    const auto activeOffset = VectorOrNone(fbb, active);
    const auto purchaseOffset = part.MakeList<int32_t>(fbb);

    Reused<Offset<Data::ManagerPackageData>> managers;
    for (uint32_t i = 0, n = part.Get<uint32_t>(); i < n; ++i) {
      const auto m = part.Get<std::array<int64_t, 5>>();
      managers.push_back(Data::NewestFirst(
          fbb, Data::CreateManagerPackageData(fbb, static_cast<int32_t>(m[0]), m[1], static_cast<int32_t>(m[2]),
                                              static_cast<int32_t>(m[3]), static_cast<int32_t>(m[4]))));
    }
    const auto managerOffset = VectorOrNone(fbb, managers);

    Reused<Offset<Data::StepPackageData>> steps;
    for (uint32_t i = 0, n = part.Get<uint32_t>(); i < n; ++i) {
      const auto [key, step, reset] = part.Get<std::array<int64_t, 3>>();
      steps.push_back(Data::NewestFirst(
          fbb, Data::CreateStepPackageData(fbb, static_cast<int32_t>(key), static_cast<int32_t>(step), reset)));
    }
    const auto stepOffset = VectorOrNone(fbb, steps);

    Offset<Data::AttendancePackageData> attendanceOffset;
    if (const auto a = part.Get<std::array<int64_t, 4>>(); a[0] != 0)
      attendanceOffset = Data::CreateAttendancePackageData(fbb, a[1], static_cast<int32_t>(a[2]),
                                                           static_cast<int32_t>(a[3]));
    // An empty trial list is left out of the record, unlike the purchases above, which are written
    // even when empty.
    const auto trialOffset = part.MakeList<int32_t>(fbb, /*orNone=*/true);
    Offset<Data::StepPackageData> themeOffset;
    if (const auto t = part.Get<std::array<int64_t, 4>>(); t[0] != 0)
      themeOffset =
          Data::CreateStepPackageData(fbb, static_cast<int32_t>(t[1]), static_cast<int32_t>(t[2]), t[3]);

    // Only a player who bought with real money has granted orders; the others write the bytes they always did.
    Offset<flatbuffers::Vector<Offset<flatbuffers::String>>> grantedOffset;
    // With no orders the offset stays null and the field is left out of the table.
    if (const auto n = part.Get<uint32_t>(); n > 0) {
      Reused<Offset<flatbuffers::String>> orders;
      for (uint32_t i = 0; i < n; ++i) {
        const std::string_view order = part.GetText();
        orders.push_back(fbb.CreateString(order.data(), order.size()));
      }
      grantedOffset = fbb.CreateVector(orders.Items());
    }
    part.Keep(fbb, {Data::CreateShopData(fbb, activeOffset, purchaseOffset, managerOffset, attendanceOffset,
                                         stepOffset, trialOffset, themeOffset, grantedOffset)
                        .o});
  }
  // Index 0 is the single offset given to Keep, whether it was kept just now or at an earlier
  // save.
  return part.Root<Data::ShopData>(0);
}

namespace {

// The fields of a record read into `r`, made in place: a record is large, and a move of it copies it whole.
bool ReadFields(const Data::ShopData* record, ShopRecord& r, std::string& error) {
  // A failed check below returns with `r` half filled; Read then discards it.
  r.activePackages.reserve(Data::Elements(record->activepackages()).size());
  r.managerPackages.reserve(Data::Elements(record->managerpackages()).size());
  for (const Data::PackageData* package : Data::Elements(record->activepackages())) {
    // Checked here although the ticks are stored raw: the package itself is only made in Build,
    // which has no way to reject the record.
    if (!Data::IsValidTicks(package->starttime()))
      return Fail(error, "shopdata.activepackages.starttime: ticks out of range");
    r.activePackages.push_back({package->idx(), package->starttime()});
  }
  r.purchasePackages = Data::ReadList(record->purchasepackages());
  r.trialList = Data::ReadList(record->triallist());
  if (const auto* granted = record->grantedorders()) {
    r.grantedOrders.reserve(granted->size());
    for (const flatbuffers::String* id : *granted)
      if (id) r.grantedOrders.emplace_back(id->string_view());
  }

  for (const Data::ManagerPackageData* entry : Data::Elements(record->managerpackages())) {
    auto package = engine::MakePooledShared<ManagerPackageData>();
    package->mIdx = entry->midx();
    package->cardCount = entry->cardcount();
    package->potionCount = entry->potioncount();
    package->curLevel = entry->curlevel();
    if (!ReadTime(entry->endtime(), "shopdata.managerpackages.endtime", package->endTime, error)) return false;
    r.managerPackages.push_back(std::move(package));
  }

  if (const Data::AttendancePackageData* att = record->attdata()) {
    r.attendance = engine::MakePooledShared<AttendancePackageData>();
    r.attendance->rewardedStep = att->rewardedstep();
    r.attendance->previewStage = att->previewstage();
    if (!ReadTime(att->nextday(), "shopdata.attdata.nextday", r.attendance->nextDay, error)) return false;
  }

  for (const Data::StepPackageData* entry : Data::Elements(record->steppackages())) {
    auto step = engine::MakePooledShared<StepPackageData>();
    step->Index = entry->index();
    step->Step = entry->step();
    if (!ReadTime(entry->resettime(), "shopdata.steppackages.resettime", step->ResetTime, error)) return false;
    // Written in key order, so each normally goes at the end.
    const int index = step->Index;
    // After indices 3 and 7, a 9 is hinted to the end in constant time; a 5 goes through the
    // ordinary insert, and a second 7 is refused there and fails the load.
    if (r.stepPackages.empty() || std::prev(r.stepPackages.end())->first < index)
      r.stepPackages.emplace_hint(r.stepPackages.end(), index, std::move(step));
    else if (!r.stepPackages.emplace(index, std::move(step)).second)
      return Fail(error, "shopdata.steppackages: duplicate index");
  }

  if (const Data::StepPackageData* theme = record->themepackage()) {
    r.themePackage = engine::MakePooledShared<StepPackageData>();
    r.themePackage->Index = theme->index();
    r.themePackage->Step = theme->step();
    if (!ReadTime(theme->resettime(), "shopdata.themepackage.resettime", r.themePackage->ResetTime, error))
      return false;
  }
  return true;
}

}  // namespace

// Three outcomes: true with `out` empty for an absent record, true with a record, false with `out`
// empty. The reset comes first so that a value left by the caller cannot pass for a loaded one.
bool ShopRecord::Read(const Data::ShopData* record, std::optional<ShopRecord>& out, std::string& error) {
  out.reset();
  if (!record) return true;
  if (ReadFields(record, out.emplace(), error)) return true;
  out.reset();
  return false;
}

std::shared_ptr<ShopData> ShopRecord::Build(const Tables& tables) && {
  auto shop = engine::MakePooledShared<ShopData>();
  // A new holder has no listener yet: its lists are filled whole rather than told element by element.
  std::vector<std::shared_ptr<PackageData>> active;
  active.reserve(activePackages.size());
  for (const ActivePackage& package : activePackages)
    active.push_back(engine::MakePooledShared<PackageData>(package.idx, package.startTicks, tables));
  shop->ActivePackages = engine::ObservableList<std::shared_ptr<PackageData>>(std::move(active));
  shop->PurchasePackages = engine::ObservableList<int>(std::move(purchasePackages));
  shop->trialList = std::move(trialList);
  shop->GrantedOrders = std::move(grantedOrders);
  shop->ManagerPackages = engine::ObservableList<std::shared_ptr<ManagerPackageData>>(std::move(managerPackages));
  // Moved only when present, so the holder's own start package stays instead of a null pointer;
  // the same goes for the theme package below.
  if (attendance) shop->attPackData = std::move(attendance);
  shop->stepPackData = std::move(stepPackages);
  if (themePackage) shop->themePackData = std::move(themePackage);
  return shop;
}

std::shared_ptr<ShopData> ShopRecord::NewHolder(std::optional<ShopRecord>&& record) {
  if (!record) return engine::MakePooledShared<ShopData>();
  if (const Tables* tables = Tables::Instance()) return std::move(*record).Build(*tables);
  // Before the design tables exist no package has a row, so none of them ends.
  const Tables none;
  return std::move(*record).Build(none);
}

}  // namespace Kestrune
