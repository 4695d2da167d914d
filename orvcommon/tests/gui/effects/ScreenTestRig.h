#pragma once
// A build context for the effect screens' tests: fake parameter controllers whose values and
// item lists the test sets by id, and screens created from XML snippets through the factory.
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "orvcommon/src/gui/effects/FXScreenFactory.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
struct ParamSetup
{
    float mValue = 0.0f;
    std::vector<std::string> mItems;
    MappingTools::ValueMapping mMapping;
    float mDefault = 0.5f;
};

class ScreenTestRig
{
public:
    ScreenTestRig()
    {
        mShared.mControllerGenerator = &mGenerator;
        mGenerator.mOnCreate = [this](::Talvesk::Test::FakeParameterController& ioController) {
            const auto found = mSetups.find(ioController.mParamId);
            if (found == mSetups.end())
                return;
            ioController.mValue = found->second.mValue;
            ioController.mItems = found->second.mItems;
            ioController.mMapping = found->second.mMapping;
            ioController.mDefault = found->second.mDefault;
        };
    }

    ParamSetup& Param(int32_t inId) { return mSetups[inId]; }

    // The controller bound to inId (the first made for it).
    ::Talvesk::Test::FakeParameterController* Controller(int32_t inId)
    {
        for (::Talvesk::Test::FakeParameterController* controller : mGenerator.mMade)
            if (controller->mParamId == inId)
                return controller;
        return nullptr;
    }

    std::unique_ptr<UI::SmartComponent> Create(const std::string& inXml)
    {
        mSnippets.push_back(std::make_unique<::Talvesk::Test::XmlSnippet>(inXml));
        return CreateFXScreen(*mSnippets.back()->Root(), "screen", mShared);
    }
    template <class T> std::unique_ptr<T> CreateAs(const std::string& inXml)
    {
        std::unique_ptr<UI::SmartComponent> created = Create(inXml);
        T* typed = dynamic_cast<T*>(created.get());
        if (typed == nullptr)
            return nullptr;
        created.release();
        return std::unique_ptr<T>(typed);
    }

    // Sets a parameter's value and tells the screen, as the controller would.
    template <class T> void Change(T& ioScreen, int32_t inId, float inValue)
    {
        if (::Talvesk::Test::FakeParameterController* controller = Controller(inId))
            controller->mValue = inValue;
        ioScreen.UpdateViewFromModel(inId);
    }

    UI::SShared& Shared() { return mShared; }

private:
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    UI::SShared mShared;
    std::map<int32_t, ParamSetup> mSetups;
    std::vector<std::unique_ptr<::Talvesk::Test::XmlSnippet>> mSnippets;
};

// An element with titled parameters: ids 1, 2, ... in role order.
inline std::string ScreenXml(const std::string& inElement, const std::vector<std::string>& inRoles,
                             const std::string& inAttributes = {})
{
    std::string xml = "<" + inElement + " " + inAttributes + ">";
    for (size_t i = 0; i < inRoles.size(); ++i)
        xml += "<multiple_params title=\"" + inRoles[i] + "\" param=\"" + std::to_string(i + 1) +
               "\"/>";
    return xml + "</" + inElement + ">";
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
