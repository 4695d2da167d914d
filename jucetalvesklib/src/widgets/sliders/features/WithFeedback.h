#pragma once
// Shows a value the engine reports back: the position of the parameter titled "feedback", or
// samples of the data block it carries, optionally as a history with its minimum, maximum and
// mean. A parameter titled "assigned" switches the display on and off.
#include <cstddef>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
enum class FeedbackDataType : int32_t
{
    Float = 0,
    Byte = 1,
};

class WithFeedback : public SliderFeature
{
public:
    using Node = rapidxml::xml_node<char>;
    static constexpr uint32_t kSliderHooks = SliderHookRows::kFeedback;

    WithFeedback();

    static void AddAttributes(UI::AttributesTable& ioTable);
    // Throws CException (unknown data type, a float window not of whole floats, a window past
    // the parameter's data block).
    void InitFromXML(const Node* inNode, const std::string& inName, UI::SShared& ioShared,
                     const UI::ParametersAttributes& inParams);
    void Draw(juce::Graphics& ioGraphics);
    void OnParamChanged(int32_t inParamId);

    void SetFeedbackActive(bool inActive);
    bool IsFeedbackActive() const { return mActive; }
    const FeedbackRange& GetRange() const { return mRange; }
    const std::vector<float>& GetHistory() const { return mHistory; }
    // Statistics of a history (oldest first) kept in a window of inHistorySize samples.
    static FeedbackRange ComputeRange(const std::vector<float>& inHistory, size_t inHistorySize,
                                      size_t inSmoothWindow, bool inReverse);

    bool mReverse;
    bool mHideMainParam;
    uint32_t mSmoothWindow;
    bool mOverModulation;
    FeedbackDataType mDataType;
    uint32_t mDataOffset;
    uint32_t mReadOffset = 0;
    uint32_t mDataSize;
    uint32_t mHistorySize;
    juce::Colour mColour;
    bool mHideSliderIfNotAssigned;
    bool mDisplaySpan;
    // Read from the element only.
    bool mSmoothSpan;
    bool mUseAssignParamAsData;
    uint32_t mAssignedDataIndex = 0;

protected:
    int32_t FeedbackParamId() const;
    int32_t AssignedParamId() const;
    // The samples of the feedback parameter's data window.
    std::vector<float> WindowSamples() const;
    void DrawAt(juce::Graphics& ioGraphics, float inPosition);

    int32_t mFeedbackIndex = -1;
    int32_t mAssignedIndex = -1;
    bool mActive = true;
    FeedbackRange mRange;
    std::vector<float> mHistory;
};
} // namespace Talvesk::JuceTalveskLib
