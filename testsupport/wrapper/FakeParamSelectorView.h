/*
 * Lets a test stand in for the selector's view: the setters and Emit methods store what they are
 * given, and the test reads the public fields directly.
 */
#pragma once
// A parameter selector without a window: its configuration, its text and a log of the signals
// the mapping manager emitted.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "wrapperlib/src/Macros/IParamSelectorView.h"

namespace Talvesk::Test
{
class FakeParamSelectorView : public WrapperLib::IParamSelectorView
{
public:
    FakeParamSelectorView(std::string inParamName, int32_t inMappingIndex, bool inShowPrefix)
        : mParamName(std::move(inParamName)), mMappingIndex(inMappingIndex),
          mShowPrefix(inShowPrefix)
    {
    }

    const std::string& GetParamName() const override { return mParamName; }
    int32_t GetMappingIndex() const override { return mMappingIndex; }
    bool GetShowPrefix() const override { return mShowPrefix; }
    std::string GetSelectorText() const override { return mText; }
    void SetSelectorText(const std::string& inText) override { mText = inText; }
    bool IsParamDefined() const override { return mParamDefined; }
    bool WasClickableAsBuilt() const override { return mClickable; }
    void SetClickInterception(bool inOn) override { mIntercepting = inOn; }
    void EmitSetParamDefined(int32_t inValue) override
    {
        // Any non-zero value counts as defined, but the log keeps the number itself: 2 gives true
        // and an entry with 2.
        mParamDefined = inValue != 0;
        mSignals.emplace_back("SetParamDefined", inValue);
    }
    void EmitSetAssociatedMacroDefined(int32_t inValue) override
    {
        // From here on the signals are only logged; they change no state that the getters report.
        mSignals.emplace_back("SetAssociatedMacroDefined", inValue);
    }
    void EmitSetNbDiscretizationSteps(int32_t inValue) override
    {
        mSignals.emplace_back("SetNbDiscretizationSteps", inValue);
    }
    void EmitSetBipolar(int32_t inValue) override { mSignals.emplace_back("SetBipolar", inValue); }
    void EmitEnableClick(int32_t inValue) override
    {
        mSignals.emplace_back("EnableClick", inValue);
    }

    std::string mParamName;
    int32_t mMappingIndex;
    bool mShowPrefix;
    std::string mText;
    // Counts as defined until the first EmitSetParamDefined says otherwise.
    bool mParamDefined = true;
    // No method changes this, not even EmitEnableClick; a test that needs an unclickable selector
    // sets it directly.
    bool mClickable = true;
    bool mIntercepting = false;
    // Name without the Emit prefix and value, in the order of emission.
    std::vector<std::pair<std::string, int32_t>> mSignals;
};
} // namespace Talvesk::Test
