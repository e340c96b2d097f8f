/*
 * Expands the two type lists into tables of finished keys, in list order, and hands them out as
 * spans.
 */
#include "core/ui/UIKeys.h"

namespace Kestrune::UIKeys {

namespace {
#define KR_UI_KEYS_SCREEN(Name) Screen<#Name>(),
constexpr ScreenKey kScreens[] = {KR_UI_SCREEN_TYPES(KR_UI_KEYS_SCREEN)};
#undef KR_UI_KEYS_SCREEN
#define KR_UI_KEYS_FLOATING(Name, Parent, Depth) Floating<#Name>(),
constexpr FloatingKey kFloating[] = {KR_UI_FLOATING_TYPES(KR_UI_KEYS_FLOATING)};
#undef KR_UI_KEYS_FLOATING
}  // namespace

// The tables are compile-time constants with static storage, so the spans stay valid for the whole
// run.
std::span<const ScreenKey> Screens() { return kScreens; }
std::span<const FloatingKey> FloatingWidgets() { return kFloating; }

}  // namespace Kestrune::UIKeys
