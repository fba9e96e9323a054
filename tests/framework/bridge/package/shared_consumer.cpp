// Links only the core's shared library: the bridge answers without a platform side.
#include <cstdio>

#include "framework/platform/HZUtilsBridge.h"

int main() {
    if (!HZUtilsBridge::getTemporaryFolderPath().empty() || HZUtilsBridge::isNetworkAvailable()) {
        std::fputs("the bridge answered without a platform side\n", stderr);
        return 1;
    }
    if (!HZUtilsBridge::javaActionRetString(5).empty()) {
        std::fputs("javaActionRetString answered without a feature\n", stderr);
        return 1;
    }
    std::puts("shared core linked");
    return 0;
}
