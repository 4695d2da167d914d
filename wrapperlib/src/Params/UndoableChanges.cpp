/*
 * Carries out the undo steps that touch parameters and presets. A parameter step writes its old or
 * new value through the controller inside an edit gesture of its own, then has the preset marked
 * as modified. A preset step keeps a full copy of the preset on both sides of a load; replaying it
 * exports one copy to a temporary file and loads that file at once. Both finish within a single
 * call, so failure shows only as an exception, never as a request to be called again. Step names
 * are built from the stored values, and memory estimates by walking the preset copies.
 */
#include "wrapperlib/src/Params/UndoableChanges.h"

#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/UndoPresetTarget.h"
#include "wrapperlib/src/Params/VstParam.h"

#include "jucetalvesklib/src/Preset/IPresetManager.h"


#include <charconv>
#include <stdexcept>

namespace Talvesk::WrapperLib
{
namespace
{
// Six decimals less the last three: three decimals, truncated. Independent of the locale.
std::string ShortDecimal(float inValue)
{
    // The largest float has 39 digits before the point; with sign, point and six decimals that is
    // 47 characters, so the conversion cannot run out of room and its error code is not checked.
    char text[512];
    const auto result = std::to_chars(text, text + sizeof(text), static_cast<double>(inValue),
                                      std::chars_format::fixed, 6);
    std::string printed(text, result.ptr);
    // 0.12367 prints as "0.123670" and becomes "0.123". The rounding to six decimals comes first,
    // so 0.9999999 prints as "1.000000" and gives "1.000".
    printed.resize(printed.size() - 3);
    return printed;
}

// The preset manager when it can take the undo steps' calls.
IUndoPresetTarget* PresetTargetOf(IParamManager& inController)
{
    // Null both when there is no preset manager and when it lacks this interface, so callers must
    // test the result.
    return dynamic_cast<IUndoPresetTarget*>(inController.GetPresetManager());
}
} // namespace

ParameterUndoableChange::ParameterUndoableChange(uint32_t inParamId, ParamValue inOldValue,
                                                 ParamValue inNewValue, IParamManager& inController)
    : UndoableChange({}), mParamId(inParamId), mOldValue(std::move(inOldValue)),
      mNewValue(std::move(inNewValue)), mController(inController)
{
    // Built in the body because BuildName reads the id, the values and the controller, which must
    // be set first.
    mName = BuildName();
}

bool ParameterUndoableChange::MergeWith(const UndoableChange& inNewer)
{
    const auto* newer = dynamic_cast<const ParameterUndoableChange*>(&inNewer);
    if (!newer || newer->mParamId != mParamId)
        return false;
    // Only the new value moves on; the old one stays where the first move began. 0.2 to 0.5
    // followed by 0.5 to 0.9 becomes 0.2 to 0.9, and a following move back to 0.2 makes the step
    // neutral.
    mNewValue = newer->mNewValue;
    // The name quotes the new value, so it would be stale without this.
    mName = BuildName();
    return true;
}

bool ParameterUndoableChange::SetValue(const ParamValue& inValue)
{
    mController.BeginEdit(ChangeSource::kProgram, mParamId);
    mController.SetParamValue(ChangeSource::kProgram, mParamId, inValue);
    mController.EndEdit(ChangeSource::kProgram, mParamId);
    if (IUndoPresetTarget* presets = PresetTargetOf(mController))
        presets->MarkModifiedAndNotify();
    return true;
}

std::string ParameterUndoableChange::BuildName() const
{
    const BaseParameter* parameter = mController.FindParamObject(mParamId, false);
    std::string title;
    if (parameter)
        title = parameter->GetName();
    else
    {
        // Without a parameter object the title comes from the descriptor, whose display name may
        // be empty.
        const ParameterDescriptor& descriptor = mController.GetDescriptor(mParamId);
        title = descriptor.mDisplayName.empty() ? descriptor.mName : descriptor.mDisplayName;
    }
    // One data value on either side is enough, since ValueText reads its argument as a float.
    if (mOldValue.IsData() || mNewValue.IsData())
        return title + " modified";
    return title + " : " + ValueText(mOldValue) + " > " + ValueText(mNewValue);
}

// Tries the item name first, then the text the host parameter prints, and last the bare value with
// three decimals.
std::string ParameterUndoableChange::ValueText(const ParamValue& inValue) const
{
    const float value = inValue.GetFloat();
    const ParamItemList& items = mController.GetDescriptor(mParamId).GetItemList();
    if (items.GetItemCount() > 0)
        return items.mNames[DiscreteIndex(value, items.GetItemCount())];
    if (!IsInternalParamId(mParamId))
    {
        // The cast gives null for a missing object as well as for another parameter type; both
        // fall through to the plain decimals.
        auto* hostParameter = dynamic_cast<VstParam*>(mController.FindParamObject(mParamId, false));
        if (hostParameter)
        {
            Steinberg::Vst::String128 text{};
            hostParameter->toString(static_cast<double>(value), text);
            std::string result = VstParam::HostTextToUtf8(text);
            // A switching unit is cut to its first part: a plain value of 12.34 with unit "s-ms"
            // reads "12.3 s".
            const std::string unit = VstParam::HostUnitText(hostParameter->GetUnit());
            if (!unit.empty())
                result += " " + unit;
            return result;
        }
    }
    return ShortDecimal(value);
}

PresetUndoableChange::PresetUndoableChange(
    const std::string& inName, IUndoPresetTarget& inPresetManager,
    JuceTalveskLib::PresetData inBefore, JuceTalveskLib::PresetData inAfter, bool inModifiedBefore,
    bool inModifiedAfter, int32_t inPart, std::string inFirstText, std::string inSecondText)
    : UndoableChange(inName), mPresetManager(inPresetManager), mBefore(std::move(inBefore)),
      mAfter(std::move(inAfter)), mModifiedBefore(inModifiedBefore),
      mModifiedAfter(inModifiedAfter), mPart(inPart), mFirstText(std::move(inFirstText)),
      mSecondText(std::move(inSecondText))
{
    if (!mName.empty())
        return;
    // Reads the member, as the constructor argument has been moved from. The loaded preset names
    // the step, whichever way it is replayed.
    const std::string presetName = mPresetManager.GetPresetName(mAfter, mPart);
    mName = mPart == 0 ? "Preset Load : " + presetName
                       : "Preset Load (Part " + std::to_string(mPart) + ") : " + presetName;
}

namespace
{
// The node of a map entry beside its texts.
constexpr size_t kMapNodeBytes = 64;

size_t TextBytes(const std::string& inText)
{
    return inText.capacity();
}

size_t IdBytes(const JuceTalveskLib::PresetDataId& inId)
{
    // The size of the struct covers the string objects themselves; TextBytes adds the characters
    // they hold.
    size_t bytes = sizeof(inId) + TextBytes(inId.mName) + TextBytes(inId.mPack) +
                   TextBytes(inId.mSoundDesigner) + TextBytes(inId.mComment) +
                   TextBytes(inId.mRuntimeText) + TextBytes(inId.mExtraText);
    for (const std::string& text : inId.mLegacyCharacteristics)
        bytes += sizeof(text) + TextBytes(text);
    for (const auto& [key, value] : inId.mMetadata)
        bytes += kMapNodeBytes + TextBytes(key) + TextBytes(value);
    for (const auto& [key, values] : inId.mCharacteristics)
    {
        bytes += kMapNodeBytes + TextBytes(key);
        for (const std::string& value : values)
            bytes += sizeof(value) + TextBytes(value);
    }
    return bytes;
}

size_t PresetBytes(const JuceTalveskLib::PresetData& inPreset)
{
    size_t bytes = IdBytes(inPreset.mId);
    for (const auto& id : inPreset.mPartIds)
        bytes += IdBytes(id);
    for (const auto& children : inPreset.mPartChildIds)
        for (const auto& id : children)
            bytes += IdBytes(id);
    for (const auto& [name, value] : inPreset.mParamValues)
        bytes += kMapNodeBytes + TextBytes(name) + sizeof(value);
    for (const auto& [name, value] : inPreset.mTextValues)
        bytes += kMapNodeBytes + TextBytes(name) + TextBytes(value);
    return bytes;
}
} // namespace

size_t PresetUndoableChange::GetMemorySize() const
{
    return sizeof(*this) + mName.capacity() + PresetBytes(mBefore) + PresetBytes(mAfter) +
           mFirstText.capacity() + mSecondText.capacity();
}

bool PresetUndoableChange::Load(const JuceTalveskLib::PresetData& inPreset, bool inModified)
{
    std::string path;
    // Export comes before the loading mark is set, so a failure here leaves no mark behind.
    if (!mPresetManager.ExportPresetToTempFile(path, inPreset))
        throw std::runtime_error("The preset of the undo step '" + mName +
                                 "' could not be written to the temporary preset folder");
    // The mark and the folder must not outlive a load that throws.
    struct Cleanup
    {
        IUndoPresetTarget& mManager;
        ~Cleanup()
        {
            mManager.RemoveTempFolder();
            mManager.SetLoadingFromUndo(false);
        }
    };
    {
        mPresetManager.SetLoadingFromUndo(true);
        // Lives until the load has returned, because the file must exist while it is being read.
        Cleanup cleanup{mPresetManager};
        mPresetManager.LoadPresetFileNow(path);
    }
    // Comes after the load and after the loading mark is cleared; a load that throws never gets
    // here.
    if (inModified)
        mPresetManager.MarkModifiedAndNotify();
    return true;
}
} // namespace Talvesk::WrapperLib
