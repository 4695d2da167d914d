// The product controller's standalone link with and without an editor: an application attached
// before the editor exists reaches the editor's view when it is made, one attached later reaches
// the open view at once, and properties sent meanwhile wait in the link. Also the product's own
// preview hook.
#include "kelvane/tests/ControllerTestRig.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/VST3/ControllerSlots.h"
#include "wrapperlib/src/VST3/StandaloneHostLink.h"
#include "wrapperlib/src/VST3/ZudadBaseView.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
class CountingStandaloneHost : public WrapperLib::IStandaloneHost
{
public:
    void Notify(int32_t inCode, const void*) override { mCodes.push_back(inCode); }
    std::vector<int32_t> mCodes;
};

WrapperLib::ZudadBaseView* ViewOf(KelvaneController& inController)
{
    return dynamic_cast<WrapperLib::ZudadBaseView*>(inController.GetPlugView());
}

TEST(StandaloneEditorLinkTest, HostAttachedBeforeTheEditorReachesItsView)
{
    ControllerTestRig rig;
    auto controller = rig.MakeInitializedController();
    WrapperLib::StandaloneHostLink* link = controller->GetStandaloneLink();
    ASSERT_NE(link, nullptr);
    // Parked while nothing is attached: the range InitProcessing read, and a channel.
    link->SetGlobalInputMidiChannel(4);
    CountingStandaloneHost host;
    link->SetHost(&host);
    const std::vector<int32_t> parked = {14, 17, 18};
    ASSERT_GE(host.mCodes.size(), 3u);
    EXPECT_EQ(std::vector<int32_t>(host.mCodes.begin(), host.mCodes.begin() + 3), parked);

    Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    WrapperLib::ZudadBaseView* base = ViewOf(*controller);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetHost(), &host);
    EXPECT_TRUE(base->IsStandaloneHostSet());
    // The view's own key 0 goes to the same application.
    host.mCodes.clear();
    base->OpenAudioSettings();
    EXPECT_EQ(host.mCodes, std::vector<int32_t>{0});

    // Event 4 with the popup hidden: the focus stays where it is.
    juce::Component* popup =
        controller->GetRootViewComp()->GetChild("First Start MessagePopup", true);
    ASSERT_NE(popup, nullptr);
    popup->setVisible(false);
    juce::Component* before = juce::Component::getCurrentlyFocusedComponent();
    controller->OnStandaloneHostEvent(4, nullptr, 0);
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), before);

    // Detached: the view forgets it too.
    link->ClearHost();
    EXPECT_EQ(base->GetHost(), nullptr);
    view->release();
}

TEST(StandaloneEditorLinkTest, HostAttachedAfterTheEditorReachesTheOpenView)
{
    ControllerTestRig rig;
    auto controller = rig.MakeInitializedController();
    Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    WrapperLib::ZudadBaseView* base = ViewOf(*controller);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetHost(), nullptr);
    EXPECT_FALSE(base->IsStandaloneHostSet());

    CountingStandaloneHost host;
    controller->GetStandaloneLink()->SetHost(&host);
    EXPECT_EQ(base->GetHost(), &host);
    EXPECT_TRUE(base->IsStandaloneHostSet());
    view->release();
    // The link keeps the application after the editor is gone.
    EXPECT_EQ(controller->GetStandaloneLink()->GetHost(), &host);
    controller->GetStandaloneLink()->ClearHost();
}

// The global input channel goes to the application as property 14, its item index in one byte.
TEST(StandaloneEditorLinkTest, TheGlobalInputChannelReachesTheApplicationAsProperty14)
{
    struct ChannelHost : WrapperLib::IStandaloneHost
    {
        void Notify(int32_t inCode, const void* inData) override
        {
            if (inCode == 14 && inData != nullptr)
                mChannels.push_back(*static_cast<const uint8_t*>(inData));
        }
        std::vector<int> mChannels;
    };
    ControllerTestRig rig;
    auto controller = rig.MakeInitializedController();
    ChannelHost host;
    controller->GetStandaloneLink()->SetHost(&host);
    host.mChannels.clear();
    const auto names = WrapperLib::kReservedInternalParamNames;
    const auto position = static_cast<uint32_t>(
        std::find_if(names.begin(), names.end(),
                     [](const char* inName) { return std::string(inName) == "GlobalInputMidiChannel"; }) -
        names.begin());
    const auto id = controller->GetReservedInternalId(position, 0);
    ASSERT_TRUE(id.has_value());
    // "All", then channels 1 to 16: 17 items.
    for (const int index : {5, 0, 16})
        controller->SetParamValue(WrapperLib::ChangeSource::kProgram, *id,
                                  WrapperLib::ParamValue((static_cast<float>(index) + 0.5f) / 17.0f));
    EXPECT_EQ(host.mChannels, (std::vector<int>{5, 0, 16}));
    controller->GetStandaloneLink()->ClearHost();
}

TEST(StandaloneEditorLinkTest, TheProductPlaysNoStreamedPreview)
{
    ControllerTestRig rig;
    auto controller = rig.MakeInitializedController();
    EXPECT_FALSE(controller->SupportsAudioPreview());
    EXPECT_EQ(controller->GetPreviewPlayer(), nullptr);
}
} // namespace
} // namespace Talvesk::Kelvane
