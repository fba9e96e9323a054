#pragma once

#include "framework/platform/HZUtilsDevice.h"
#include "framework/platform/HZUtilsFiles.h"
#include "framework/platform/HZUtilsGeometry.h"
#include "framework/platform/HZUtilsNodes.h"
#include "framework/platform/HZUtilsPaths.h"
#include "framework/platform/HZUtilsStartup.h"
#include "framework/platform/HZUtilsText.h"
#include "framework/platform/HZUtilsTime.h"

// The framework's toolbox, one part per concept: time, randomness and delayed calls
// (HZUtilsTime), start-up and scene changes (HZUtilsStartup), text (HZUtilsText), files and
// folders (HZUtilsFiles), angles and rectangles (HZUtilsGeometry), node trees, screen
// conversion and particles (HZUtilsNodes, with HZAlignment), device classes (HZUtilsDevice),
// point lists and path files (HZUtilsPaths, with HZBezierPoint). Reached as HZUtils::name
// (framework/platform/HZUtils.h); the parts keep their names distinct.
//
// The utilities sit below the interactive nodes: nothing here includes them.
//
// Everything runs on the main loop, except millisecond(), the text helpers and the file-name
// helpers (getFilePath … createFileNameSuffix), which touch no shared state and are safe on
// worker threads too.
class HZUtilsTools : public HZUtilsTime,
                     public HZUtilsStartup,
                     public HZUtilsText,
                     public HZUtilsFiles,
                     public HZUtilsGeometry,
                     public HZUtilsNodes,
                     public HZUtilsDevice,
                     public HZUtilsPaths {
public:
    HZUtilsTools() = delete;
};
