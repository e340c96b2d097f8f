#pragma once

#include <functional>
#include <string>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

// The account popup: sign-in with Google (or Apple on an iPhone), the account's user id, saving to and loading
// from the cloud copy (the game then reloads), sign-out and the mailbox entry.
class PopupDataSave : public UIBase {
  ENGINE_TYPE(PopupDataSave, UIBase)
  ENGINE_FIELDS(PopupDataSave)

 public:
  KR_UI_PATH(PopupDataSave);

  engine::Ref<engine::GameObject> LoginRoot;
  engine::Ref<engine::GameObject> UserInfoRoot;
  engine::Ref<engine::Button> GoogleLoginBtn;
  engine::Ref<engine::Button> AppleLoginBtn;
  engine::Ref<engine::Text> UserInfoText;
  engine::Ref<engine::Button> SaveBtn;
  engine::Ref<engine::Button> LoadBtn;
  engine::Ref<engine::Button> LogOutBtn;
  engine::Ref<engine::GameObject> PostRoot;
  engine::Ref<engine::Button> PostBtn;

  // Told true after a successful platform sign-in in the popup; not told when the sign-in fails.
  std::function<void(bool)> cb_LoginCallback;
  // Upload the cloud copy at once after a sign-in here (the purchase's reminder asks for it).
  bool autoSave = false;
  void SetAutoSave(bool value) { autoSave = value; }

  void CheckPost();
  void OnClickGoogleLogin();
  void OnClickAppleLogin();
  void OnClickSave();
  void OnClickLoad();
  void OnClickLogout();
  void OnClickPost();
  void OpenMailBox();
  void ReloadData();
  // The FAQ page's escaping, with every "+" as "%20".
  static std::string EscapeURL(const std::string& url);

  void OnShowBefore() override;
  void OnHideAfter() override;

 protected:
  void Awake() override;

 private:
  void ShowSignedIn(const std::string& userId);
  void ShowSignedOut();
  void OnLogin(engine::Button* pressed, bool google);
};

}  // namespace Kestrune
