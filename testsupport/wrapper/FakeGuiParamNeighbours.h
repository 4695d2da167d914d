/*
 * Gives a widget's parameter controller a view and a controller core to talk to, with no real GUI
 * behind them. The view fake describes its parameters as a list of slots and logs refreshes. The
 * context fake answers mapping questions from maps keyed by parameter id and logs selections,
 * value changes and gestures in a single list. That shared list shows whether a value change fell
 * between its gesture begin and end.
 */
#pragma once
// Recording stand-ins for what a widget's parameter controller talks to besides the parameter
// manager: the parameter-bound view and the controller core with its mapping manager. Answers
// are public fields a test sets; calls are recorded in order.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "wrapperlib/src/GUI/GuiParamSeams.h"

namespace Talvesk::Test
{
class FakeGuiParamView : public WrapperLib::IGuiParamView
{
public:
    void UpdateViewFromModel(int32_t inParamId) override { mModelUpdates.push_back(inParamId); }
    std::string GetValueTextForParam(int32_t) override { return mValueText; }
    void UpdateViewFromValue(int32_t inParamId, float inValue) override
    {
        // Kept apart from mModelUpdates, so a test can tell a refresh that carried a value from
        // one that did not; the order between the two lists is not recorded.
        mValueUpdates.emplace_back(inParamId, inValue);
    }
    std::optional<int32_t> GetForcedDefaultParamId() const override { return mForcedDefault; }
    int32_t GetParamSlotCount() const override { return static_cast<int32_t>(mSlots.size()); }
    bool IsLeadingParamSlot(int32_t inIndex) const override
    {
        // An index outside the slots throws std::out_of_range; a negative one becomes a huge
        // size_t in the cast and throws as well. With two slots, 0 and 1 are valid.
        return mSlots.at(static_cast<size_t>(inIndex)).second;
    }
    int32_t GetParamIdFromIdx(int32_t inIndex) const override
    {
        return mSlots.at(static_cast<size_t>(inIndex)).first;
    }

    std::string mValueText;
    std::optional<int32_t> mForcedDefault;
    // Per slot: the parameter id and the leading flag.
    std::vector<std::pair<int32_t, bool>> mSlots;

    std::vector<int32_t> mModelUpdates;
    std::vector<std::pair<int32_t, float>> mValueUpdates;
};

class FakeGuiParamContext : public WrapperLib::IGuiParamContext
{
public:
    // One recorded notice or selection: what, the id, the two flags and the owner data.
    using Notice = std::tuple<std::string, int32_t, bool, bool, void*>;

    void SetLastSelectedParameterId(int32_t inParamId, bool inFirst, bool inSecond,
                                    void* inOwnerData) override
    {
        // The one notice that stores real flags; the value and gesture notices below put false in
        // both places so that they fit the same tuple.
        mNotices.emplace_back("SetLastSelectedParameterId", inParamId, inFirst, inSecond,
                              inOwnerData);
    }
    bool IsMidiAssignModeOn() const override { return mMidiAssignModeOn; }
    int32_t GetTransferTargetParamId() const override { return mTransferTarget; }
    void OnGuiValueChanged(int32_t inParamId, void* inOwnerData) override
    {
        // The owner data is stored as a bare pointer and not dereferenced, so a test can compare
        // it with the address it passed in.
        mNotices.emplace_back("ValueChanged", inParamId, false, false, inOwnerData);
    }
    void OnGuiGestureBegin(int32_t inParamId, void* inOwnerData) override
    {
        mNotices.emplace_back("GestureBegin", inParamId, false, false, inOwnerData);
    }
    void OnGuiGestureEnd(int32_t inParamId, void* inOwnerData) override
    {
        mNotices.emplace_back("GestureEnd", inParamId, false, false, inOwnerData);
    }
    // Returns false for an unlisted id and leaves outIndex untouched, so the caller must check the
    // result before using the index.
    bool GetMappingIndexOfParam(int32_t inParamId, int32_t& outIndex) const override
    {
        const auto it = mMappingIndices.find(inParamId);
        if (it == mMappingIndices.end())
            return false;
        outIndex = it->second;
        return true;
    }
    bool IsMappedToMacro(int32_t inParamId) const override
    {
        return mMappedToMacro.count(inParamId) != 0;
    }
    bool IsMappedToUnassignableTarget(int32_t inParamId) const override
    {
        return mMappedToUnassignable.count(inParamId) != 0;
    }
    int32_t GetMapAssignTargetParamId() const override { return mMapAssignTarget; }
    void ForwardNotice() override { ++mForwardedNotices; }
    bool ForwardQuery() override { return mQueryAnswer; }
    bool ForwardSecondQuery() override { return mSecondQueryAnswer; }
    bool IsControllerBusy() const override { return mBusy; }

    bool mMidiAssignModeOn = false;
    // Both targets start at -1, so no parameter with an id of 0 or above matches them until a test
    // sets one.
    int32_t mTransferTarget = -1;
    int32_t mMapAssignTarget = -1;
    std::map<int32_t, int32_t> mMappingIndices;
    std::map<int32_t, bool> mMappedToMacro;
    std::map<int32_t, bool> mMappedToUnassignable;
    bool mQueryAnswer = false;
    bool mSecondQueryAnswer = false;
    bool mBusy = false;

    std::vector<Notice> mNotices;
    int mForwardedNotices = 0;
};
} // namespace Talvesk::Test
