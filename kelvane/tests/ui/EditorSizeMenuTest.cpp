// Every size of the editor chosen from its size menu (the control bound to "GUI Size"): the view
// takes the entry's size and asks the host's frame for it, and the size chosen last returns when
// the editor opens again. Skipped while the bundle's editor has no size menu.
#include "kelvane/tests/ControllerTestRig.h"
#include "kelvane/tests/ui/GuiWalk.h"
#include "testsupport/wrapper/FakePlugFrame.h"
#include "wrapperlib/src/GUI/SlotUIBuilders.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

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

TEST(EditorSizeMenuTest, EverySizeFromTheBundlesSizeMenuResizesTheViewAndReturnsOnReopen)
{
    ControllerTestRig rig;
    auto controller = rig.MakeInitializedController();
    // A screen larger than every size: the fit never overrides a choice.
    controller->SetEditorWorkAreaProvider([] { return std::optional<WorkArea>({1920, 1080, 1.0f}); });
    ASSERT_TRUE(controller->BuildGUI(false));
    std::vector<std::string> boxes;
    controller->GetRootViewComp()->SetErrorBoxOpener(
        [&](const std::string& inTitle, const std::string&, std::function<void()>)
        { boxes.push_back(inTitle); });
    Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    ::Talvesk::Test::FakePlugFrame frame(false);
    ASSERT_EQ(view->setFrame(&frame), Steinberg::kResultOk);

    DUI::IViewControlled* menu = FindEditingControl(*controller, "GUI Size");
    if (menu == nullptr)
    {
        view->setFrame(nullptr);
        view->release();
        controller->terminate();
        GTEST_SKIP() << "the editor has no size menu (no editing control bound to \"GUI Size\")";
    }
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


} // namespace
} // namespace Talvesk::Kelvane
