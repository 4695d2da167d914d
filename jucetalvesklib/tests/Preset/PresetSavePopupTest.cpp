// The save popup's stand-in: built from the description under its shared name, it tells its
// listener once, with the name typed into its name field, and never a listener that went.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetSavePopup.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
class Listener : public SavePopupListener
{
public:
    void OnSaveConfirmed(const PresetDataId& inId) override { mConfirmed.push_back(inId.mName + "@" + inId.mPack); }
    std::vector<std::string> mConfirmed;
};

TEST(PresetSavePopupTest, TheDescribedPopupConfirmsOnceWithTheTypedName)
{
    juce::ScopedJuceInitialiser_GUI gui;
    RegisterWidgets();
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<preset-save-popup title='PresetSavePopup' x='0' y='0' w='200' h='100'>"
        "<smartcomponent title='PresetSavePopup Name' x='0' y='0' w='100' h='20'/></preset-save-popup>"))))
        << rig.mBuilder->GetLastError();
    auto* popup = dynamic_cast<PresetSavePopup*>(rig.Find("PresetSavePopup"));
    ASSERT_NE(popup, nullptr);
    auto* name = rig.Find("PresetSavePopup Name");
    ASSERT_NE(name, nullptr);

    Listener listener;
    popup->SetPresetToSave(PresetDataId("Bass", "Mine"), &listener, 2);
    EXPECT_EQ(name->GetText(), "Bass");
    EXPECT_EQ(popup->GetNumber(), 2);
    name->SetText("Deep Bass");
    DeclarativeUI::SignalSlotEntry confirm;
    ASSERT_TRUE(popup->GetSlot("Confirm", confirm));
    boost::any_cast<DeclarativeUI::SlotFunction<void()>>(confirm.mValue)();
    boost::any_cast<DeclarativeUI::SlotFunction<void()>>(confirm.mValue)();
    EXPECT_EQ(listener.mConfirmed, std::vector<std::string>{"Deep Bass@Mine"});

    // An empty field keeps the name it was given; a cancelled or forgotten listener hears nothing.
    popup->SetPresetToSave(PresetDataId("Lead", "Mine"), &listener, 1);
    name->SetText("");
    popup->Confirm();
    popup->SetPresetToSave(PresetDataId("Keys", "Mine"), &listener, 1);
    popup->Cancel();
    popup->Confirm();
    popup->SetPresetToSave(PresetDataId("Pluck", "Mine"), &listener, 1);
    popup->ForgetListener(&listener);
    popup->Confirm();
    EXPECT_EQ(listener.mConfirmed, (std::vector<std::string>{"Deep Bass@Mine", "Lead@Mine"}));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
