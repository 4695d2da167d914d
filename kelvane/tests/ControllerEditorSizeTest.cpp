// The size an editor opens at (the remembered one while it fits the screen, else the fit to the
// screen's work area) and the editor settings that only the controller's own changes apply.
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "kelvane/tests/ControllerTestRig.h"
#include "wrapperlib/src/GUI/SlotUIBuilders.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/Preferences.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Talvesk::Kelvane
{
namespace
{
using Steinberg::IPlugView;
using Steinberg::kResultOk;
using Steinberg::ViewRect;
using WorkArea = WrapperLib::BaseController::EditorWorkArea;

// The bundle's own size list, bound to "GUI Size" as the product's editor binds it.
constexpr const char* kSizedGui = R"(<rootnode syntax_version="2">
  <constants><string name="__SIZE__" param="GUI Size"/></constants>
  <resolutions><xmlfile filename="gui_xml/gui-resolutions-generated.xml"/></resolutions>
  <components x="0" y="0" w="1500" h="960">
    <smartcomponent title="Box" x="0" y="0" w="10" h="10"/>
  </components>
</rootnode>)";

struct Size
{
    int mWidth, mHeight;
    bool operator==(const Size&) const = default;
};
// These are 60%, 80% and 100% of the 1500x960 layout above, and the "GUI Size" values 0.0, 0.5 and
// 1.0 select them in this order.
constexpr Size kSmall{900, 576};
constexpr Size kMiddle{1200, 768};
constexpr Size kLarge{1500, 960};

// Lets a failed comparison print as 1200x768; it has to stay in the namespace of Size for the test
// library to find it.
std::ostream& operator<<(std::ostream& ioStream, const Size& inSize)
{
    return ioStream << inSize.mWidth << "x" << inSize.mHeight;
}

// One controller with at most one open editor view on a screen of a chosen work area. The
// constructor prepares everything that opening depends on, Open creates the view, and the
// destructor closes both in order.
struct SizedEditor
{
    SizedEditor(std::optional<float> inRemembered, WorkArea inArea,
                const std::string& inGui = kSizedGui)
    {
        rig.WriteResource("kelvane_vst3_gui.xml", inGui);
        controller = rig.MakeInitializedController();
        // No value leaves the preference unset, which is different from 0.0: that is a remembered
        // choice of the smallest size.
        if (inRemembered)
            controller->GetSlotPreferences(0)->SetParamFloat("GUI Size", *inRemembered);
        // The provider captures this object and reads mArea only when it is called, so the
        // assignment after it still counts. The fixture must therefore stay where it was built and
        // not be copied or moved.
        controller->SetEditorWorkAreaProvider([this] { return std::optional<WorkArea>(mArea); });
        mArea = inArea;
    }
    ~SizedEditor()
    {
        // The view is released before terminate. A test that releases it itself must set the
        // pointer to null, or it would be released twice here.
        if (view != nullptr)
            view->release();
        EXPECT_EQ(controller->terminate(), kResultOk);
    }
    IPlugView* Open()
    {
        // This overwrites the pointer without releasing an earlier view, so close that one before
        // opening again.
        view = controller->createView(Steinberg::Vst::ViewType::kEditor);
        EXPECT_NE(view, nullptr);
        EXPECT_EQ(controller->GetSlotUIBuilders()->mBuilders[0]->GetLastError(), "");
        return view;
    }
    // The size the host is told, while RootSize is that of the component drawn inside; the tests
    // compare both so that the two cannot drift apart.
    Size ViewSize() const
    {
        ViewRect rect;
        EXPECT_EQ(view->getSize(&rect), kResultOk);
        return {rect.getWidth(), rect.getHeight()};
    }
    Size RootSize() const
    {
        const auto* root = controller->GetRootViewComp();
        return {root->getWidth(), root->getHeight()};
    }
    uint32_t Known(uint32_t inIndex) const
    {
        const auto id = controller->GetKnownParamId(inIndex, 0);
        // A missing id is recorded as a failure and the test goes on with 0 instead of reading an
        // empty optional.
        EXPECT_TRUE(id.has_value()) << inIndex;
        return id.value_or(0);
    }

    // The rig is declared first and so destroyed last, after the controller that works in its
    // folders.
    ControllerTestRig rig;
    Steinberg::IPtr<KelvaneController> controller;
    IPlugView* view = nullptr;
    WorkArea mArea;
};

TEST(ControllerEditorSizeTest, WithoutARememberedSizeTheLargestThatFitsTheWorkArea)
{
    // Without a remembered size, a size must be strictly smaller than the area on both sides. An
    // area 1500 wide thus rejects 1500x960 and takes 1200x768. In the 1250x1000 case 1200x768 fits
    // as it stands, and the scale of 2.0 changes nothing.
    const struct
    {
        WorkArea mArea;
        Size mExpected;
    } cases[] = {
        {{1920, 1080, 1.0f}, kLarge},
        {{1500, 1080, 1.0f}, kMiddle}, // as wide as the area: does not fit
        {{1400, 900, 1.0f}, kMiddle},
        {{1250, 1000, 2.0f}, kMiddle}, // the scale widens neither side
        {{1000, 700, 1.0f}, kSmall},
        {{640, 480, 1.0f}, kSmall}, // nothing fits: the smallest
    };
    for (const auto& c : cases)
    {
        SizedEditor editor(std::nullopt, c.mArea);
        ASSERT_NE(editor.Open(), nullptr);
        EXPECT_EQ(editor.ViewSize(), c.mExpected) << c.mArea.mWidth << "x" << c.mArea.mHeight;
        EXPECT_EQ(editor.RootSize(), c.mExpected);
    }
}

TEST(ControllerEditorSizeTest, ARememberedSizeReturnsWhileItFitsTheWorkArea)
{
    // A remembered size may also equal the area, unlike the first fit: 1500x960 stays in 1500x960.
    // One pixel less, 1499, drops it and the strict fit picks 1200x768; likewise 1200 does not fit
    // in 1199, which leaves 900x576.
    const struct
    {
        float mRemembered;
        WorkArea mArea;
        Size mExpected;
    } cases[] = {
        {0.0f, {3000, 2000, 1.0f}, kSmall}, // not enlarged
        {0.5f, {1920, 1080, 1.0f}, kMiddle},
        {1.0f, {1920, 1080, 1.0f}, kLarge},
        {1.0f, {1500, 960, 1.0f}, kLarge}, // exactly the work area: still fits
        // Larger than this screen's work area: fitted to it.
        {1.0f, {1499, 1080, 1.0f}, kMiddle},
        {1.0f, {1920, 959, 1.0f}, kMiddle},
        {1.0f, {1000, 700, 1.0f}, kSmall},
        {0.5f, {1199, 1080, 1.0f}, kSmall},
    };
    for (const auto& c : cases)
    {
        SizedEditor editor(c.mRemembered, c.mArea);
        ASSERT_NE(editor.Open(), nullptr);
        EXPECT_EQ(editor.ViewSize(), c.mExpected)
            << c.mRemembered << " in " << c.mArea.mWidth << "x" << c.mArea.mHeight;
        EXPECT_EQ(editor.RootSize(), c.mExpected);
    }
}

TEST(ControllerEditorSizeTest, ADescriptionWithoutSizesKeepsItsOwnSizeWhateverIsRemembered)
{
    // This description has neither a size list nor a "GUI Size" constant, so the remembered 0.0
    // has nothing to select.
    SizedEditor editor(0.0f, {1920, 1080, 1.0f}, R"(<rootnode syntax_version="2">
  <components x="0" y="0" w="800" h="500"/>
</rootnode>)");
    ASSERT_NE(editor.Open(), nullptr);
    EXPECT_EQ(editor.ViewSize(), (Size{800, 500}));
    // The remembered value has to be passed over silently, without a log entry about a missing
    // name.
    EXPECT_TRUE(editor.rig.Log().Matching("not found in UIBuilder").empty());
}

TEST(ControllerEditorSizeTest, TheSizeChosenInTheEditorReturnsOnReopen)
{
    SizedEditor editor(std::nullopt, {1920, 1080, 1.0f});
    ASSERT_NE(editor.Open(), nullptr);
    ASSERT_EQ(editor.ViewSize(), kLarge);
    // 60% of 1500x960 is 900x576, the first of the three sizes, which is why the preference below
    // reads 0.0.
    editor.controller->GetSlotUIBuilders()->mBuilders[0]->SetResolution("60%");
    EXPECT_EQ(editor.RootSize(), kSmall);
    const auto& floats = editor.controller->GetSlotPreferences(0)->GetFloatParams();
    // Without this flag the loop would pass unnoticed when the preferences hold no such entry.
    bool stored = false;
    for (const auto& [name, value] : floats)
        if (name == "GUI Size")
        {
            stored = true;
            EXPECT_EQ(value, 0.0f);
        }
    EXPECT_TRUE(stored) << "the preferences keep the size";
    // Closing by hand and clearing the pointer lets Open make a second view on the same
    // controller, which then has only the stored size to go by.
    editor.view->release();
    editor.view = nullptr;
    ASSERT_NE(editor.Open(), nullptr);
    EXPECT_EQ(editor.ViewSize(), kSmall);
}

TEST(ControllerEditorSizeTest, EditorSettingsFollowOnlyTheControllersOwnChanges)
{
    SizedEditor editor(std::nullopt, {1920, 1080, 1.0f});
    ASSERT_NE(editor.Open(), nullptr);
    auto& controller = *editor.controller;
    const uint32_t size = editor.Known(6);
    const uint32_t antiAliasing = editor.Known(7);
    const uint32_t frameLimiter = editor.Known(8);
    // The size is the user's: kept in the preferences, in neither presets nor the host's
    // state; the render settings are kept nowhere.
    const struct
    {
        uint32_t mId;
        uint32_t mKept;
    } keeping[] = {{size, WrapperLib::kParamSavedInPrefFile},
                   {antiAliasing, 0u},
                   {frameLimiter, 0u}};
    // The mask leaves just the three storage flags, so other flags of a parameter do not disturb
    // the comparison; 0 means stored in none of these places.
    for (const auto& k : keeping)
        EXPECT_EQ(controller.GetDescriptor(k.mId).mFlags &
                      (WrapperLib::kParamSavedInState | WrapperLib::kParamSavedInPreset |
                       WrapperLib::kParamSavedInPrefFile),
                  k.mKept)
            << controller.GetDescriptor(k.mId).mName;
    auto* root = controller.GetRootViewComp();
    ASSERT_NE(root, nullptr);
    // The starting values differ from everything the loop below sends: 0.0 would shrink the
    // editor, 1.0 would turn multisampling on and 0.5 would mean 30 frames. A value wrongly
    // applied therefore shows.
    EXPECT_FALSE(root->GetMultisampling());
    EXPECT_EQ(root->GetFrameRate(), 50);

    // Host automation and preset loads leave the editor alone.
    for (const uint32_t source :
         {WrapperLib::ChangeSource::kHostAutomation, WrapperLib::ChangeSource::kPresetLock})
    {
        controller.SetParamValue(source, size, WrapperLib::ParamValue(0.0f));
        controller.SetParamValue(source, antiAliasing, WrapperLib::ParamValue(1.0f));
        controller.SetParamValue(source, frameLimiter, WrapperLib::ParamValue(0.5f));
        EXPECT_EQ(editor.RootSize(), kLarge) << source;
        EXPECT_FALSE(root->GetMultisampling()) << source;
        EXPECT_EQ(root->GetFrameRate(), 50) << source;
    }

    const auto program = WrapperLib::ChangeSource::kProgram;
    // The same kind of change from the program's own source takes effect at once, in the root and
    // in the size reported to the host.
    controller.SetParamValue(program, size, WrapperLib::ParamValue(0.5f));
    EXPECT_EQ(editor.RootSize(), kMiddle);
    EXPECT_EQ(editor.ViewSize(), kMiddle);
    // The loop above last sent 1.0 for this parameter, so it goes to 0.0 first and the 0.5 after
    // it is a real step from off to on.
    controller.SetParamValue(program, antiAliasing, WrapperLib::ParamValue(0.0f));
    controller.SetParamValue(program, antiAliasing, WrapperLib::ParamValue(0.5f));
    EXPECT_TRUE(root->GetMultisampling()) << "on from one half";
    // 61 steps: a step's index is the frame rate, at least 1.
    const struct
    {
        int mStep;
        int mRate;
    } rates[] = {{30, 30}, {60, 60}, {1, 1}, {0, 1}};
    for (const auto& r : rates)
    {
        // Dividing by 60 gives the normalised value of a step: 30 becomes 0.5 and returns as 30
        // frames, while step 0 is raised to 1.
        controller.SetParamValue(program, frameLimiter,
                                 WrapperLib::ParamValue(static_cast<float>(r.mStep) / 60.0f));
        EXPECT_EQ(root->GetFrameRate(), r.mRate) << r.mStep;
    }

    // A rebuilt root keeps the settings.
    controller.SetParamValue(program, frameLimiter, WrapperLib::ParamValue(24.0f / 60.0f));
    // The rebuild replaces the root component, so the old pointer must not be used afterwards and
    // is fetched again. The new root has to show 24, from 24/60 = 0.4, and not the 50 an editor
    // starts with.
    ASSERT_TRUE(controller.RebuildGUI());
    root = controller.GetRootViewComp();
    EXPECT_TRUE(root->GetMultisampling());
    EXPECT_EQ(root->GetFrameRate(), 24);
}
} // namespace
} // namespace Talvesk::Kelvane
