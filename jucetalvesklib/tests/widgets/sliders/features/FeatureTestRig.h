#pragma once
// Composes a feature set on the bar view from an element, the way the factory does, and keeps
// the generator and the build context the slider reads.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftBar.h"
#include "jucetalvesklib/tests/widgets/sliders/SliderTestRig.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
struct FeatureTestTag
{
    static const std::string& TypeName()
    {
        static const std::string name = "featuretest";
        return name;
    }
};

template <class... Features>
using TestBar = SliderComposer<SoftBar, FeatureTestTag, Features...>;

class FeatureTest : public ::testing::Test
{
protected:
    void SetUp() override { mShared.mControllerGenerator = &mGenerator; }

    template <class Bar>
    std::unique_ptr<Bar> Make(const std::string& inElement, int inWidth = 20, int inHeight = 100)
    {
        ::Talvesk::Test::XmlSnippet element(inElement);
        std::unique_ptr<UI::SmartComponent> made =
            Bar::Create(element.Root(), "fader1", nullptr, mShared);
        std::unique_ptr<Bar> bar(dynamic_cast<Bar*>(made.release()));
        bar->setSize(inWidth, inHeight);
        bar->UpdateAfterChildrenLoading();
        return bar;
    }

    // The error text the element's creation raises, or "" when it builds.
    template <class Bar> std::string CreationError(const std::string& inElement)
    {
        try
        {
            Make<Bar>(inElement);
        }
        catch (const CException& inError)
        {
            return inError.what();
        }
        return {};
    }

    static juce::Image Paint(ISlider& ioBar)
    {
        juce::Image image(juce::Image::ARGB, ioBar.getWidth(), ioBar.getHeight(), true);
        juce::Graphics g(image);
        ioBar.Draw(g);
        return image;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    SliderGenerator mGenerator;
    UI::SShared mShared;
};

// Starts with inExpected (errors may carry more after it).
inline ::testing::AssertionResult StartsWith(const std::string& inText,
                                             const std::string& inExpected)
{
    if (inText.rfind(inExpected, 0) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "'" << inText << "' does not start with '"
                                         << inExpected << "'";
}
} // namespace Talvesk::JuceTalveskLib::SliderTest
