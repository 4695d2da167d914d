/*
 * Turns a view name, a type word and a list of feature names into XML text, then parses that text
 * and has the factory build a slider from it. Two constant tables drive this: one lists which
 * features belong to each type word, the other what each feature needs in its element. A third
 * table, for the image views, is mutable and shared by the whole test program; the fixture fills
 * it before each test and clears it afterwards. Elements for those views must therefore be
 * composed inside a test body, not in static data.
 */
#pragma once
// Builds sliders from elements through the slider factory, with the feature parameters each
// set needs under their titles, and keeps the generator and the build context they read.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"
#include "jucetalvesklib/src/widgets/sliders/compositions/SliderFactory.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/tests/widgets/sliders/SliderTestRig.h"
#include "jucetalvesklib/tests/widgets/sliders/views/StripFixture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
// Parameter ids of the titled slots the features look for.
inline constexpr int32_t kMainId = 1;
// Also serves WithNotifyOnMouseUp, which is given the same title as WithSecondaryParam.
inline constexpr int32_t kSecondaryId = 2;
inline constexpr int32_t kModAmountId = 3;
inline constexpr int32_t kConstrainId = 4;
inline constexpr int32_t kSwitchId = 5;
// The one id that the fixture's default setup gives data to.
inline constexpr int32_t kRegionId = 6;
inline constexpr int32_t kMouseDownId = 7;
inline constexpr int32_t kRandAmountId = 8;
inline constexpr int32_t kDeviationId = 9;
inline constexpr int32_t kRandLockId = 10;
inline constexpr int32_t kSumBaseId = 11;
inline constexpr int32_t kSumOffsetId = 12;

// The sets as the lookup tries them, written out by hand: word and features in base order.
struct ExpectedSet
{
    // Goes into the element's type attribute. The untyped set has an empty word, while
    // SliderElement leaves the attribute out only for a null pointer, so a caller has to map one
    // to the other.
    const char* mWord;
    std::vector<std::string> mFeatures; // in base order
};

// The typed sets in lookup order, then the untyped one.
inline const std::vector<ExpectedSet>& ExpectedSets()
{
    // The order of rows and of the features within a row both carry meaning. WithMagnetism, for
    // example, stands first in magneticmodulationhighlight but last in
    // magneticmodulationhighlightdiscretized, so don't sort or tidy the lists.
    static const std::vector<ExpectedSet> sets{
        {"fader", {"WithFader"}},
        {"double", {"WithSecondaryParam"}},
        {"modulation", {"WithModulationDisplay"}},
        {"feedback", {"WithFeedback"}},
        {"faderfeedback", {"WithFeedback", "WithFader"}},
        {"ghost", {"WithGhost"}},
        {"ghostfader", {"WithGhost", "WithFader", "WithDiscretization"}},
        {"magnetic", {"WithMagnetism"}},
        {"doublemagnetic", {"WithSecondaryParam", "WithMagnetism"}},
        {"magneticfader", {"WithMagnetism", "WithFader"}},
        {"magneticmodulation", {"WithMagnetism", "WithModulationDisplay"}},
        {"magneticmodfader", {"WithMagnetism", "WithModulationDisplay", "WithFader"}},
        {"hiddenandvarying", {"WithHideOnDefaultValue", "WithVaryingColor"}},
        {"magnetichiddenandvarying",
         {"WithMagnetism", "WithHideOnDefaultValue", "WithVaryingColor"}},
        {"mapped_sensitivity", {"WithMappedSensitivity"}},
        {"doubleandmod", {"WithModulationDisplay", "WithSecondaryParam"}},
        {"modfader", {"WithModulationDisplay", "WithFader"}},
        {"doublemodfader", {"WithModulationDisplay", "WithFader", "WithSecondaryParam"}},
        {"constrained", {"WithParamConstrainer"}},
        {"customreset", {"WithCustomResetValue"}},
        {"customresetfader", {"WithCustomResetValue", "WithFader"}},
        {"switch", {"WithSwitch"}},
        {"discretized", {"WithDiscretization"}},
        {"discretizedmappedsensitivity", {"WithDiscretization", "WithMappedSensitivity"}},
        {"highlight", {"WithHighlightedRegion"}},
        {"modulationhighlight", {"WithModulationDisplay", "WithHighlightedRegion"}},
        {"modulationhighlightdiscretized",
         {"WithModulationDisplay", "WithHighlightedRegion", "WithDiscretization"}},
        {"magneticmodulationhighlightdiscretized",
         {"WithModulationDisplay", "WithHighlightedRegion", "WithDiscretization", "WithMagnetism"}},
        {"magneticmodulationhighlight",
         {"WithMagnetism", "WithModulationDisplay", "WithHighlightedRegion"}},
        {"mouseupnotifier", {"WithNotifyOnMouseUp"}},
        {"magneticswitch", {"WithMagnetism", "WithSwitch"}},
        {"magneticfaderswitch", {"WithMagnetism", "WithFader", "WithSwitch"}},
        {"modulationdiscretized", {"WithModulationDisplay", "WithDiscretization"}},
        {"mousedownparam", {"WithMouseDownParam"}},
        {"randomfader", {"WithFaderRandom"}},
        {"magneticrandomfader", {"WithMagnetism", "WithFaderRandom"}},
        {"radomfaderandtooltip", {"WithFaderRandomAndTooltip"}},
        {"parametersum", {"WithParamSum"}},
        {"magneticdiscretized", {"WithMagnetism", "WithDiscretization"}},
        {"magneticfeedback", {"WithMagnetism", "WithFeedback"}},
        {"magnetichiddenandvaryingfeedback",
         {"WithMagnetism", "WithHideOnDefaultValue", "WithVaryingColor", "WithFeedback"}},
        {"constrainedfader", {"WithParamConstrainer", "WithFader"}},
        {"magneticconstrainedfader", {"WithMagnetism", "WithParamConstrainer", "WithFader"}},
        {"autofade", {"WithAutoFade"}},
        {"autofold", {"WithAutoFoldFader"}},
        {"", {"WithNoFeature"}},
    };
    return sets;
}

// What an element must carry for one feature to build: attributes and child elements.
struct FeatureNeeds
{
    std::string mAttributes;
    std::vector<std::string> mChildren;
};

// The title goes between single quotes unescaped, so it must not contain an apostrophe or other
// XML special characters.
inline std::string Titled(const std::string& inTitle, int32_t inId)
{
    return "<multiple_params title='" + inTitle + "' param='" + std::to_string(inId) + "'/>";
}

// By feature class name.
inline const std::map<std::string, FeatureNeeds>& NeedsOfFeatures()
{
    // Keys must match the names in ExpectedSets exactly. A feature with no row, such as WithGhost
    // or WithFeedback, is taken to need nothing, so a misspelt key shows up only as an element
    // lacking its attributes or children.
    static const std::map<std::string, FeatureNeeds> needs{
        {"WithFader", {"fader-size='10'", {}}},
        {"WithAutoFoldFader", {"fader-size='10'", {}}},
        {"WithSecondaryParam", {"", {Titled("secondary", kSecondaryId)}}},
        {"WithNotifyOnMouseUp", {"", {Titled("secondary", kSecondaryId)}}},
        {"WithModulationDisplay", {"", {Titled("mod-amount", kModAmountId)}}},
        {"WithParamConstrainer", {"", {Titled("constrain-upper", kConstrainId)}}},
        {"WithSwitch", {"", {Titled("Switch", kSwitchId)}}},
        {"WithHighlightedRegion", {"", {Titled("highlighted-region", kRegionId)}}},
        {"WithMouseDownParam", {"", {Titled("mouse-down-param", kMouseDownId)}}},
        {"WithFaderRandom",
         {"fader-size='10'",
          {Titled("rand-amount", kRandAmountId), Titled("deviation", kDeviationId),
           Titled("rand-lock", kRandLockId)}}},
        {"WithFaderRandomAndTooltip",
         {"fader-size='10'",
          {Titled("rand-amount", kRandAmountId), Titled("deviation", kDeviationId),
           Titled("rand-lock", kRandLockId)}}},
        {"WithParamSum",
         {"", {Titled("sum-base", kSumBaseId), Titled("sum-offset", kSumOffsetId)}}},
        {"WithMagnetism", {"", {"<zone val-to='0.5'/>"}}},
    };
    return needs;
}

// What an element of each view must carry (the image views their strips), by view name; the
// fixture fills it.
inline std::map<std::string, std::string>& NeedsOfViews()
{
    // One map for every file that includes this header, because the function is inline. What one
    // test leaves in it, the next would see.
    static std::map<std::string, std::string> needs;
    return needs;
}

// The element of one view and type (no type attribute when inType is null) holding what the
// features need, then inExtra attributes and children.
inline std::string SliderElement(const std::string& inView, const char* inType,
                                 const std::vector<std::string>& inFeatures,
                                 const std::string& inExtraAttributes = {},
                                 const std::string& inExtraChildren = {})
{
    std::string attributes;
    std::vector<std::string> children;
    for (const std::string& feature : inFeatures)
    {
        const auto found = NeedsOfFeatures().find(feature);
        if (found == NeedsOfFeatures().end())
            continue;
        // An XML element may not carry the same attribute twice, so a text that is already present
        // is not added again. WithFader and WithFaderRandom both ask for fader-size='10'; a list
        // naming both gets it once.
        if (!found->second.mAttributes.empty() &&
            attributes.find(found->second.mAttributes) == std::string::npos)
            attributes += " " + found->second.mAttributes;
        // Features can share a slot: WithSecondaryParam and WithNotifyOnMouseUp ask for an
        // identical child, which is then written once. The others keep the order in which the
        // features ask for them.
        for (const std::string& child : found->second.mChildren)
            if (std::find(children.begin(), children.end(), child) == children.end())
                children.push_back(child);
    }
    // The title matches the one Create passes to the factory, so change both together.
    std::string element = "<" + inView + " title='S' param='" + std::to_string(kMainId) + "'";
    // Views without a row, such as softknob, get nothing extra here.
    if (const auto view = NeedsOfViews().find(inView); view != NeedsOfViews().end())
        element += " " + view->second;
    // An empty but non-null word still writes type='', which is not the same element as one
    // without the attribute.
    if (inType != nullptr)
        element += std::string(" type='") + inType + "'";
    // For softknob, "fader" and WithFader the opening tag ends up with title='S' param='1'
    // type='fader' fader-size='10'.
    element += attributes + " " + inExtraAttributes + ">";
    for (const std::string& child : children)
        element += child;
    return element + inExtraChildren + "</" + inView + ">";
}

class SliderCompositionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TalveskImageManager::Kill();
        const std::string strip = mStrips.WriteProbes("knob_4.png", 4, 8, 8);
        // The assignment replaces the whole map. All three views use the same strip, but
        // softimageknob takes it under a different attribute name.
        NeedsOfViews() = {{"softimageknob", "center-image='" + strip + "'"},
                          {"imageslider", "image='" + strip + "'"},
                          {"imagetextslider", "image='" + strip + "'"}};
        // A plain pointer to a fixture member, set here so that it is in place before a test's
        // first Create.
        mShared.mControllerGenerator = &mGenerator;
        // Runs inside CreateController, before the new controller is returned. A test that assigns
        // its own mSetup replaces this one, and must then size the region data itself if it uses
        // WithHighlightedRegion.
        mGenerator.mSetup = [](SliderParam& ioParam)
        {
            if (ioParam.mParamId == kRegionId)
            {
                // The stated size and the vector's length are kept equal.
                ioParam.mDataSize = 8;
                ioParam.mData.assign(8, 0);
            }
        };
    }

    // The parsed element lives only until this returns, while the slider belongs to the caller.
    // The size is set after the build, so construction runs without these bounds.
    std::unique_ptr<ISlider> Create(const std::string& inElement, int inWidth = 40,
                                    int inHeight = 100)
    {
        ::Talvesk::Test::XmlSnippet element(inElement);
        std::unique_ptr<ISlider> slider = CreateSlider(element.Root(), "S", nullptr, mShared);
        slider->setSize(inWidth, inHeight);
        return slider;
    }

    // The creation's error text without the place that raised it, or "" when it builds.
    std::string CreationError(const std::string& inElement)
    {
        // Only CException is turned into text; any other exception passes through and fails the
        // test.
        try
        {
            // A slider that does build is destroyed at once, as only the outcome matters.
            Create(inElement);
        }
        catch (const CException& inError)
        {
            std::string text = inError.what();
            // Cuts from the last opening bracket, and only if the text ends with a closing one:
            // "bad value (x.cpp:7)" becomes "bad value " with its trailing space. An empty text
            // finds no bracket, so back() is never called on it.
            const size_t place = text.rfind('(');
            if (place != std::string::npos && text.back() == ')')
                text.resize(place);
            return text;
        }
        return {};
    }

    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so JUCE is still initialised when the
        // image manager is killed.
        NeedsOfViews().clear();
        TalveskImageManager::Kill();
    }

    // Declared first so that it is constructed before the other members and destroyed after them.
    juce::ScopedJuceInitialiser_GUI mJuce;
    StripFolder mStrips;
    // Declared before mShared, which points to it, and so outlives it.
    SliderGenerator mGenerator;
    DeclarativeUI::SShared mShared;
};
} // namespace Talvesk::JuceTalveskLib::SliderTest
