/*
 * Keeps a module's parameter records and, beside them, one change mark per index plus a flag that
 * sums the marks up. Constructors and append methods build both lists, setters and reshaping calls
 * raise marks, and MarkAllParamsChanged can clear them. Two rules tie them together: there are at
 * least as many marks as records, because the inline setters check an index against the records
 * alone, and the flag is true whenever a mark is set.
 */
#include "processorsdk/tools/dsp/UnitModule.h"

#include <algorithm>
#include <utility>

namespace Talvesk::dsp
{
UnitModule::UnitModule(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
                       const std::vector<std::string>& inParamNames)
    : Module(std::move(inName), inNumInputs, inNumOutputs)
{
    mParams.reserve(inParamNames.size());
    for (const std::string& name : inParamNames)
        mParams.emplace_back(name);
    mChanged.assign(mParams.size(), 0);
}

UnitModule::UnitModule(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
                       std::span<const std::string_view> inParamNames)
    : Module(std::move(inName), inNumInputs, inNumOutputs)
{
    mParams.reserve(inParamNames.size());
    for (const std::string_view name : inParamNames)
        mParams.emplace_back(std::string(name));
    mChanged.assign(mParams.size(), 0);
}

UnitModule::UnitModule(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
                       std::vector<ModuleParam> inParams)
    : Module(std::move(inName), inNumInputs, inNumOutputs), mParams(std::move(inParams))
{
    mChanged.assign(mParams.size(), 0);
}

UnitModule::UnitModule(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
                       uint32_t inCount)
    : Module(std::move(inName), inNumInputs, inNumOutputs)
{
    mParams.reserve(inCount);
    // Marks exist for all inCount indices before any record does; until records are appended,
    // GetNumParams is 0 and the setters refuse every index.
    mChanged.assign(inCount, 0);
}

void UnitModule::AddParam(ModuleParam inParam)
{
    mParams.push_back(std::move(inParam));
    if (mChanged.size() < mParams.size())
        mChanged.resize(mParams.size(), 0);
}

void UnitModule::AddParams(std::span<const ModuleParam> inParams)
{
    // inParams must not point into mParams, since the insert may move the records it would be
    // reading.
    mParams.insert(mParams.end(), inParams.begin(), inParams.end());
    if (mChanged.size() < mParams.size())
        mChanged.resize(mParams.size(), 0);
}

void UnitModule::AddParamsAtStart(std::span<const ParamRecord> inTable)
{
    AppendParams(mParams, inTable);
    if (mChanged.size() < mParams.size())
        mChanged.resize(mParams.size(), 0);
}

void UnitModule::AddParams(std::span<const ParamRecord> inTable)
{
    const auto first = static_cast<uint32_t>(mParams.size());
    AppendParamsAtBuild(mParams, inTable);
    if (mChanged.size() < mParams.size())
        mChanged.resize(mParams.size(), 0);
    // Runs after the marks have grown, because the setters index them. The qualified calls bypass
    // overrides in derived classes, whose members may not be built yet. With 3 records already
    // present, table entry 2 becomes record 5.
    for (uint32_t i = 0; i < inTable.size(); ++i)
    {
        const ParamRecord& record = inTable[i];
        if (record.start == ParamRecord::Start::kPlain)
            UnitModule::SetParamValue(first + i, record.startValue);
        else if (record.start == ParamRecord::Start::kNormalized)
            UnitModule::SetParamNormalized(first + i, record.startValue);
    }
}

void UnitModule::Initialize(float inSampleRate, uint32_t inBlockSize)
{
    Module::Initialize(inSampleRate, inBlockSize);
    // The next PrepareBlock thus sees each parameter as new and can derive its values for this
    // rate and block size.
    std::fill(mChanged.begin(), mChanged.end(), uint8_t{1});
    mAnyChanged = true;
}

void UnitModule::Reconfigure(bool inHard)
{
    Module::Reconfigure(inHard);
    if (inHard)
    {
        std::fill(mChanged.begin(), mChanged.end(), uint8_t{1});
        mAnyChanged = true;
    }
}

float UnitModule::GetParamNormalized(uint32_t inIndex)
{
    return inIndex < mParams.size() ? mParams[inIndex].GetNormalized() : 0.0f;
}

void UnitModule::GetParameterName(uint32_t inIndex, ParamNameBuffer& outBuffer)
{
    if (inIndex < mParams.size())
        AppendPrefixedName(mName, mParams[inIndex].GetName(), outBuffer);
}

void UnitModule::MarkAllParamsChanged(bool inChanged)
{
    // Clearing is skipped when the flag is already down, since no mark can be set then. A mark set
    // without the flag would therefore survive the clearing.
    if (mAnyChanged || inChanged)
        std::fill(mChanged.begin(), mChanged.end(), static_cast<uint8_t>(inChanged));
    mAnyChanged = inChanged;
}

void UnitModule::SetParamChanged(uint32_t inIndex)
{
    // Checked against the marks, not the records, so an index announced to the constructor can be
    // marked before its record is appended.
    if (inIndex >= mChanged.size())
        return;
    mChanged[inIndex] = 1;
    mAnyChanged = true;
}

void UnitModule::ConfigureParam(uint32_t inIndex, int32_t inKind, float inMin, float inMax,
                                float inShapeA, float inShapeB, bool inInvert)
{
    if (inIndex >= mParams.size())
        return;
    mParams[inIndex].Configure(inKind, inMin, inMax, inShapeA, inShapeB, inInvert);
    SetParamChanged(inIndex);
}

void UnitModule::DefineDiscreteParam(uint32_t inIndex, uint32_t inCount, float inFirst,
                                     float inStep)
{
    if (inIndex >= mParams.size())
        return;
    mParams[inIndex].DefineDiscrete(inCount, inFirst, inStep);
    SetParamChanged(inIndex);
}
} // namespace Talvesk::dsp
