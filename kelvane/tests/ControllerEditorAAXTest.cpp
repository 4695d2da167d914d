// Inside the AAX plug-in (the host that names itself so) the controller opens the editor view
// that reports control touches; any other host gets the plain view.
#include "kelvane/tests/ControllerTestRig.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "testsupport/wrapper/FakeAAXHost.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"
#include "wrapperlib/src/VST3/AAXZudadBaseView.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
namespace UI = JuceTalveskLib::DeclarativeUI;

// A host context that reports a chosen name, which is what the controller decides the kind of view
// by.
class NamedHostContext : public WrapperLib::Test::TestHostContext
{
public:
    explicit NamedHostContext(std::u16string inName) : TestHostContext(true), mName(std::move(inName))
    {
        addRef(); // a local: never deleted by a release
    }
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 outName) override
    {
        // The extra unit copies the terminator. String128 holds 128 units, so a name may have at
        // most 127.
        std::memcpy(outName, mName.c_str(), (mName.size() + 1) * sizeof(char16_t));
        return Steinberg::kResultOk;
    }

private:
    std::u16string mName;
};

// The first control of the tree bound to a parameter.
juce::Component* FindBoundControl(juce::Component& inComponent)
{
    // The component itself is tested before its children, so the search is depth first and returns
    // the outermost match on a branch. A negative id counts as unbound.
    if (auto* bound = dynamic_cast<UI::IViewControlled*>(&inComponent);
        bound != nullptr && bound->GetParamCount() > 0 && bound->GetParamIdFromIdx(int32_t{0}) >= 0)
        return &inComponent;
    for (juce::Component* child : inComponent.getChildren())
        if (juce::Component* found = FindBoundControl(*child))
            return found;
    return nullptr;
}

TEST(ControllerEditorAAXTest, TheAAXHostGetsTheTouchReportingViewOthersThePlainOne)
{
    const struct
    {
        std::u16string mHostName;
        bool mAAX;
    } cases[] = {
        {u"Talvesk AAX Wrapper", true},
        {u"talvesk AAX Wrapper", false}, // the name is compared exactly
        {u"Talvesk AAX Wrapper ", false},
        {u"Test Host", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.mHostName.begin(), c.mHostName.end()));
        ControllerTestRig rig;
        // Declared before the controller so that it is destroyed after it, since initialize is
        // handed this object's address.
        NamedHostContext host(c.mHostName);
        auto controller = rig.MakeController();
        controller->LocateDescriptionFiles("kelvane_vst3");
        ASSERT_EQ(controller->initialize(host.unknownCast()), Steinberg::kResultOk);
        EXPECT_EQ(controller->IsAAXHost(), c.mAAX);
        Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        // The AAX plug-in finds its notifier by a run-time cast, and fills it only later.
        auto* notifier = dynamic_cast<AAXHostNotifier*>(view);
        // The plain view does not derive from the notifier, so the cast gives null there and the
        // touch part below is skipped.
        EXPECT_EQ(notifier != nullptr, c.mAAX);
        if (notifier != nullptr)
        {
            EXPECT_EQ(notifier->mAAXHost, nullptr);
            ::Talvesk::Test::FakeAAXHost touches;
            // The view outlives this local host, so the pointer has to be cleared again before the
            // block ends.
            notifier->mAAXHost = &touches;
            WrapperLib::ZudadViewComp* root = controller->GetRootViewComp();
            ASSERT_NE(root, nullptr);
            juce::Component* control = FindBoundControl(*root);
            ASSERT_NE(control, nullptr) << "the GUI has parameter controls";
            // FindBoundControl returned this control only after the same cast and a non-negative
            // id, so neither needs another check.
            const int32_t paramId =
                dynamic_cast<UI::IViewControlled*>(control)->GetParamIdFromIdx(int32_t{0});
            // A left press at (2, 2) that originates from the bound control, which is how the view
            // can tell which parameter is touched. The same event serves for press, drag and
            // release.
            const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(),
                                         {2.0f, 2.0f}, juce::ModifierKeys::leftButtonModifier,
                                         1.0f, 0.0f, 0.0f, 0.0f, 0.0f, control, control,
                                         juce::Time(), {2.0f, 2.0f}, juce::Time(), 1, false);
            auto* aax = static_cast<WrapperLib::AAXZudadBaseView*>(notifier);
            aax->mouseDown(press);
            aax->mouseDrag(press);
            aax->mouseUp(press);
            // The second number is the kind of touch: 0 for the press, 2 for the drag, 1 for the
            // release, in the order of the calls above.
            EXPECT_EQ(touches.mEvents, (std::vector<std::pair<int32_t, int32_t>>{
                                           {paramId, 0}, {paramId, 2}, {paramId, 1}}));
            notifier->mAAXHost = nullptr;
        }
        // The view goes before the controller that made it is terminated.
        view->release();
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
}
} // namespace
} // namespace Talvesk::Kelvane
