#include "wrapperlib/src/VST3/AAXZudadBaseView.h"

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "testsupport/wrapper/FakeAAXHost.h"
#include "testsupport/wrapper/FakeEditorContent.h"
#include "testsupport/widgets/FakeParameterController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
namespace T = ::Talvesk::Test;
namespace UI = JuceTalveskLib::DeclarativeUI;
using Events = std::vector<std::pair<int32_t, int32_t>>;

class BoundComponent : public UI::SmartComponent, public UI::IViewControlled
{
public:
    BoundComponent(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                   const std::vector<int32_t>& inIds)
        : SmartComponent(inName), IViewControlled(inGenerator, inIds, nullptr)
    {
    }
    void UpdateViewFromModel(int32_t) override {}
};

// A root on the test's X server holding, left to right, a control of parameters 0 and 7, one
// of parameter 31, one bound to nothing (-1), one with no binding and a plain component;
// the pointer goes through the window as the X server's events would.
class AAXZudadBaseViewTest : public ::testing::Test
{
protected:
    AAXZudadBaseViewTest()
        : mFactory([](ZudadBaseView&) { return std::make_unique<T::PlainEditorContent>(false); })
    {
        mRoot.setBounds(0, 0, 600, 100);
        mControls.push_back(std::make_unique<BoundComponent>("first", &mGenerator, std::vector<int32_t>{0, 7}));
        mControls.push_back(std::make_unique<BoundComponent>("other", &mGenerator, std::vector<int32_t>{31}));
        mControls.push_back(std::make_unique<BoundComponent>("unbound", &mGenerator, std::vector<int32_t>{-1}));
        mControls.push_back(std::make_unique<BoundComponent>("empty", &mGenerator, std::vector<int32_t>{}));
        for (size_t i = 0; i < mControls.size(); ++i)
        {
            mControls[i]->setBounds(static_cast<int>(i) * 100, 0, 100, 100);
            mRoot.addAndMakeVisible(*mControls[i]);
        }
        // A plain component nested inside a control: its events report nothing of their own.
        mPlain.setBounds(0, 0, 100, 100);
        mOuter.setBounds(400, 0, 100, 100);
        mOuter.addAndMakeVisible(mPlain);
        mRoot.addAndMakeVisible(mOuter);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
    }
    ~AAXZudadBaseViewTest() override { mRoot.removeFromDesktop(); }

    // Press, drag and release at x inside the root.
    void Click(int inX)
    {
        juce::ComponentPeer* peer = mRoot.getPeer();
        ASSERT_NE(peer, nullptr);
        const juce::Point<float> at(static_cast<float>(inX), 50.0f);
        const auto source = juce::MouseInputSource::InputSourceType::mouse;
        const auto pressed = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
        const auto pressure = juce::MouseInputSource::defaultPressure;
        const auto orientation = juce::MouseInputSource::defaultOrientation;
        mTime += 1000;
        peer->handleMouseEvent(source, at, pressed, pressure, orientation, mTime);
        peer->handleMouseEvent(source, at + juce::Point<float>(8.0f, 0.0f), pressed, pressure,
                               orientation, mTime + 100);
        peer->handleMouseEvent(source, at + juce::Point<float>(8.0f, 0.0f), juce::ModifierKeys(),
                               pressure, orientation, mTime + 200);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    T::ContentFactory<T::PlainEditorContent> mFactory;
    T::FakeControllerGenerator mGenerator;
    juce::Component mRoot{"root"};
    std::vector<std::unique_ptr<BoundComponent>> mControls;
    juce::Component mOuter{"outer"};
    juce::Component mPlain{"plain"};
    juce::int64 mTime = 0;
    T::FakeAAXHost mHost;
};

TEST_F(AAXZudadBaseViewTest, TouchesOfBoundControlsReachTheHostOnceItIsSet)
{
    auto view = Steinberg::owned(new AAXZudadBaseView(nullptr, mFactory, &mRoot));
    // The AAX plug-in finds the notifier by a run-time cast from the view it was handed.
    Steinberg::IPlugView* plugView = view;
    auto* notifier = dynamic_cast<AAXHostNotifier*>(plugView);
    ASSERT_NE(notifier, nullptr);
    EXPECT_EQ(notifier->mAAXHost, nullptr);
    Click(50);
    EXPECT_TRUE(mHost.mEvents.empty());

    notifier->mAAXHost = &mHost;
    const struct
    {
        int mX;
        Events mExpected;
    } cases[] = {
        {50, {{0, 0}, {0, 2}, {0, 1}}},    // the first of its parameters, id 0 included
        {150, {{31, 0}, {31, 2}, {31, 1}}},
        {250, {}}, // bound to no parameter
        {350, {}}, // no binding at all
        {450, {}}, // not a control
    };
    for (const auto& c : cases)
    {
        mHost.mEvents.clear();
        Click(c.mX);
        EXPECT_EQ(mHost.mEvents, c.mExpected) << "x " << c.mX;
    }
}

TEST_F(AAXZudadBaseViewTest, ARebuiltRootIsFollowedAndAReleasedViewStopsListening)
{
    auto view = Steinberg::owned(new AAXZudadBaseView(nullptr, mFactory, &mRoot));
    view->mAAXHost = &mHost;
    juce::Component other("other root");
    view->ListenTo(&other);
    Click(150);
    EXPECT_TRUE(mHost.mEvents.empty()) << "the old root is no longer listened to";
    view->ListenTo(&mRoot);
    Click(150);
    EXPECT_EQ(mHost.mEvents, (Events{{31, 0}, {31, 2}, {31, 1}}));

    mHost.mEvents.clear();
    view = nullptr;
    Click(150);
    EXPECT_TRUE(mHost.mEvents.empty());
}

TEST(AAXZudadBaseViewRoot, ARootGoneBeforeTheViewIsNotTouched)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    T::ContentFactory<T::PlainEditorContent> factory(
        [](ZudadBaseView&) { return std::make_unique<T::PlainEditorContent>(false); });
    auto root = std::make_unique<juce::Component>("root");
    auto view = Steinberg::owned(new AAXZudadBaseView(nullptr, factory, root.get()));
    root.reset();
    view = nullptr; // no listener removal on a deleted root
    SUCCEED();
}
} // namespace
} // namespace Talvesk::WrapperLib
