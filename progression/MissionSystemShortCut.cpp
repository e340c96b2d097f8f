// The mission shortcuts: the camera glides to the place where a mission advances, the room's panel or a page
// opens, and a guide finger points at the button that advances it.

#include "progression/MissionSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/PageMagicStoneUse.h"
#include "academy/screens/PageManager.h"
#include "academy/screens/PageStudent.h"
#include "academy/screens/PageStudentPromote.h"
#include "academy/screens/PageStudentPromoteField.h"
#include "academy/screens/PopupBottomAdmission.h"
#include "academy/screens/PopupBottomCafeteria.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/screens/PopupBottomDormitory.h"
#include "academy/screens/PopupBottomHat.h"
#include "academy/screens/PopupBottomLibrary.h"
#include "academy/screens/PopupBottomPrefect.h"
#include "academy/screens/PopupBottomStore.h"
#include "academy/screens/PopupHelpinfoFame.h"
#include "academy/screens/PopupHelpinfoSucessPercent.h"
#include "academy/screens/PopupManageReview.h"
#include "academy/screens/PopupRecruit.h"
#include "academy/screens/PopupSymbol.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameRecruit.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomLibrary.h"
#include "academy/world/InGameRoomPromote.h"
#include "academy/world/InGameRoomPromoteField.h"
#include "academy/world/InGameRoomStore.h"
#include "academy/world/PanAndZoom.h"
#include "core/effects/EffectSystem.h"
#include "core/tables/ClassTables.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/MinigameTables.h"
#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "player/CafeteriaData.h"
#include "player/ClassData.h"
#include "player/HouseData.h"
#include "player/LibraryData.h"
#include "player/MissionData.h"
#include "player/StageData.h"
#include "player/StoreData.h"
#include "progression/PopupMission.h"
#include "shop/PageShop.h"
#include "tutorial/TutorialSystem.h"
#include "ui/FingerEffect.h"

namespace Kestrune {

namespace {

// While this tutorial runs, class shortcuts show no finger, and the unlock fingers of the
// cafeteria, the library and the stores are held back too.
constexpr int kClassTutorial = 3;
// Lowers the finger by 1.4 units from the unlock button's position; PlayUnlockFinger switches to
// world space before it applies this.
const engine::Vector3 kUnlockFingerOffset{0, -1.4f, 0};

// Gives null when there is no academy or it has no stage, so callers have to test the result.
InGameAcademyStage* AcademyStage(GameRoot& root) {
  const InGameAcademy* academy = root.InGameSystem().GetInGame<InGameAcademy>();
  return academy ? academy->stage.Get() : nullptr;
}

// Takes the camera of whatever mode is running, not just the academy's.
PanAndZoom* ModeCamera(GameRoot& root) {
  const InGameMode* mode = root.InGameSystem().CurInGame.Get();
  return mode ? mode->IngameCamera() : nullptr;
}

// The glide of a shortcut: to the target at the basic zoom, the present zoom kept for the way back.
void Focus(GameRoot& root, const engine::Transform* target) {
  // A null camera or target does nothing, so callers can hand over the result of a lookup
  // untested.
  PanAndZoom* camera = ModeCamera(root);
  if (camera && target) camera->FocusPosition(target->position(), Config::BasicZoom, true, engine::Ease::OutQuint, -1);
}

// A room without a focus point of its own is shown by its transform.
engine::Transform* FocusTransOf(InGameRoomBase& room) {
  return room.GetFocusTrans() ? room.GetFocusTrans() : room.transform();
}

// `step` once the screen has been shown and filled: the panels show during their activation, before the room
// fills them, so it waits one frame. A screen already on show takes it at once (that frame).
void AfterShow(UIBase* screen, std::function<void()> step) {
  if (!screen) return;
  // The step can run long after this call, when the screen may be gone. The callback therefore
  // holds a Ref and asks again, and a screen that is gone or inactive by then drops the step.
  engine::Ref<UIBase> ref(screen);
  auto later = [ref, step] {
    UIBase* s = ref.Get();
    if (s && s->gameObject()->activeInHierarchy()) s->StartCoroutine(s->WaitCallback(0, step));
  };
  // Both tests must hold for the screen to count as on show; otherwise the step waits for
  // OnUIShowAfter.
  if (screen->IsShowDone() && screen->gameObject()->activeInHierarchy())
    later();
  else
    screen->OnUIShowAfter.Add(later);
}

// Lists the panels that HandOff waits for through actionOnInit. A panel type added here must have
// that member, and one left out gets its step as soon as it has loaded.
template <class T>
constexpr bool kHasInitHook = std::is_same_v<T, PopupBottomDormitory> || std::is_same_v<T, PopupBottomCafeteria> ||
                              std::is_same_v<T, PopupBottomLibrary> || std::is_same_v<T, PopupBottomStore>;

// The panel hand-off: `step` runs with the screen at once when it is loaded, else when it loads; a panel with an
// init hook is waited for through it, so the step sees the panel filled for the tapped room.
template <class T>
void HandOff(UISystem& ui, std::function<void(T*)> step) {
  // Has to be called before the room is tapped. A loaded panel takes the step right now, before
  // the tap shows it, so a step that needs the panel on show waits through AfterShow.
  if (T* loaded = ui.GetUI<T>()) {
    step(loaded);
    return;
  }
  ui.GetUI<T>([step](UIBase* screen) {
    T* panel = static_cast<T*>(screen);
    // The branch is settled at compile time, so panel types without actionOnInit still compile.
    if constexpr (kHasInitHook<T>) {
      engine::Ref<UIBase> ref(panel);
      // Assigning replaces a hook set earlier, so the latest shortcut wins. The hook keeps a Ref
      // because it outlives this callback.
      panel->actionOnInit = [ref, step] {
        if (UIBase* s = ref.Get()) step(static_cast<T*>(s));
      };
    } else {
      step(panel);
    }
  });
}

// Whether the room's tap will open nothing: rooms take no taps while the tutorial holds popups back, and the
// promotion room shows its lock toast until its tutorial has been reached.
bool TapRefused(GameRoot& root, const InGameRoomBase& room) {
  if (TutorialSystem::tutorialNoPopup) return true;
  if (dynamic_cast<const InGameRoomPromote*>(&room)) {
    const TutorialSystem& tutorial = root.TutorialSystem();
    // The promotion room refuses only while its tutorial is neither cleared nor running; during
    // that tutorial this test lets the tap through.
    return !tutorial.IsClearTuto(InGameRoomPromote::TutoKey) && !tutorial.IsActive(InGameRoomPromote::TutoKey);
  }
  return false;
}

// Gives -1, meaning no price, when there is no next object. The price is a callback so that the
// caller's lambda can index the list without a test of its own: it runs only when next lies within
// count.
engine::BigInteger NextObjectPrice(int next, size_t count, const std::function<engine::BigInteger()>& price) {
  if (next < 0 || static_cast<size_t>(next) >= count) return engine::BigInteger(-1);
  return price();
}

}  // namespace

// ---------------------------------------------------------------- building blocks

void MissionSystem::PlayButtonFinger(engine::Transform* button, const Mission_DataData& data) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !button) return;
  // The last digit of the table's slot number counts from 1: 21 gives index 0. A number ending in
  // 0 gives -1, finds no record, and the finger plays without watching progress.
  const int slot = data.slot() % 10 - 1;
  std::shared_ptr<MissionData> record =
      slot >= 0 && static_cast<size_t>(slot) < userData.size() ? userData[static_cast<size_t>(slot)] : nullptr;
  // The callback keeps the address of data beyond this call, so data has to be a table row that
  // stays loaded and not a temporary.
  const Mission_DataData* row = &data;
  root->EffectSystem().MultiPlay<FingerEffect>(
      button->position(),
      [record, row](FingerEffect* finger) {
        if (finger && record) finger->SubscribeMission(record->activeValue, *row);
      },
      button);
}

void MissionSystem::PlayUnlockFinger(engine::GameObject* openBtn, const Mission_DataData& data) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // PlayButtonFinger ignores a null button silently, but here a missing one is logged, since the
  // class and house branches pass the button on untested.
  if (!openBtn) {
    engine::Log::Warning("Missions: the shortcut of mission type {} finds no unlock button", data.mission_type());
    return;
  }
  const int slot = data.slot() % 10 - 1;
  std::shared_ptr<MissionData> record =
      slot >= 0 && static_cast<size_t>(slot) < userData.size() ? userData[static_cast<size_t>(slot)] : nullptr;
  const Mission_DataData* row = &data;
  engine::Transform* at = openBtn->transform();
  root->EffectSystem().MultiPlay<FingerEffect>(
      at->position(),
      [record, row](FingerEffect* finger) {
        if (!finger) return;
        finger->IsWorldSpace(true);
        finger->SetOffset(kUnlockFingerOffset);
        if (record) finger->SubscribeMission(record->activeValue, *row);
      },
      at);
}

void MissionSystem::ShowEffectFingerCenter(const Mission_DataData* data) {
  // The flag goes down before any test, so it is lowered even when no effect can be played. data
  // may be null; the finger then has no mission to watch.
  OnShortCut = false;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  std::shared_ptr<MissionData> record;
  if (data) {
    const int slot = data->slot() % 10 - 1;
    if (slot >= 0 && static_cast<size_t>(slot) < userData.size()) record = userData[static_cast<size_t>(slot)];
  }
  root->EffectSystem().MultiPlay<FingerEffect>(engine::Vector3{}, [record, data](FingerEffect* finger) {
    if (finger && record && data) finger->SubscribeMission(record->activeValue, *data);
  });
}

void MissionSystem::ShowEffectFingerConMission() {
  OnShortCut = false;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // A weak pointer lets the finger find out that the content mission is gone without keeping it
  // alive.
  std::weak_ptr<ContentMissionInfo> content = conMission;
  root->EffectSystem().MultiPlay<FingerEffect>(engine::Vector3{}, [content](FingerEffect* finger) {
    if (finger && !content.expired()) finger->SubscribeContentMission();
  });
}

// ---------------------------------------------------------------- stage missions

namespace {

// The panel step of most rooms: the flag goes down, and once the panel shows the finger points at the button
// `button` gives (none for the kinds without one).
template <class T>
std::function<void(T*)> PanelStep(MissionSystem& missions, const Mission_DataData& data,
                                  std::function<engine::Transform*(T*)> button, bool noFinger = false) {
  // The returned step can run after ShortCut has ended, so it holds a pointer to the table row and
  // a reference to the system, both of which must outlive the panel's loading.
  const Mission_DataData* row = &data;
  return [&missions, row, button, noFinger](T* panel) {
    // Lowered even if no finger follows, so a shortcut that reaches its panel ends the flag in
    // either case.
    missions.OnShortCut = false;
    if (!button || noFinger) return;
    engine::Ref<UIBase> ref(panel);
    AfterShow(panel, [&missions, row, button, ref] {
      UIBase* s = ref.Get();
      if (!s) return;
      // The button is looked up only now, after the show, because until then the panel may not be
      // filled for the tapped room.
      engine::Transform* at = button(static_cast<T*>(s));
      if (!at)
        engine::Log::Warning("Missions: the shortcut of mission type {} finds no button on {}", row->mission_type(),
                             T::StaticTypeName());
      // PlayButtonFinger ignores null, so a missing button ends in the warning alone.
      missions.PlayButtonFinger(at, *row);
    });
  };
}

}  // namespace

// Goes by the shortcut value of the mission's type: 0 does nothing, 2 opens a help popup for three
// types, and other values lead to a room, page or popup. For a closed room the camera moves there,
// usually with a finger; an open one is tapped while a step waits for its panel. Callbacks lower
// OnShortCut in many branches, so it can still be up when this returns.
void MissionSystem::ShortCut(const Mission_DataData& data) {
  const Neighbours n = Near();
  const Mission_Type* types = typeTable ? typeTable : (n.tables ? n.tables->GetTable<Mission_Type>() : nullptr);
  const Mission_TypeData* type = types ? types->GetData(data.mission_type()) : nullptr;
  if (!type) {
    engine::Log::Warning("Missions: Mission_Type has no row {}; the shortcut does nothing", data.mission_type());
    return;
  }
  if (type->shortcut() == 0) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  UISystem& ui = root->UISystem();
  const auto kind = static_cast<MissionType>(type->index());
  if (type->shortcut() == 2) {
    if (kind == MissionType::FameAchieve)
      ui.OpenUI<PopupHelpinfoFame>();
    else if (kind == MissionType::StudentPromote || kind == MissionType::StudentPromoteField)
      ui.OpenUI<PopupHelpinfoSucessPercent>();
    return;
  }
  InGameAcademyStage* stage = AcademyStage(*root);
  if (!stage) return;
  const int object = data.mission_object_index();
  const bool classTutorial = root->TutorialSystem().IsActive(kClassTutorial);
  // The stored callbacks below can run after this method has returned, so they capture self,
  // pointers and copies. enter and locked run at once and may take the locals by reference.
  MissionSystem& self = *this;

  // A room the mission names that does not exist ends the shortcut with a warning.
  auto missing = [&data](const char* what, int idx) {
    // Returns nothing, so a case can log and leave in one return statement.
    engine::Log::Warning("Missions: the shortcut of mission type {} finds no {} {}", data.mission_type(), what, idx);
  };
  // The hand-off into an open room, unless its tap will open nothing: then no hook is left behind.
  auto enter = [&](InGameRoomBase& room, auto&& handOff) {
    if (TapRefused(*root, room)) {
      OnShortCut = false;
    } else {
      handOff();
    }
    // The tap comes after the hand-off, because the hook must be in place before the room opens
    // and fills its panel. A refused tap is still made, so the room reacts to it as to the
    // player's own.
    room.OnClickRoom();
  };
  // A locked room: the camera goes to it, the flag goes down and `finger` shows where it unlocks.
  auto locked = [&](InGameRoomBase& room, auto&& finger) {
    Focus(*root, FocusTransOf(room));
    OnShortCut = false;
    finger();
  };

  switch (kind) {
    case MissionType::RecruitUpgrade:
    case MissionType::MarketingCount: {
      // The popup opens even if the recruit point is missing; just the glide is left out.
      if (InGameRecruit* recruit = stage->recruit.Get()) Focus(*root, recruit->transform());
      const Mission_DataData* row = &data;
      const bool marketing = kind == MissionType::MarketingCount;
      ui.OpenUI<PopupRecruit>([&self, root, row, marketing](PopupRecruit* popup) {
        self.OnShortCut = false;
        // Closing the popup takes the camera back to the view kept by Focus. The camera is fetched
        // again at that time, since the mode may have changed.
        popup->OnUIHide.Add([root] {
          if (PanAndZoom* camera = ModeCamera(*root)) camera->FocusOutBackup();
        });
        engine::Ref<PopupRecruit> ref(popup);
        AfterShow(popup, [&self, row, ref, marketing] {
          PopupRecruit* p = ref.Get();
          if (!p) return;
          if (!marketing) {
            self.PlayButtonFinger(p->GetUpBtnTrans(), *row);
            return;
          }
          // Marketing choices are counted from 1 in the table and from 0 in the popup: object 3
          // asks for button 2.
          engine::Transform* at = p->GetMarketingBtnTrans(row->mission_object_index() - 1);
          if (!at) {
            engine::Log::Warning("Missions: the recruit popup has no marketing choice {}",
                                 row->mission_object_index());
            return;
          }
          GameRoot* r = GameRoot::GetInstance();
          const int slot = row->slot() % 10 - 1;
          std::shared_ptr<MissionData> record = slot >= 0 && static_cast<size_t>(slot) < self.userData.size()
                                                    ? self.userData[static_cast<size_t>(slot)]
                                                    : nullptr;
          if (r)
            r->EffectSystem().MultiPlay<FingerEffect>(
                at->position(),
                [record, row](FingerEffect* finger) {
                  if (!finger) return;
                  // The marketing finger gets an explicit offset of zero, which PlayButtonFinger
                  // does not set; that is why the effect is played directly here.
                  finger->SetOffset({0, 0, 0});
                  if (record) finger->SubscribeMission(record->activeValue, *row);
                },
                at);
        });
      });
      return;
    }
    case MissionType::AdmissionLevel:
    case MissionType::AdmissionAdd: {
      InGameRoomBase* room = stage->GetRoomByName(Config::AdmissionRoomName, -1);
      if (!room) return missing("admission office", -1);
      // Objects count from 1 and the panel's entries from 0, so object 2 points at entry 1. The
      // sorting hat below does likewise.
      const int slotIdx = object - 1;
      const bool level = kind == MissionType::AdmissionLevel;
      enter(*room, [&] {
        HandOff<PopupBottomAdmission>(ui, PanelStep<PopupBottomAdmission>(self, data, [slotIdx, level](PopupBottomAdmission* p) {
          return level ? p->GetLevelBtnTrans(slotIdx) : p->GetAddBtnTrans(slotIdx);
        }));
      });
      return;
    }
    case MissionType::SortingHatLevel:
    case MissionType::SortingHatAdd: {
      InGameRoomBase* room = stage->GetRoomByName(Config::SortingRoomName, -1);
      if (!room) return missing("sorting hat", -1);
      const int slotIdx = object - 1;
      const bool level = kind == MissionType::SortingHatLevel;
      enter(*room, [&] {
        HandOff<PopupBottomHat>(ui, PanelStep<PopupBottomHat>(self, data, [slotIdx, level](PopupBottomHat* p) {
          return level ? p->GetLevelBtnTrans(slotIdx) : p->GetAddBtnTrans(slotIdx);
        }));
      });
      return;
    }
    case MissionType::ClassLevel:
    case MissionType::ClassSeat:
    case MissionType::ClassTime:
    case MissionType::ClassOpen: {
      InGameRoomClass* room = stage->GetClassRoomByIdx(object);
      if (!room) return missing("class", object);
      if (!room->IsOpenRoom()) {
        // The unlock finger is held back during the class tutorial, but the camera still goes to
        // the room.
        return locked(*room, [&] {
          if (!classTutorial) PlayUnlockFinger(room->GetOpenBtnObj(), data);
        });
      }
      // Stays empty for ClassOpen: the class is already open here, so PanelStep just lowers the
      // flag.
      std::function<engine::Transform*(PopupBottomClass*)> button;
      if (kind == MissionType::ClassLevel) button = [](PopupBottomClass* p) { return p->GetLevelBtnTrans(); };
      if (kind == MissionType::ClassSeat) button = [](PopupBottomClass* p) { return p->GetSeatBtnTrans(); };
      if (kind == MissionType::ClassTime) button = [](PopupBottomClass* p) { return p->GetTimeBtnTrans(); };
      enter(*room, [&] { HandOff<PopupBottomClass>(ui, PanelStep<PopupBottomClass>(self, data, button, classTutorial)); });
      return;
    }
    case MissionType::SupervisorLevel: {
      InGameRoomBase* room = stage->GetRoomByName(Config::SupervisorRoomName, object);
      if (!room) return missing("supervisor office", object);
      // A closed supervisor office gets the centre finger, as no unlock button is used for it
      // here.
      if (!room->IsOpenRoom()) return locked(*room, [&] { ShowEffectFingerCenter(&data); });
      enter(*room, [&] {
        HandOff<PopupBottomPrefect>(
            ui, PanelStep<PopupBottomPrefect>(self, data, [](PopupBottomPrefect* p) { return p->GetLevelBtnTrans(); }));
      });
      return;
    }
    case MissionType::HouseOpen:
    case MissionType::HouseObjAllOpen:
    case MissionType::HouseObjAllLevel:
    case MissionType::HouseBed:
    case MissionType::HouseTime: {
      InGameHouse* house = stage->GetHouse(object);
      if (!house) return missing("house", object);
      if (!house->IsOpen.Value()) {
        // The flag stays up for the quiet-screen queue to lower; the finger shows even during the tutorial.
        Focus(*root, house->GetFocusTrans() ? house->GetFocusTrans() : house->transform());
        PlayUnlockFinger(house->GetOpenBtnObj(), data);
        return;
      }
      std::function<engine::Transform*(PopupBottomDormitory*)> button;
      // HouseOpen has nothing left to point at in an open house. For the other kinds the panel
      // itself finds the button from the mission index and the object.
      if (kind != MissionType::HouseOpen) {
        const int missionIdx = type->index();
        button = [missionIdx, object](PopupBottomDormitory* p) { return p->GetMissionShortCutTrans(missionIdx, object); };
      }
      // The same order as in enter: first the hand-off, then the tap that opens the panel.
      HandOff<PopupBottomDormitory>(ui, PanelStep<PopupBottomDormitory>(self, data, button));
      house->OnClickRoom();
      return;
    }
    case MissionType::CafeteriaOpen:
    case MissionType::CafeteriaObjOpen:
    case MissionType::CafeteriaTable:
    case MissionType::CafeteriaTime:
    case MissionType::LibraryOpen:
    case MissionType::LibraryObjOpen:
    case MissionType::LibrarySeat:
    case MissionType::LibraryTime:
    case MissionType::StoreOpen:
    case MissionType::StoreViewTime:
    case MissionType::StorePayLevel: {
      // These ranges rely on the enum order: the cafeteria kinds must lie together from
      // CafeteriaOpen to CafeteriaTime, and the library kinds likewise. What is in neither range
      // counts as a store.
      const bool cafeteria = kind >= MissionType::CafeteriaOpen && kind <= MissionType::CafeteriaTime;
      const bool library = kind >= MissionType::LibraryOpen && kind <= MissionType::LibraryTime;
      // Only a store is looked up by the mission's object; the other two are asked for with -1.
      InGameRoomBase* room = cafeteria ? stage->GetRoomByName(Config::CafeteriaRoomName, -1)
                             : library ? stage->GetRoomByName(Config::LibraryRoomName, -1)
                                       : stage->GetRoomByName(Config::StoreRoomName, object);
      if (!room) return missing(cafeteria ? "cafeteria" : library ? "library" : "store", cafeteria || library ? -1 : object);
      if (!room->IsOpenRoom()) {
        return locked(*room, [&] {
          if (classTutorial) return;
          engine::GameObject* openBtn = nullptr;
          // The open button is reached through the concrete room type. If the cast or the button
          // gives null, no finger is shown and, unlike for classes, nothing is logged.
          if (auto* c = dynamic_cast<InGameRoomCafeteria*>(room); c && cafeteria) openBtn = c->GetOpenBtnObj();
          if (auto* l = dynamic_cast<InGameRoomLibrary*>(room); l && library) openBtn = l->GetOpenBtnObj();
          if (auto* s = dynamic_cast<InGameRoomStore*>(room); s && !cafeteria && !library) openBtn = s->GetOpenBtnObj();
          if (openBtn) PlayUnlockFinger(openBtn, data);
        });
      }
      if (cafeteria) {
        // CafeteriaOpen leaves button empty and so gets the panel without a finger, as LibraryOpen
        // and StoreOpen do below. CafeteriaObjOpen points at the object named by the mission.
        std::function<engine::Transform*(PopupBottomCafeteria*)> button;
        if (kind == MissionType::CafeteriaTime) button = [](PopupBottomCafeteria* p) { return p->GetTimeBtnTrans(); };
        if (kind == MissionType::CafeteriaTable) button = [](PopupBottomCafeteria* p) { return p->GetSeatBtnTrans(); };
        if (kind == MissionType::CafeteriaObjOpen)
          button = [object](PopupBottomCafeteria* p) { return p->GetObjTrans(object); };
        enter(*room, [&] { HandOff<PopupBottomCafeteria>(ui, PanelStep<PopupBottomCafeteria>(self, data, button)); });
      } else if (library) {
        std::function<engine::Transform*(PopupBottomLibrary*)> button;
        if (kind == MissionType::LibraryTime) button = [](PopupBottomLibrary* p) { return p->GetTimeBtnTrans(); };
        if (kind == MissionType::LibrarySeat) button = [](PopupBottomLibrary* p) { return p->GetSeatBtnTrans(); };
        if (kind == MissionType::LibraryObjOpen)
          button = [object](PopupBottomLibrary* p) { return p->GetObjTrans(object); };
        enter(*room, [&] { HandOff<PopupBottomLibrary>(ui, PanelStep<PopupBottomLibrary>(self, data, button)); });
      } else {
        std::function<engine::Transform*(PopupBottomStore*)> button;
        if (kind == MissionType::StorePayLevel) button = [](PopupBottomStore* p) { return p->GetPayBtnTrans(); };
        if (kind == MissionType::StoreViewTime) button = [](PopupBottomStore* p) { return p->GetViewBtnTrans(); };
        enter(*room, [&] { HandOff<PopupBottomStore>(ui, PanelStep<PopupBottomStore>(self, data, button)); });
      }
      return;
    }
    case MissionType::PromoteTime:
    case MissionType::PromotePerson: {
      InGameRoomBase* room = stage->GetRoomByName(Config::PromoteRoomName, object);
      if (!room) return missing("promotion room", object);
      if (!room->IsOpenRoom()) return locked(*room, [&] { ShowEffectFingerCenter(&data); });
      const int item = kind == MissionType::PromoteTime ? 0 : 1;
      enter(*room, [&] {
        HandOff<PageStudentPromote>(
            ui, PanelStep<PageStudentPromote>(self, data, [item](PageStudentPromote* p) { return p->GetUpBtnTrans(item); }));
      });
      return;
    }
    case MissionType::PromoteFieldTime: {
      InGameRoomBase* room = stage->GetRoomByName(Config::PromoteFieldRoomName, -1);
      if (!room) return missing("promotion field", -1);
      if (!room->IsOpenRoom()) return locked(*room, [&] { ShowEffectFingerCenter(&data); });
      enter(*room, [&] {
        HandOff<PageStudentPromoteField>(ui, PanelStep<PageStudentPromoteField>(
                                                 self, data, [](PageStudentPromoteField* p) { return p->GetUpBtnTrans(0); }));
      });
      return;
    }
    case MissionType::StudentPromote:
    case MissionType::StudentPromoteField: {
      const bool field = kind == MissionType::StudentPromoteField;
      // For StudentPromote the object names a student and not a room, so the room is found through
      // the student. The cast gives both branches of the choice the same type.
      InGameRoomBase* room = field ? stage->GetRoomByName(Config::PromoteFieldRoomName, -1)
                                   : static_cast<InGameRoomBase*>(stage->GetPromoteRoomByStudent(object));
      if (!room) return missing(field ? "promotion field" : "promotion room for student", field ? -1 : object);
      if (!room->IsOpenRoom()) return locked(*room, [&] { ShowEffectFingerCenter(&data); });
      // These pages get no finger; they are asked to focus the student instead. Here the flag goes
      // down only after the page has been shown, while PanelStep lowers it as soon as it has the
      // panel.
      enter(*room, [&] {
        if (field)
          HandOff<PageStudentPromoteField>(ui, [&self, object](PageStudentPromoteField* page) {
            engine::Ref<PageStudentPromoteField> ref(page);
            AfterShow(page, [&self, ref, object] {
              self.OnShortCut = false;
              if (PageStudentPromoteField* p = ref.Get()) p->ShowFocus(object);
            });
          });
        else
          HandOff<PageStudentPromote>(ui, [&self, object](PageStudentPromote* page) {
            engine::Ref<PageStudentPromote> ref(page);
            AfterShow(page, [&self, ref, object] {
              self.OnShortCut = false;
              if (PageStudentPromote* p = ref.Get()) p->ShowFocus(object);
            });
          });
      });
      return;
    }
    case MissionType::StudentExp:
      if (n.contents && n.contents->IsOpen(ContentsOpenIndex::Student))
        ui.OpenUI<PageStudent>([&self](PageStudent*) { self.OnShortCut = false; });
      return;
    case MissionType::BoxOpen:
      ui.OpenUI<PageShop>([&self](PageShop* shop) {
        self.OnShortCut = false;
        shop->SetFocus(PageShop::ShopContentsType::Box);
      });
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------- minigame daily missions

engine::BigInteger MissionSystem::UpgradePrices::ClassStep(const ClassData& cls) const {
  // A class without the step property is priced as level 0. Without a price source the answer is
  // -1, which the choosers below read as no price.
  const auto at = static_cast<size_t>(Config::ClassLevelIndexStep);
  const int level = at < cls.levelProp.size() && cls.levelProp[at] ? cls.levelProp[at]->Value() : 0;
  return classStep ? classStep(cls.idx, level) : engine::BigInteger(-1);
}

// Wraps the economy's price calls so that the two choosers depend on UpgradePrices alone. The
// functions hold a bare pointer, so the result must not outlive economy; both shortcuts use it
// within a single call.
MissionSystem::UpgradePrices MissionSystem::EconomyPrices(StageSupportManager& economy) {
  UpgradePrices prices;
  StageSupportManager* e = &economy;
  prices.classStep = [e](int idx, int level) { return e->GetClassUpPrice(idx, level); };
  prices.cafeteria = [e](int room, int obj, int level) { return e->GetCafeteriaObjectPriceLevel(room, obj, level); };
  prices.library = [e](int room, int obj, int level) { return e->GetLibraryObjectPriceLevel(room, obj, level); };
  prices.store = [e](int room, int obj, int level) { return e->GetStoreObjectPriceLevel(room, obj, level); };
  prices.house = [e](int house, int obj, int level) { return e->GetHouseObjectPriceLevel(house, obj, level); };
  return prices;
}

// Returns -1 if the list is empty or begins with null. The first class is the starting choice, so
// it is also the answer when no class has a price above 0. Prices of -1, 300 and 200 pick the
// third class.
int MissionSystem::CheapestClassStep(const StageData& stage, const UpgradePrices& prices) {
  if (stage.ClassDataList.empty() || !stage.ClassDataList.front()) return -1;
  int candidate = stage.ClassDataList.front()->idx;
  engine::BigInteger min = prices.ClassStep(*stage.ClassDataList.front());
  for (const auto& cls : stage.ClassDataList) {
    if (!cls) continue;
    const engine::BigInteger price = prices.ClassStep(*cls);
    // While min is still -1, the first real price is taken whatever its size. On equal prices the
    // earlier class stays.
    if (price > 0 && (price < min || min < 0)) {
      candidate = cls->idx;
      min = price;
    }
  }
  return candidate;
}

// Compares classes, cafeterias, libraries and stores first and houses last, all against one
// running minimum. house is thus filled only if it beats the rest, and then it is the cheapest
// overall. With a class at 500, a store at 300 and a house at 250 the house is chosen; with the
// house at 350 it would be the store.
MissionSystem::UpgradeTarget MissionSystem::CheapestUpgrade(const StageData& stage, const UpgradePrices& prices) {
  UpgradeTarget room, house;
  engine::BigInteger min(-1);
  // Lowers min as a side effect, so it has to be asked last, after the tests that rule an entry
  // out.
  auto better = [&min](const engine::BigInteger& price) {
    if (!(price > 0 && (price < min || min < 0))) return false;
    min = price;
    return true;
  };
  for (const auto& cls : stage.ClassDataList)
    if (cls && cls->isOpen.Value() && better(prices.ClassStep(*cls))) room = {UpgradeTarget::Kind::Class, cls->idx};
  // One body serves four kinds of place, each priced by its next locked object. Places that are
  // closed or null are skipped, and those with nothing left to unlock drop out through their price
  // of -1.
  auto objects = [&](const auto& list, UpgradeTarget::Kind kind, const auto& price, UpgradeTarget& target) {
    for (const auto& data : list) {
      if (!data || !data->isOpen.Value()) continue;
      const int next = data->NextLockObject();
      const auto& objs = data->objDatas;
      const engine::BigInteger cost = NextObjectPrice(next, objs.size(), [&] {
        const auto& obj = *objs[static_cast<size_t>(next)];
        return price ? price(data->idx, obj.Index, obj.Level.Value()) : engine::BigInteger(-1);
      });
      if (better(cost)) target = {kind, data->idx};
    }
  };
  objects(stage.CafeteriaDataList, UpgradeTarget::Kind::Cafeteria, prices.cafeteria, room);
  objects(stage.LibraryDataList, UpgradeTarget::Kind::Library, prices.library, room);
  objects(stage.StoreDataList, UpgradeTarget::Kind::Store, prices.store, room);
  objects(stage.HouseDataList, UpgradeTarget::Kind::House, prices.house, house);
  return house.kind != UpgradeTarget::Kind::None ? house : room;
}

// The counterpart for the daily missions of the minigames, with its own type table. A shortcut
// value of 0 does nothing; other values go by the type's index. No finger is played in these
// cases: the player is taken to a popup, a page or a room.
void MissionSystem::ShortCut(const Minigame_Daily_Mission_DataData& data) {
  const Neighbours n = Near();
  const auto* types = n.tables ? n.tables->GetTable<Minigame_Daily_Mission_Type>() : nullptr;
  const Minigame_Daily_Mission_TypeData* type = types ? types->GetData(data.daily_mission_type()) : nullptr;
  if (!type) {
    engine::Log::Warning("Missions: Minigame_Daily_Mission_Type has no row {}; the shortcut does nothing",
                         data.daily_mission_type());
    return;
  }
  if (type->shortcut() == 0) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  UISystem& ui = root->UISystem();
  MissionSystem& self = *this;
  using Mini = MiniGameSystem::MiniGameMissionType;
  switch (static_cast<Mini>(type->index())) {
    case Mini::PlayMarketingGem:
    case Mini::PlayMarketingAds:
    case Mini::PlayMarketingGold: {
      InGameAcademyStage* stage = AcademyStage(*root);
      if (InGameRecruit* recruit = stage ? stage->recruit.Get() : nullptr) Focus(*root, recruit->transform());
      ui.OpenUI<PopupRecruit>([&self, root](PopupRecruit* popup) {
        self.OnShortCut = false;
        popup->OnUIHide.Add([root] {
          if (PanAndZoom* camera = ModeCamera(*root)) camera->FocusOutBackup();
        });
      });
      return;
    }
    case Mini::ClearMission:
    case Mini::ClearContentMission:
      ui.OpenUI<PopupMission>([&self](PopupMission*) { self.OnShortCut = false; });
      return;
    case Mini::OpenGacha:
      ui.OpenUI<PageShop>([&self](PageShop* shop) {
        self.OnShortCut = false;
        shop->SetFocus(PageShop::ShopContentsType::Box);
      });
      return;
    case Mini::GetClassStep: {
      // Lowered at once, because no callback follows that could do it.
      OnShortCut = false;
      InGameAcademyStage* stage = AcademyStage(*root);
      StageData* record = Stage();
      if (!stage || !record || !n.economy) return;
      const int idx = CheapestClassStep(*record, EconomyPrices(*n.economy));
      // The chosen class is opened by a plain tap. An idx of -1 means that there is no class to
      // choose.
      if (InGameRoomClass* room = idx >= 0 ? stage->GetClassRoomByIdx(idx) : nullptr) room->OnClickRoom();
      return;
    }
    case Mini::Upgrade: {
      OnShortCut = false;
      InGameAcademyStage* stage = AcademyStage(*root);
      StageData* record = Stage();
      if (!stage || !record || !n.economy) return;
      const UpgradeTarget target = CheapestUpgrade(*record, EconomyPrices(*n.economy));
      // The kind says in which list idx counts, so the lookup depends on it. A target of None
      // means that nothing had a price, and no room is tapped.
      switch (target.kind) {
        case UpgradeTarget::Kind::House:
          if (InGameHouse* house = stage->GetHouse(target.idx)) house->OnClickRoom();
          return;
        case UpgradeTarget::Kind::Class:
          if (InGameRoomClass* room = stage->GetClassRoomByIdx(target.idx)) room->OnClickRoom();
          return;
        case UpgradeTarget::Kind::Cafeteria:
        case UpgradeTarget::Kind::Library:
        case UpgradeTarget::Kind::Store: {
          // These three kinds share one lookup by room name and index; only the name differs.
          const char* key = target.kind == UpgradeTarget::Kind::Cafeteria ? Config::CafeteriaRoomName
                            : target.kind == UpgradeTarget::Kind::Library ? Config::LibraryRoomName
                                                                          : Config::StoreRoomName;
          if (InGameRoomBase* room = stage->GetRoomByName(key, target.idx)) room->OnClickRoom();
          return;
        }
        case UpgradeTarget::Kind::None:
          return;
      }
      return;
    }
    default:
      return;
  }
}

// ---------------------------------------------------------------- the content mission

void MissionSystem::ContentMissionShortCut() {
  const Neighbours n = Near();
  if (!conMission || !conMission->userData) return;
  // SubscribeContentMission sets the type row, but InitContentMission does not call it while the
  // slot is closed, so the row is looked up here if needed and kept for the next time.
  if (!typeTd) {
    const auto* types = n.tables ? n.tables->GetTable<Content_Mission_Type>() : nullptr;
    typeTd = types ? types->GetData(conMission->userData->activeType.Value()) : nullptr;
    if (!typeTd) {
      engine::Log::Warning("Missions: Content_Mission_Type has no row {}; the shortcut does nothing",
                           conMission->userData->activeType.Value());
      return;
    }
  }
  if (typeTd->shortcut() == 0) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  UISystem& ui = root->UISystem();
  const int object = conMission->td ? conMission->td->content_mission_object_index() : -1;
  MissionSystem& self = *this;
  switch (static_cast<ContentMissionType>(typeTd->index())) {
    case ContentMissionType::MagicStoneLevelUpTarget: {
      // The table is asked only to check that the object exists; the page is opened without being
      // told which one.
      const auto* abilities = n.tables ? n.tables->GetTable<MagicStone_Ability_Type>() : nullptr;
      if (abilities && abilities->GetData(object))
        ui.OpenUI<PageMagicStoneUse>();
      else
        engine::Log::Warning("Missions: MagicStone_Ability_Type has no row {}; the shortcut does nothing", object);
      return;
    }
    case ContentMissionType::PromoteRateTarget: {
      InGameAcademyStage* stage = AcademyStage(*root);
      InGameRoomBase* room = stage ? stage->GetPromoteAndFieldByStudent(object) : nullptr;
      // Without a room no callback will lower the flag, so it goes down here.
      if (!room) {
        OnShortCut = false;
        return;
      }
      if (!room->IsOpenRoom()) {
        // A closed room gets the camera and then the content finger, whose method lowers the flag.
        Focus(*root, FocusTransOf(*room));
        ShowEffectFingerConMission();
        return;
      }
      // A refused tap gets no hand-off, so no step waits for a page that does not open. Otherwise
      // the room's class decides which page to wait for, and the tap below comes after the
      // hand-off, as in ShortCut.
      if (TapRefused(*root, *room)) {
        OnShortCut = false;
      } else if (dynamic_cast<InGameRoomPromote*>(room)) {
        HandOff<PageStudentPromote>(ui, [&self, object](PageStudentPromote* page) {
          engine::Ref<PageStudentPromote> ref(page);
          AfterShow(page, [&self, ref, object] {
            self.OnShortCut = false;
            if (PageStudentPromote* p = ref.Get()) p->ShowFocus(object);
          });
        });
      } else if (dynamic_cast<InGameRoomPromoteField*>(room)) {
        HandOff<PageStudentPromoteField>(ui, [&self, object](PageStudentPromoteField* page) {
          engine::Ref<PageStudentPromoteField> ref(page);
          AfterShow(page, [&self, ref, object] {
            self.OnShortCut = false;
            if (PageStudentPromoteField* p = ref.Get()) p->ShowFocus(object);
          });
        });
      }
      room->OnClickRoom();
      return;
    }
    case ContentMissionType::SymbolLevelTotal: {
      StageData* stage = Stage();
      if (!stage || !n.contents || !n.contents->IsOpen(ContentsOpenIndex::Symbol)) return;
      const ClassData* pick = nullptr;
      // Picks the open class with the lowest symbol level, leaving out those at 100 or more; on a
      // tie the first stays. Levels 40, 12, 100 and 12 pick the second class.
      for (const auto& cls : stage->ClassDataList)
        if (cls && cls->isOpen.Value() && cls->symbolLevel.Value() < 100 &&
            (!pick || cls->symbolLevel.Value() < pick->symbolLevel.Value()))
          pick = cls.get();
      if (!pick) return;
      InGameRoomClass* room = ProjectUtility::GetClassRoom(pick->idx);
      if (!room) return;
      const auto* symbols = n.tables ? n.tables->GetTable<Symbol_Info>() : nullptr;
      const Symbol_InfoData* symbol = nullptr;
      if (symbols)
        for (const auto& row : symbols->DataList())
          if (row && row->symbol_class() == pick->idx) {
            symbol = row.get();
            break;
          }
      if (!symbol) {
        engine::Log::Warning("Missions: Symbol_Info has no row for class {}; the shortcut does nothing", pick->idx);
        return;
      }
      Focus(*root, room->GetSymbolTrans());
      // The popup may open after this call, so the callback holds the shared record and a copy of
      // the index, not pick or symbol.
      std::shared_ptr<ClassData> data = stage->GetClassData(pick->idx);
      const int symbolIndex = symbol->index();
      ui.OpenUI<PopupSymbol>([data, symbolIndex](PopupSymbol* popup) { popup->Init(data, symbolIndex); });
      return;
    }
    case ContentMissionType::ManagerLevelTarget:
    case ContentMissionType::UsePotion:
      ui.OpenUI<PageManager>();
      return;
    case ContentMissionType::StudentExpTarget:
      ui.OpenUI<PageStudent>();
      return;
    case ContentMissionType::GoodRate:
      ui.OpenUI<PopupManageReview>();
      return;
    // UseGem and other types without a place of their own end here without an effect.
    default:
      return;
  }
}

}  // namespace Kestrune
