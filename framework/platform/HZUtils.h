#pragma once

#include "framework/platform/HZUtilsBridge.h"
#include "framework/platform/HZUtilsScreenShot.h"
#include "framework/platform/HZUtilsSound.h"
#include "framework/platform/HZUtilsTimer.h"
#include "framework/platform/HZUtilsTools.h"

// The framework's one entry to its platform services, all static: the bridge to the platform
// side (HZUtilsBridge), the toolbox (HZUtilsTools, with HZAlignment), the last screenshot
// (HZUtilsScreenShot) and the sound state (HZUtilsSound). Callers write HZUtils::name(...);
// the parts keep their names distinct, so every name is found in exactly one of them.
class HZUtils : public HZUtilsBridge, public HZUtilsTools, public HZUtilsScreenShot, public HZUtilsSound {
public:
    HZUtils() = delete;
};
