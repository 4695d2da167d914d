// The product's editor builder as the controller makes it: the LFO display by element and by a
// title that a constant resolves, the effect screens' fallback, the chord preset selector's
// action hook, the parameter selectors over the controller's mappings, and the LFO display's
// curve hidden exactly while it shows sample and hold.
#include "kelvane/src/ui/KelvaneUIBuilder.h"
#include "jucetalvesklib/src/widgets/chords/ChordPresetSelector.h"
#include "jucetalvesklib/src/widgets/filterScreen/FilterScreens.h"
#include "kelvane/src/ui/KelvaneLfoScreen.h"
#include "kelvane/tests/ControllerTestRig.h"
#include "wrapperlib/src/GUI/SlotUIBuilders.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"
#include "wrapperlib/src/Macros/MacroContentPanel.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Macros/ParamSelector.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace Talvesk::Kelvane
{
namespace
{
using Steinberg::IPlugView;

// The cast gives null both when slot 0 holds no builder and when it holds one of another class, so
// a test's null check covers the two cases at once. The pointer is borrowed: the controller's slot
// list keeps the builder, so it must not be deleted or used once the editor fixture is gone.
KelvaneUIBuilder* MainBuilder(KelvaneController& ioController)
{
    return dynamic_cast<KelvaneUIBuilder*>(ioController.GetSlotUIBuilders()->mBuilders[0].get());
}

// Opens the editor over the bundle's resources with inGui as the GUI description (none: the
// bundle's own).
struct OpenEditor
{
    explicit OpenEditor(const std::string& inGui = {})
    {
        // The replacement description has to be on disk before the controller is initialised and
        // the view created, because the editor is built from that resource. An empty string skips
        // the write.
        if (!inGui.empty())
            mRig.WriteResource("kelvane_vst3_gui.xml", inGui);
        mController = mRig.MakeInitializedController();
        mView = mController->createView(Steinberg::Vst::ViewType::kEditor);
    }
    ~OpenEditor()
    {
        // createView can return null, and the destructor still runs when a test stops at a failed
        // assertion, so the release is guarded. The view goes before terminate, while the
        // controller it was created from is still initialised.
        if (mView != nullptr)
            mView->release();
        mController->terminate();
    }
    // Declared first so that it is destroyed last: members die in reverse order, so the
    // controller's reference is dropped while the rig is still there.
    ControllerTestRig mRig;
    Steinberg::IPtr<KelvaneController> mController;
    // A plain pointer holding the reference that createView handed out; the destructor gives it
    // back by hand, unlike mController, whose smart pointer does so itself.
    IPlugView* mView = nullptr;
};

// Two displays come from this text. The first is its own element with a four-entry waveform list,
// whose order the curve test depends on: sample and hold must stay last, at index 3. The second is
// a generic product screen whose title becomes "kelvanelfoscreen" once the constant is put in.
const char* const kLfoGui = R"(<rootnode syntax_version="2">
  <constants><string name="LFO_KIND" value="kelvanelfoscreen"/></constants>
  <resolutions><resolution name="100%" w="800" h="500"/></resolutions>
  <components x="0" y="0" w="800" h="500">
    <kelvanelfoscreen title="Main LFO" x="0" y="0" w="400" h="100"
                      waveforms="Sine,Triangle,Square,SampleAndHold">
      <multiple_params param="LFOWaveform" title="Shape"/>
    </kelvanelfoscreen>
    <productscreen title="${LFO_KIND}" x="0" y="200" w="400" h="100"/>
  </components>
</rootnode>)";

TEST(KelvaneUIBuilderTest, TheProductsEditorIsBuiltByTheProductsBuilder)
{
    OpenEditor editor;
    ASSERT_NE(editor.mView, nullptr);
    KelvaneUIBuilder* builder = MainBuilder(*editor.mController);
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->GetLastError(), "");
    EXPECT_NE(editor.mController->GetRootViewComp()->GetChild("AboutPanel", true), nullptr);
}

TEST(KelvaneUIBuilderTest, TheLfoDisplayByElementAndByAConstantTitle)
{
    OpenEditor editor(kLfoGui);
    KelvaneUIBuilder* builder = MainBuilder(*editor.mController);
    ASSERT_NE(builder, nullptr);
    ASSERT_EQ(builder->GetLastError(), "");
    WrapperLib::ZudadViewComp* root = editor.mController->GetRootViewComp();
    auto* byElement = dynamic_cast<KelvaneLfoScreen*>(root->GetChild("Main LFO", true));
    ASSERT_NE(byElement, nullptr);
    // An id other than -1 shows that the entry titled "Shape" was matched to the screen's shape
    // role and that its parameter name was resolved.
    EXPECT_NE(byElement->RoleId(KelvaneLfoScreen::kShape), -1);
    // The lookup uses the resolved title, not the text with the constant's name in it, so it fails
    // if the substitution does not happen. The cast then checks that the title alone chose the
    // display's class.
    EXPECT_NE(dynamic_cast<KelvaneLfoScreen*>(root->GetChild("kelvanelfoscreen", true)), nullptr);
}

// The filter-type effects' screens come through the product's hook too.
TEST(KelvaneUIBuilderTest, TheEditorBuildsAFilterEffectsScreen)
{
    OpenEditor editor(R"(<rootnode syntax_version="2">
  <resolutions><resolution name="100%" w="800" h="500"/></resolutions>
  <components x="0" y="0" w="800" h="500">
    <filterscreen_multimode title="Filter Curve" x="0" y="0" w="400" h="200">
      <multiple_params param="FX1_MultiModeFilter_Freq" title="Cutoff"/>
    </filterscreen_multimode>
  </components>
</rootnode>)");
    KelvaneUIBuilder* builder = MainBuilder(*editor.mController);
    ASSERT_NE(builder, nullptr);
    ASSERT_EQ(builder->GetLastError(), "");
    WrapperLib::ZudadViewComp* root = editor.mController->GetRootViewComp();
    // The cast is to the common screen interface, so the test does not depend on which concrete
    // class serves the multimode element.
    EXPECT_NE(dynamic_cast<JuceTalveskLib::Widgets::IFilterScreen*>(root->GetChild("Filter Curve", true)), nullptr);
}

TEST(KelvaneUIBuilderTest, UnknownElementsAndActionsAreNull)
{
    OpenEditor editor;
    KelvaneUIBuilder* builder = MainBuilder(*editor.mController);
    ASSERT_NE(builder, nullptr);
    std::string text = "<root><nosuchscreen title=\"X\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
                       "<chordpresetselector title=\"Chords\"/><nosuchaction title=\"A\"/></root>";
    // rapidxml parses in place: it needs writable, zero-terminated characters, and its nodes point
    // into this buffer. The string must therefore stay alive and unchanged for as long as the
    // document's nodes are used, which is why it is declared before the document.
    text.push_back('\0');
    rapidxml::xml_document<char> document;
    document.parse<0>(text.data());
    const auto* unknown = document.first_node()->first_node("nosuchscreen");
    // The same element goes to both hooks, as each must answer null by itself for a name it does
    // not know.
    EXPECT_EQ(builder->CreateProductComponent(*unknown, "X"), nullptr);
    EXPECT_EQ(builder->CreateProductAction(*unknown, "X"), nullptr);
    EXPECT_EQ(builder->CreateProductAction(*document.first_node()->first_node("nosuchaction"), "A"),
              nullptr);
    // The chord preset selector is an action, never a component.
    EXPECT_EQ(builder->CreateProductComponent(*document.first_node()->first_node("chordpresetselector"),
                                              "Chords"),
              nullptr);
}

TEST(KelvaneUIBuilderTest, TheChordPresetSelectorIsAnAction)
{
    OpenEditor editor;
    KelvaneUIBuilder* builder = MainBuilder(*editor.mController);
    ASSERT_NE(builder, nullptr);
    std::string text = "<chordpresetselector title=\"Chords\">"
                       "<multiple_params title=\"ChordSelected\" param=\"ChordGenerator_RecordMode\"/>"
                       "<multiple_params title=\"PresetLoading\" param=\"ChordGenerator_ChordOn\"/>";
    // Each pass adds one note role with its parameter: i = 3 gives the title "ChordNote3" bound to
    // "ChordGenerator_ChordKey3". The numbers run from 1 to 25 in both names.
    for (int i = 1; i <= 25; ++i)
        text += "<multiple_params title=\"ChordNote" + std::to_string(i) + "\" param=\"ChordGenerator_ChordKey" +
                std::to_string(i) + "\"/>";
    text += "</chordpresetselector>";
    text.push_back('\0');
    rapidxml::xml_document<char> document;
    document.parse<0>(text.data());
    // The hook returns a raw pointer that the caller owns. Being declared after the editor, the
    // action is destroyed first, while the builder and controller behind it still exist.
    std::unique_ptr<JuceTalveskLib::DeclarativeUI::ISmartComponentListener> action(
        builder->CreateProductAction(*document.first_node(), "Chords"));
    EXPECT_NE(dynamic_cast<JuceTalveskLib::Widgets::ChordPresetSelector*>(action.get()), nullptr);
}

TEST(KelvaneUIBuilderTest, TheMacroContentPanelShowsTheControllersMappings)
{
    OpenEditor editor;
    KelvaneUIBuilder* builder = MainBuilder(*editor.mController);
    ASSERT_NE(builder, nullptr);
    std::string text = "<macro-content-panel title=\"Macros\"/>";
    text.push_back('\0');
    rapidxml::xml_document<char> document;
    document.parse<0>(text.data());
    WrapperLib::ParamMappingMgr* mappings = editor.mController->GetParamMappingMgr();
    ASSERT_NE(mappings, nullptr);
    {
        // The inner block ends the panel's life while the editor is still open, so that the check
        // after it can see what the mapping manager does when its panel goes.
        std::unique_ptr<JuceTalveskLib::DeclarativeUI::SmartComponent> panel(
            builder->CreateProductComponent(*document.first_node(), "Macros"));
        ASSERT_NE(dynamic_cast<WrapperLib::MacroContentPanel*>(panel.get()), nullptr);
        // Both sides have to be compared as the interface type, since the component pointer is of
        // a different base class and may hold a different address.
        EXPECT_EQ(mappings->GetMacroPanel(), dynamic_cast<WrapperLib::IMacroPanel*>(panel.get()));
    }
    // Destroying the panel must clear the manager's pointer; otherwise the manager would go on to
    // call a deleted object.
    EXPECT_EQ(mappings->GetMacroPanel(), nullptr);
}

// A description's parameter selectors are built over the controller's mappings, as a macro
// label or as the selector of one mapping.
TEST(KelvaneUIBuilderTest, ParameterSelectorsAreBuiltFromTheDescription)
{
    struct Case
    {
        const char* mAttributes;
        int32_t mMappingIndex;
        bool mShowPopup;
    };
    // Without attributes the selector has mapping index -1, which makes it a macro label, and its
    // pop-up is on. In the second row the index is an expression that must be evaluated, 1 + 1
    // giving 2, and the pop-up is switched off.
    const Case cases[] = {
        {"", -1, true},
        {"mapping-index='1 + 1' show-popup='false'", 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        // The attributes are spliced in before the element's closing bracket, so each row gets a
        // description and an editor of its own.
        OpenEditor editor(std::string(R"(<rootnode syntax_version="2">
  <resolutions><resolution name="100%" w="800" h="500"/></resolutions>
  <components x="0" y="0" w="800" h="500">
    <param-selector title="Macro Selector" param="Macro 1" x="0" y="0" w="120" h="24" )") +
                          c.mAttributes + R"(/>
  </components>
</rootnode>)");
        KelvaneUIBuilder* builder = MainBuilder(*editor.mController);
        ASSERT_NE(builder, nullptr);
        EXPECT_EQ(builder->GetLastError(), "");
        auto* selector = dynamic_cast<WrapperLib::ParamSelector*>(
            editor.mController->GetRootViewComp()->GetChild("Macro Selector", true));
        ASSERT_NE(selector, nullptr);
        EXPECT_EQ(selector->GetParamName(), "Macro 1");
        EXPECT_EQ(selector->GetMappingIndex(), c.mMappingIndex);
        EXPECT_EQ(selector->GetConfig().mShowPopup, c.mShowPopup);
    }
}

TEST(KelvaneUIBuilderTest, TheCurveIsHiddenWhileTheShownShapeIsSampleAndHold)
{
    OpenEditor editor(kLfoGui);
    ASSERT_NE(MainBuilder(*editor.mController), nullptr);
    auto* lfo = dynamic_cast<KelvaneLfoScreen*>(
        editor.mController->GetRootViewComp()->GetChild("Main LFO", true));
    ASSERT_NE(lfo, nullptr);
    // The role's id is also the parameter id, so one number serves both to set the value on the
    // controller and to tell the display what changed.
    const int32_t shape = lfo->RoleId(KelvaneLfoScreen::kShape);
    // Four shapes: the position is three times the value; sample and hold is the last entry.
    // The values are steps of the seven-item parameter.
    const struct
    {
        double mValue;
        float mPosition;
        bool mHidden;
    } steps[] = {
        {1.0, 3.0f, true},    // sample and hold
        {0.0, 0.0f, false},   // back to sine: shown in the same update
        {1.0, 3.0f, true},
        {0.5, 1.5f, false},   // between triangle and square
        {5.0 / 6.0, 2.5f, false}, // the integer part (square), not the nearest entry
    };
    // The rows share one editor and run in order, so each starts from the state the last one left;
    // the second row tests leaving sample and hold. In the last row 5/6 times 3 is 2.5: rounding
    // would pick entry 3 and hide the curve, while the integer part 2 keeps it shown.
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.mValue);
        // The value is set first because the update that follows makes the display read it back
        // from the controller.
        editor.mController->setParamNormalized(static_cast<Steinberg::Vst::ParamID>(shape), step.mValue);
        lfo->UpdateViewFromModel(shape);
        EXPECT_NEAR(lfo->GetShapePosition(), step.mPosition, 1e-3f);
        EXPECT_EQ(lfo->GetHideCurve(), step.mHidden);
    }
}

TEST(KelvaneUIBuilderTest, TheShapeIndexStaysInsideTheList)
{
    // NaN needs a settled answer before any conversion, since turning it into an integer is
    // undefined in C++. The expected index is 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The position is cut to its integer part and held between 0 and count - 1: 2.999 gives 2, 250
    // of 4 gives 3, and -0.5 gives 0. An empty list also gives 0, which is then no valid
    // subscript, so a caller must check the list itself.
    const struct
    {
        float mPosition;
        size_t mCount;
        size_t mIndex;
    } cases[] = {
        {0.0f, 4, 0}, {0.99f, 4, 0}, {1.0f, 4, 1}, {2.999f, 4, 2}, {3.0f, 4, 3},
        {3.5f, 4, 3}, {250.0f, 4, 3}, {-0.5f, 4, 0}, {nan, 4, 0}, {2.0f, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KelvaneLfoScreen::ShapeIndex(c.mPosition, c.mCount), c.mIndex)
            << c.mPosition << " of " << c.mCount;
}
} // namespace
} // namespace Talvesk::Kelvane
