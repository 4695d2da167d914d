#pragma once
// The instance's performance recorder with the faces its users know it by: the plug-ins
// mixer's statistics sink, the processor hosting's named measures, the console's recorder and
// the ScopedTimer's measure recorder.
#include <string>

#include "jucetalvesklib/src/debug/PerformanceManagerImpl.h"
#include "wrapperlib/src/Remote/RemoteConsoleHost.h"
#include "wrapperlib/src/TalveskProcessor/IPerformanceManager.h"
#include "wrapperlib/src/TalveskProcessor/MixerStatistics.h"

namespace Talvesk::WrapperLib
{
class ControllerPerformance final : public IPerformanceManager,
                                    public IMixerStatisticsSink,
                                    public IConsolePerfRecorder
{
public:
    explicit ControllerPerformance(std::string inProductName);

    JuceTalveskLib::Performance::PerformanceManagerImpl& GetRecorder() { return mRecorder; }

    // --- IPerformanceManager (processor hosting) -------------------------------------------
    void SetMeasure(const std::string& inName, const std::string& inUnit, float inValue) override;

    // --- IMixerStatisticsSink (audio thread) -----------------------------------------------
    bool IsRecording() override { return mRecorder.IsActive(); }
    bool PushMixerStatistics(const MixerStatistics& inStatistics) override;

    // --- The editor's render thread: one drawn frame, while recording ---------------------
    // What the frame measures: the wait for the message thread and the drawing; the whole
    // frame is their sum. The buffer swap and the GPU time are not measured here (0).
    bool PushRenderFrame(double inLockMs, double inRenderMs);

    // --- IConsolePerfRecorder --------------------------------------------------------------
    void StartRecording(const std::string& inName) override { mRecorder.StartRecording(inName); }
    void StopRecording() override { mRecorder.StopRecording(); }
    bool Dump(const std::string& inPath, const DumpOptions& inOptions) override;
    void CleanNamedDataPoints() override { mRecorder.ClearNamedDataPoints(); }
    bool GetNamedDataPointValue(const std::string& inName, double& outValue) override;

private:
    JuceTalveskLib::Performance::PerformanceManagerImpl mRecorder;
};
} // namespace Talvesk::WrapperLib
