/*
 * Checks that the list of UI keys, the classes that declare those keys and the expected values in
 * two text files agree. Macros turn each listed type into a class of that name, and hand-written
 * classes in `wrong` and `right` reuse listed names to show at compile time which declarations are
 * refused. The generated classes are then read through the accessors into constant tables. At run
 * time the tests compare those tables, and the lists that tools walk, with the rows from
 * ReadFixture. A change to the list therefore needs the same change in the text file and in the
 * counts the tests expect.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIKeys.h"
#include "core/ui/UIPathAttribute.h"
#include "core/ui/UISystem.h"
#include "seasonal/HUDSeasonalTotal.h"
#include "ui/HUDTotal.h"

namespace uikeystest {

using Kestrune::AgreesWithUIKeys;
using Kestrune::FloatingDepthAttribute;
using Kestrune::FloatUIPathAttribute;
using Kestrune::UIBase;
using Kestrune::UIEventPathAttribute;
using Kestrune::UIPathAttribute;
namespace UIKeys = Kestrune::UIKeys;

// One class per listed screen and widget type, declared the way the game's classes declare their keys.
#define KR_TEST_SCREEN_CLASS(Name) \
  class Name : public UIBase {     \
    ENGINE_TYPE(Name, UIBase)      \
   public:                         \
    KR_UI_PATH(Name);              \
  };
// Each entry becomes a class in this namespace, such as PagePackageNoAds, so a newly listed type
// is covered without declaring it here.
KR_UI_SCREEN_TYPES(KR_TEST_SCREEN_CLASS)
#undef KR_TEST_SCREEN_CLASS

#define KR_TEST_FLOATING_CLASS(Name, Parent, Depth) \
  class Name : public engine::Behaviour {           \
    ENGINE_TYPE(Name, engine::Behaviour)            \
   public:                                          \
    KR_FLOATING_UI_PATH(Name);                      \
  };
KR_UI_FLOATING_TYPES(KR_TEST_FLOATING_CLASS)
#undef KR_TEST_FLOATING_CLASS

// ---- What does not compile.

template <UIKeys::detail::TypeName Name>
constexpr bool ListedScreen = requires { UIKeys::Screen<Name>(); };
// The requires-expression turns a refused lookup into false, which a static_assert can test. That
// works only if the refusal is part of the function's declaration, such as a constraint; an error
// inside its body would not become false.
template <UIKeys::detail::TypeName Name>
constexpr bool ListedWidget = requires { UIKeys::Floating<Name>(); };

// The positive case comes first: without it, checks that were false for all names would satisfy
// the assertions below.
static_assert(ListedScreen<"PopupExit"> && ListedWidget<"InGameTextUI">);
// Unlisted names and the screen bases, which are never opened, have no key.
static_assert(!ListedScreen<"PopupExits"> && !ListedScreen<"popupExit"> && !ListedScreen<"PopupFixture">);
static_assert(!ListedScreen<"FullScreenUI"> && !ListedScreen<"HUDAniBase"> && !ListedScreen<"Loading"> &&
              !ListedScreen<"PageMinigameBase">);
// Screens and widgets are separate lists: a name from one is not found in the other.
static_assert(!ListedWidget<"InGameFloatingUI"> && !ListedScreen<"InGameTextUI"> && !ListedWidget<"PopupExit">);

// A listed class whose key is written out must write the listed one.
namespace wrong {
class PopupExit : public UIBase {
  ENGINE_TYPE(PopupExit, UIBase)
 public:
  // One letter short of the listed "UI/Popup/PopupExit".
  static constexpr UIPathAttribute UIPath{"UI/Popup/PopupExt"};
};
class PopupMessage : public UIBase {
  ENGINE_TYPE(PopupMessage, UIBase)
 public:
  // The second argument is the HUD flag, so agreement takes in the placement and not just the
  // path.
  static constexpr UIPathAttribute UIPath{"UI/Popup/PopupMessage", true};  // not under the HUD root
};
class PopupSeasonalMissionClear : public UIBase {
  ENGINE_TYPE(PopupSeasonalMissionClear, UIBase)
 public:
  static constexpr UIPathAttribute UIPath{"UI/Popup/PopupSeasonalMissionClear"};  // the HUD root is missing
};
class PopupHelpinfoPiggyInfo : public UIBase {
  ENGINE_TYPE(PopupHelpinfoPiggyInfo, UIBase)
 public:
  // The listed key is "UI/Popup/PopupHelpinfoPiggy", without the "Info" that the class name ends
  // in.
  static constexpr UIPathAttribute UIPath{"UI/Popup/PopupHelpinfoPiggyInfo"};  // the rule's key is not its key
};
class PageFAQ : public UIBase {
  ENGINE_TYPE(PageFAQ, UIBase)
 public:
  // Despite its prefix this page is listed in the popup folder, as "UI/Popup/PageFAQ".
  static constexpr UIPathAttribute UIPath{"UI/Page/PageFAQ"};
};
// Listed, with no key of its own: the base's would be loaded.
class PagePackageNoAdsSale : public uikeystest::PagePackageNoAds {
  ENGINE_TYPE(PagePackageNoAdsSale, uikeystest::PagePackageNoAds)
};
// Listed too, but with no key at all, neither its own nor an inherited one.
class PopupOption : public UIBase {
  ENGINE_TYPE(PopupOption, UIBase)
};
// No listed screen has an event key.
class PopupMission : public UIBase {
  ENGINE_TYPE(PopupMission, UIBase)
 public:
  KR_UI_PATH(PopupMission);
  // The path above is the listed one, so the event key alone makes this class disagree.
  static constexpr UIEventPathAttribute UIEventPath{"UI/Popup/PopupMission_{0}"};
};
class InGameTextUI : public engine::Behaviour {
  ENGINE_TYPE(InGameTextUI, engine::Behaviour)
 public:
  static constexpr FloatUIPathAttribute FloatUIPath{"UI/InGame/InGameTextUI", true};
  static constexpr FloatingDepthAttribute FloatingDepth{4};
};
class InGameCatnapProgressUI : public engine::Behaviour {
  ENGINE_TYPE(InGameCatnapProgressUI, engine::Behaviour)
 public:
  static constexpr FloatUIPathAttribute FloatUIPath{"UI/InGame/InGameCatnapProgressUI", true};  // progress root
  static constexpr FloatingDepthAttribute FloatingDepth{2};
};
class InGameScriptBubbleSeasonalNpc : public engine::Behaviour {
  ENGINE_TYPE(InGameScriptBubbleSeasonalNpc, engine::Behaviour)
 public:
  static constexpr FloatUIPathAttribute FloatUIPath{"UI/InGame/InGameScriptBubbleSeasonalNpc", true};
  static constexpr FloatingDepthAttribute FloatingDepth{2};
};
// Depth left out: the listed depth is 20.
class InGameBubbleBtn : public engine::Behaviour {
  ENGINE_TYPE(InGameBubbleBtn, engine::Behaviour)
 public:
  // Key and root are not enough for a widget: its depth has to be declared and match as well.
  static constexpr FloatUIPathAttribute FloatUIPath{"UI/InGame/InGameBubbleBtn", true};
};
}  // namespace wrong

// Tells whether the accessor can be called for the class at all.
template <class T>
constexpr bool Readable = requires { Kestrune::UIPathOf<T>(); };

// A disagreeing class is also refused by UIPathOf, so its wrong key cannot be read that way.
static_assert(!AgreesWithUIKeys<wrong::PopupExit> && !Readable<wrong::PopupExit>);
static_assert(!AgreesWithUIKeys<wrong::PopupMessage> && !AgreesWithUIKeys<wrong::PopupSeasonalMissionClear>);
static_assert(!AgreesWithUIKeys<wrong::PopupHelpinfoPiggyInfo> && !AgreesWithUIKeys<wrong::PageFAQ>);
static_assert(!AgreesWithUIKeys<wrong::PagePackageNoAdsSale> && !AgreesWithUIKeys<wrong::PopupOption>);
static_assert(!AgreesWithUIKeys<wrong::PopupMission>);
static_assert(!AgreesWithUIKeys<wrong::InGameTextUI> && !AgreesWithUIKeys<wrong::InGameCatnapProgressUI>);
static_assert(!AgreesWithUIKeys<wrong::InGameScriptBubbleSeasonalNpc> && !AgreesWithUIKeys<wrong::InGameBubbleBtn>);

// Written out right, a listed key is accepted; so is any key of a class outside the list, and no key at all.
namespace right {
class PopupExit : public UIBase {
  ENGINE_TYPE(PopupExit, UIBase)
 public:
  static constexpr UIPathAttribute UIPath{"UI/Popup/PopupExit"};
};
class PopupFixture : public UIBase {
  ENGINE_TYPE(PopupFixture, UIBase)
 public:
  // The name is not listed, so neither the path nor the world flag is held to the rule.
  static constexpr UIPathAttribute UIPath{"Somewhere/Else", false, true};
};
class PopupFixtureChild : public PopupFixture {
  ENGINE_TYPE(PopupFixtureChild, PopupFixture)
};
// Outside the list, a subclass of a listed screen keeps its base's key.
class PopupExitVariant : public uikeystest::PopupExit {
  ENGINE_TYPE(PopupExitVariant, uikeystest::PopupExit)
};
class FullScreenUI : public UIBase {
  ENGINE_TYPE(FullScreenUI, UIBase)
};
}  // namespace right
static_assert(Kestrune::UIPathOf<right::PopupExit>()->Path() == "UI/Popup/PopupExit");
// Compares addresses: the subclass gets the very attribute of its base, not an equal copy.
static_assert(Kestrune::UIPathOf<right::PopupFixtureChild>() == &right::PopupFixture::UIPath);
static_assert(Kestrune::UIPathOf<right::PopupExitVariant>()->Path() == "UI/Popup/PopupExit");
// No key is a valid answer outside the list and reads as null, whereas the listed
// wrong::PopupOption is refused for the same omission.
static_assert(Kestrune::UIPathOf<right::FullScreenUI>() == nullptr);

// The widget that derives from another listed widget carries its own key and depth.
class InGameFocusProgressUIDerived : public InGameRoomWorkTimeUI {
  // The type carries the listed name while the C++ class needs another, because the macro above
  // has already generated an InGameFocusProgressUI here.
  ENGINE_TYPE(InGameFocusProgressUI, InGameRoomWorkTimeUI)
 public:
  // Without this line, name lookup would find the key and depth of the base widget.
  KR_FLOATING_UI_PATH(InGameFocusProgressUI);
};
static_assert(Kestrune::FloatUIPathOf<InGameFocusProgressUIDerived>()->Path() == "UI/InGame/InGameFocusProgressUI");
static_assert(Kestrune::FloatUIPathOf<InGameFocusProgressUIDerived>()->Progress());

// ---- The keys themselves.

// What the screen manager and the widget loader read of each class.
struct DeclaredScreen {
  std::string_view type;
  const UIPathAttribute* path;
  // Null when the class declares no event key.
  const UIEventPathAttribute* eventPath;
};
// Being constexpr, the table reads each class at compile time, so a listed class that UIPathOf
// refuses stops the build here.
constexpr DeclaredScreen kDeclaredScreens[] = {
#define KR_TEST_READ(Name) DeclaredScreen{#Name, Kestrune::UIPathOf<Name>(), Kestrune::UIEventPathOf<Name>()},
    KR_UI_SCREEN_TYPES(KR_TEST_READ)
#undef KR_TEST_READ
};
struct DeclaredWidget {
  std::string_view type;
  const FloatUIPathAttribute* path;
  int depth;
};
// The depth is read through the class, as the key is, and not from the macro's Depth argument.
constexpr DeclaredWidget kDeclaredWidgets[] = {
#define KR_TEST_READ(Name, Parent, Depth) \
  DeclaredWidget{#Name, Kestrune::FloatUIPathOf<Name>(), Kestrune::FloatingDepthOf<Name>()},
    KR_UI_FLOATING_TYPES(KR_TEST_READ)
#undef KR_TEST_READ
};

// Holds both sides of the comparison, the rows of a text file and what the classes declare. For
// screens the depth stays 0 and is not compared.
struct Expected {
  std::string key;
  std::string placement;  // "hud", "world", "main" for screens; "world", "progress" for widgets
  int depth = 0;
};

// Fields are separated by white space: type, key and two 0/1 flags for a screen, or type, key,
// placement and depth for a widget. A file that cannot be opened gives an empty map, which the
// size check of each caller then stops.
std::map<std::string, Expected> ReadFixture(const std::string& file, bool widgets) {
  std::ifstream in(std::string(KR_SOURCE_DIR) + "/tests/core/fixtures/UIKeys/" + file);
  EXPECT_TRUE(in.good()) << file;
  std::map<std::string, Expected> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string type;
    Expected e;
    if (widgets) {
      fields >> type >> e.key >> e.placement >> e.depth;
    } else {
      int hud = 0, world = 0;
      fields >> type >> e.key >> hud >> world;
      // Flags 1 0 give "hud", 0 1 "world" and 0 0 "main". "both" is kept apart so that a row with
      // two roots does not pass for either one.
      e.placement = hud ? (world ? "both" : "hud") : (world ? "world" : "main");
    }
    // A missing field or a non-numeric flag or depth sets the fail state, and the message shows
    // the line.
    EXPECT_FALSE(fields.fail()) << line;
    // emplace keeps the first row of a type and reports the second as a failure.
    EXPECT_TRUE(rows.emplace(type, e).second) << "listed twice: " << type;
  }
  return rows;
}

// Uses the same words as ReadFixture, so the two sides can be compared as strings.
std::string Placement(const UIPathAttribute& path) {
  return path.Hud() ? (path.World() ? "both" : "hud") : (path.World() ? "world" : "main");
}
// Widgets have a world and a progress root; "main" here means that neither flag is set.
std::string Placement(const FloatUIPathAttribute& path) {
  return path.World() ? (path.Progress() ? "both" : "world") : (path.Progress() ? "progress" : "main");
}

TEST(UIKeys, EveryScreenClassCarriesItsKeyAndPlacement) {
  const auto expected = ReadFixture("ScreenKeys.txt", false);
  ASSERT_EQ(expected.size(), 156u);

  // What the screen manager reads of each class.
  std::map<std::string, Expected> declared;
  for (const DeclaredScreen& d : kDeclaredScreens) {
    // Fatal, because the path is dereferenced below.
    ASSERT_NE(d.path, nullptr) << d.type;
    EXPECT_EQ(d.eventPath, nullptr) << d.type;
    declared[std::string(d.type)] = {std::string(d.path->Path()), Placement(*d.path)};
  }
  // Equal sizes, together with each expected type being found below, mean that neither side has an
  // extra type.
  ASSERT_EQ(declared.size(), expected.size());
  int pageFolder = 0, popupFolder = 0, hud = 0;
  for (const auto& [type, want] : expected) {
    ASSERT_TRUE(declared.count(type)) << type;
    EXPECT_EQ(declared[type].key, want.key) << type;
    EXPECT_EQ(declared[type].placement, want.placement) << type;
    // Each comparison adds 0 or 1. The totals of 41 and 115 make up all 156 screens, so no key
    // lies outside the two folders.
    pageFolder += want.key.starts_with("UI/Page/");
    popupFolder += want.key.starts_with("UI/Popup/");
    hud += want.placement == "hud";
  }
  EXPECT_EQ(pageFolder, 41);
  EXPECT_EQ(popupFolder, 115);
  EXPECT_EQ(hud, 3);

  // The list that tools walk gives the same keys.
  ASSERT_EQ(UIKeys::Screens().size(), expected.size());
  for (const UIKeys::ScreenKey& key : UIKeys::Screens()) {
    const auto it = expected.find(std::string(key.type));
    ASSERT_NE(it, expected.end()) << key.type;
    EXPECT_EQ(key.path, it->second.key);
    // Builds the attribute from the list entry, so the flags pass through the same Placement as
    // those of the classes.
    EXPECT_EQ(Placement(UIPathAttribute(key)), it->second.placement) << key.type;
  }
}

TEST(UIKeys, TheExceptionsLoadTheirOwnKeysAndRoots) {
  // The manager's view of the screens whose key is not the rule's.
  EXPECT_EQ(Kestrune::UISystem::GetUIPath<PopupHelpinfoPiggyInfo>(), "UI/Popup/PopupHelpinfoPiggy");
  EXPECT_EQ(Kestrune::UISystem::GetUIPath<PopupHelpinfoPiggyInfoSeasonal>(),
            "UI/Popup/PopupHelpinfoPiggyInfoSeasonal");
  EXPECT_EQ(Kestrune::UISystem::GetUIPath<PageFAQ>(), "UI/Popup/PageFAQ");
  EXPECT_EQ(Kestrune::UISystem::GetUIPath<PageStudent>(), "UI/Page/PageStudent");
  // Two seasonal popups with different roots: the HUD flag belongs to the single entry, not to the
  // name's prefix.
  EXPECT_TRUE(Kestrune::UIScreenTypeOf<PopupSeasonalMissionClear>().path->Hud());
  EXPECT_FALSE(Kestrune::UIScreenTypeOf<PopupSeasonalEnd>().path->Hud());

  // The two heads-up displays of the game take theirs from the list too.
  EXPECT_EQ(Kestrune::UISystem::GetUIPath<Kestrune::HUDTotal>(), "UI/Page/HUDTotal");
  // The namespace has to be written out: a bare HUDSeasonalTotal would name the class generated
  // from the list in this file, not the game's own.
  EXPECT_EQ(Kestrune::UISystem::GetUIPath<Kestrune::HUDSeasonalTotal>(), "UI/Page/HUDSeasonalTotal");
  EXPECT_TRUE(Kestrune::UIScreenTypeOf<Kestrune::HUDTotal>().path->Hud());
  EXPECT_TRUE(Kestrune::UIScreenTypeOf<Kestrune::HUDSeasonalTotal>().path->Hud());
  EXPECT_FALSE(Kestrune::HUDTotal::UIPath.World());
}

TEST(UIKeys, EveryWidgetClassCarriesItsKeyRootAndDepth) {
  const auto expected = ReadFixture("FloatingKeys.txt", true);
  ASSERT_EQ(expected.size(), 23u);

  std::map<std::string, Expected> declared;
  for (const DeclaredWidget& d : kDeclaredWidgets) {
    // Fatal for the same reason as with the screens: the next line reads through the pointer.
    ASSERT_NE(d.path, nullptr) << d.type;
    declared[std::string(d.type)] = {std::string(d.path->Path()), Placement(*d.path), d.depth};
  }
  ASSERT_EQ(declared.size(), expected.size());
  for (const auto& [type, want] : expected) {
    ASSERT_TRUE(declared.count(type)) << type;
    EXPECT_EQ(declared[type].key, want.key) << type;
    EXPECT_EQ(declared[type].placement, want.placement) << type;
    // Depth is compared for widgets only; a changed depth in the list shows up here until the text
    // file follows.
    EXPECT_EQ(declared[type].depth, want.depth) << type;
  }

  ASSERT_EQ(UIKeys::FloatingWidgets().size(), expected.size());
  for (const UIKeys::FloatingKey& key : UIKeys::FloatingWidgets()) {
    const auto it = expected.find(std::string(key.type));
    // Fatal, since the end iterator must not be read in the lines after it.
    ASSERT_NE(it, expected.end()) << key.type;
    EXPECT_EQ(key.path, it->second.key);
    EXPECT_EQ(Placement(FloatUIPathAttribute(key)), it->second.placement) << key.type;
    EXPECT_EQ(key.depth, it->second.depth) << key.type;
  }
}

}  // namespace uikeystest
