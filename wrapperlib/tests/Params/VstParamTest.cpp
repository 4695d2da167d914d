// Host parameters as a host reaches them: through an edit controller's host calls, answered
// from a list of our parameters.
#include "wrapperlib/src/Params/VstParam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <public.sdk/source/vst/vsteditcontroller.h>

#include "wrapperlib/src/Params/HostParamList.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/InternalParam.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"

namespace Talvesk::WrapperLib
{
namespace
{
using Steinberg::Vst::ParameterInfo;
using Steinberg::Vst::ParamID;
using Steinberg::Vst::String128;
using Steinberg::Vst::TChar;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::u16string Text(const TChar* inText)
{
    std::u16string text;
    for (const TChar* p = inText; *p != 0; ++p)
        text.push_back(static_cast<char16_t>(*p));
    return text;
}

// Counts the changes signalled to the SDK's dependents.
class SignallingVstParam : public VstParam
{
public:
    using VstParam::VstParam;
    void updateDone(Steinberg::int32) override { ++mSignals; }
    int mSignals = 0;
};

class RecordingListener : public IParamListener
{
public:
    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override
    {
        mValues.push_back(inValue);
        mSources.push_back(inChangeSource);
    }
    std::vector<ParamValue> mValues;
    std::vector<uint32_t> mSources;
};

// The host calls answered from a list of our parameters, as the product's controller does.
class HostController : public Steinberg::Vst::EditController
{
public:
    using ParamValue = Steinberg::Vst::ParamValue;
    Steinberg::int32 PLUGIN_API getParameterCount() override { return mParameters.Count(); }
    Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 inIndex,
                                                   ParameterInfo& outInfo) override
    {
        const VstParam* param = mParameters.At(inIndex);
        if (!param)
            return Steinberg::kResultFalse;
        param->GetInfo(outInfo);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API getParamStringByValue(ParamID inId, ParamValue inValue,
                                                        String128 outText) override
    {
        const VstParam* param = mParameters.Find(inId);
        if (!param)
            return Steinberg::kResultFalse;
        param->toString(inValue, outText);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API getParamValueByString(ParamID inId, TChar* inText,
                                                        ParamValue& outValue) override
    {
        const VstParam* param = mParameters.Find(inId);
        return param && param->fromString(inText, outValue) ? Steinberg::kResultOk
                                                            : Steinberg::kResultFalse;
    }
    ParamValue PLUGIN_API normalizedParamToPlain(ParamID inId, ParamValue inValue) override
    {
        const VstParam* param = mParameters.Find(inId);
        return param ? param->toPlain(inValue) : inValue;
    }
    ParamValue PLUGIN_API plainParamToNormalized(ParamID inId, ParamValue inValue) override
    {
        const VstParam* param = mParameters.Find(inId);
        return param ? param->toNormalized(inValue) : inValue;
    }
    ParamValue PLUGIN_API getParamNormalized(ParamID inId) override
    {
        const VstParam* param = mParameters.Find(inId);
        return param ? param->getNormalized() : 0.0;
    }
    Steinberg::tresult PLUGIN_API setParamNormalized(ParamID inId, ParamValue inValue) override
    {
        VstParam* param = mParameters.Find(inId);
        if (!param)
            return Steinberg::kResultFalse;
        param->setNormalized(inValue);
        return Steinberg::kResultTrue;
    }

    HostParamList mParameters;
};

class VstParamTest : public ::testing::Test
{
protected:
    SignallingVstParam& Add(ParamID inId, bool inDiscrete, const std::string& inName,
                            const std::string& inUnit, float inDefault,
                            const std::vector<std::string>& inItems,
                            const MappingTools::ValueMapping& inMapping = {},
                            uint32_t inHostFlags = 1)
    {
        auto* param = new SignallingVstParam(inId, inDiscrete, inName, inUnit, inDefault,
                                             inHostFlags, inItems, 0, inMapping, mNotifier);
        mController->mParameters.Add(param);
        return *param;
    }
    ParameterInfo Info(ParamID inId)
    {
        for (Steinberg::int32 i = 0; i < mController->getParameterCount(); ++i)
        {
            ParameterInfo info{};
            mController->getParameterInfo(i, info);
            if (info.id == inId)
                return info;
        }
        ADD_FAILURE() << "no parameter " << inId;
        return {};
    }
    std::u16string StringOf(ParamID inId, double inNormalized)
    {
        String128 text;
        std::fill(std::begin(text), std::end(text), TChar('#'));
        EXPECT_EQ(mController->getParamStringByValue(inId, inNormalized, text),
                  Steinberg::kResultTrue);
        return Text(text);
    }
    // The normalised value of a typed text, or -1 when refused.
    double ValueOf(ParamID inId, const std::u16string& inText)
    {
        std::vector<TChar> text(inText.begin(), inText.end());
        text.push_back(0);
        Steinberg::Vst::ParamValue value = -2.0;
        if (mController->getParamValueByString(inId, text.data(), value) != Steinberg::kResultTrue)
            return -1.0;
        return value;
    }

    ParameterNotifier mNotifier;
    Steinberg::IPtr<HostController> mController = Steinberg::owned(new HostController);
    const std::vector<std::string> mFourItems{"Saw", "Square", "Triangle", "Sine"};
    const std::vector<std::string> mOneItem{"Only"};
    const std::vector<std::string> mNoItems;
};

TEST_F(VstParamTest, ConstructionFillsTheHostInformation)
{
    Add(1, true, "Wave", "", 0.25f, mFourItems, {}, kHostBypass);
    const ParameterInfo info = Info(1);
    EXPECT_EQ(Text(info.title), u"Wave");
    EXPECT_EQ(Text(info.shortTitle), u"Wave");
    EXPECT_EQ(info.stepCount, 3);
    EXPECT_EQ(info.defaultNormalizedValue, 0.25);
    // Named items make a list for the host.
    EXPECT_EQ(info.flags, 0x10001 | ParameterInfo::kIsList);
    EXPECT_EQ(info.unitId, 0);
    EXPECT_EQ(mController->getParamNormalized(1), 0.25);

    SignallingVstParam& outside = Add(2, false, std::string(200, 'x'), "Hz", 3.f, mNoItems);
    EXPECT_EQ(Text(Info(2).title), std::u16string(127, u'x'));
    EXPECT_EQ(Text(Info(2).shortTitle), std::u16string(127, u'x'));
    EXPECT_EQ(Info(2).stepCount, 0);
    // The stored value and the default the host reads are the clamped default.
    EXPECT_EQ(Info(2).defaultNormalizedValue, 1.0);
    EXPECT_EQ(mController->getParamNormalized(2), 1.0);
    EXPECT_EQ(outside.GetValue().GetFloat(), 1.f);

    // Copies (the controller keeps other slots' parameters by value) carry everything.
    const VstParam copy(outside);
    EXPECT_EQ(copy.getNormalized(), 1.0);
    EXPECT_EQ(Text(copy.GetInfo().units), u"Hz");
    EXPECT_EQ(copy.GetId(), 2u);
    EXPECT_EQ(&copy.GetItemNames(), &mNoItems);
}

TEST_F(VstParamTest, TitlesAreUtf16OfTheNameCutAt127CodeUnits)
{
    std::string longAccented;
    for (int i = 0; i < 150; ++i)
        longAccented += "\xC3\xA9";
    struct Case
    {
        std::string name;
        std::u16string title;
    };
    const std::vector<Case> cases = {
        {"Osc 1 Level", u"Osc 1 Level"},
        {std::string(127, 'a'), std::u16string(127, u'a')},
        {std::string(128, 'a'), std::u16string(127, u'a')},
        // Past the cut a byte beyond ASCII still sends the text through the converter.
        {std::string(127, 'a') + "\xC3\xA9", std::u16string(127, u'a')},
        {"Osc\xC3\xA9" + std::string(130, 'b'), u"Osc\u00E9" + std::u16string(123, u'b')},
        {"Farbe \xC3\xA9", u"Farbe \u00E9"},
        {longAccented, std::u16string(127, u'\u00E9')},
        // An invalid byte becomes the replacement character.
        {"Bad \xFF name", u"Bad \uFFFD name"},
    };
    Steinberg::Vst::ParamID id = 1;
    for (const Case& c : cases)
    {
        Add(id, false, c.name, "", 0.f, mNoItems);
        EXPECT_EQ(Text(Info(id).title), c.title) << c.name;
        EXPECT_EQ(Text(Info(id).shortTitle), c.title) << c.name;
        ++id;
    }
}

TEST_F(VstParamTest, UnitsThatSwitchShowTheirFirstUnit)
{
    struct Case
    {
        const char* unit;
        const char16_t* shown;
    };
    const Case cases[] = {{"s-ms", u"s"}, {"s-ms-x", u"s"}, {"ms-sec", u"ms"},  {"ms-s", u"ms"},
                          {"Hz", u"Hz"},  {"", u""},        {"xs-ms", u"xs-ms"}};
    ParamID id = 10;
    for (const Case& c : cases)
    {
        SignallingVstParam& param = Add(id, false, "Time", c.unit, 0.f, mNoItems);
        EXPECT_EQ(Text(Info(id).units), c.shown) << c.unit;
        EXPECT_EQ(param.GetUnit(), c.unit);
        ++id;
    }
}

// A table's parameters are built from its descriptors: what the host reads is what the text
// constructor gives, and renames and copies keep their own names while the descriptor stays.
TEST_F(VstParamTest, DescriptorBuiltParametersShowTheDescriptor)
{
    ParameterDescriptor descriptor;
    descriptor.mDisplayName = "Filter Envelope Release Time";
    descriptor.mShortDisplayName = "Rel";
    descriptor.mUnit = "s-ms";
    descriptor.mHostFlags = kHostBypass;
    descriptor.mIsDiscrete = false;
    auto* param = new SignallingVstParam(7, descriptor, 0.25f, 3, mNotifier);
    mController->mParameters.Add(param);
    const ParameterInfo info = Info(7);
    EXPECT_EQ(Text(info.title), u"Filter Envelope Release Time");
    EXPECT_EQ(Text(info.shortTitle), u"Rel");
    EXPECT_EQ(Text(info.units), u"s");
    EXPECT_EQ(info.flags, 0x10001);
    EXPECT_EQ(info.unitId, 3);
    EXPECT_EQ(info.defaultNormalizedValue, 0.25);
    EXPECT_EQ(param->GetName(), "Filter Envelope Release Time");
    EXPECT_EQ(param->GetUnit(), "s-ms");
    EXPECT_EQ(&param->GetItemNames(), &descriptor.GetItemList().mNames);

    auto copied = std::make_unique<VstParam>(*param);
    param->SetName("Release");
    EXPECT_EQ(copied->GetName(), "Filter Envelope Release Time");
    EXPECT_EQ(descriptor.mDisplayName, "Filter Envelope Release Time");
    // A renamed parameter's copy holds its own name: it outlives the original.
    auto renamedCopy = std::make_unique<VstParam>(*param);
    renamedCopy->SetName(renamedCopy->GetName());
    EXPECT_EQ(renamedCopy->GetName(), "Release");
    const VstParam secondCopy(*renamedCopy);
    renamedCopy.reset();
    EXPECT_EQ(secondCopy.GetName(), "Release");
    EXPECT_EQ(secondCopy.GetUnit(), "s-ms");
    EXPECT_EQ(Text(secondCopy.GetInfo().title), u"Release");

    InternalParam internal(9, descriptor, 0.5f, mNotifier);
    EXPECT_EQ(internal.GetName(), "Filter Envelope Release Time");
    EXPECT_EQ(internal.GetUnit(), "s-ms");
    EXPECT_FALSE(internal.IsDiscrete());
}

// The flags and default a host reads of a parameter built from a shared descriptor are the
// ones it was built with: the descriptor's (the default clamped to 0..1, 0 for NaN or data, a
// list for named items or a program change), or a default the builder gave instead. Another
// parameter of the same descriptor, a replaced default and an own copy of the descriptor with
// other values change nothing of that.
TEST_F(VstParamTest, DescriptorFlagsAndDefaultsAreTheBuiltOnes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ParamItemList fourItems;
    fourItems.mNames = mFourItems;
    ParamItemList oneItem;
    oneItem.mNames = mOneItem;
    struct Case
    {
        const char* label;
        float descriptorDefault; // NaN with isData: a data default
        bool isData;
        bool discrete;
        const ParamItemList* items;
        uint32_t hostFlags;
        float builtDefault;
        double hostDefault;
        int32_t flags;
    };
    const Case cases[] = {
        {"plain", 0.25f, false, false, nullptr, kHostBypass, 0.25f, 0.25, 0x10001},
        {"above 1", 1.5f, false, false, nullptr, kHostAutomatable, 1.5f, 1.0, 1},
        {"below 0", -0.5f, false, false, nullptr, kHostAutomatable, -0.5f, 0.0, 1},
        {"NaN", nan, false, false, nullptr, kHostAutomatable, nan, 0.0, 1},
        {"data", 0.f, true, false, nullptr, kHostReadOnly, 0.f, 0.0, 2},
        {"another default given", 0.5f, false, false, nullptr, kHostAutomatable, 0.75f, 0.75, 1},
        {"named items", 0.f, false, true, &fourItems, kHostAutomatable, 0.f, 0.0,
         1 | ParameterInfo::kIsList},
        {"one item", 0.f, false, true, &oneItem, kHostAutomatable, 0.f, 0.0, 1},
        {"items, continuous", 0.f, false, false, &fourItems, kHostAutomatable, 0.f, 0.0, 1},
        {"program change", 0.f, false, false, nullptr, kHostProgramChange, 0.f, 0.0,
         0x8000 | ParameterInfo::kIsList},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ParameterDescriptor shared;
        shared.mDisplayName = "Shared";
        if (c.isData)
            shared.mDefaultValue.SetData(nullptr, 8);
        else
            shared.mDefaultValue.SetFloat(c.descriptorDefault);
        shared.mIsDiscrete = c.discrete;
        shared.mItemList = const_cast<ParamItemList*>(c.items);
        shared.mHostFlags = c.hostFlags;
        auto* first = new VstParam(1, shared, c.builtDefault, 0, mNotifier);
        mController->mParameters.Add(first);
        auto* second = new VstParam(2, shared, c.builtDefault, 0, mNotifier);
        mController->mParameters.Add(second);
        for (const ParamID id : {1u, 2u})
        {
            EXPECT_EQ(Info(id).defaultNormalizedValue, c.hostDefault);
            EXPECT_EQ(Info(id).flags, c.flags);
            EXPECT_EQ(mController->getParamNormalized(id), c.hostDefault);
        }
        EXPECT_EQ(first->GetHostFlags(), c.flags);

        first->SetHostDefault(0.375);
        EXPECT_EQ(Info(1).defaultNormalizedValue, 0.375);
        EXPECT_EQ(Info(2).defaultNormalizedValue, c.hostDefault);
        EXPECT_EQ(VstParam(*first).GetInfo().defaultNormalizedValue, 0.375);
        // Back to the descriptor's own default (a NaN default reads 0).
        const double descriptorDefault =
            c.isData || std::isnan(c.descriptorDefault)
                ? 0.0
                : std::clamp(static_cast<double>(c.descriptorDefault), 0.0, 1.0);
        first->SetHostDefault(descriptorDefault);
        EXPECT_EQ(Info(1).defaultNormalizedValue, descriptorDefault);

        // The instance's own copy, with other flags, items and default.
        ParameterDescriptor own = shared;
        own.mDefaultValue.SetFloat(0.875f);
        own.mHostFlags = kHostReadOnly | kHostProgramChange;
        own.mItemList = c.items == &fourItems ? &oneItem : &fourItems;
        second->ReferTo(own);
        EXPECT_EQ(Info(2).defaultNormalizedValue, c.hostDefault);
        EXPECT_EQ(Info(2).flags, c.flags);
        const VstParam copy(*second);
        EXPECT_EQ(copy.GetInfo().defaultNormalizedValue, c.hostDefault);
        EXPECT_EQ(copy.GetInfo().flags, c.flags);
        mController->mParameters.Clear();
    }
}

TEST_F(VstParamTest, DiscreteConversions)
{
    Add(1, true, "Wave", "", 0.f, mFourItems);
    Add(2, true, "Single", "", 0.f, mOneItem);
    Add(3, true, "Empty", "", 0.f, mNoItems);
    struct Case
    {
        ParamID id;
        double normalized;
        double plain;
    };
    const Case toPlain[] = {{1, 0.5, 2}, {1, 1.0, 3},  {1, 0.0, 0},  {1, 0.24, 0}, {1, 0.25, 1},
                            {1, 7.0, 3}, {1, -3.0, 0}, {1, kNaN, 0}, {2, 0.9, 0},  {3, 0.9, 0}};
    for (const Case& c : toPlain)
        EXPECT_EQ(mController->normalizedParamToPlain(c.id, c.normalized), c.plain)
            << c.id << " " << c.normalized;

    const Case toNormalized[] = {
        {1, 1.0 / 3.0, 1},
        {1, 1.0, 3},
        {1, 2.0 / 3.0, 2.9},
        // Past the last step, below zero and NaN stay inside 0..1.
        {1, 1.0, 7},
        {1, 0.0, -1},
        {1, 0.0, kNaN},
        {2, 0.0, 0},
        {2, 0.0, 5},
        {3, 0.0, 2},
    };
    for (const Case& c : toNormalized)
        EXPECT_DOUBLE_EQ(mController->plainParamToNormalized(c.id, c.plain), c.normalized)
            << c.id << " " << c.plain;

    EXPECT_EQ(StringOf(1, 0.5), u"Triangle");
    EXPECT_EQ(StringOf(1, 1.0), u"Sine");
    EXPECT_EQ(StringOf(1, -1.0), u"Saw");
    EXPECT_EQ(StringOf(3, 0.5), u"");
}

TEST_F(VstParamTest, DiscreteTextsAreItemNamesOrIndexes)
{
    Add(1, true, "Wave", "", 0.f, mFourItems);
    struct Case
    {
        const char16_t* text;
        double normalized; // -1: refused
    };
    const Case cases[] = {
        {u"Square", 1.0 / 3.0},
        {u"Sine", 1.0},
        {u"2", 2.0 / 3.0},
        {u"0", 0.0},
        {u" 3", 1.0},
        {u"3 left", 1.0},
        {u"9", -1},
        {u"4", -1},
        {u"-1", -1},
        {u"abc", -1},
        {u"", -1},
        {u"square", -1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ValueOf(1, c.text), c.normalized)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    // Names beyond ASCII travel as UTF-8 on our side and UTF-16 on the host's.
    const std::vector<std::string> accented{"Kühl", "Wärme"};
    Add(2, true, "Farbe \xC3\xA9", "", 0.f, accented);
    EXPECT_EQ(Text(Info(2).title), u"Farbe \u00E9");
    EXPECT_EQ(StringOf(2, 1.0), u"W\u00E4rme");
    EXPECT_DOUBLE_EQ(ValueOf(2, u"W\u00E4rme"), 1.0);
    EXPECT_DOUBLE_EQ(ValueOf(2, std::u16string(1, char16_t(0xD800))), -1);
}

TEST_F(VstParamTest, ContinuousTextsFollowTheMapping)
{
    Add(1, false, "Cutoff", "Hz", 0.f, mNoItems,
        MappingTools::ValueMapping(
            MappingTools::PotardMappingVariant(MappingTools::LinearPotardMapping{}), 0.f, 1000.f));
    struct Case
    {
        double normalized;
        const char16_t* text;
    };
    const Case shown[] = {{0.0125, u"12.5"}, {0.5, u"500"},  {0.001, u"1.00"}, {0.0005, u"0.500"},
                          {0.0, u"0.000"},   {1.0, u"1000"}, {2.0, u"1000"},   {0.1, u"100"}};
    for (const Case& c : shown)
        EXPECT_EQ(StringOf(1, c.normalized), c.text) << c.normalized;

    struct Typed
    {
        const char16_t* text;
        double normalized;
    };
    const Typed typed[] = {{u"250", 0.25},    {u" 250 Hz", 0.25}, {u"+5", 0.005},
                           {u"12.5", 0.0125}, {u"5000", 1.0},     {u"-3", 0.0},
                           {u"abc", -1},      {u"", -1},          {u"Hz 250", -1}};
    for (const Typed& t : typed)
        EXPECT_NEAR(ValueOf(1, t.text), t.normalized, 1e-7)
            << std::string(t.text, t.text + std::char_traits<char16_t>::length(t.text));

    VstParam* param = mController->mParameters.Find(1);
    Steinberg::Vst::ParamValue out = 0;
    EXPECT_FALSE(param->fromString(nullptr, out));
    param->toString(0.5, nullptr);
}

// What the controller replaces of one parameter's host information stays with that parameter
// and its copies; the descriptor's texts, which every instance shares, stay as they were.
TEST_F(VstParamTest, ReplacedHostInformationBelongsToTheParameter)
{
    ParameterDescriptor descriptor;
    descriptor.mDisplayName = "Amp Envelope Decay Time";
    descriptor.mShortDisplayName = "Dec";
    descriptor.mUnit = "ms-s";
    descriptor.mIsDiscrete = false;
    auto* param = new SignallingVstParam(4, descriptor, 0.5f, 0, mNotifier);
    mController->mParameters.Add(param);
    const VstParam untouched(*param);

    String128 seconds{};
    const std::u16string secondsText = u"sec";
    std::copy(secondsText.begin(), secondsText.end(), seconds);
    param->SetHostUnits(seconds);
    param->SetHostDefault(0.75);
    param->SetUnitId(12);
    param->SetShortTitle("Dcy");
    ParameterInfo info = Info(4);
    EXPECT_EQ(Text(info.title), u"Amp Envelope Decay Time");
    EXPECT_EQ(Text(info.shortTitle), u"Dcy");
    EXPECT_EQ(Text(info.units), u"sec");
    EXPECT_EQ(info.defaultNormalizedValue, 0.75);
    EXPECT_EQ(info.unitId, 12);
    EXPECT_EQ(param->GetUnit(), "ms-s");

    // An empty short title keeps the one shown; a rename names both titles.
    param->SetShortTitle("");
    EXPECT_EQ(Text(Info(4).shortTitle), u"Dcy");
    param->SetName("Decay");
    info = Info(4);
    EXPECT_EQ(Text(info.title), u"Decay");
    EXPECT_EQ(Text(info.shortTitle), u"Decay");
    EXPECT_EQ(Text(info.units), u"sec");

    const VstParam copy(*param);
    const ParameterInfo copied = copy.GetInfo();
    EXPECT_EQ(Text(copied.shortTitle), u"Decay");
    EXPECT_EQ(Text(copied.units), u"sec");
    EXPECT_EQ(copied.defaultNormalizedValue, 0.75);
    EXPECT_EQ(copied.unitId, 12);

    // The copy made before any of it, and the descriptor, still show the descriptor's texts.
    // Referred to another descriptor (an instance's own copy), a parameter takes its unit and
    // mapping, and the others keep theirs.
    ParameterDescriptor own = descriptor;
    own.mUnit = "Hz";
    own.mMapping = MappingTools::ValueMapping(
        MappingTools::PotardMappingVariant(MappingTools::LinearPotardMapping{}), 20.f, 20000.f);
    VstParam referred(untouched);
    referred.ReferTo(own);
    EXPECT_EQ(Text(referred.GetInfo().units), u"Hz");
    EXPECT_EQ(referred.GetUnit(), "Hz");
    EXPECT_DOUBLE_EQ(referred.toPlain(0.5), 10010.0);
    EXPECT_DOUBLE_EQ(referred.toNormalized(20000.0), 1.0);
    EXPECT_DOUBLE_EQ(untouched.toPlain(0.5), 0.5);
    const ParameterInfo before = untouched.GetInfo();
    EXPECT_EQ(Text(before.title), u"Amp Envelope Decay Time");
    EXPECT_EQ(Text(before.shortTitle), u"Dec");
    EXPECT_EQ(Text(before.units), u"ms");
    EXPECT_EQ(before.defaultNormalizedValue, 0.5);
    EXPECT_EQ(before.unitId, 0);
    EXPECT_EQ(descriptor.mDisplayName, "Amp Envelope Decay Time");
    EXPECT_EQ(descriptor.mShortDisplayName, "Dec");
}

// A unit id is the host's to read whatever its size: the usual small ones and those past 16 bits
// alike, given when built or set later, and carried by a copy.
TEST_F(VstParamTest, EveryUnitIdReachesTheHostAndItsCopies)
{
    ParameterDescriptor descriptor;
    descriptor.mDisplayName = "Cutoff";
    descriptor.mIsDiscrete = false;
    const Steinberg::Vst::UnitID ids[] = {0,      -1,      1,          32767,     32768,
                                          -32767, -32768,  -32769,     65536,     INT32_MAX,
                                          INT32_MIN};
    VstParam::Block block(2, mNotifier);
    for (const Steinberg::Vst::UnitID id : ids)
    {
        Steinberg::IPtr<VstParam> built = Steinberg::owned(block.Make(1, descriptor, 0.5f, id));
        EXPECT_EQ(built->GetUnitId(), id);
        EXPECT_EQ(built->GetInfo().unitId, id);
        EXPECT_EQ(VstParam(*built).GetInfo().unitId, id) << "copied";

        // Set over another id of the other kind, and back.
        Steinberg::IPtr<VstParam> set =
            Steinberg::owned(new VstParam(2, descriptor, 0.5f, 40000, mNotifier));
        set->SetUnitId(id);
        EXPECT_EQ(set->GetInfo().unitId, id);
        EXPECT_EQ(VstParam(*set).GetUnitId(), id) << "copied";
        set->SetUnitId(7);
        EXPECT_EQ(set->GetInfo().unitId, 7);
        set->SetUnitId(id);
        EXPECT_EQ(set->GetUnitId(), id);
    }
}

// Host texts alone (a short title, an exact default) are kept beside the descriptor, not instead
// of it: the name, unit, items and mapping still come from the descriptor, and from the next one
// it is referred to. A copy's host texts are its own, either way round.
TEST_F(VstParamTest, HostTextsAloneKeepReadingTheDescriptor)
{
    ParameterDescriptor table;
    table.mDisplayName = "Osc Tune";
    table.mShortDisplayName = "Tun";
    table.mUnit = "st";
    table.mIsDiscrete = false;
    table.mMapping = MappingTools::ValueMapping(
        MappingTools::PotardMappingVariant(MappingTools::LinearPotardMapping{}), -24.f, 24.f);
    ParameterDescriptor own = table;
    own.mDisplayName = "Osc Fine Tune";
    own.mUnit = "ct";
    own.mMapping = MappingTools::ValueMapping(
        MappingTools::PotardMappingVariant(MappingTools::LinearPotardMapping{}), 0.f, 100.f);

    for (const bool titleFirst : {true, false})
    {
        SCOPED_TRACE(titleFirst ? "short title first" : "default first");
        Steinberg::IPtr<VstParam> param = Steinberg::owned(new VstParam(5, table, 0.5f, 0, mNotifier));
        if (titleFirst)
            param->SetShortTitle("Tn");
        param->SetHostDefault(0.1);
        if (!titleFirst)
            param->SetShortTitle("Tn");
        EXPECT_EQ(param->GetName(), "Osc Tune");
        EXPECT_EQ(param->GetUnit(), "st");
        EXPECT_EQ(&param->GetItemNames(), &table.GetItemList().mNames);
        EXPECT_DOUBLE_EQ(param->toPlain(0.75), 12.0);
        ParameterInfo info = param->GetInfo();
        EXPECT_EQ(Text(info.title), u"Osc Tune");
        EXPECT_EQ(Text(info.shortTitle), u"Tn");
        EXPECT_EQ(Text(info.units), u"st");
        EXPECT_EQ(info.defaultNormalizedValue, 0.1);

        VstParam copy(*param);
        EXPECT_EQ(Text(copy.GetInfo().shortTitle), u"Tn");
        EXPECT_EQ(copy.GetInfo().defaultNormalizedValue, 0.1);
        copy.SetShortTitle("C");
        copy.SetHostDefault(0.3);
        param->ReferTo(own);
        EXPECT_EQ(param->GetName(), "Osc Fine Tune");
        EXPECT_EQ(param->GetUnit(), "ct");
        EXPECT_DOUBLE_EQ(param->toPlain(0.75), 75.0);
        info = param->GetInfo();
        EXPECT_EQ(Text(info.shortTitle), u"Tn");
        EXPECT_EQ(info.defaultNormalizedValue, 0.1);
        EXPECT_EQ(Text(info.units), u"ct");
        // The copy kept the descriptor it was copied with and its own host texts.
        param->SetShortTitle("After");
        param = nullptr;
        const ParameterInfo copied = copy.GetInfo();
        EXPECT_EQ(Text(copied.title), u"Osc Tune");
        EXPECT_EQ(Text(copied.shortTitle), u"C");
        EXPECT_EQ(copied.defaultNormalizedValue, 0.3);
        EXPECT_EQ(Text(copied.units), u"st");
        EXPECT_DOUBLE_EQ(copy.toPlain(0.75), 12.0);
    }

    // An internal parameter renamed keeps reading the rest from its descriptor, and from the
    // one it is referred to next; its copy's name is its own.
    InternalParam internal(9, table, 0.5f, mNotifier);
    internal.SetName("Tune");
    InternalParam internalCopy(internal);
    internal.ReferTo(own);
    internal.SetName("Tune 2");
    EXPECT_EQ(internal.GetName(), "Tune 2");
    EXPECT_EQ(internal.GetUnit(), "ct");
    EXPECT_EQ(internalCopy.GetName(), "Tune");
    EXPECT_EQ(internalCopy.GetUnit(), "st");
}

// An instance's own copy of a descriptor brings its unit and mapping; a name the parameter was
// given or renamed to, and item names it was given, stay its own (and the new descriptor's short
// name is not shown under a given name).
TEST_F(VstParamTest, ReferringToADescriptorKeepsTheTextsOfItsOwn)
{
    ParameterDescriptor table;
    table.mDisplayName = "Filter Cutoff";
    table.mShortDisplayName = "Cut";
    table.mUnit = "ms";
    table.mIsDiscrete = false;
    ParameterDescriptor own = table;
    own.mDisplayName = "Other Name";
    own.mShortDisplayName = "Oth";
    own.mUnit = "Hz";
    own.mMapping = MappingTools::ValueMapping(
        MappingTools::PotardMappingVariant(MappingTools::LinearPotardMapping{}), 20.f, 20000.f);
    const MappingTools::ValueMapping tenths(
        MappingTools::PotardMappingVariant(MappingTools::LinearPotardMapping{}), 0.f, 10.f);

    struct Case
    {
        const char* label;
        std::function<VstParam*()> make;
        const char16_t* title;
        const char16_t* shortTitle;
        const char16_t* textAtOneThird; // null: continuous, then 0.5 reads 10010 Hz
    };
    const Case cases[] = {
        {"given texts, continuous",
         [&] { return new VstParam(1, false, "Given", "s", 0.f, 1, mNoItems, 0, tenths, mNotifier); },
         u"Given", u"Given", nullptr},
        {"given texts, items",
         [&] { return new VstParam(2, true, "Wave", "s", 0.f, 1, mFourItems, 0, {}, mNotifier); },
         u"Wave", u"Wave", u"Square"},
        {"renamed",
         [&]
         {
             auto* param = new VstParam(3, table, 0.f, 0, mNotifier);
             param->SetName("Renamed");
             return param;
         },
         u"Renamed", u"Renamed", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Steinberg::IPtr<VstParam> param = Steinberg::owned(c.make());
        param->ReferTo(own);
        const ParameterInfo info = param->GetInfo();
        EXPECT_EQ(Text(info.title), c.title);
        EXPECT_EQ(Text(info.shortTitle), c.shortTitle);
        EXPECT_EQ(Text(info.units), u"Hz");
        EXPECT_EQ(param->GetUnit(), "Hz");
        String128 text{};
        if (c.textAtOneThird)
        {
            EXPECT_EQ(info.stepCount, 3);
            param->toString(1.0 / 3.0, text);
            EXPECT_EQ(Text(text), c.textAtOneThird);
        }
        else
        {
            EXPECT_DOUBLE_EQ(param->toPlain(0.5), 10010.0);
            param->toString(0.5, text);
            EXPECT_EQ(Text(text), u"10010");
        }
        // A copy keeps the same.
        const VstParam copy(*param);
        param = nullptr;
        EXPECT_EQ(Text(copy.GetInfo().title), c.title);
        EXPECT_EQ(copy.GetUnit(), "Hz");
        EXPECT_EQ(copy.GetItemCount(), c.textAtOneThird ? 4u : 0u);
    }
}

// Parameters built in one block are counted objects like any other: each lives until its last
// release, whichever goes first, the block or they (run under a memory checker, an early free
// or a leak shows). The place after the last is taken by one built on its own.
TEST_F(VstParamTest, ParametersBuiltInABlockLiveOnTheirOwn)
{
    ParameterDescriptor descriptor;
    descriptor.mDisplayName = "Cutoff";
    descriptor.mUnit = "Hz";
    for (const bool blockGoesFirst : {true, false})
    {
        SCOPED_TRACE(blockGoesFirst);
        std::vector<Steinberg::IPtr<VstParam>> params;
        {
            auto block = std::make_unique<VstParam::Block>(2, mNotifier);
            for (const float value : {0.25f, 0.5f, 0.75f})
                params.emplace_back(
                    block->Make(static_cast<ParamID>(params.size() + 1), descriptor, value, 0),
                    false);
            if (!blockGoesFirst)
                params.erase(params.begin(), params.begin() + 2);
        }
        // The block is gone (or not) and keeps telling its notifier.
        RecordingListener listener;
        for (const ParamID id : {1u, 2u, 3u})
            mNotifier.AddListener(id, &listener, false);
        for (const auto& param : params)
        {
            const ParameterInfo info = param->GetInfo();
            EXPECT_EQ(Text(info.title), u"Cutoff");
            EXPECT_EQ(Text(info.units), u"Hz");
            EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, 0.25 * info.id);
            EXPECT_DOUBLE_EQ(param->getNormalized(), 0.25 * info.id);
            // The marks kept beside the place: setting them leaves it (and the release) alone.
            EXPECT_FALSE(param->IsDiscrete());
            param->SetValue(ParamValue(0.f), 0, BaseParameter::kNeverNotify);
            EXPECT_TRUE(param->IsPendingNotification());
            param->SetValue(ParamValue(0.25f * static_cast<float>(info.id)), 0,
                            BaseParameter::kAlwaysNotify);
            ASSERT_FALSE(listener.mValues.empty());
            EXPECT_EQ(listener.mValues.back(), ParamValue(0.25f * static_cast<float>(info.id)));
        }
        EXPECT_EQ(listener.mValues.size(), params.size());
        for (const ParamID id : {1u, 2u, 3u})
            mNotifier.RemoveListener(id, &listener);
        // Out of order: the middle one, the one on its own, then the first.
        if (blockGoesFirst)
        {
            params.erase(params.begin() + 1);
            params.erase(params.begin() + 1);
            ASSERT_EQ(params.size(), 1u);
            EXPECT_TRUE(params[0]->setNormalized(0.125));
            EXPECT_DOUBLE_EQ(params[0]->getNormalized(), 0.125);
        }
    }
    // An empty block builds each parameter on its own.
    VstParam::Block none(0, mNotifier);
    Steinberg::IPtr<VstParam> alone(none.Make(9, descriptor, 1.f, 0), false);
    EXPECT_EQ(alone->GetId(), 9u);
}

TEST_F(VstParamTest, EmptyNamesBecomeUndefined)
{
    SignallingVstParam& param = Add(1, false, "Cutoff", "", 0.f, mNoItems);
    param.SetName("");
    EXPECT_EQ(param.GetName(), "Undefined");
    EXPECT_EQ(Text(Info(1).title), u"Undefined");
    EXPECT_EQ(Text(Info(1).shortTitle), u"Undefined");
    param.SetName("Filter Cutoff");
    EXPECT_EQ(param.GetName(), "Filter Cutoff");
    EXPECT_EQ(Text(Info(1).title), u"Filter Cutoff");
}

TEST_F(VstParamTest, HostWritesAreClampedAndSignalled)
{
    SignallingVstParam& param = Add(1, false, "Cutoff", "", 0.5f, mNoItems);
    const int before = param.mSignals;
    EXPECT_EQ(mController->setParamNormalized(1, 1.5), Steinberg::kResultTrue);
    EXPECT_EQ(mController->getParamNormalized(1), 1.0);
    EXPECT_EQ(param.mSignals, before + 1);
    EXPECT_FALSE(param.setNormalized(1.0));
    EXPECT_FALSE(param.setNormalized(kNaN));
    EXPECT_EQ(param.getNormalized(), 1.0);
    EXPECT_TRUE(param.setNormalized(-4.0));
    EXPECT_EQ(param.getNormalized(), 0.0);
    EXPECT_EQ(param.mSignals, before + 2);
}

TEST_F(VstParamTest, ApplyValueBySource)
{
    SignallingVstParam& param = Add(1, false, "Cutoff", "", 0.25f, mNoItems);
    const int before = param.mSignals;
    struct Case
    {
        uint32_t source;
        float value;
        double stored;
        bool signalled;
    };
    const Case cases[] = {
        // Saved states and prepared values: stored silently, but never outside 0..1.
        {0, 0.75f, 0.75, false}, {0, 1.5f, 1.0, false},
        {1, -0.5f, 0.0, false},  {1, std::numeric_limits<float>::quiet_NaN(), 0.25, false},
        {2, 1.5f, 1.0, true},    {5, 0.5f, 0.5, true},
    };
    int signals = before;
    for (const Case& c : cases)
    {
        param.ApplyValue(ParamValue(c.value), c.source);
        EXPECT_EQ(mController->getParamNormalized(1), c.stored) << c.source << " " << c.value;
        signals += c.signalled ? 1 : 0;
        EXPECT_EQ(param.mSignals, signals) << c.source << " " << c.value;
    }
}

// A replaced default reaches the host exactly as given, whether or not a float can hold it, and
// a NaN saved value falls back to it (clamped).
TEST_F(VstParamTest, ReplacedDefaultsAreKeptExactly)
{
    struct Case
    {
        double given;
        double afterNaN;
    };
    const Case cases[] = {{0.75, 0.75}, {0.1, 0.1}, {1.0 / 3.0, 1.0 / 3.0},
                          {1.5, 1.0},   {-0.25, 0.0}, {0.0, 0.0}};
    ParamID id = 1;
    for (const Case& c : cases)
    {
        SignallingVstParam& param = Add(id, false, "Cutoff", "", 0.25f, mNoItems);
        param.SetHostDefault(0.1);
        param.SetHostDefault(c.given);
        EXPECT_EQ(Info(id).defaultNormalizedValue, c.given) << c.given;
        EXPECT_EQ(VstParam(param).GetInfo().defaultNormalizedValue, c.given) << c.given;
        param.ApplyValue(ParamValue(std::numeric_limits<float>::quiet_NaN()), 0);
        EXPECT_EQ(mController->getParamNormalized(id), c.afterNaN) << c.given;
        ++id;
    }
}

TEST_F(VstParamTest, SetValueNotifiesByMode)
{
    SignallingVstParam& param = Add(7, false, "Cutoff", "", 0.f, mNoItems);
    RecordingListener listener;
    mNotifier.AddListener(7, &listener, false);

    param.SetValue(ParamValue(0.5f), 3, BaseParameter::kNotifyIfChanged);
    param.SetValue(ParamValue(0.5f), 3, BaseParameter::kNotifyIfChanged);
    ASSERT_EQ(listener.mValues.size(), 1u) << "an unchanged value right after a notification";
    param.SetValue(ParamValue(0.5f), 4, BaseParameter::kAlwaysNotify);
    ASSERT_EQ(listener.mValues.size(), 2u);
    EXPECT_EQ(listener.mSources[1], 4u);

    // A silent change, then the same value again: the listeners have not heard of it yet.
    param.SetValue(ParamValue(0.8f), 2, BaseParameter::kNeverNotify);
    EXPECT_EQ(listener.mValues.size(), 2u);
    EXPECT_EQ(mController->getParamNormalized(7), static_cast<double>(0.8f));
    EXPECT_TRUE(param.IsPendingNotification());
    param.SetValue(ParamValue(0.8f), 2, BaseParameter::kNotifyIfChanged);
    ASSERT_EQ(listener.mValues.size(), 3u);
    EXPECT_EQ(listener.mValues[2], ParamValue(0.8f));
    EXPECT_FALSE(param.IsPendingNotification());
    param.SetValue(ParamValue(0.8f), 2, 9);
    EXPECT_EQ(listener.mValues.size(), 3u) << "unknown modes never notify";

    // Data always counts as changed; an internal parameter keeps it as it is.
    InternalParam internal(8, "Path", false, mNoItems, "", 0.f, mNotifier);
    mNotifier.AddListener(8, &listener, false);
    const uint8_t bytes[3] = {1, 2, 3};
    internal.SetValue(ParamValue::FromData(bytes, 3), 2, BaseParameter::kNotifyIfChanged);
    internal.SetValue(ParamValue::FromData(bytes, 3), 2, BaseParameter::kNotifyIfChanged);
    EXPECT_EQ(listener.mValues.size(), 5u);
    EXPECT_EQ(internal.GetValue(), ParamValue::FromData(bytes, 3));
    EXPECT_EQ(internal.GetNormalizedValue(), 0.f);
}

// An internal setting's normalised value (what a menu bound to it shows) follows its value,
// whatever source sets it, kept inside 0..1; a data value leaves it alone.
TEST_F(VstParamTest, InternalNormalisedValueFollowsItsValue)
{
    const std::vector<std::string> sizes = {"60%", "80%", "100%"};
    InternalParam internal(9, "GUI Size", true, sizes, "", 1.f, mNotifier);
    const struct
    {
        uint32_t mSource;
        float mValue;
        float mNormalised;
    } cases[] = {
        {2, 0.0f, 0.0f},  {13, 0.5f, 0.5f}, {1, 1.0f, 1.0f},
        {0, 1.5f, 1.0f},  {2, -0.5f, 0.0f}, {2, std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const auto& c : cases)
    {
        internal.SetValue(ParamValue(c.mValue), c.mSource, BaseParameter::kAlwaysNotify);
        EXPECT_EQ(internal.GetNormalizedValue(), c.mNormalised) << c.mSource << " " << c.mValue;
    }
    const uint8_t bytes[2] = {4, 5};
    internal.SetValue(ParamValue(0.5f), 2, BaseParameter::kAlwaysNotify);
    internal.SetValue(ParamValue::FromData(bytes, 2), 2, BaseParameter::kAlwaysNotify);
    EXPECT_EQ(internal.GetNormalizedValue(), 0.5f);
}
} // namespace
} // namespace Talvesk::WrapperLib
