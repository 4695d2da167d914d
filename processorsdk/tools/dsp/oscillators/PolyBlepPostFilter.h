#pragma once
// 9-tap linear-phase correction filter that can follow a PolyBLEP shaper: it lifts the top of the
// spectrum to offset the softening of the residuals, with unity gain at DC and a delay of four
// samples. Off, it copies its input.
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/UnitModule.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

namespace Talvesk::dsp
{
class PolyBlepPostFilter : public UnitModule
{
public:
    static constexpr uint32_t kParameterCount = 1;
    // All records come from the parameter tables (checked by a container at compile time).
    static constexpr uint32_t TableParameterCount(std::type_identity<PolyBlepPostFilter>);
    enum EParam : uint32_t
    {
        eParamOn = 0,
    };

    explicit PolyBlepPostFilter(std::string inName);

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    // On as of the last prepared block (off, a block copies its input).
    bool IsOn() const { return mOn; }

private:
    std::array<float, 8> mHistory{}; // the last 8 inputs, oldest at mWriteIndex
    uint32_t mWriteIndex = 0;
    bool mOn = false;
};

inline constexpr std::array<ParamRecord, PolyBlepPostFilter::kParameterCount>
    kPolyBlepPostFilterParams{{
        IdentityParam(PolyBlepPostFilter::eParamOn, "On"),
    }};
static_assert(IsWellFormedParamTable(kPolyBlepPostFilterParams));

constexpr uint32_t PolyBlepPostFilter::TableParameterCount(std::type_identity<PolyBlepPostFilter>)
{
    return static_cast<uint32_t>(kPolyBlepPostFilterParams.size());
}
} // namespace Talvesk::dsp
