#pragma once
// The host services the module was started with, for the failure reports of every part of it,
// and the count of live effect objects that tells the host whether the module may be unloaded.
#include "tandrel/src/aax/AAXHostInterfaces.h"

#include <cstdint>

namespace AAX
{
// Null before ACFStartup and after ACFShutdown.
void SetHostServices(const AAX_IHostServices* inHostServices);
const AAX_IHostServices* GetHostServices();

// Reports a failed check (inFile: the source file's name, inCondition: the condition's text) to
// the host services with flag 1; nothing without host services. Work goes on after a report.
void ReportAssertFailure(const char* inFile, int32_t inLine, const char* inCondition);

// Effect parameters and GUI objects count themselves while they live.
void AddLiveObject();
void RemoveLiveObject();
int32_t GetLiveObjectCount();
} // namespace AAX

// Reports inCondition when it is false; evaluates to its truth value.
#define AAX_CHECK_REPORT(condition, file)                                                          \
    (static_cast<bool>(condition)                                                                  \
         ? true                                                                                    \
         : (::AAX::ReportAssertFailure((file), __LINE__, #condition), false))
