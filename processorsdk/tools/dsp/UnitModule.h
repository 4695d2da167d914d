#pragma once
// A module with its own list of parameters, addressed by local index, and one change flag per
// parameter that PrepareBlock reads and the parent clears after each processed block. Concrete
// modules derive from it and declare their parameter count as kParameterCount for the
// identifier arithmetic of their containers.
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/ModuleParam.h"
#include "processorsdk/tools/dsp/ParamTable.h"

#include <boost/container/small_vector.hpp>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Talvesk::dsp
{
class UnitModule : public Module
{
public:
    // One default (identity) record per name.
    UnitModule(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
               const std::vector<std::string>& inParamNames);
    UnitModule(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
               std::span<const std::string_view> inParamNames);
    // Takes over ready records.
    UnitModule(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
               std::vector<ModuleParam> inParams);
    // Room for inCount records that the derived class appends in index order with AddParam.
    UnitModule(std::string inName, int32_t inNumInputs, int32_t inNumOutputs, uint32_t inCount);

    void Initialize(float inSampleRate, uint32_t inBlockSize) override;
    void Reconfigure(bool inHard) override;
    // Parameter access by local index. An index past the records is refused (false, 0, no
    // name), so a bad identifier never reaches memory outside the list. The setters are inline:
    // a polyphonic parent writes every voice's record in one loop.
    bool SetParamNormalized(uint32_t inIndex, float inValue) override
    {
        return SetRecord<&ModuleParam::DiffersFromNormalized, &ModuleParam::SetNormalized>(inIndex,
                                                                                           inValue);
    }
    float GetParamNormalized(uint32_t inIndex) override;
    void GetParameterName(uint32_t inIndex, ParamNameBuffer& outBuffer) override;
    void MarkAllParamsChanged(bool inChanged) override;
    virtual bool SetParamValue(uint32_t inIndex, float inValue)
    {
        return SetRecord<&ModuleParam::DiffersFromPlain, &ModuleParam::SetPlain>(inIndex, inValue);
    }

    // Reshape a record (not while processing); both mark it changed.
    void ConfigureParam(uint32_t inIndex, int32_t inKind, float inMin, float inMax, float inShapeA,
                        float inShapeB, bool inInvert);
    void DefineDiscreteParam(uint32_t inIndex, uint32_t inCount, float inFirst, float inStep);

    uint32_t GetNumParams() const { return static_cast<uint32_t>(mParams.size()); }
    ModuleParam& GetParam(uint32_t inIndex) { return mParams[inIndex]; }
    const ModuleParam& GetParam(uint32_t inIndex) const { return mParams[inIndex]; }
    bool IsParamChanged(uint32_t inIndex) const
    {
        return inIndex < mChanged.size() && mChanged[inIndex] != 0;
    }
    bool IsAnyParamChanged() const { return mAnyChanged; }
    // Record inIndex already holds inPlain as its plain value (ModuleParam::HoldsPlain): this
    // class's SetParamValue(inIndex, inPlain) would change nothing, so a caller may skip it (a
    // derived class that adds to SetParamValue is not covered).
    bool HoldsPlainValue(uint32_t inIndex, float inPlain) const
    {
        return inIndex < mParams.size() && mParams[inIndex].HoldsPlain(inPlain);
    }
    // Marks one record changed (modules that set a value behind the setters' back).
    void SetParamChanged(uint32_t inIndex);

protected:
    // Appends a record (construction only).
    void AddParam(ModuleParam inParam);
    // Appends the table's records in order (construction only). Each is built at its first value
    // and then set to its start value through the setters, so a start that differs from the
    // first value marks the record changed, as setting it after construction would.
    void AddParams(std::span<const ParamRecord> inTable);
    // Appends the table's records built at their start values, as MakeParam builds them, none
    // marked changed (construction only).
    void AddParamsAtStart(std::span<const ParamRecord> inTable);
    // Appends copies of ready records in order, each copied once where it stays (construction
    // only).
    void AddParams(std::span<const ModuleParam> inParams);

    std::vector<ModuleParam> mParams;
    // Held in place up to kInlineMarks records: a polyphonic module copies its voices and an
    // engine builds hundreds of modules, and most have fewer records than that, so their copies
    // and builds allocate once (the records) instead of twice.
    static constexpr std::size_t kInlineMarks = 48;
    boost::container::small_vector<uint8_t, kInlineMarks> mChanged;
    bool mAnyChanged = false;

private:
    // One setter for both scales: a record already marked changed stays marked, any other is
    // marked when the value moves.
    template <auto Differs, auto Set> bool SetRecord(uint32_t inIndex, float inValue)
    {
        if (inIndex >= mParams.size())
            return false;
        ModuleParam& param = mParams[inIndex];
        if (mChanged[inIndex] != 0)
        {
            mAnyChanged = true;
        }
        else if ((param.*Differs)(inValue))
        {
            mChanged[inIndex] = 1;
            mAnyChanged = true;
        }
        (param.*Set)(inValue);
        return true;
    }
};
} // namespace Talvesk::dsp
