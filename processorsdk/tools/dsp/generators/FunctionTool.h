#pragma once
// A small multipoint curve without audio processing (the response curves of velocity,
// aftertouch, mod wheel and keyboard position): its owner evaluates it on demand. The points are
// rebuilt in PrepareBlock whenever a parameter changed; the last active point is pinned at 1.
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/generators/FunctionHelper.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace Talvesk::dsp
{
template <uint32_t N, uint32_t Reserved> class FunctionTool : public UnitModule
{
public:
    using Helper = FunctionHelper<N, FunctionTool<N, Reserved>, 0, 0>;
    static constexpr uint32_t kParameterCount = Helper::kParameterCount;
    // All records come from the parameter tables (checked by a container at compile time).
    static constexpr uint32_t TableParameterCount(std::type_identity<FunctionTool>)
    {
        return static_cast<uint32_t>(Helper::kParams.size());
    }

    explicit FunctionTool(std::string inName)
        : UnitModule(std::move(inName), 0, 0, Helper::BuildParams()), mHelper(true)
    {
        mHelper.Attach(this);
    }
    ~FunctionTool() override = default;
    FunctionTool(const FunctionTool& inOther) : UnitModule(inOther), mHelper(inOther.mHelper)
    {
        mHelper.Attach(this);
    }
    FunctionTool& operator=(const FunctionTool& inOther)
    {
        if (this != &inOther)
        {
            UnitModule::operator=(inOther);
            mHelper = inOther.mHelper;
            mHelper.Attach(this);
        }
        return *this;
    }

    void SetProcessingSetup(float /*inSampleRate*/, uint32_t /*inBlockSize*/) override {}
    void Reset(bool /*inHard*/) override {}
    bool PrepareBlock(ModuleProcessContext& /*ioContext*/) override
    {
        if (mAnyChanged)
            mHelper.RebuildPoints();
        return true;
    }
    bool ProcessBlock(ModuleProcessContext& /*ioContext*/) override { return true; }

    // The curve at inX (0..1), through the scale and bipolar rule.
    float EvaluateAt(float inX) { return mHelper.EvaluateAt(inX, -1.0f); }
    Helper& GetHelper() { return mHelper; }

private:
    Helper mHelper;
};
} // namespace Talvesk::dsp
