// A MIDI output port that cannot be opened, for a hardware controller whose definition asks for
// it: the editor's message popup tells why and offers to try the port again, also when the port
// failed before any editor was open.
#include "kelvane/tests/ControllerTestRig.h"
#include "testsupport/MessagePump.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "wrapperlib/src/GUI/SlotUIBuilders.h"
#include "wrapperlib/src/GUI/ZudadUIBuilder.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <string>

namespace Talvesk::Kelvane
{
namespace
{
TEST(ControllerMidiPortTest, APortThatCannotOpenOffersARetryInTheEditor)
{
    struct Case
    {
        const char* mLabel;
        bool mAsked; // the definition's "singleinstance_link"
        int32_t mHostKind;
        bool mShown;
    };
    // Host kinds 38, 13 and 14 are of the families 6, 7 and 11.
    const Case cases[] = {
        {"asked for", true, 0, true},
        {"asked for, host family 6", true, 38, true},
        {"asked for, host family 7", true, 13, false},
        {"asked for, host family 11", true, 14, false},
        {"not asked for", false, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        ControllerTestRig rig;
        rig.WriteResource("controllers/controllers.prefmidi.xml",
                          std::string(R"(<rootnode><defaultcontroller name="Wistral"/><controller name="Wistral" midiname="W">)") +
                              (c.mAsked ? R"(<flags singleinstance_link="1"/>)" : "") +
                              "</controller></rootnode>");
        auto controller = rig.MakeController();
        controller->OverrideHostKind(c.mHostKind);
        controller->LocateDescriptionFiles("kelvane_vst3");
        ASSERT_EQ(controller->initialize(rig.HostContext()), Steinberg::kResultOk);
        ASSERT_EQ(controller->GetOutputMidiManager()->GetCurrentControllerName(), "Wistral");

        // No device of that name exists here; no editor is open yet.
        controller->TrySetMidiOutputPort("Nowhere");
        ::Talvesk::Test::FakeMessagePopup popup;
        ASSERT_TRUE(controller->BuildGUI(false));
        auto& components = controller->GetSlotUIBuilders()->mBuilders[0]->GetShared().mComponents;
        components["MessagePopup"] = &popup;
        Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(popup.mShown, c.mShown);
        if (c.mShown)
        {
            EXPECT_EQ(popup.mTitle, "Information");
            EXPECT_EQ(popup.mMessage, "Couldn't open port Nowhere.");
            EXPECT_TRUE(popup.mMessageVisible);
            EXPECT_EQ(popup.mRows[0].mText, "Cancel");
            EXPECT_EQ(popup.mRows[1].mText, "Retry");
            EXPECT_TRUE(popup.mRows[1].mVisible);
            // "Retry" closes the popup and tries the port again, which fails again.
            popup.Press(1);
            EXPECT_FALSE(popup.mShown);
            EXPECT_TRUE(::Talvesk::Test::PumpUntil([&] { return popup.mShowCount == 2; }));
            EXPECT_TRUE(popup.mShown);
            popup.Press(0);
            EXPECT_FALSE(popup.mShown);
            // With the editor there, a failing port shows it at once.
            controller->TrySetMidiOutputPort("Nowhere");
            EXPECT_EQ(popup.mShowCount, 3);
        }
        else
        {
            controller->TrySetMidiOutputPort("Nowhere");
            EXPECT_EQ(popup.mShowCount, 0);
        }
        components.erase("MessagePopup");
        view->release();
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
}
} // namespace
} // namespace Talvesk::Kelvane
