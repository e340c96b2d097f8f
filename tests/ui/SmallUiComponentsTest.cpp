// The small reusable components: the icon strip, the colour setting, the reward tooltip, the layout fix, the
// localized label, the activation log, the clip played on activation and the sound components.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/tables/SeasonalTables.h"
#include "core/ui/ChildObjectPicker.h"
#include "core/ui/ImageColorSetting.h"
#include "core/ui/LocalizeString.h"
#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameRootLanguage.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "tests/ui/UiComponentFixture.h"
#include "ui/EventColorChanger.h"
#include "ui/IconGridList.h"
#include "ui/ItemToolTip.h"
#include "ui/LayoutArrange.h"
#include "ui/ObjectActiveFollowComponent.h"
#include "ui/PlayAnimationOnEnable.h"
#include "ui/PlaySound.h"
#include "ui/PlaySoundAnimationKey.h"
#include "ui/PlaySoundButtonClick.h"
#include "ui/PlaySoundDelay.h"
#include "ui/PlaySoundEnable.h"
#include "ui/PlaySoundTmpToggleClick.h"

namespace Kestrune {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;

// A null parent leaves the object without one. Each object made here carries a RectTransform,
// which is what allows the static_casts of transform() to RectTransform in this file.
GameObject* UiObject(const std::string& name, GameObject* parent = nullptr) {
  GameObject* go = GameObject::CreateWith<RectTransform>(name);
  if (parent) go->transform()->SetParent(parent->transform());
  return go;
}

class SmallUi : public uitest::UiWorld {};

TEST_F(SmallUi, IconStripOpensByItsActiveIconsWithinItsBounds) {
  struct Case {
    int icons;
    float open;
  };
  // The cases aim at the lower bound, a width in between and the upper bound. With one icon the
  // open width is 150, the same as the folded width, so there the width cannot tell the two states
  // apart. The arrow's angle can: 0 when open, 180 when folded.
  for (const Case c : {Case{1, 150}, Case{4, 450}, Case{7, 550}}) {
    SCOPED_TRACE(c.icons);
    GameObject* strip = UiObject("Strip");
    // The strip stays inactive until contentTrans, arrowImg and foldBtn are set, so the code that
    // runs on activation finds them in place.
    strip->SetActive(false);
    static_cast<RectTransform*>(strip->transform())->SetSizeDelta({150, 120});
    GameObject* content = UiObject("Content", strip);
    // Two icons more than the case asks for are made and left inactive. The case of 4 thus has 6
    // children, and its 450 must come from the active ones, not from the child count.
    for (int i = 0; i < c.icons + 2; ++i) UiObject("Icon", content)->SetActive(i < c.icons);
    GameObject* arrow = UiObject("Arrow", strip);
    auto* arrowImage = arrow->AddComponent<engine::Image>();
    auto* fold = UiObject("Fold", strip)->AddComponent<engine::Button>();
    auto* list = strip->AddComponent<IconGridList>();
    list->contentTrans = content->transform();
    list->arrowImg = arrowImage;
    list->foldBtn = fold;
    list->widthEase = engine::Ease::Linear;
    strip->SetActive(true);
    auto* rect = static_cast<RectTransform*>(strip->transform());

    fold->Press();
    EXPECT_TRUE(list->isOpen);
    // The wait has to outlast the opening tween, since the checks read the settled width and
    // angle.
    Seconds(0.6);
    EXPECT_NEAR(rect->sizeDelta().x, c.open, 0.01f);
    EXPECT_FLOAT_EQ(rect->sizeDelta().y, 120) << "the height stays";
    EXPECT_NEAR(arrow->transform()->eulerAngles().z, 0, 0.01f);

    // Folding half way through an opening kills the running tweens: the strip ends folded.
    fold->Press();
    Frames(3);
    // Three frames into the folding the strip is told to open and at once to fold again. If the
    // opening tween survived the second call, it would still pull the width towards c.open and the
    // arrow towards 0.
    list->Set(true);
    list->Set(false);
    Seconds(0.6);
    EXPECT_NEAR(rect->sizeDelta().x, 150, 0.01f);
    EXPECT_NEAR(arrow->transform()->eulerAngles().z, 180, 0.01f);
    EXPECT_EQ(list->GetContent(), content->transform());
  }
}

TEST_F(SmallUi, IconStripShowsOnlyWithAnActiveIcon) {
  GameObject* strip = UiObject("Strip");
  GameObject* content = UiObject("Content", strip);
  GameObject* icon = UiObject("Icon", content);
  auto* list = strip->AddComponent<IconGridList>();
  list->contentTrans = content->transform();
  icon->SetActive(false);
  list->CheckActive();
  EXPECT_FALSE(strip->activeSelf());
  // The strip is hidden at this point, so the icon is not active in the hierarchy. CheckActive
  // must therefore go by the icon's own flag, or a hidden strip could never come back.
  icon->SetActive(true);
  list->CheckActive();
  EXPECT_TRUE(strip->activeSelf());
}

TEST_F(SmallUi, ColourSettingAppliesItsKeyToTheConfiguredKind) {
  using Kind = ImageColorSetting::ImageType;
  UserDataSystem user;
  SeasonalSystem seasonal(tables, user);
  Seasonal_ThemeData theme;
  // With this theme the second entry of eventKeyColor applies. The list Img_Event, Img_Event2
  // gives yellow, while a list holding just Img_Event has no second entry and falls back to
  // keyColor, red.
  theme.set_theme(10002);
  GameSystems::Current().SeasonalSystem = &seasonal;
  // White is the colour a new image or sprite starts with, so a case that expects white says that
  // the setting left the colour alone.
  const Color white = Color::White(), red{1, 0, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1};
  struct Case {
    const char* what;
    GameType mode;
    Kind kind;
    bool image;  // a UI image, else a world sprite
    std::string key;
    bool eventMode;
    std::vector<std::string> eventKeys;
    bool withChanger;
    const Seasonal_ThemeData* running;
    Color expected;
  };
  const Case cases[] = {
      {"the key's colour on an image", GameType::Main, Kind::Image, true, "Img_Red", false, {}, false, nullptr, red},
      {"on a world sprite", GameType::Main, Kind::WorldSprite, false, "Img_Red", false, {}, false, nullptr, red},
      {"kind Unknown changes nothing", GameType::Main, Kind::Unknown, true, "Img_Red", false, {}, false, nullptr,
       white},
      {"the object lacks the kind", GameType::Main, Kind::WorldSprite, true, "Img_Red", false, {}, false, nullptr,
       white},
      {"no key, no colour", GameType::Main, Kind::Image, true, "", false, {}, false, nullptr, white},
      {"the main mode ignores the event colours", GameType::Main, Kind::Image, true, "Img_Red", true,
       {"Img_Event"}, false, &theme, red},
      {"seasonal: the entry of the theme after the first", GameType::Seasonal, Kind::Image, true, "Img_Red", true,
       {"Img_Event", "Img_Event2"}, false, &theme, yellow},
      {"seasonal, a list too short for the theme: the key's colour", GameType::Seasonal, Kind::Image, true,
       "Img_Red", true, {"Img_Event"}, false, &theme, red},
      {"no mode with event colours: nothing", GameType::None, Kind::Image, true, "Img_Red", true, {"Img_Event"},
       false, &theme, white},
      {"left to the seasonal recolouring", GameType::Seasonal, Kind::Image, true, "Img_Red", false, {}, true,
       nullptr, white},
  };
  (void)blue;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameSystems::Current().CurGameType = c.mode;
    seasonal.ThemeTd = c.running;
    GameObject* go = c.image ? UiObject("Tinted") : GameObject::Create("Tinted");
    // Kind, key and event settings are filled in while the object is inactive, because the colour
    // is applied once it becomes active.
    go->SetActive(false);
    // Exactly one of image and sprite is non-null, decided by c.image. It need not agree with
    // c.kind: the case "the object lacks the kind" asks for WorldSprite on an object that has just
    // an Image.
    engine::Image* image = c.image ? go->AddComponent<engine::Image>() : nullptr;
    engine::SpriteRenderer* sprite = c.image ? nullptr : go->AddComponent<engine::SpriteRenderer>();
    // The changer is added before activation so that the setting can find it. In seasonal mode
    // with SetEventMode off, its presence keeps the image white where Img_Red would otherwise have
    // been applied.
    if (c.withChanger) go->AddComponent<EventColorChanger>();
    auto* setting = go->AddComponent<ImageColorSetting>();
    setting->currentImageType = c.kind;
    setting->keyColor = c.key;
    setting->SetEventMode = c.eventMode;
    setting->eventKeyColor = c.eventKeys;
    go->SetActive(true);
    Frames(1);
    // The comparison uses whichever component was made for this case, and the conditional keeps
    // the null one from being dereferenced.
    EXPECT_EQ(image ? image->color() : sprite->color(), c.expected);
  }
  // The seasonal system is a local of this test, and GameSystems keeps a plain pointer to it. The
  // pointer has to be cleared before the local goes away, and the mode is put back so that later
  // tests do not inherit it.
  GameSystems::Current().CurGameType = GameType::None;
  GameSystems::Current().SeasonalSystem = nullptr;
}

// A tooltip laid out with one row (an "Icon" image and a "Text" label named in its picker) and the one line.
struct Tooltip {
  explicit Tooltip() {
    GameObject* root = UiObject("ToolTip");
    root->SetActive(false);
    GameObject* rows = UiObject("Rows", root);
    GameObject* row = UiObject("Row", rows);
    GameObject* icon = UiObject("Icon", row);
    icon->AddComponent<engine::Image>();
    GameObject* text = UiObject("Text", row);
    text->AddComponent<engine::Text>();
    auto* picker = row->AddComponent<ChildObjectPicker>();
    // The names given here are the keys that FindChild looks up, so "Text" must match the one used
    // in RowText.
    picker->pickList = {{icon, "Icon"}, {text, "Text"}};
    GameObject* line = UiObject("Line", root);
    lineText = UiObject("Name", line)->AddComponent<engine::Text>();
    close = UiObject("Close", root)->AddComponent<engine::Button>();
    tip = root->AddComponent<ItemToolTip>();
    tip->pairItemRoot = rows;
    // The list starts with a single row. A longer reward list makes the tooltip extend
    // pairItemList itself, so its size afterwards is the largest number of rows needed so far.
    tip->pairItemList = {picker};
    tip->itemRoot = line;
    tip->itemNameText = lineText;
    tip->closeBtn = close;
    root->SetActive(true);
  }
  // It reads each row's own flag, so hiding pairItemRoot or the whole tooltip does not change the
  // answer. Rows kept from an earlier, longer list appear as false.
  std::vector<bool> VisibleRows() const {
    std::vector<bool> shown;
    for (const auto& row : tip->pairItemList) shown.push_back(row->gameObject()->activeSelf());
    return shown;
  }
  // There is no check here: i must be below pairItemList.size(), and the row's picker must know a
  // Text under the name "Text".
  std::string RowText(size_t i) const { return tip->pairItemList[i]->FindChild<engine::Text>("Text")->text(); }
  ItemToolTip* tip = nullptr;
  engine::Text* lineText = nullptr;
  engine::Button* close = nullptr;
};

TEST_F(SmallUi, TooltipShowsOneLineOrARowPerReward) {
  Tooltip t;
  // The form with two numbers uses the single line and the form with a list uses the rows. Each
  // form has to hide the other's root, which is why both flags are checked after a switch.
  t.tip->Set(1, 1);
  EXPECT_TRUE(t.tip->itemRoot->activeSelf());
  EXPECT_FALSE(t.tip->pairItemRoot->activeSelf());
  EXPECT_EQ(t.lineText->text(), "Gold to build the academy") << "a currency shows its description";
  t.tip->Set(1, 9);
  EXPECT_EQ(t.lineText->text(), ProjectUtility::GetRewardName(1, 9)) << "the ticket shows its reward name";
  // A key without a text reads as "empty!!" followed by the key. The comparison with GetRewardName
  // would also pass if both sides gave that marker, so it is ruled out separately.
  EXPECT_NE(t.lineText->text(), "empty!!str_ticket_desc");
  t.tip->SetCustom("Dig here");
  EXPECT_EQ(t.lineText->text(), "Dig here");

  // The first and third rewards share their first two numbers and differ in the last, 5 against 7.
  // They are not merged: three rewards give three rows, two of them with the same text.
  t.tip->Set({{1, 1, 5}, {1, 9, 2}, {1, 1, 7}});
  EXPECT_FALSE(t.tip->itemRoot->activeSelf());
  EXPECT_TRUE(t.tip->pairItemRoot->activeSelf());
  EXPECT_EQ(t.VisibleRows(), (std::vector<bool>{true, true, true})) << "the one laid-out row is copied";
  EXPECT_EQ(t.RowText(0), "Gold to build the academy");
  EXPECT_EQ(t.RowText(2), "Gold to build the academy");
  // A copied row must hang under the same parent as the laid-out one, or it would fall outside the
  // rows' root and not be shown and hidden with it.
  EXPECT_EQ(t.tip->pairItemList[1]->transform()->parent(), t.tip->pairItemList[0]->transform()->parent());
  // Two rewards after three: the surplus row stays in pairItemList and is switched off, so it can
  // serve a later, longer list.
  t.tip->Set({{1, 1, 5}, {1, 1, 6}});
  EXPECT_EQ(t.VisibleRows(), (std::vector<bool>{true, true, false}));

  t.close->Press();
  EXPECT_FALSE(t.tip->gameObject()->activeSelf());
}

TEST_F(SmallUi, LayoutDropsItsSideMarginsWhenTheIconIsHidden) {
  GameObject* row = UiObject("Row");
  row->SetActive(false);
  auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
  layout->SetPadding({20, 30, 5, 6});
  GameObject* icon = UiObject("Icon", row);
  auto* iconImage = icon->AddComponent<engine::Image>();
  auto* arrange = row->AddComponent<LayoutArrange>();
  arrange->layout = layout;
  arrange->icon = iconImage;
  row->SetActive(true);
  EXPECT_EQ(layout->padding(), (engine::RectOffset{20, 30, 5, 6})) << "the icon shows: kept";
  // The row is switched off and on again so that the activation code runs once more, this time
  // with the icon hidden. The first two padding values, 20 and 30, become 0, while 5 and 6 stay.
  row->SetActive(false);
  icon->SetActive(false);
  row->SetActive(true);
  EXPECT_EQ(layout->padding(), (engine::RectOffset{0, 0, 5, 6}));
  row->SetActive(false);
  // The change goes one way: the zeros overwrite the layout's own padding, so a later activation
  // with the icon showing does not bring 20 and 30 back.
  icon->SetActive(true);
  row->SetActive(true);
  EXPECT_EQ(layout->padding(), (engine::RectOffset{0, 0, 5, 6})) << "nothing is put back";
}

TEST_F(SmallUi, LocalizedLabelsFollowTheLanguageAndSkipDestroyedOnes) {
  // The registry is static and outlives a test. Labels left in it by another test would upset the
  // count of 4 checked further down.
  LocalizeString::ClearRegistry();
  UserDataSystem user;
  GameRootLanguage::SetUserData(&user);
  auto label = [](const std::string& key) {
    GameObject* go = UiObject("Label");
    go->SetActive(false);
    auto* text = go->AddComponent<engine::Text>();
    auto* localize = go->AddComponent<LocalizeString>();
    // An empty argument leaves keyLocalize at the default the component gives it. The assignment
    // comes before activation because that is when the label first writes its text.
    if (!key.empty()) localize->keyLocalize = key;
    go->SetActive(true);
    return std::make_pair(text, localize);
  };
  auto [plain, plainLabel] = label("");
  EXPECT_EQ(plainLabel->keyLocalize, "str_error");
  EXPECT_EQ(plain->text(), "Something went wrong") << "no key set: the text of str_error";
  auto [hello, helloLabel] = label("str_hello");
  auto [missing, missingLabel] = label("str_nope");
  EXPECT_EQ(hello->text(), "Hello");
  EXPECT_EQ(missing->text(), "empty!!str_nope");
  auto [gone, goneLabel] = label("str_hello");
  // The label is destroyed at once, not at a later frame, so it is already gone when the registry
  // is counted and when the language changes.
  engine::DestroyImmediate(goneLabel->gameObject());
  // A label without a text component is kept and does nothing.
  GameObject* bare = UiObject("Bare");
  bare->AddComponent<LocalizeString>();
  // Five labels were made and one destroyed: plain, hello, missing and bare remain.
  EXPECT_EQ(LocalizeString::Registered().size(), 4u);

  // SetText replaces the shown text but not the key, so the next change of language writes the
  // key's text over "Raw".
  helloLabel->SetText("Raw");
  EXPECT_EQ(hello->text(), "Raw");
  ProjectUtility::ChangeLanguage(Config::Language::ko);
  EXPECT_EQ(user.Language, Config::Language::ko);
  EXPECT_EQ(hello->text(), "Annyeong");
  EXPECT_EQ(missing->text(), "empty!!str_nope");
  ProjectUtility::ChangeLanguage(Config::Language::en);
  EXPECT_EQ(hello->text(), "Hello");
  // The language code holds a pointer to the local user, so it is cleared before that goes out of
  // scope.
  GameRootLanguage::SetUserData(nullptr);
  LocalizeString::ClearRegistry();
}

TEST_F(SmallUi, ActivationLogNamesTheObject) {
  uitest::LogLines info(engine::LogType::Info);
  GameObject* go = GameObject::Create("Banner");
  // The object is already active, so adding the component logs "true" at once. The later
  // activation logs the second one, and the single deactivation logs the one "false".
  go->AddComponent<ObjectActiveFollowComponent>();
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(info.Count("Banner is active true"), 2);
  EXPECT_EQ(info.Count("Banner is active false"), 1);
}

TEST_F(SmallUi, ClipOnActivationPlaysAloneUntilTheObjectGoes) {
  // "Idle" would move on to "Walk" at its end; the lone clip "Spin" keeps playing over it.
  engine::AnimatorControllerData data;
  data.name = "Banner";
  data.states = {{"Idle", "", 1, false}, {"Walk", "", 1, true}, {"Spin", "SpinClip", 0.5f, true}};
  // Idle leaves for Walk at its full length, 1 s. That makes the state reached after a wait show
  // whether the controller's transitions are running.
  data.transitions = {{"Idle", "Walk", {}, true, 1}};
  auto controller = engine::AnimatorController::Create(std::move(data));
  GameObject* go = GameObject::Create("Banner");
  go->SetActive(false);
  auto* animator = go->AddComponent<engine::Animator>();
  animator->SetController(controller);
  auto* play = go->AddComponent<PlayAnimationOnEnable>();
  // This is the name of the clip, not of the state. The state "Spin" that uses the clip is the one
  // reported as current.
  play->animationClip = "SpinClip";
  go->SetActive(true);
  EXPECT_TRUE(animator->IsCurrentState(0, "Spin"));
  EXPECT_NE(play->playableGraph, 0);
  Seconds(3);
  EXPECT_TRUE(animator->IsCurrentState(0, "Spin")) << "the controller's transitions wait";
  // Spin lasts 0.5 s and loops, so 3 s make about six rounds and a normalized time near 6. A clip
  // that stopped at its end would not pass 5.
  EXPECT_GT(animator->GetCurrentAnimatorStateInfo().normalizedTime, 5.0f) << "it loops as its state does";
  go->SetActive(false);
  // playableGraph is 0 while no clip of this component runs, so deactivation must both stop the
  // clip and reset the handle.
  EXPECT_EQ(play->playableGraph, 0);
  EXPECT_FALSE(animator->IsPlayingClip());
  go->SetActive(true);
  EXPECT_TRUE(animator->IsCurrentState(0, "Spin")) << "again at each activation";

  uitest::LogLines warnings(engine::LogType::Warning);
  GameObject* other = GameObject::Create("Flag");
  other->SetActive(false);
  other->AddComponent<engine::Animator>()->SetController(controller);
  // No state uses a clip named "Wave". The component warns with the object's and the clip's names
  // and leaves the animator to its controller, which is in Walk after 1.1 s because Idle ends at 1
  // s.
  other->AddComponent<PlayAnimationOnEnable>()->animationClip = "Wave";
  other->SetActive(true);
  EXPECT_EQ(warnings.Count("'Flag'"), 1);
  EXPECT_EQ(warnings.Count("'Wave'"), 1);
  Seconds(1.1);
  EXPECT_TRUE(other->GetComponent<engine::Animator>()->IsCurrentState(0, "Walk")) << "the controller runs on";
}

TEST_F(SmallUi, SoundComponentsPlayTheirKeys) {
  GameObject* go = UiObject("Btn");
  go->SetActive(false);
  auto* button = go->AddComponent<engine::Button>();
  go->AddComponent<PlaySoundButtonClick>()->keySound = "btn";
  auto* direct = go->AddComponent<PlaySound>();
  direct->soundKey = "get";
  auto* byKey = go->AddComponent<PlaySoundAnimationKey>();
  auto* delayed = go->AddComponent<PlaySoundDelay>();
  delayed->soundKey = "get";
  delayed->delay = 0.5f;
  go->SetActive(true);

  button->Press();
  // The count adds up over the whole test, so each check expects the previous total plus what was
  // just played. A total of 1 here also shows that activating the object made no sound by itself.
  EXPECT_EQ(SoundsPlayed(), 1u);
  EXPECT_EQ(go->GetComponent<engine::Animator>(), nullptr);
  // The method is called by its name, with no Animator on the object. The result of 1 and the
  // single new sound go together: PlaySoundDirect ran once.
  EXPECT_EQ(engine::TypeRegistry::SendMessage(go, "PlaySoundDirect"), 1) << "reachable from animation events";
  EXPECT_EQ(SoundsPlayed(), 2u);
  byKey->PlaySound("btn");
  EXPECT_EQ(SoundsPlayed(), 3u);
  byKey->mute = true;
  byKey->PlaySound("btn");
  EXPECT_EQ(SoundsPlayed(), 3u) << "muted";
  delayed->PlaySound();
  // The delay is 0.5 s: nothing has played at 0.4 s, and the sound is out by 0.6 s.
  Seconds(0.4);
  EXPECT_EQ(SoundsPlayed(), 3u);
  Seconds(0.2);
  EXPECT_EQ(SoundsPlayed(), 4u);

  GameObject* list = UiObject("Languages");
  list->SetActive(false);
  auto* dropdown = list->AddComponent<engine::Dropdown>();
  dropdown->SetOptions({{"en"}, {"ko"}});
  list->AddComponent<PlaySoundTmpToggleClick>()->keySound = "btn";
  list->SetActive(true);
  // The value goes from 0 to 1 in code, without a press, so it is the change of value that sets
  // off the sound.
  dropdown->SetValue(1);
  EXPECT_EQ(SoundsPlayed(), 5u);
}

TEST_F(SmallUi, MusicOnActivationComesBackAtDeactivationAndNeverStartsLate) {
  auto music = std::make_shared<engine::AudioClip>("stage", 1000.0f);
  sound.BGMSource->SetClip(music);
  sound.BGMSource->Play();
  GameObject* go = GameObject::Create("Event");
  go->SetActive(false);
  auto* enable = go->AddComponent<PlaySoundEnable>();
  enable->keySound = "theme";
  enable->BGM = true;
  enable->delay = 0.5f;
  go->SetActive(true);
  EXPECT_EQ(sound.BGMSource->clip(), music) << "not before the delay";
  Seconds(0.6);
  // This one is fatal because the next line dereferences the clip.
  ASSERT_NE(sound.BGMSource->clip(), nullptr);
  EXPECT_EQ(sound.BGMSource->clip()->name(), "theme");
  go->SetActive(false);
  EXPECT_EQ(sound.BGMSource->clip(), music) << "the remembered music is back";

  // Gone during the delay: the start is cancelled, and the music playing is left alone.
  go->SetActive(true);
  // The object goes 0.2 s into the 0.5 s delay. The further second passes the moment the start was
  // due, so a start that had not been cancelled would have replaced the music by then.
  Seconds(0.2);
  go->SetActive(false);
  Seconds(1);
  EXPECT_EQ(sound.BGMSource->clip(), music);

  // Without BGM: a plain sound after the delay.
  enable->BGM = false;
  go->SetActive(true);
  Seconds(0.6);
  // A total of 1 also shows that the music started earlier is not counted among the sounds played.
  EXPECT_EQ(SoundsPlayed(), 1u);
  // This activation did not replace the music, so deactivating has nothing to put back and must
  // leave the current clip alone.
  go->SetActive(false);
  EXPECT_EQ(sound.BGMSource->clip(), music);
}

}  // namespace
}  // namespace Kestrune
