/*
 * Turns a feedback parameter into something the slider can draw, and lets an assignment parameter
 * or a slot switch that display on and off. InitFromXML fills the settings from one shared row
 * table, looks up both parameters and registers the slots; until it has run, both indices are -1
 * and the other methods find nothing to do. OnParamChanged then either keeps the latest position
 * in mRange.mMean or extends mHistory and has ComputeRange refill mRange, repainting only on a
 * difference. Draw reads the result, taking a mean of -1 as "no statistics yet".
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithFeedback.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using SliderFeatureDetail::IndexOfTitle;
using SliderFeatureDetail::ParseHexColour;

// Alpha is zero, so passing this as the overlay adds no tint to the feedback colour.
const juce::Colour kNoOverlay(0x00ffffffu);

FeedbackDataType UnknownDataType(const std::string& inWord, const std::string& inComponent)
{
    THROW_EXCEPTION(inComponent << ": feedback-data-type unknown: " << inWord);
}

// Decides whether new statistics deserve a repaint. The positions count as well as the values,
// because an old extreme moves through the window as samples arrive even while its value stays the
// same.
bool Differs(const FeedbackRange& inA, const FeedbackRange& inB)
{
    return inA.mMinimum != inB.mMinimum || inA.mMaximum != inB.mMaximum ||
           inA.mMean != inB.mMean || inA.mMinimumPosition != inB.mMinimumPosition ||
           inA.mMaximumPosition != inB.mMaximumPosition;
}

// A count of bytes or samples, read as a whole number: none below 0.
std::optional<uint32_t> ReadSize(const WithFeedback&, const UI::RowSource& inSource,
                                 const std::string& inName)
{
    const std::optional<int32_t> value = inSource.Int(inName);
    // An absent attribute stays distinguishable from an explicit 0.
    if (!value)
        return std::nullopt;
    // The clamp comes before the cast: -1 converted directly would become 4294967295, a huge
    // window or history.
    return static_cast<uint32_t>(std::max(*value, 0));
}

// The table holds a count as a whole number; a write stores it, none below 0.
void AddSizeEntry(UI::AttributesTable& ioTable, const std::string& inName,
                  uint32_t WithFeedback::*inMember, const uint32_t& inDefault)
{
    // Both callbacks capture the member pointer by value, so they stay valid after this function
    // returns. The reference dynamic_cast throws std::bad_cast when the holder is not a
    // WithFeedback.
    ioTable.AddAttribute(
        inName, UI::AttributeType::Int, static_cast<int32_t>(inDefault),
        [inMember](const UI::AttributesHolder& inHolder)
        {
            return UI::AttributeValue(
                static_cast<int32_t>(dynamic_cast<const WithFeedback&>(inHolder).*inMember));
        },
        [inMember](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
        {
            dynamic_cast<WithFeedback&>(ioHolder).*inMember =
                static_cast<uint32_t>(std::max(inValue.AsInt(), 0));
        });
}

namespace V = SliderViewVocabulary;

// One table, built on first use, serves the constructor, AddAttributes and InitFromXML, so a
// default or attribute name is changed in one place.
const UI::AttributeRows<WithFeedback>& FeedbackRows()
{
    using F = WithFeedback;
    namespace D = SliderFeatureDetail;
    // Sizes and offsets are unsigned members exposed as Int attributes, hence the special reader
    // and table entry in place of the plain row handling.
    const auto size = [](std::string_view inName, uint32_t F::*inMember)
    { return D::Row<F>(inName, inMember, 0u).ReadBy(ReadSize).EntryBy(AddSizeEntry); };
    static const UI::AttributeRows<F> rows = {
        D::Row<F>(V::kFeedbackColorAttributeName, &F::mColour, juce::Colour(0xffff0000u)),
        D::Row<F>(V::kFeedbackOverModulationAttributeName, &F::mOverModulation, false),
        D::Row<F>(V::kFeedbackReverseAttributeName, &F::mReverse, false),
        D::Row<F>(V::kFeedbackHideMainParamAttributeName, &F::mHideMainParam, false),
        D::Row<F>(V::kFeedbackDisplaySpanAttributeName, &F::mDisplaySpan, false),
        D::Row<F>(V::kFeedbackSmoothSpanAttributeName, &F::mSmoothSpan, false,
                  UI::RowUse::BuildOnly),
        size(V::kFeedbackSmoothWindowAttributeName, &F::mSmoothWindow),
        size(V::kFeedbackDataOffsetAttributeName, &F::mDataOffset),
        size(V::kFeedbackDataSizeAttributeName, &F::mDataSize),
        D::Row<F>(V::kUseAssignParamAsDataAttributeName, &F::mUseAssignParamAsData, false),
        D::Row<F>(V::kHideSliderIfNotAssignedAttributeName, &F::mHideSliderIfNotAssigned, false),
        size(V::kFeedbackHistorySizeAttributeName, &F::mHistorySize),
        D::Row<F>(V::kFeedbackDataTypeAttributeName, &F::mDataType, FeedbackDataType::Float)
            .ByWords({{"float", FeedbackDataType::Float}, {"byte", FeedbackDataType::Byte}},
                     UnknownDataType)
            .StoreOnly(),
    };
    return rows;
}
} // namespace

WithFeedback::WithFeedback()
{
    // Most public settings have no initialiser in the class, and this call gives them their first
    // value. A new setting needs either a row or an initialiser, or it starts indeterminate.
    UI::ResetRows(FeedbackRows(), *this);
}

void WithFeedback::AddAttributes(UI::AttributesTable& ioTable)
{
    UI::AddRows(FeedbackRows(), ioTable);
}

void WithFeedback::InitFromXML(const Node* inNode, const std::string& inName,
                               UI::SShared& ioShared, const UI::ParametersAttributes& inParams)
{
    const UI::RowSource xml(inNode, ioShared, inName);
    UI::ApplyRows(FeedbackRows(), xml, *this);
    mFeedbackIndex = IndexOfTitle(inParams, "feedback");
    mAssignedIndex = IndexOfTitle(inParams, "assigned");
    // WindowSamples reads through mReadOffset, not mDataOffset, so the copy must follow ApplyRows
    // and precede the size check below.
    mReadOffset = mDataOffset;
    if (mDataType == FeedbackDataType::Float && mDataSize % 4 != 0)
        THROW_EXCEPTION(inName << ": feedback-data-size must be a multiple of 4 for float "
                                  "data-type. Got "
                               << mDataSize << " bytes.");
    if (mFeedbackIndex != -1)
        if (const UI::IParameterController* controller =
                GetSlider().FindParamController(FeedbackParamId());
            controller != nullptr && controller->HoldsData())
        {
            const uint32_t n = controller->GetData().second;
            // Offset and size were each clamped to the non-negative int range, so their unsigned
            // sum cannot wrap. Passing this test also guarantees that n - mDataOffset below does
            // not go under zero.
            if (n < mReadOffset + mDataSize)
                THROW_EXCEPTION(inName << ": bad data size. Param has size " << n
                                       << ", feedback-data-offset is " << mDataOffset
                                       << ", feedback-data-size is " << mDataSize
                                       << "(total: " << mDataOffset + mDataSize << ").");
            // A size of 0 means "the rest of the block": with n = 1024 and an offset of 256, each
            // unset size becomes 768. This happens only for a parameter that holds data; otherwise
            // a history size of 0 remains and selects the single-position path in OnParamChanged.
            if (mHistorySize == 0)
                mHistorySize = n - mDataOffset;
            if (mDataSize == 0)
                mDataSize = n - mDataOffset;
        }
    // -1 lies outside the 0..1 positions, so Draw can tell that no statistics exist and the first
    // real position always counts as a change.
    mRange.mMinimum = -1.0f;
    mRange.mMaximum = -1.0f;
    mRange.mMean = -1.0f;

    using IntSlot = UI::SlotFunction<void(int)>;
    // The slots registered here capture this, so they may only be called while this feature
    // exists.
    ISlider& slider = GetSlider();
    slider.RegisterSlot<void(int)>("ShowHideFeedback", IntSlot(
                                                           [this](int inValue)
                                                           {
                                                               SetFeedbackActive(inValue > 0);
                                                               // SetFeedbackActive returns early when the state is
                                                               // unchanged; this repaint happens in that case too.
                                                               GetSlider().repaint();
                                                           }));
    slider.RegisterSlot<void(int)>("HideShowFeedback", IntSlot(
                                                           [this](int inValue)
                                                           {
                                                               SetFeedbackActive(inValue <= 0);
                                                               GetSlider().repaint();
                                                           }));
    slider.RegisterSlot<void(const std::string&)>(
        "SetFeedbackColor", UI::SlotFunction<void(const std::string&)>(
                                [this](const std::string& inText)
                                {
                                    const std::optional<juce::Colour> colour = ParseHexColour(inText);
                                    if (!colour)
                                    {
                                        // Text that does not parse is logged and the current
                                        // colour stays in use.
                                        TLOG("gui", eLogError,
                                             GetSlider().getName()
                                                 << ": SetFeedbackColor: not a colour: " << inText);
                                        return;
                                    }
                                    if (*colour != mColour)
                                    {
                                        mColour = *colour;
                                        GetSlider().repaint();
                                    }
                                }));
}

int32_t WithFeedback::FeedbackParamId() const
{
    // The index is resolved on each call, and -1 passes through as "no such parameter".
    return mFeedbackIndex == -1 ? -1 : GetSlider().GetParamIdFromIdx(mFeedbackIndex);
}

int32_t WithFeedback::AssignedParamId() const
{
    return mAssignedIndex == -1 ? -1 : GetSlider().GetParamIdFromIdx(mAssignedIndex);
}

void WithFeedback::SetFeedbackActive(bool inActive)
{
    if (inActive == mActive)
        return;
    mActive = inActive;
    // Old samples must not reappear when the display is switched on again, so the history goes and
    // the statistics return to the -1 marker. Without a history, mRange.mMean keeps the last
    // position seen.
    if (!inActive && mHistorySize > 0)
    {
        mHistory.clear();
        mRange.mMinimum = -1.0f;
        mRange.mMaximum = -1.0f;
        mRange.mMean = -1.0f;
    }
    ISlider& slider = GetSlider();
    if (mHideMainParam)
        slider.SetViewDisplayState(inActive ? kViewDisplaySecondary : kViewDisplayNormal);
    slider.repaint();
}

// Reads the configured window of the parameter's block, oldest sample first, as floats. No
// controller or no data gives an empty vector, which callers must expect.
std::vector<float> WithFeedback::WindowSamples() const
{
    std::vector<float> samples;
    const UI::IParameterController* controller = GetSlider().FindParamController(FeedbackParamId());
    if (controller == nullptr)
        return samples;
    const UI::ParamDataBlock block = controller->GetData();
    if (block.first == nullptr)
        return samples;
    const uint8_t* start = block.first;
    uint32_t length = block.second;
    // The block may differ in size from the one checked in InitFromXML. If the window no longer
    // fits, the whole block is read, so the copy below stays within block.second.
    if (mReadOffset + mDataSize <= block.second)
    {
        start += mReadOffset;
        length = mDataSize;
    }
    if (mDataType == FeedbackDataType::Float)
    {
        // Integer division drops a trailing partial float: 10 bytes give 2 samples. memcpy also
        // avoids any alignment demand on the source pointer, which may start at an odd offset.
        samples.resize(length / 4);
        std::memcpy(samples.data(), start, samples.size() * 4);
    }
    else
        for (uint32_t i = 0; i < length; ++i)
            samples.push_back(static_cast<float>(start[i]) / 255.0f);
    return samples;
}

// Example: history {0.2, 0.8, 0.8}, size 4, smooth window 2, not reversed. The minimum is 0.2 at
// index 0, the maximum 0.8 at index 2 and the mean of the last two samples 0.8. One slot is still
// unfilled, so the positions are (0+1+1)/4 = 0.5 and (2+1+1)/4 = 1.
FeedbackRange WithFeedback::ComputeRange(const std::vector<float>& inHistory, size_t inHistorySize,
                                         size_t inSmoothWindow, bool inReverse)
{
    FeedbackRange range;
    const size_t c = inHistory.size();
    if (c == 0 || inHistorySize == 0)
        return range;
    float minimum = 1.0f;
    float maximum = 0.0f;
    size_t minimumIndex = 0;
    size_t maximumIndex = 0;
    // Running from newest to oldest with strict comparisons makes the most recent of several equal
    // extremes supply the position.
    for (size_t i = c; i-- > 0;)
    {
        if (inHistory[i] < minimum)
        {
            minimum = inHistory[i];
            minimumIndex = i;
        }
        if (inHistory[i] > maximum)
        {
            maximum = inHistory[i];
            maximumIndex = i;
        }
    }
    // A history that is not yet full is aligned to the newest end: h counts the empty slots ahead
    // of it, so the last sample always lands on 1 while c does not exceed the size.
    const auto h = static_cast<float>(inHistorySize >= c ? inHistorySize - c : 0);
    const auto total = static_cast<float>(inHistorySize);
    range.mMinimumPosition = (static_cast<float>(minimumIndex) + h + 1.0f) / total;
    range.mMaximumPosition = (static_cast<float>(maximumIndex) + h + 1.0f) / total;
    // The mean covers the newest inSmoothWindow samples, or the whole history when the window is 0
    // or longer than what has been collected.
    const size_t count = inSmoothWindow > 0 && c >= inSmoothWindow ? inSmoothWindow : c;
    float sum = 0.0f;
    for (size_t i = c - count; i < c; ++i)
        sum += inHistory[i];
    range.mMean = sum / static_cast<float>(count);
    range.mMinimum = minimum;
    range.mMaximum = maximum;
    // Values are mirrored but the positions are left alone, since they describe time. Each value
    // keeps its field, so the reversed minimum is the larger number: 0.2 and 0.8 become 0.8 and
    // 0.2.
    if (inReverse)
    {
        range.mMinimum = 1.0f - range.mMinimum;
        range.mMaximum = 1.0f - range.mMaximum;
        range.mMean = 1.0f - range.mMean;
    }
    return range;
}

void WithFeedback::OnParamChanged(int32_t inParamId)
{
    ISlider& slider = GetSlider();
    if (mFeedbackIndex != -1 && inParamId == FeedbackParamId())
    {
        // Without a history, mRange.mMean serves as the last position shown, already reversed.
        if (mHistorySize == 0)
        {
            float v = slider.GetPosition(inParamId);
            if (mReverse)
                v = 1.0f - v;
            if (v != mRange.mMean)
            {
                slider.RepaintValueChange(mRange.mMean, v);
                mRange.mMean = v;
            }
        }
        else if (mActive)
        {
            const UI::IParameterController* controller = slider.FindParamController(inParamId);
            if (controller != nullptr && controller->HoldsData())
            {
                const std::vector<float> samples = WindowSamples();
                const size_t keep = mHistorySize;
                const size_t total = mHistory.size() + samples.size();
                // Room is made before appending so the history never exceeds keep. With keep 100,
                // 90 stored and 30 new, 20 are erased; with 150 new, all 90 go and skip drops the
                // oldest 50 of the new ones.
                if (total > keep)
                    mHistory.erase(mHistory.begin(),
                                   mHistory.begin() +
                                       static_cast<std::ptrdiff_t>(
                                           std::min(total - keep, mHistory.size())));
                const size_t skip = samples.size() > keep ? samples.size() - keep : 0;
                mHistory.insert(mHistory.end(), samples.begin() + static_cast<std::ptrdiff_t>(skip),
                                samples.end());
            }
            else
            {
                // A parameter without a data block contributes one position per change, pushing
                // out the oldest once the history is full.
                if (mHistory.size() >= mHistorySize)
                    mHistory.erase(mHistory.begin());
                mHistory.push_back(slider.GetPosition(inParamId));
            }
            const FeedbackRange range =
                ComputeRange(mHistory, mHistorySize, mSmoothWindow, mReverse);
            if (Differs(range, mRange))
            {
                // RepaintSpan needs both the old and the new range, so the old one is copied
                // before mRange is overwritten.
                const FeedbackRange old = mRange;
                mRange = range;
                slider.RepaintSpan(old, range);
            }
        }
    }
    // Not an else branch: one parameter may act as both feedback and assignment.
    if (mAssignedIndex != -1 && inParamId == AssignedParamId())
    {
        bool assigned = false;
        if (mUseAssignParamAsData)
        {
            const UI::IParameterController* controller = slider.FindParamController(inParamId);
            if (controller != nullptr)
            {
                const UI::ParamDataBlock block = controller->GetData();
                // The null and bounds tests must come before the byte is read; a failed test
                // counts as not assigned.
                assigned = block.first != nullptr && mAssignedDataIndex < block.second &&
                           block.first[mAssignedDataIndex] != 0;
            }
        }
        else
            assigned = slider.GetPosition(inParamId) > 0.5f;
        SetFeedbackActive(assigned);
        // Runs even when SetFeedbackActive found nothing to change, so visibility still follows
        // the first notification.
        if (mHideSliderIfNotAssigned)
        {
            if (assigned && !slider.isVisible())
                slider.Show();
            else if (!assigned && slider.isVisible())
                slider.Hide();
        }
    }
}

void WithFeedback::DrawAt(juce::Graphics& ioGraphics, float inPosition)
{
    ISlider& slider = GetSlider();
    const int32_t id = FeedbackParamId();
    // A bipolar span grows from the centre and its length is signed: position 0.3 gives 0.3 - 0.5
    // = -0.2.
    const float start = slider.IsBipolar(id) ? 0.5f : 0.0f;
    if (mDisplaySpan)
        slider.DrawValueSpan(ioGraphics, start, inPosition - start, mColour, kNoOverlay, false);
    else
        slider.DrawValueMarker(ioGraphics, inPosition, mColour, kNoOverlay, id);
}

void WithFeedback::Draw(juce::Graphics& ioGraphics)
{
    if (mFeedbackIndex == -1 || !mActive)
        return;
    ISlider& slider = GetSlider();
    const int32_t id = FeedbackParamId();
    const bool disabled = !slider.isEnabled() || (slider.getParentComponent() != nullptr &&
                                                  !slider.getParentComponent()->isEnabled());
    if (disabled)
    {
        // A disabled slider shows the marker or span at its current parameter's position, not at
        // the reported value.
        DrawAt(ioGraphics, slider.GetPosition(slider.GetCurrentParamId()));
        return;
    }
    if (mHistorySize > 0 && mRange.mMean != -1.0f)
    {
        if (!mDisplaySpan)
        {
            slider.DrawFeedbackRange(ioGraphics, mRange, mColour, kNoOverlay, id);
            return;
        }
        const float start = slider.IsBipolar(id) ? 0.5f : 0.0f;
        if (mSmoothSpan && mRange.mMean < mRange.mMaximum)
        {
            // Works on a copy, because OnParamChanged compares new statistics with mRange. The
            // range from start up to the maximum is drawn first and the mean span goes over it:
            // with start 0, mean 0.4 and maximum 0.7, the part from 0.4 to 0.7 stays uncovered by
            // the span.
            FeedbackRange range = mRange;
            range.mMinimum = start;
            slider.DrawFeedbackRange(ioGraphics, range, mColour, kNoOverlay, id);
        }
        slider.DrawValueSpan(ioGraphics, start, mRange.mMean - start, mColour, kNoOverlay, false);
        return;
    }
    if (mHistorySize > 0)
    {
        // No statistics yet: the newest sample of the window, when it holds one.
        const std::vector<float> samples = WindowSamples();
        if (samples.empty())
            return;
        // ComputeRange has not run here, so the reversal it would have applied is done by hand.
        DrawAt(ioGraphics, mReverse ? 1.0f - samples.back() : samples.back());
        return;
    }
    const float v = slider.GetPosition(id);
    DrawAt(ioGraphics, mReverse ? 1.0f - v : v);
}
} // namespace Talvesk::JuceTalveskLib
