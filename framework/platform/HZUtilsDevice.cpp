/*
 * Sorts the running device into classes by comparing the text from HZUtilsBridge::getDeviceType
 * with fixed names. Three answers are kept in file-level ints, while the other text checks run
 * again on each call. The iPad checks build on isIosLowPerformanceDevice, each adding one more
 * type.
 */
#include "framework/platform/HZUtilsDevice.h"

#include <string>

#include "framework/platform/HZUtilsBridge.h"
#include "framework/platform/HZUtilsText.h"

namespace {

// Main-loop caches of the device class; the unset markers are -2, -2 and -1.
constexpr int kUnsetIPhone5 = -2;
// The markers lie outside 0 and 1, so a stored "no" is not taken for "not computed yet".
constexpr int kUnsetLowPerformance = -2;
constexpr int kUnsetIosLowPerformance = -1;
int g_isIPhone5 = kUnsetIPhone5;
int g_isLowPerformance = kUnsetLowPerformance;
int g_isIosLowPerformance = kUnsetIosLowPerformance;

}  // namespace

// All three go together because each is derived from the same device type.
void HZUtilsDevice::forgetDeviceClass() {
    g_isIPhone5 = kUnsetIPhone5;
    g_isLowPerformance = kUnsetLowPerformance;
    g_isIosLowPerformance = kUnsetIosLowPerformance;
}

bool HZUtilsDevice::isIPhone5() {
    if (g_isIPhone5 == kUnsetIPhone5) g_isIPhone5 = HZUtilsBridge::getDeviceType() == "iPhone5" ? 1 : 0;
    return g_isIPhone5 == 1;
}

bool HZUtilsDevice::isSmallScreen() {
    // A prefix match: "iPhone" and "iPhone5" both count, "iPad2" does not.
    return HZUtilsText::startWith(HZUtilsBridge::getDeviceType(), std::string("iPhone"));
}

bool HZUtilsDevice::isLowPerformanceDevice() {
    if (g_isLowPerformance == kUnsetLowPerformance) {
        std::string type = HZUtilsBridge::getDeviceType();
        // "iPhone" must match exactly, so "iPhone5" gives 0, while any type beginning with
        // "Android" gives 1.
        g_isLowPerformance = type == "iPhone" || HZUtilsText::startWith(type, std::string("Android")) ? 1 : 0;
    }
    return g_isLowPerformance == 1;
}

bool HZUtilsDevice::isIosLowPerformanceDevice() {
    if (g_isIosLowPerformance == kUnsetIosLowPerformance) {
        std::string type = HZUtilsBridge::getDeviceType();
        g_isIosLowPerformance = type == "iPad1" || type == "iPhone" ? 1 : 0;
    }
    return g_isIosLowPerformance == 1;
}

bool HZUtilsDevice::isIosLowPerformanceDeviceIPad2() {
    return isIosLowPerformanceDevice() || HZUtilsBridge::getDeviceType() == "iPad2";
}

bool HZUtilsDevice::isIosLowPerformanceDeviceIPad2Mini1() {
    return isIosLowPerformanceDeviceIPad2() || HZUtilsBridge::getDeviceType() == "iPadMini1";
}

int HZUtilsDevice::getDeviceOSVersion() {
    return 0;
}

bool HZUtilsDevice::isIosRetina() {
    return true;
}
