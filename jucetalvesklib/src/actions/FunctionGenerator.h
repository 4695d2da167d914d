#pragma once
// Drives a parameter with a periodic function of time (square, ramps, sinusoids, random): a
// timer ticks at a fixed increment and each tick sets the next value as a GUI edit. An optional
// second parameter sets the length of the period while it runs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

namespace Talvesk::JuceTalveskLib
{
enum FunctionType : int32_t
{
    kFunctionSquare = 0,
    kFunctionLinear = 1,
    kFunctionExponential = 2,
    kFunctionSine = 3,
    kFunctionCosine = 4,
    kFunctionPureSine = 5,
    kFunctionPureCosine = 6,
    kFunctionRandom = 7,
};

struct FunctionGeneratorAttributes
{
    int32_t mFunctionTime = 0;
    int32_t mIncrementTime = 0;
    int32_t mMaxTime = 10000;
    int32_t mFunctionType = kFunctionSquare;
    bool mReverse = false;
    float mMinValue = 0.0f;
    float mMaxValue = 1.0f;
};

class FunctionGenerator : public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::Slots,
                          private juce::Timer
{
public:
    using Node = rapidxml::xml_node<char>;

    // Errors throw CException.
    static FunctionGeneratorAttributes ReadAttributes(const Node& inNode,
                                                      const DeclarativeUI::SShared& inShared);
    static std::unique_ptr<FunctionGenerator> Create(const Node& inNode, const std::string& inTitle,
                                                     DeclarativeUI::SShared& ioShared);
    // Enters "function-generator" in the builder's action factory.
    static bool Register();

    // Starts ticking at once.
    FunctionGenerator(const std::string& inTitle, const FunctionGeneratorAttributes& inAttributes,
                      DeclarativeUI::IParameterControllerGenerator* inGenerator,
                      const std::vector<int32_t>& inIds);
    ~FunctionGenerator() override;

    // One tick; the timer calls it every increment time.
    void Tick();

    // It only writes its parameters: nothing of it shows their values.
    void UpdateViewFromModel(int32_t) override {}
    using DeclarativeUI::IViewControlled::CreateSlot;
    bool CreateSlot(const std::string&) override { return false; }

    float GetValue() const { return mValue; }
    int32_t GetPeriod() const { return mPeriod; }
    int32_t GetActiveType() const { return mActiveType; }
    int32_t GetFunctionTime() const { return mFunctionTime; }

private:
    void timerCallback() override { Tick(); }
    // From the second parameter's normalised value: increment time .. max time.
    void FollowSecondParameter();

    float mValue = 0.0f;
    int32_t mTick = 0;
    int32_t mIncrementTime = 0;
    int32_t mFunctionTime = 0;
    int32_t mMaxTime = 10000;
    bool mReverse = false;
    float mMinValue = 0.0f;
    float mMaxValue = 1.0f;
    int32_t mPeriod = 0;
    int32_t mActiveType = kFunctionSquare;
    int32_t mConfiguredType = kFunctionSquare;
    std::vector<int32_t> mIds;
};
} // namespace Talvesk::JuceTalveskLib
