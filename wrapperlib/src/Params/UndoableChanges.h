#pragma once
// The three kinds of undo steps: a parameter move, a preset load and a pair of functions.
#include <cstdint>
#include <functional>
#include <string>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Params/UndoableChange.h"

namespace Talvesk::WrapperLib
{
class IParamManager;
class IUndoPresetTarget;

// Sets the parameter through the controller (origin 2, inside its own edit gesture). Moves of
// one parameter within a transaction merge into one step from the first old value to the last
// new one; a step back to the old value is neutral and disappears.
class ParameterUndoableChange : public UndoableChange
{
public:
    // The name ("<title> : <old> > <new>", or "<title> modified" for data) is built here.
    ParameterUndoableChange(uint32_t inParamId, ParamValue inOldValue, ParamValue inNewValue,
                            IParamManager& inController);

    bool Apply() override { return SetValue(mNewValue); }
    bool Revert() override { return SetValue(mOldValue); }
    bool MergeWith(const UndoableChange& inNewer) override;
    bool IsNeutral() const override { return mOldValue == mNewValue; }

    uint32_t GetParamId() const { return mParamId; }
    const ParamValue& GetOldValue() const { return mOldValue; }
    const ParamValue& GetNewValue() const { return mNewValue; }

private:
    bool SetValue(const ParamValue& inValue);
    std::string BuildName() const;
    std::string ValueText(const ParamValue& inValue) const;

    uint32_t mParamId;
    ParamValue mOldValue;
    ParamValue mNewValue;
    IParamManager& mController;
};

// Reloads the preset before (Revert) or after (Apply) a load, at once, through a file of the
// preset manager's temporary folder, which is gone again when the step returns.
class PresetUndoableChange : public UndoableChange
{
public:
    // An empty inName gives "Preset Load : <name>" (part 0) or "Preset Load (Part <n>) :
    // <name of part n>". The two texts are kept for the creator.
    PresetUndoableChange(const std::string& inName, IUndoPresetTarget& inPresetManager,
                         JuceTalveskLib::PresetData inBefore, JuceTalveskLib::PresetData inAfter,
                         bool inModifiedBefore, bool inModifiedAfter, int32_t inPart,
                         std::string inFirstText, std::string inSecondText);

    // Both throw what the preset manager throws (no browser controller) or std::runtime_error
    // when the preset cannot be written; the loading mark and the temporary folder are cleaned
    // up either way.
    bool Apply() override { return Load(mAfter, mModifiedAfter); }
    bool Revert() override { return Load(mBefore, mModifiedBefore); }
    bool IsPresetChange() const override { return true; }
    // Both preset copies: a whole preset is large, so this is what the history's bound meets.
    size_t GetMemorySize() const override;

    int32_t GetPart() const { return mPart; }
    const std::string& GetFirstText() const { return mFirstText; }
    const std::string& GetSecondText() const { return mSecondText; }

private:
    bool Load(const JuceTalveskLib::PresetData& inPreset, bool inModified);

    IUndoPresetTarget& mPresetManager;
    JuceTalveskLib::PresetData mBefore;
    JuceTalveskLib::PresetData mAfter;
    bool mModifiedBefore;
    bool mModifiedAfter;
    int32_t mPart;
    std::string mFirstText;
    std::string mSecondText;
};

class LambdaUndoableChange : public UndoableChange
{
public:
    using Function = std::function<bool()>;

    LambdaUndoableChange(std::string inName, Function inApply, Function inRevert)
        : UndoableChange(std::move(inName)), mApply(std::move(inApply)),
          mRevert(std::move(inRevert))
    {
    }

    // An empty function has nothing left to do.
    bool Apply() override { return mApply ? mApply() : true; }
    bool Revert() override { return mRevert ? mRevert() : true; }

private:
    Function mApply;
    Function mRevert;
};
} // namespace Talvesk::WrapperLib
