#pragma once

// The device class of the toolbox (reached as HZUtils::name), from the device type the
// platform side reports (HZUtilsBridge::getDeviceType), on the main loop. isIPhone5,
// isLowPerformanceDevice and isIosLowPerformanceDevice compute their answer once;
// HZUtilsBridge::reset() forgets it with the device type.
class HZUtilsDevice {
public:
    static bool isIPhone5();
    static bool isSmallScreen();
    static bool isLowPerformanceDevice();
    static bool isIosLowPerformanceDevice();
    static bool isIosLowPerformanceDeviceIPad2();
    static bool isIosLowPerformanceDeviceIPad2Mini1();
    static int getDeviceOSVersion();
    static bool isIosRetina();

private:
    friend class HZUtilsBridge;
    // Back to "not computed yet".
    static void forgetDeviceClass();
};
