#pragma once

namespace Kestrune {

class IAdSdk;

// Asks the ad mediation SDK for its own debugger screen (its networks and their state), a developer aid. The
// local stand-in has none to show and records the call ("AdSdk.ShowMediationDebugger").
void ShowMediationDebugger(IAdSdk& sdk);

}  // namespace Kestrune
