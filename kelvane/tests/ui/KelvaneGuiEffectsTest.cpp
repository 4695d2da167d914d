// The effects section of the bundle's own editor: a slot's type selector shows the panel of the
// chosen type and hides every other one of that slot, leaving the other slots alone, and each
// type's panel holds that type's display, bound to that slot's parameters of that type.
#include "kelvane/tests/ui/BundleEditor.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/widgets/Combobox.h"
#include "jucetalvesklib/src/widgets/filterScreen/FilterScreens.h"
#include "orvcommon/src/gui/effects/BitCrusherScreen.h"
#include "orvcommon/src/gui/effects/CompressorScreen.h"
#include "orvcommon/src/gui/effects/CorvelChorusScreen.h"
#include "orvcommon/src/gui/effects/DelayScreen.h"
#include "orvcommon/src/gui/effects/FlangerScreen.h"
#include "orvcommon/src/gui/effects/MultiBandCompScreen.h"
#include "orvcommon/src/gui/effects/MultiDistScreen.h"
#include "orvcommon/src/gui/effects/ParamEQ.h"
#include "orvcommon/src/gui/effects/PitchShiftDelayScreen.h"
#include "orvcommon/src/gui/effects/ReverbScreen.h"
#include "orvcommon/src/gui/effects/StereoPanScreen.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"
#include "wrapperlib/src/VST3/ControllerMessageThread.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
namespace UI = JuceTalveskLib::DeclarativeUI;
namespace FX = JuceTalveskLib::OrvCommon;
namespace W = JuceTalveskLib::Widgets;

// Gives each screen class a plain function whose address fits the type table. Derived classes
// match, and a null component yields false.
template <class T> bool IsA(const UI::SmartComponent* inComponent)
{
    return dynamic_cast<const T*>(inComponent) != nullptr;
}

// Per type index of a slot's type parameter: the name the panel titles use, the parameter
// prefix of the type and whether a component is the type's display.
struct Type
{
    // Used unchanged in two titles and a prefix: "Reverb" in FX1 gives "Effects FX1 Reverb Panel",
    // "Effects FX1 Reverb Screen" and "FX1_Reverb_".
    const char* mName;
    // Null for Off, which has no display; callers must skip index 0.
    bool (*mIsDisplay)(const UI::SmartComponent*);
};
// The position is the item index given to the selector, so rows must keep the parameter's order.
// Some types share a screen class, such as Delay and TapeEcho, and only the parameter prefix tells
// their displays apart.
const std::array<Type, 17> kTypes = {{
    {"Off", nullptr},
    {"Reverb", &IsA<FX::ReverbScreen>},
    {"Delay", &IsA<FX::DelayScreen>},
    {"TapeEcho", &IsA<FX::DelayScreen>},
    {"OctaverDelay", &IsA<FX::PitchShiftDelayScreen>},
    {"Chorus", &IsA<FX::CorvelChorusScreen>},
    {"CorvelChorus", &IsA<FX::CorvelChorusScreen>},
    {"Flanger", &IsA<FX::FlangerScreen>},
    {"Phaser", &IsA<W::PhaserFilterScreen>},
    {"Compressor", &IsA<FX::CompressorScreen>},
    {"MultibandCompressor", &IsA<FX::MultiBandCompScreen>},
    {"BitCrusher", &IsA<FX::BitCrusherScreen>},
    {"MultiModeFilter", &IsA<W::MultiModeBiquadScreen>},
    {"ParamEq", &IsA<JuceTalveskLib::ParamEQ>},
    {"StereoPan", &IsA<FX::StereoPanScreen>},
    {"Distortion", &IsA<FX::MultiDistScreen>},
    {"FlangerBelLite", &IsA<FX::FlangerScreen>},
}};
const std::array<std::string, 3> kSlots = {"FX1", "FX2", "FX3"};

std::string Panel(const std::string& inSlot, size_t inType)
{
    // Off has a panel too: index 0 in FX1 gives "Effects FX1 Off Panel". The index is not
    // bounds-checked.
    return "Effects " + inSlot + " " + kTypes[inType].mName + " Panel";
}

TEST(KelvaneGuiEffectsTest, TheTypeSelectorShowsThePanelOfTheChosenTypeOnly)
{
    BundleEditor editor;
    ASSERT_NE(editor.mView, nullptr);
    // The type each slot shows; every slot starts empty.
    std::array<size_t, 3> shown{0, 0, 0};
    // The panels whose visibility differs from what the slots select, as their titles.
    const auto wrongPanels = [&]
    {
        // An empty result means that all 51 panels exist and have the expected state, as a missing
        // one is listed too. With shown at {16, 0, 0}, FX1 must show FlangerBelLite alone, and FX2
        // and FX3 their Off panels.
        std::string wrong;
        for (size_t s = 0; s < kSlots.size(); ++s)
            for (size_t t = 0; t < kTypes.size(); ++t)
            {
                UI::SmartComponent* panel = editor.Find(Panel(kSlots[s], t));
                if (panel == nullptr || panel->GetRequestedVisible() != (t == shown[s]))
                    wrong += Panel(kSlots[s], t) + "; ";
            }
        return wrong;
    };
    std::string wrong;
    // Checks the starting state before any selection. The result is read right after the call, so
    // this relies on OnMessageThread returning only once the lambda has run.
    BundleEditor::OnMessageThread([&] { wrong = wrongPanels(); });
    EXPECT_EQ(wrong, "");
    for (size_t s = 0; s < kSlots.size(); ++s)
    {
        auto* selector = dynamic_cast<JuceTalveskLib::Combobox*>(
            editor.Find("Effects " + kSlots[s] + "_ModuleType Combo"));
        ASSERT_NE(selector, nullptr);
        const UI::IParameterController* type = selector->GetParamSlots().at(0).mController.get();
        ASSERT_NE(type, nullptr);
        // Ties the parameter to the table: a type added to one needs a row in the other, or the
        // indices below no longer cover every panel.
        ASSERT_EQ(type->GetItemCount(), 17);
        // Both ends, the middle and a return to none.
        for (size_t t : {size_t{16}, size_t{1}, size_t{13}, s + 2, size_t{0}, s + 5})
        {
            // The values depending on s leave the slots on different types, 5, 6 and 7, so a later
            // selector that disturbs an earlier slot is noticed.
            SCOPED_TRACE(kSlots[s] + " type " + std::to_string(t));
            // No valid index, so a switch that never ran cannot pass for type 0.
            int32_t item = -1;
            BundleEditor::OnMessageThread(
                [&]
                {
                    selector->SwitchToIdx(static_cast<int32_t>(t));
                    item = type->GetCurrentItemIndex();
                });
            EXPECT_EQ(item, static_cast<int32_t>(t));
            // Must precede the polling, which compares against this array by reference. The other
            // slots keep their entries and are checked again as well.
            shown[s] = t;
            EXPECT_TRUE(BundleEditor::Eventually([&] { return wrongPanels().empty(); }));
            // The polling yields only a pass or fail; this second evaluation puts the titles of
            // the wrong panels into the message.
            BundleEditor::OnMessageThread([&] { wrong = wrongPanels(); });
            EXPECT_EQ(wrong, "");
        }
    }
}

TEST(KelvaneGuiEffectsTest, EachPanelHoldsItsTypesDisplayBoundToItsSlotAndType)
{
    BundleEditor editor;
    ASSERT_NE(editor.mView, nullptr);
    for (const std::string& slot : kSlots)
        for (size_t t = 1; t < kTypes.size(); ++t)
        {
            // No type is selected in this test, so each display must be found while its slot is
            // still on Off.
            const std::string screen = "Effects " + slot + " " + kTypes[t].mName + " Screen";
            SCOPED_TRACE(screen);
            UI::SmartComponent* display = editor.Find(screen);
            ASSERT_NE(display, nullptr);
            EXPECT_TRUE(kTypes[t].mIsDisplay(display));
            // The panel must be the direct parent; a display nested one level deeper fails.
            EXPECT_EQ(display->getParentComponent(), editor.Find(Panel(slot, t)));
            const auto* bound = dynamic_cast<const UI::IViewControlled*>(display);
            ASSERT_NE(bound, nullptr);
            // The closing underscore keeps similar names apart: "FX1_Flanger_" does not match a
            // parameter starting with "FX1_FlangerBelLite_".
            const std::string prefix = slot + "_" + kTypes[t].mName + "_";
            size_t named = 0;
            for (const UI::ParamSlot& role : bound->GetParamSlots())
                if (role.mController != nullptr)
                {
                    ++named;
                    // Searching backwards from position 0 tests the start of the name only: 0 on a
                    // match, npos otherwise.
                    EXPECT_EQ(role.mController->GetName().rfind(prefix, 0), 0u)
                        << role.mController->GetName();
                }
            // Without a minimum, a display with no bound role would pass, since the loop above
            // would check nothing.
            EXPECT_GE(named, 2u);
            // Index 13 is ParamEq. The exact count, 2 * 3 + 3 * 4 = 18, catches a single unbound
            // band role that the minimum of two would let through.
            if (t == 13)
            {
                EXPECT_EQ(named, 18u) << "five bands: two shelves of three, three peaks of four";
            }
        }
}
} // namespace
} // namespace Talvesk::Kelvane
