/*
 * Builds the save data that the save tests read, damage and compare. MakeFullUserData fills a tree
 * of object-API structs with the help of Make and the Full helpers, and PackSave turns such a tree
 * into save bytes. BuildFreshPlayerSave skips the tree and drives the generated Create functions
 * and a root builder directly. Both byte paths start at NewSaveBuilder and end in FinishSave.
 * UnstoredFields goes the other way: it walks finished bytes by the schema's type tables and
 * reports which fields are not there.
 */
#include "SaveFixtures.h"

#include <flatbuffers/minireflect.h>

#include "savedata/SaveValues.h"

namespace Kestrune::Data::Testing {

namespace {

// Creates the object with its schema defaults, lets fill change it in place and hands ownership to
// the caller. A field that fill leaves alone keeps its default, and a scalar at its default is
// left out of the packed bytes unless defaults are forced. fill runs before Make returns, so the
// lambdas below may capture their function's parameters by reference.
template <class T, class Fill>
std::unique_ptr<T> Make(Fill fill) {
  auto object = std::make_unique<T>();
  fill(*object);
  return object;
}

// The value arrives as a copy and is moved into the record, so a shared constant such as
// kHugeAmount stays intact. The text goes in as given, without the check that WriteAmount makes,
// so pass a plain decimal amount.
std::unique_ptr<RewardDataT> Reward(int type, int idx, std::string value) {
  return Make<RewardDataT>([&](RewardDataT& r) {
    r.type = type;
    r.idx = idx;
    r.value = std::move(value);
  });
}

// Serves itemdatas, boxdatas, laststeplist and lastrewardlist alike, so only the numbers passed in
// tell the entries of those lists apart after a round trip.
std::unique_ptr<ItemDataT> Item(int idx, int count) {
  return Make<ItemDataT>([&](ItemDataT& i) {
    i.itemidx = idx;
    i.itemcount = count;
  });
}

// Used for the player's own managerlist and for the one inside the seasonal stage; the two hold
// different idx values.
std::unique_ptr<ManagerDataT> Manager(int idx, int level, int count) {
  return Make<ManagerDataT>([&](ManagerDataT& m) {
    m.idx = idx;
    m.level = level;
    m.count = count;
  });
}

// Takes its values in the same order as the generated CreateMissionData, which
// BuildFreshPlayerSave calls for the same record. As in Reward, the amount text is not checked
// here.
std::unique_ptr<MissionDataT> Mission(int order, int type, std::string value, int64_t start) {
  return Make<MissionDataT>([&](MissionDataT& m) {
    m.order = order;
    m.type = type;
    m.value = std::move(value);
    m.starttime = start;
  });
}

// FlatBuffers has no vector of vectors, so a board is a vector of small tables and each row sits
// in the value field of its own table.
std::unique_ptr<IntArrayT> IntRow(std::vector<int32_t> values) {
  return Make<IntArrayT>([&](IntArrayT& row) { row.value = std::move(values); });
}

// The row is a vector<bool> in the object tree, but a FlatBuffers bool vector stores one byte per
// flag.
std::unique_ptr<BoolArrayT> BoolRow(std::vector<bool> values) {
  return Make<BoolArrayT>([&](BoolArrayT& row) { row.value = std::move(values); });
}

// 2024-03-05 10:20:30 in ticks, and a few seconds apart from it.
constexpr int64_t kTime = 638'452'308'300'000'000;
// Counts from kTime in either direction. A second is 10,000,000 ticks, so At(1) is
// 638,452,308,310,000,000 and At(-60) is one minute before kTime.
constexpr int64_t At(int seconds) { return kTime + seconds * kTicksPerSecond; }

// Fills one stage from the inside out: a nested Make finishes its record before the outer one
// takes ownership. Lists with two or more entries give them different values, so a lost or
// reordered entry changes the result of a comparison.
std::unique_ptr<StageDataT> FullStage() {
  return Make<StageDataT>([](StageDataT& s) {
    s.lastlogintime = At(1);
    s.stageidx = 3;
    s.roomadmissiondata = Make<RoomAdmissionDataT>([](auto& r) { r.slotlevel = {4, 2, 1}; });
    s.roomclassdata.push_back(Make<RoomClassDataT>([](auto& r) {
      r.idx = 301;
      r.level = {12, 3, 5};
      r.isopen = true;
      r.symbol = 2;
    }));
    s.roomclassdata.push_back(Make<RoomClassDataT>([](auto& r) {
      r.idx = 302;
      r.level = {1, 1, 1};
      r.isopen = true;
      r.symbol = 1;
    }));
    s.roomsortinghatdata = Make<RoomSortingHatDataT>([](auto& r) { r.slotlevel = {7, 6}; });
    s.roompromotedata.push_back(Make<RoomPromoteDataT>([](auto& r) {
      r.idx = 31;
      r.level = {2, 9};
    }));
    s.savestudentdata.push_back(Make<StudentDataT>([](auto& st) {
      st.grade = 4;
      // -12.625 has an exact binary form, while 0.1 on the next line is rounded to the nearest
      // float. Together they cover both kinds of coordinate.
      st.positionx = -12.625f;
      st.positiony = 0.1f;
      st.targetidx = -1;
      st.targetorder = 3;
      st.posidx = 2;
      st.savestate = 1;
      st.waitnum = -1;
      st.logictdidx = 17;
      st.logicidx = 2;
      st.coloridx = 3;
      st.houseidx = -1;
      st.housebedidx = -1;
      st.progress = 3.5f;
      st.movepointidx = 11;
      st.enterhouse = true;
    }));
    s.savestudentdata.push_back(Make<StudentDataT>([](auto& st) {
      st.grade = 1;
      // The second student takes the far ends of the scale. 1e-7 is lost by fixed notation with
      // six decimals, and 123456.78 is held as 123456.78125, because floats of that size are 1/128
      // apart.
      st.positionx = 1e-7f;
      st.positiony = 123456.78f;
      st.targetidx = 5;
      st.targetorder = 1;
      st.posidx = 1;
      st.savestate = 5;
      st.waitnum = 4;
      st.logictdidx = 1;
      st.logicidx = 1;
      st.coloridx = 1;
      st.houseidx = 2;
      st.housebedidx = 1;
      st.progress = -0.5f;
      st.movepointidx = 1;
      st.enterhouse = true;
    }));
    // Amounts are text because they outgrow the integer types: this one has 30 digits, while a
    // signed 64-bit value ends at 19.
    s.money = kHugeAmount;
    s.fame = 4200;
    s.supervisordata.push_back(Make<SupervisorDataT>([](auto& r) {
      r.idx = 3001;
      r.level = 4;
    }));
    s.housedata.push_back(Make<HouseDataT>([](auto& h) {
      h.idx = 30011;
      h.objectdatas.push_back(Make<HouseObjectDataT>([](auto& o) {
        o.idx = 5;
        o.level = 2;
      }));
      h.bed = 3;
      h.timelevel = 2;
      h.isopen = true;
      // Mixed flags rather than equal ones, so that a shifted position or a wrong length shows.
      h.vacancy = {true, false, true};
    }));
    s.recruitlevel = 5;
    s.marketingdata = Make<MarketingDataT>([](auto& m) {
      // The leading 0 is stored. Leaving out defaults applies to scalar fields of a table, not to
      // the elements of a vector.
      m.countlist = {0, 3};
      m.endtime = At(60);
      m.applyidx = 2;
      m.resettime = At(3600);
    });
    s.feedbackdata = Make<FeedBackDataT>([](auto& f) {
      f.savedata.push_back(Make<SaveFeedBackDataT>([](auto& e) {
        e.type = 17;
        e.mentidx = 2;
        // The two feedback entries name 301 and 302, the idx values of the two rooms in
        // roomclassdata above.
        e.targetidx = 301;
        e.grade = 4;
        e.coloridx = 2;
      }));
      f.savedata.push_back(Make<SaveFeedBackDataT>([](auto& e) {
        e.type = 9;
        e.mentidx = 1;
        e.targetidx = 302;
        e.grade = 1;
        e.coloridx = 3;
      }));
    });
    s.roomcafeteriadata.push_back(Make<RoomCafeteriaDataT>([](auto& r) {
      r.idx = 3101;
      r.objectdatas.push_back(Make<CafeteriaObjectDataT>([](auto& o) {
        o.idx = 1;
        o.level = 3;
      }));
      r.tablelevel = 4;
      r.timelevel = 2;
      r.isopen = true;
    }));
    s.suddeneventdata = Make<SuddenEventDataT>([](auto& e) {
      e.isactive = true;
      e.lastindex = 2;
      e.isaccept = true;
      e.remaintime = 95;
      e.index = -1;
      // Two rewards of the same type with different idx, one with a huge amount and one with a
      // small one, so the entries cannot be told apart by type alone.
      e.rewardlist.push_back(Reward(1, 1, kHugeAmount));
      e.rewardlist.push_back(Reward(1, 3, "25"));
      e.getrewardtime = true;
      e.targetfamemin = 0;
      e.targetfamemax = 150;
      e.rank = 2;
    });
    // The same -1, -1 and "0" that BuildFreshPlayerSave writes into its three mission slots, but
    // with a start time. The next two entries cover a negative amount beyond 64 bits and a real
    // order paired with type -1.
    s.missiondata.push_back(Mission(-1, -1, "0", At(2)));
    s.missiondata.push_back(Mission(4, 7, kHugeNegativeAmount, At(3)));
    s.missiondata.push_back(Mission(9, -1, "12", At(4)));
    s.roomlibrarydata.push_back(Make<RoomLibraryDataT>([](auto& r) {
      r.idx = 3201;
      r.objectdatas.push_back(Make<LibraryObjectDataT>([](auto& o) {
        o.idx = 2;
        o.level = 1;
      }));
      r.seatlevel = 6;
      r.timelevel = 3;
      r.isopen = true;
    }));
    s.passdata = Make<PassDataT>([](auto& p) {
      p.stage = 3;
      // Here -1 is an ordinary stored value of a signed field, and it has to come back as -1 and
      // not as 0.
      p.rank = -1;
      p.point = -1;
      p.premium = true;
      p.normalrewardrank = 4;
      p.premiumrewardrank = 2;
      p.missiondata.push_back(Make<PassMissionDataT>([](auto& m) {
        m.idx = 1;
        m.missionvalue = "77";
        m.missionstep = 2;
        m.isreward = true;
      }));
      p.adsviewranklist = {3, 8};
      p.expbuycount = -1;
    });
    s.roomstoredata.push_back(Make<RoomStoreDataT>([](auto& r) {
      r.idx = 3301;
      r.objectdatas.push_back(Make<StoreObjectDataT>([](auto& o) {
        o.idx = 4;
        o.level = 5;
      }));
      r.paylevel = 3;
      r.viewlevel = 2;
      r.isopen = true;
      // A row of nines: adding a single unit, or rounding through a floating-point number, would
      // carry through the whole text and make it one digit longer.
      r.money = "999999999999999999999999999999999";
    }));
    s.createfirststudent = true;
    s.contentmissiondata = Mission(6, 2, "31", At(5));
    s.contentmissionrewardstep = 0;  // an explicit 0 against the default 1
    s.studentleveldata.push_back(Make<StudentLevelDataT>([](auto& l) {
      l.idx = 4;
      l.exp = 35;
      l.rewardlist = {10, 20, 30};
    }));
  });
}

std::unique_ptr<ShopDataT> FullShop() {
  return Make<ShopDataT>([](ShopDataT& s) {
    s.activepackages.push_back(Make<PackageDataT>([](auto& p) {
      p.idx = 21;
      p.starttime = At(10);
    }));
    // Out of order and with 7 twice. Code that sorts the list or drops duplicates would change it,
    // and the comparison after a round trip would fail.
    s.purchasepackages = {12, 7, 7};
    s.managerpackages.push_back(Make<ManagerPackageDataT>([](auto& p) {
      p.midx = 105;
      p.endtime = At(20);
      p.cardcount = 40;
      p.potioncount = 300;
      p.curlevel = 2;
    }));
    s.attdata = Make<AttendancePackageDataT>([](auto& a) {
      a.nextday = At(30);
      a.rewardedstep = 2;
      a.previewstage = 4;
    });
    s.steppackages.push_back(Make<StepPackageDataT>([](auto& p) {
      p.index = 30;
      p.step = 2;
      p.resettime = At(40);
    }));
    // A second entry with its own index and step, so that reading the first element twice would
    // not pass for reading both.
    s.steppackages.push_back(Make<StepPackageDataT>([](auto& p) {
      p.index = 32;
      p.step = 7;
      p.resettime = 1;  // the smallest time that is stored
    }));
    s.triallist = {50};
    s.themepackage = Make<StepPackageDataT>([](auto& p) {
      p.index = 20003;
      p.step = 1;
      p.resettime = At(41);
    });
    s.grantedorders = {"local-7"};
  });
}

std::unique_ptr<MiniGameDataT> FullMiniGame() {
  return Make<MiniGameDataT>([](MiniGameDataT& m) {
    m.curtype = 3;
    m.ticket = 14;
    m.endtime = At(100);
    m.missionendtime = At(200);
    m.isdailyrewarded = true;
    m.missiondatalist.push_back(Make<MiniGameMissionDataT>([](auto& d) {
      d.order = 1;
      d.set = 2;
      d.value = kHugeAmount;
      d.isrewarded = true;
    }));
    m.playcount = 33;
    m.chestdata = Make<MiniGameChestDataT>([](auto& c) {
      c.step = 2;
      c.level = 3;
      // Zeros stand at both ends and values repeat, so neither trimming nor removing duplicates
      // leaves the list as it was.
      c.chestlist = {0, 1, 2, 3, 1, 0};
      c.curlostitem = 7;
      c.hint = 4;
    });
    m.sortdata = Make<MiniGameSortDataT>([](auto& s) {
      s.step = 4;
      s.level = 2;
      s.sortlist = {2, 0, 3, 1};
      // The three rows are different orders of the same four numbers. Sorting a row or mixing up
      // two rows is therefore visible, although the row lengths and sums stay equal.
      s.wronglist.push_back(IntRow({0, 1, 2, 3}));
      s.wronglist.push_back(IntRow({3, 2, 1, 0}));
      s.wronglist.push_back(IntRow({2, 0, 1, 3}));
    });
    m.digdata = Make<MiniGameDigDataT>([](auto& d) {
      d.step = 0;  // an explicit 0 against the default 1
      d.level = 5;
      // Three rows of three. The board is not symmetric: the first row is 0, 11, 11 and the first
      // column 0, 12, 12, so swapping rows and columns gives a different board.
      d.map.push_back(IntRow({0, 11, 11}));
      d.map.push_back(IntRow({12, 0, 0}));
      d.map.push_back(IntRow({12, 0, 13}));
      d.openedmap.push_back(BoolRow({true, false, true}));
      d.openedmap.push_back(BoolRow({false, false, true}));
      d.openedmap.push_back(BoolRow({true, true, false}));
      d.hint = {2, 0};
    });
    m.luckybeeddata = Make<MiniGameLuckyBeedDataT>([](auto& l) { l.rewardedstep = 6; });
    m.logcount = 3;
    m.hintcount = 2;
    m.failcount = 1;
    m.endlessdata = Make<EndlessPackDataT>([](auto& e) {
      e.themeidx = 0;
      e.step = 3;
      e.resettime = At(300);
      e.point = 250;
      e.pointstep = 4;
    });
  });
}

std::unique_ptr<UserSeasonalDataT> FullSeasonal() {
  return Make<UserSeasonalDataT>([](UserSeasonalDataT& u) {
    u.themeidx = 20003;
    u.themeiter = 2;
    u.lastlogintime = At(400);
    u.lastthemeidx = 20002;
    u.count = 5;
    u.startdate = At(500);
    u.enddate = At(600);
    // The seasonal stage has its own money, missions and managers beside those of the normal
    // stage, in record types that partly differ: SeasonalMissionDataT has index and count where
    // MissionDataT has order and value.
    u.stagedata = Make<SeasonalStageDataT>([](auto& s) {
      s.countnum = 5;
      s.money = kHugeAmount;
      s.material = "-1";
      s.facilitydata.push_back(Make<SeasonalFacilityDataT>([](auto& f) {
        f.idx = 1;
        f.isopen = true;
        f.level = 12;
        f.upgrade = 3;
        f.count = 8;
        f.isauto = true;
      }));
      s.missiondata.push_back(Make<SeasonalMissionDataT>([](auto& m) {
        m.index = 4;
        // One more than the largest unsigned 64-bit number, so parsing it into a 64-bit integer
        // must overflow. milestonemoney below does the same for 128 bits.
        m.count = "18446744073709551616";  // 2^64
        m.type = -1;
        m.starttime = At(700);
      }));
      s.milestonemoney = "340282366920938463463374607431768211456";  // 2^128
      s.milestonestep = 6;
      s.managerlist.push_back(Manager(20003001, 3, 12));
      s.elixirsupplydata = Make<SeasonalElixirSupplyDataT>([](auto& e) {
        e.level = 2;
        e.exp = 1;
        e.cooltime = At(800);
        e.count = 3;
      });
      s.goldsupplydata = Make<SeasonalGoldSupplyDataT>([](auto& g) {
        g.dailycount = 5;
        g.iswait = true;
        // The largest signed 32-bit value; adding one in that width would overflow.
        g.remaintime = 2147483647;
      });
      s.isdouble = true;
      s.opennoads = true;
    });
    // 20001 is also in lastrewardlist below, but with count 5 instead of 4, so swapping the two
    // lists would be noticed.
    u.laststeplist.push_back(Item(20001, 4));
    u.laststeplist.push_back(Item(20002, 7));
    u.lastrewardlist.push_back(Item(20001, 5));
  });
}

}  // namespace

// Builds a new tree on each call and gives it to the caller, so a test may change its copy without
// touching another test's data. A field added to the schema needs a value here or in the matching
// Full helper; left at its default, it would not be stored by a plain PackSave, and UnstoredFields
// would list it.
std::unique_ptr<UserDataT> MakeFullUserData() {
  return Make<UserDataT>([](UserDataT& u) {
    u.cash = 1500;
    u.curstageidx = -1;
    u.buyinappids = "gem_pack_1;no_ads;starter";
    // Not in ascending order, so the stored order itself has to survive.
    u.tutorial = {1, 2, 4, 3};
    u.optiondata = Make<OptionDataT>([](auto& o) {
      o.language = "ptbr";
      o.bgm = true;
      o.effect = true;
      // slowgraphic and vibration are both the reverse of what BuildFreshPlayerSave writes for a
      // new player.
      o.slowgraphic = true;
      o.vibration = false;
    });
    u.dailyresettime = At(-3600);
    u.recordcount.push_back(Make<RecordCountT>([](auto& r) {
      r.idx = "MagicTreeDailyCount_3";
      r.count = 2;
    }));
    u.recordvalue.push_back(Make<RecordValueT>([](auto& r) {
      r.idx = "LastStage";
      r.value = -7;
    }));
    u.recordtime.push_back(Make<RecordTimeT>([](auto& r) {
      r.idx = "LastAds";
      r.time = At(-60);
    }));
    u.itemdatas.push_back(Item(1, 3));
    u.itemdatas.push_back(Item(2, 9));
    u.stagedatalist = FullStage();
    u.magictreedata = Make<MagicTreeDataT>([](auto& m) {
      m.refreshtime = At(900);
      m.rewardlist.push_back(Reward(1, 1, kHugeAmount));
      m.rewardlist.push_back(Reward(1, 2, "40"));
      m.rewardlist.push_back(Reward(1, 5, "3"));
    });
    u.dailyadsdata.push_back(Make<DailyAdsDataT>([](auto& d) {
      d.index = 7;
      d.maxcount = 5;
      d.curcount = 4;
      d.dir = -1;
      d.nexttime = At(1000);
      d.cooltime = 600;
      d.freecount = 1;
      d.maxfreecount = 2;
    }));
    u.firstlogintime = At(-86400);
    u.magicstone = 77;
    u.managerlist.push_back(Manager(101, 1, 3));
    u.managerlist.push_back(Manager(102, 5, 2));
    u.magicstoneability.push_back(Make<MagicStoneAbilityDataT>([](auto& a) {
      a.idx = 3;
      a.level = 4;
      a.ischecked = true;
    }));
    u.boxdatas.push_back(Item(5, 2));
    u.boostendtime = At(1200);
    u.potion = 640;
    u.shopdata = FullShop();
    u.piggybank = Make<PiggyBankDataT>([](auto& p) {
      p.level = 0;  // an explicit 0 against the default 1
      p.savegem = 120;
      p.rewardlist = {1, 2};
    });
    u.onetimeevents.push_back(Make<OneTimeEventSaveDataT>([](auto& e) {
      e.idx = 2;
      e.curlv = 3;
      e.curpoint = 40;
      // Two set flags followed by two clear ones: the clear ones at the end still count towards
      // the length.
      e.stepstate = {true, true, false, false};
      e.savepoint = 15;
      e.firstopen = true;
      e.opencount = 6;
      e.enddate = At(5000);
      e.tabledata = 1;
      e.managerindex = 104;
    }));
    u.doubleendtime = At(1);
    // 7 * 86400 is 604,800 seconds, exactly one week after kTime.
    u.weeklyresettime = At(7 * 86400);
    u.segmenttype = 0;  // an explicit 0 against the default -1
    u.segmentid = "seg-42";
    u.legendmanagerabilitydata.push_back(Make<LegendManagerAbilityDataT>([](auto& a) {
      a.key = 8;
      a.count = -1;
      a.resettime = At(30);
      a.isauto = true;
    }));
    u.minigamedata = FullMiniGame();
    u.forcesavetrigger = true;
    u.trophydatas.push_back(Make<TrophyDataT>([](auto& t) {
      t.idx = 12;
      t.level = 2;
      t.achievevalue = kHugeNegativeAmount;
      t.ischecked = true;
    }));
    u.trophymat = 9;
    u.seasonaldata = FullSeasonal();
  });
}

// Only reads the tree. Pack writes the children before the tables that refer to them, and
// FinishSave closes the buffer around the root. With forceDefaults a scalar equal to its schema
// default is written too: a segmenttype of -1 then takes up space in the table, and otherwise it
// is left out and reads back as -1 all the same.
std::vector<uint8_t> PackSave(const UserDataT& data, bool forceDefaults) {
  auto fbb = NewSaveBuilder();
  // Has to come before Pack, because the builder decides about each scalar at the moment it is
  // added.
  fbb.ForceDefaults(forceDefaults);
  return FinishSave(fbb, UserData::Pack(fbb, &data));
}

// FlatBuffers cannot start a string, vector or table while another table is open, so the children
// are finished first and kept as offsets. A 0 passed for an offset leaves that field absent, which
// is not the same as an empty vector. In the long Create calls the position alone tells whether a
// 0 is a number or a missing child.
std::vector<uint8_t> BuildFreshPlayerSave() {
  auto fbb = NewSaveBuilder();
  const std::vector<int32_t> none;

  const auto buyinappids = fbb.CreateString("");
  // Writes a vector of length 0, so tutorial is present and empty.
  const auto tutorial = fbb.CreateVector(none);
  const auto options = CreateOptionData(fbb, fbb.CreateString("en"), true, true, false, true);

  // Stage 1 as a new stage starts it.
  std::vector<flatbuffers::Offset<MissionData>> slots;
  // Each slot gets its own "0" string. The WriteAmount call is an argument, so the string is
  // complete before CreateMissionData opens its table.
  for (int i = 0; i < 3; ++i) slots.push_back(CreateMissionData(fbb, -1, -1, WriteAmount(fbb, "0"), 0));
  const auto admission = CreateRoomAdmissionData(fbb, fbb.CreateVector(std::vector<int32_t>{1}));
  std::vector<flatbuffers::Offset<RoomClassData>> classes{
      CreateRoomClassData(fbb, 101, fbb.CreateVector(std::vector<int32_t>{1, 1, 1}), true, 0),
      CreateRoomClassData(fbb, 102, fbb.CreateVector(std::vector<int32_t>{1, 1, 1}), false, 0)};
  // The room tables are already in the buffer; this vector holds only the offsets to them.
  const auto classVector = fbb.CreateVector(classes);
  const auto hat = CreateRoomSortingHatData(fbb, fbb.CreateVector(std::vector<int32_t>{1}));
  std::vector<flatbuffers::Offset<RoomPromoteData>> promotes{
      CreateRoomPromoteData(fbb, 11, fbb.CreateVector(std::vector<int32_t>{1, 1}))};
  const auto promoteVector = fbb.CreateVector(promotes);
  const auto marketing = CreateMarketingData(fbb, fbb.CreateVector(std::vector<int32_t>{0, 0}), 0, -1, 0);
  // No entries: not CreateFeedBackData(fbb, 0), which would pick the object-API overload with a null object.
  const auto feedback = FeedBackDataBuilder(fbb).Finish();
  // The 0 just before the second-to-last false is the rewardlist offset, so a new player has no
  // reward list here at all.
  const auto sudden = CreateSuddenEventData(fbb, false, -1, false, 0, 0, 0, false, 0, 0, 0);
  const auto missionVector = fbb.CreateVector(slots);
  const auto pass = CreatePassData(fbb, 1, -1, -1, false, 0, 0, 0, 0, -1);
  const auto contentMission = CreateMissionData(fbb, 1, -1, WriteAmount(fbb, "0"), 0);
  const auto money = WriteAmount(fbb, "100");
  // The ticks are the same moment as kTime. Lists that are empty at the start, such as students,
  // houses and library rooms, are passed as 0 and stay absent, while the mission list is stored
  // with its three empty slots.
  const auto stage = CreateStageData(fbb, 638'452'308'300'000'000, 1, admission, classVector, hat, promoteVector, 0,
                                     money, 0, 0, 0, 1, marketing, feedback, 0, sudden, missionVector, 0, pass, 0,
                                     false, contentMission, 1, 0);

  std::vector<flatbuffers::Offset<RewardData>> treeRewards;
  for (int i = 0; i < 3; ++i) treeRewards.push_back(CreateRewardData(fbb, 0, 0, WriteAmount(fbb, "0")));
  const auto tree = CreateMagicTreeData(fbb, 0, fbb.CreateVector(treeRewards));

  // purchasepackages is stored as an empty vector, while the other package lists are absent.
  // themepackage is a real record whose index is -1.
  const auto shop = CreateShopData(fbb, 0, fbb.CreateVector(none), 0, CreateAttendancePackageData(fbb, 0, 0, 1), 0,
                                   0, CreateStepPackageData(fbb, -1, 0, 0));
  const auto piggy = CreatePiggyBankData(fbb, 1, 0, fbb.CreateVector(none));
  const auto segmentid = fbb.CreateString("");
  const auto seasonal = CreateUserSeasonalData(fbb, -1, 0, 0, -1, 0, 0, 0, 0, 0, 0);

  // The minigame save step builds its record before the root opens, and its root field is added first.
  const auto minigame = CreateMiniGameData(
      fbb, 0, 0, 0, 0, false, 0, 0, CreateMiniGameChestData(fbb, 1, 1, 0, -1, -1), CreateMiniGameSortData(fbb, 1, 1, 0, 0),
      CreateMiniGameDigData(fbb, 1, 1, 0, 0, 0), CreateMiniGameLuckyBeedData(fbb, 0), 0, 0, 0,
      CreateEndlessPackData(fbb, -1, 1, 0, 0, 1));

  // Opens the root table. From here to Finish only finished offsets and scalars may be added;
  // creating a string or a vector in between would trip the builder's nesting assertion.
  UserDataBuilder root(fbb);
  // The order of the add calls affects where the values lie in the table, not how they are found,
  // since readers go through the vtable.
  root.add_minigamedata(minigame);
  root.add_cash(0);
  root.add_curstageidx(-1);
  root.add_buyinappids(buyinappids);
  root.add_tutorial(tutorial);
  root.add_optiondata(options);
  root.add_dailyresettime(0);
  root.add_stagedatalist(stage);
  // Lists such as itemdatas, managerlist and trophydatas get no add call, so their accessors
  // return null for this save.
  root.add_magictreedata(tree);
  root.add_firstlogintime(0);
  root.add_magicstone(0);
  root.add_boostendtime(0);
  root.add_potion(0);
  root.add_shopdata(shop);
  root.add_piggybank(piggy);
  root.add_doubleendtime(0);
  root.add_weeklyresettime(0);
  root.add_segmenttype(-1);
  root.add_segmentid(segmentid);
  root.add_forcesavetrigger(false);
  root.add_trophymat(0);
  root.add_seasonaldata(seasonal);
  return FinishSave(fbb, root.Finish());
}

// Goes depth first in schema order and extends the path on the way, as in
// "save.stagedatalist.missiondata[1].value" for a start path of "save". It follows offsets without
// checking them, so the bytes must already be verified and type must describe the table. A scalar
// left out because it equals its default counts as not stored.
std::vector<std::string> UnstoredFields(const uint8_t* table, const flatbuffers::TypeTable* type,
                                        const std::string& path) {
  std::vector<std::string> missing;
  const auto* t = reinterpret_cast<const flatbuffers::Table*>(table);
  for (size_t i = 0; i < type->num_elems; ++i) {
    // Turns the field's index into its place in the vtable, whose first two 16-bit entries are
    // sizes: index 0 gives 4, index 1 gives 6.
    const auto field = flatbuffers::FieldIndexToOffset(static_cast<flatbuffers::voffset_t>(i));
    const std::string name = path + "." + type->names[i];
    // The offset is 0 both for an empty vtable entry and for a vtable too short to have one. An
    // absent child table adds a single path, and skipping the rest keeps the code below from
    // following an offset that is not there.
    if (!t->GetOptionalFieldOffset(field)) {
      missing.push_back(name);
      continue;
    }
    const flatbuffers::TypeCode code = type->type_codes[i];
    const bool isTable = code.base_type == flatbuffers::ET_SEQUENCE;
    if (code.is_repeating) {
      // The element type does not matter for this cast, because a vector starts with its length
      // whatever it holds. Only the size is read through this pointer.
      const auto* vector = t->GetPointer<const flatbuffers::Vector<uint8_t>*>(field);
      // An empty vector of tables needs no early exit, as the loop below then runs zero times. A
      // stored but empty string is not reported, because strings are not marked as repeating.
      if (vector->size() == 0) missing.push_back(name + "[]");
      if (!isTable) continue;
      // type_refs holds functions that return type tables, and sequence_ref is the index of the
      // right one. Going through functions lets record types refer to one another.
      const flatbuffers::TypeTable* elementType = type->type_refs[code.sequence_ref]();
      const auto* tables = t->GetPointer<const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::Table>>*>(field);
      for (flatbuffers::uoffset_t j = 0; j < tables->size(); ++j) {
        // Get follows the element's own relative offset to its table. The index goes into the
        // path, so the same field missing in two elements gives two entries.
        auto nested = UnstoredFields(reinterpret_cast<const uint8_t*>(tables->Get(j)), elementType,
                                     name + "[" + std::to_string(j) + "]");
        missing.insert(missing.end(), nested.begin(), nested.end());
      }
    } else if (isTable) {
      auto nested = UnstoredFields(reinterpret_cast<const uint8_t*>(t->GetPointer<const flatbuffers::Table*>(field)),
                                   type->type_refs[code.sequence_ref](), name);
      missing.insert(missing.end(), nested.begin(), nested.end());
    }
  }
  return missing;
}

}  // namespace Kestrune::Data::Testing
