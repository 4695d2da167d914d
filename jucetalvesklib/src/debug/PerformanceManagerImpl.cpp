#include "jucetalvesklib/src/debug/PerformanceManagerImpl.h"

#include "constants/DeveloperToolStatics.h"
#include "jucetalvesklib/src/debug/PerformanceManagersThread.h"

namespace Talvesk::JuceTalveskLib
{
PerformanceManagerImpl::PerformanceManagerImpl()
{
    GetPerformanceManagersThread().Register(this);
}

PerformanceManagerImpl::~PerformanceManagerImpl()
{
    GetPerformanceManagersThread().Unregister(this);
}

bool PerformanceManagerImpl::IsLive() const
{
    return mRecording.load() && GetPerformanceManagersThread().IsRunning();
}

void PerformanceManagerImpl::RecordNamedValue(std::string_view inName, float inValue,
                                              std::string_view inUnit)
{
    std::lock_guard<std::mutex> lock(mValuesMutex);
    mNamedValues.insert_or_assign(std::string(inName), NamedValue{inValue, std::string(inUnit)});
}

std::map<std::string, PerformanceManagerImpl::NamedValue, std::less<>>
PerformanceManagerImpl::GetNamedValues() const
{
    std::lock_guard<std::mutex> lock(mValuesMutex);
    return mNamedValues;
}

void PerformanceManagerImpl::OnRenderStatistics(int64_t inRenderTimeNs, int64_t inNowNs)
{
    if (inRenderTimeNs == 0 || mFirstPaintRecorded.exchange(true))
        return;
    RecordNamedValue(DeveloperToolStatics::kFirstOnscreenPaintName,
                     DeveloperToolStatics::SecondsSinceModuleLoad(inNowNs),
                     DeveloperToolStatics::kSecondsUnitName);
}
} // namespace Talvesk::JuceTalveskLib
