// Every size of the editor chosen from its size menu (the control bound to "GUI Size") and from
// its resizer grip (dragged near a size and let go): the view takes the entry's size and asks the
// host's frame for it, and the size chosen last returns when the editor opens again.
#include "kelvane/tests/ControllerTestRig.h"
#include "kelvane/tests/ui/BundleEditor.h"
#include "kelvane/tests/ui/GuiWalk.h"
#include "testsupport/wrapper/FakePlugFrame.h"
#include "wrapperlib/src/GUI/SlotUIBuilders.h"
#include "jucetalvesklib/src/widgets/Combobox.h"
#include "jucetalvesklib/src/widgets/ScaleCornerComponent.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
namespace DUI = JuceTalveskLib::DeclarativeUI;
using WorkArea = WrapperLib::BaseController::EditorWorkArea;

// The editing control of the built editor bound to the parameter; null when there is none.
DUI::IViewControlled* FindEditingControl(KelvaneController& ioController, const std::string& inParam)
{
    DUI::IViewControlled* found = nullptr;
    Test::ForEachBinding(
        *ioController.GetRootViewComp(), ioController.GetSlotUIBuilders()->mBuilders[0]->GetShared(),
        [&](DUI::IViewControlled& inBinding, const std::string&, bool inComponent)
        {
            if (!inComponent || !Test::IsEditingControl(inBinding))
                return;
            for (const DUI::ParamSlot& slot : inBinding.GetParamSlots())
                if (slot.mController != nullptr && slot.mController->GetName() == inParam)
                    found = &inBinding;
        });
    return found;
}

// A press at the grip, a drag by (inDx, inDy) and the release, as the mouse makes them.
void DragGrip(JuceTalveskLib::Widgets::ScaleCornerComponent& ioGrip, float inDx, float inDy)
{
    juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Time now = juce::Time::getCurrentTime();
    const auto event = [&](juce::Point<float> inAt, bool inDragged)
    {
        return juce::MouseEvent(source, inAt, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &ioGrip,
                                &ioGrip, now, {}, now, 1, inDragged);
    };
    ioGrip.mouseDown(event({}, false));
    ioGrip.mouseDrag(event({inDx, inDy}, true));
    ioGrip.mouseUp(event({inDx, inDy}, true));
}

TEST(EditorSizeMenuTest, EverySizeFromTheBundlesSizeMenuResizesTheViewAndReturnsOnReopen)
{
    ControllerTestRig rig;
    auto controller = rig.MakeInitializedController();
    // A screen larger than every size: the fit never overrides a choice.
    controller->SetEditorWorkAreaProvider([] { return std::optional<WorkArea>({1920, 1080, 1.0f}); });
    std::vector<std::string> boxes;
    Steinberg::IPlugView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenBuiltEditor(*controller, boxes, view));
    ::Talvesk::Test::FakePlugFrame frame(false);
    ASSERT_EQ(view->setFrame(&frame), Steinberg::kResultOk);

    DUI::IViewControlled* menu = FindEditingControl(*controller, "GUI Size");
    ASSERT_NE(menu, nullptr) << "no editing control bound to \"GUI Size\"";
    const auto sizes = controller->GetSlotUIBuilders()->mBuilders[0]->GetShared().mResolutions;
    const std::vector<std::string> items = menu->GetParamItemNames(-1);
    ASSERT_EQ(items.size(), sizes.size());
    std::vector<std::string> names;
    for (const auto& size : sizes)
        names.push_back(size.mName);
    EXPECT_EQ(items, names) << "the menu offers the sizes of the description, in order";

    // Largest first, so that every later choice is a change.
    for (int32_t index = static_cast<int32_t>(sizes.size()) - 1; index >= 0; --index)
    {
        const auto& size = sizes[static_cast<size_t>(index)];
        SCOPED_TRACE(size.mName);
        const size_t asked = frame.mResizes.size();
        menu->SetParamDiscreteIndex(-1, index, true);
        Steinberg::ViewRect rect;
        ASSERT_EQ(view->getSize(&rect), Steinberg::kResultOk);
        EXPECT_EQ(rect.getWidth(), size.mWidth);
        EXPECT_EQ(rect.getHeight(), size.mHeight);
        // The editor opens at the largest size on this screen: choosing it changes nothing.
        if (static_cast<size_t>(index) + 1 != sizes.size())
        {
            ASSERT_GT(frame.mResizes.size(), asked) << "the host's frame was not asked";
            EXPECT_EQ(frame.mResizes.back().getWidth(), size.mWidth);
            EXPECT_EQ(frame.mResizes.back().getHeight(), size.mHeight);
        }
    }
    // The middle size, then a new view.
    const size_t chosen = sizes.size() / 2;
    menu->SetParamDiscreteIndex(-1, static_cast<int32_t>(chosen), true);
    view->setFrame(nullptr);
    view->release();
    view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    Steinberg::ViewRect rect;
    ASSERT_EQ(view->getSize(&rect), Steinberg::kResultOk);
    EXPECT_EQ(rect.getWidth(), sizes[chosen].mWidth);
    EXPECT_EQ(rect.getHeight(), sizes[chosen].mHeight);
    EXPECT_EQ(boxes, std::vector<std::string>{});
    view->release();
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

TEST(EditorSizeMenuTest, TheResizerGripSnapsToTheNearestSizeAndItReturnsOnReopen)
{
    ControllerTestRig rig;
    auto controller = rig.MakeInitializedController();
    controller->SetEditorWorkAreaProvider([] { return std::optional<WorkArea>({1920, 1080, 1.0f}); });
    std::vector<std::string> boxes;
    Steinberg::IPlugView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenBuiltEditor(*controller, boxes, view));
    ::Talvesk::Test::FakePlugFrame frame(false);
    ASSERT_EQ(view->setFrame(&frame), Steinberg::kResultOk);
    auto* grip = dynamic_cast<JuceTalveskLib::Widgets::ScaleCornerComponent*>(
        controller->GetRootViewComp()->GetChild("Preset Bar Size Grip", true));
    ASSERT_NE(grip, nullptr) << "the editor has no resizer grip";
    auto* menu = dynamic_cast<JuceTalveskLib::Combobox*>(FindEditingControl(*controller, "GUI Size"));
    ASSERT_NE(menu, nullptr);
    auto* root = controller->GetRootViewComp();

    // (width let go at, as a share of the reference width 1500; the size it snaps to)
    const struct
    {
        int mReleaseWidth;
        int mWidth, mHeight;
    } cases[] = {
        {1400, 1500, 960}, // nearer 1500 than 1200
        {1340, 1200, 768}, // just nearer 1200
        {1100, 1200, 768},
        {1040, 900, 576},  // just nearer 900
        {800, 900, 576},   // below the smallest size: the smallest
        {1500, 1500, 960},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mReleaseWidth);
        const int fromWidth = root->getWidth();
        const int fromHeight = root->getHeight();
        const size_t asked = frame.mResizes.size();
        // Along the editor's diagonal, as the grip keeps the shape.
        const float dx = static_cast<float>(c.mReleaseWidth - fromWidth);
        const float dy = dx * static_cast<float>(fromHeight) / static_cast<float>(fromWidth);
        DragGrip(*grip, dx, dy);
        Steinberg::ViewRect rect;
        ASSERT_EQ(view->getSize(&rect), Steinberg::kResultOk);
        EXPECT_EQ(rect.getWidth(), c.mWidth);
        EXPECT_EQ(rect.getHeight(), c.mHeight);
        ASSERT_GT(frame.mResizes.size(), asked) << "the host's frame was not asked";
        EXPECT_EQ(frame.mResizes.back().getWidth(), c.mWidth);
        EXPECT_EQ(frame.mResizes.back().getHeight(), c.mHeight);
        // The size menu shows the size the grip chose.
        EXPECT_EQ(menu->GetParamIdxDisplayed(), c.mWidth == 900 ? 0 : c.mWidth == 1200 ? 1 : 2);
        // The grip stays in the editor's corner.
        EXPECT_EQ(grip->getRight(), c.mWidth);
        EXPECT_EQ(grip->getBottom(), c.mHeight);
    }
    DragGrip(*grip, -360.0f, -230.0f);
    view->setFrame(nullptr);
    view->release();
    view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    Steinberg::ViewRect rect;
    ASSERT_EQ(view->getSize(&rect), Steinberg::kResultOk);
    EXPECT_EQ(rect.getWidth(), 1200);
    EXPECT_EQ(rect.getHeight(), 768);
    EXPECT_EQ(boxes, std::vector<std::string>{});
    view->release();
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

} // namespace
} // namespace Talvesk::Kelvane
