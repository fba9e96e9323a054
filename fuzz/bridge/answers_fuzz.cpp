// The platform's answers and text queries through the bridge's own entry points.

#include "fuzz/bridge/AnswerFuzzCommon.h"
#include "fuzz/support/FuzzFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzAnswer answer;
    if (!fuzz::splitAnswer(data, size, &answer)) return 0;
    fuzz::runAnswer(
        answer, [&] { HZUtilsBridge::cppcallback(answer.code, answer.text, answer.action); },
        [](int code) { (void)HZUtilsBridge::javaActionRetString(code); });
    return 0;
}
