#pragma once
// Keeps the voices an instrument may use within a per-instrument budget: one rule per
// instrument (single and multi variants) binds its polyphony, unison and switch parameters,
// presets some parameters, writes the slot's mandatory "PolyLimiter", "PolyBudget" and
// "PolyMaxAllowedCPU", and keeps a display parameter in step with the available polyphony.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/TalveskProcessor/IParametersModifier.h"
#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/actions/ParamIdResolver.h"

namespace Talvesk::WrapperLib
{
class IActionController;
class ParameterDescriptor;

class PolyLimiter : public IParamAction, public IParamListener
{
public:
    struct Variant
    {
        std::string mPolyParam;
        std::string mPolySwitchParam;
        bool mSwitchInverted = false;
        std::string mUnisonParam;
        std::string mUnisonSwitchParam;
        std::string mOutputParam;
        int32_t mMaxVoices = 0;
        int32_t mBudget = 0;
        double mMaxAllowedCpu = 0.0;
        std::vector<std::pair<std::string, double>> mPresetParams;
    };
    // Instrument identifier -> {single, multi}.
    using Rules = std::map<uint32_t, std::array<Variant, 2>>;

    static PolyLimiter* Create(const rapidxml::xml_node<char>& inNode, uint32_t inDefaultSlot,
                               IActionController* inController,
                               JuceTalveskLib::BasicShared* inShared);

    PolyLimiter(uint32_t inSlot, Rules inRules, const std::string& inDisplayParam,
                IActionController* inController);

    uint32_t GetSlot() const { return mSlot; }
    // Binds the rule of inInstrumentId (0 only releases the bindings).
    void Apply(uint32_t inInstrumentId, bool inMulti);

    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override;

    // The voice counts of a discrete parameter's items: 1 for "mono"/"legato", else the number
    // in the name, else the item's value + 1.
    static std::vector<int32_t> BuildValueList(const ParameterDescriptor& inDescriptor);

    // What the limiter now imposes, for the engine's initial values: the poly parameter at the
    // effective polyphony, the unison parameter at the effective unison and its switch at the
    // effective switch, each present only while bound and computed. Message thread.
    const PolyLimiterValues& GetImposedValues() const;

private:
    struct Bound
    {
        uint32_t mId = kUnknownParamId;
        bool mPresent = false;
    };

    Bound Resolve(const std::string& inName, std::vector<int32_t>* outValues, bool inInternalCheck,
                  bool inListen);
    void Release();
    void Recompute();
    void UpdateDisplay(int32_t inVoices);
    void Refresh(const Bound& inParam);
    void SetMandatory(uint32_t inRole, float inValue);
    float ValueOf(const Bound& inParam) const;

    uint32_t mSlot;
    IActionController* mController;
    uint32_t mChangeSource = 0;
    Rules mRules;
    uint32_t mInstrument = 0;
    Bound mDisplay, mPoly, mPolySwitch, mUnison, mUnisonSwitch, mOutput;
    std::vector<int32_t> mDisplayValues, mPolyValues, mUnisonValues, mOutputValues;
    bool mSwitchInverted = false;
    int32_t mMaxVoices = 0;
    float mEffectivePoly = 0.f;
    float mEffectiveUnison = 0.f;
    float mEffectiveUnisonSwitch = 0.f;
    mutable PolyLimiterValues mImposed;
};
} // namespace Talvesk::WrapperLib
