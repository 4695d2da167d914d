#pragma once
// One block's timing of the plug-ins mixer for the developer tools' performance recorder, and
// the recorder's side as the mixer uses it.
#include <cstdint>

namespace Talvesk::WrapperLib
{
struct MixerStatistics
{
    float mProcessTimeMs = 0.0f;
    // Microseconds per engine sample of records 0 to 3 (0 for a record that did not render).
    float mRecordCosts[4] = {};
    uint16_t mBlockLength = 0;
    uint16_t mInputBuses = 0;
    float mSampleRate = 0.0f;
};

class IMixerStatisticsSink
{
public:
    virtual bool IsRecording() = 0;
    // Audio thread; false (nothing stored) when the recorder's queue is full.
    virtual bool PushMixerStatistics(const MixerStatistics& inStatistics) = 0;
    virtual ~IMixerStatisticsSink() = default;
};
} // namespace Talvesk::WrapperLib
