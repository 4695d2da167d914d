/*
 * Checks how SliderComposer joins one view and an ordered list of features into a single slider. A
 * logging view and numbered probes write their hook calls to one global log, so the tests can
 * compare exact call sequences as well as results. What they answer is scripted through static
 * members that SetUp restores before each test. The cases run from construction and teardown
 * through hook dispatch and its stopping rules to the shared attribute table and creation from
 * XML, including failures halfway.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"
#include "jucetalvesklib/tests/widgets/sliders/SliderTestRig.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
// Plays a feature that returns a useless number. NaN compares unequal to everything, itself
// included, so the composer can't skip it merely by comparing with the "no opinion" value.
const float kSliderComposerNaN = std::numeric_limits<float>::quiet_NaN();
// Stands for "no position": the composer passes over it and returns it when no feature has a
// position.
const juce::Point<int> kNoPopup(INT_MAX, INT_MAX);

// Every call of the view and the probes, in order.
std::vector<std::string> gLog;

void Log(const std::string& inWhat)
{
    gLog.push_back(inWhat);
}

// Answers from statics and logs instead of doing slider work, so a call sequence shows only what
// the composer decided. UpdateViewFromModel is the override that also passes the call on to
// ISlider.
class TestView : public ISlider
{
public:
    TestView(const std::string& inName, const ISliderAttribute& inAttributes,
             UI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inIds)
        : ISlider(inName, inAttributes, inGenerator, inIds)
    {
        // Runs after the ISlider constructor has finished, so this entry also means that the base
        // part is complete.
        Log("view+");
    }
    ~TestView() override { Log("view-"); }

    bool hitTest(int, int) override
    {
        Log("view.HitTest");
        return sHit;
    }
    void Draw(juce::Graphics&) override { Log("view.Draw"); }
    bool HandleMouseEvent(int32_t, const juce::MouseEvent&, int32_t&) override
    {
        Log("view.HandleMouseEvent");
        return sConsume;
    }
    bool LetFeaturesHandleMouse() override { return sLetFeatures; }
    void UpdateViewFromModel(int32_t inParamId) override
    {
        Log("view.Update " + std::to_string(inParamId));
        ISlider::UpdateViewFromModel(inParamId);
    }
    // Reads nothing from the element. Slider settings seen after Create must therefore have
    // arrived by another way, namely the attribute record given to the constructor.
    void InitViewFromXML(const Node*, UI::SShared&) override { Log("view.InitFromXML"); }
    std::string_view GetViewName() const override { return "testview"; }

    static inline bool sHit = true;
    static inline bool sConsume = false;
    static inline bool sLetFeatures = true;
};

// A feature defining every hook; what each answers is scripted per instance number.
template <int N> class Probe : public SliderFeature
{
public:
    // Declares the hooks this class offers. The list must agree with the hooks detected from the
    // signatures, which the static_asserts below check. The popup position is missing here because
    // it is an ordinary virtual override.
    static constexpr uint32_t kSliderHooks =
        kHookAddAttributes | kHookInitFromXML | kHookDraw | kHookHitTest |
        kHookHandleMouseEvent | kHookHandleMouseWheel | kHookGetDragSensitivity |
        kHookComputeDraggedValue | kHookAddParamDisplayInfos | kHookOnParamChanged;

    Probe()
    {
        // Throws before logging. As the constructor didn't finish, the destructor of Probe doesn't
        // run either, so a failed probe leaves neither a "+" nor a "-" entry.
        if (sThrowOnConstruction)
            throw std::runtime_error("probe " + Name());
        Log(Name() + "+");
    }
    ~Probe() override { Log(Name() + "-"); }

    // Static because the table is filled per class, not per slider. Probe<3> adds an entry called
    // "probep3" with the value 3.
    static void AddAttributes(UI::AttributesTable& ioTable)
    {
        ioTable.AddFixedAttribute("probe" + Name(), UI::AttributeValue(N));
    }
    void InitFromXML(const rapidxml::xml_node<char>*, const std::string&, UI::SShared&,
                     const UI::ParametersAttributes&)
    {
        // Logged before the throw, so the probe that refuses still appears in the log.
        Log(Name() + ".InitFromXML");
        if (sThrowOnInit)
            THROW_EXCEPTION("(S) probe " << Name() << " refuses");
    }
    void Draw(juce::Graphics&) { Log(Name() + ".Draw"); }
    bool HitTest(int, int)
    {
        Log(Name() + ".HitTest");
        return sHit;
    }
    bool HandleMouseEvent(int32_t, const juce::MouseEvent&, int32_t&)
    {
        Log(Name() + ".HandleMouseEvent");
        return sConsume;
    }
    bool HandleMouseWheel(const juce::MouseEvent&, const juce::MouseWheelDetails&, int32_t&)
    {
        Log(Name() + ".HandleMouseWheel");
        return sConsume;
    }
    float GetDragSensitivity(const juce::MouseEvent&, int32_t)
    {
        Log(Name() + ".GetDragSensitivity");
        return sSensitivity;
    }
    DraggedValue ComputeDraggedValue(float, float, int32_t)
    {
        Log(Name() + ".ComputeDraggedValue");
        return sDragged;
    }
    void AddParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& ioInfos)
    {
        Log(Name() + ".AddParamDisplayInfos");
        UI::ParamDisplayInfo info;
        // With the default id of 6, several probes describe the same parameter, which the test of
        // the hovered record relies on.
        info.mParamId = sInfoId;
        info.mTitle = Name();
        ioInfos.push_back(info);
    }
    void OnParamChanged(int32_t inParamId)
    {
        Log(Name() + ".OnParamChanged " + std::to_string(inParamId));
    }
    juce::Point<int> GetFeaturePopupPosition() const override { return sPopup; }

    static std::string Name() { return "p" + std::to_string(N); }
    // Restores the neutral answers, with which each probe lets the next one decide: it agrees to
    // the hit, consumes nothing, and gives 1000, -1 and kNoPopup for "no opinion".
    static void Reset()
    {
        sHit = true;
        sConsume = false;
        sSensitivity = 1000.0f;
        sDragged = {-1.0f, false};
        sInfoId = 6;
        sPopup = kNoPopup;
        sThrowOnConstruction = false;
        sThrowOnInit = false;
    }

    // Static so that a test can script a probe before the composer has constructed it, as the
    // throwing tests must.
    static inline bool sHit = true;
    static inline bool sConsume = false;
    static inline float sSensitivity = 1000.0f;
    static inline DraggedValue sDragged{-1.0f, false};
    static inline int32_t sInfoId = 6;
    static inline juce::Point<int> sPopup = kNoPopup;
    static inline bool sThrowOnConstruction = false;
    static inline bool sThrowOnInit = false;
};

// The irregular forms: a dragged value without the id, a change notice without it.
class IrregularProbe : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = kHookComputeDraggedValue | kHookOnParamChanged;
    // Answers with twice the movement: base 0.2 and delta 0.1 give 0.4. That differs from the
    // plain sum of 0.3, so a result shows whether this hook was used.
    DraggedValue ComputeDraggedValue(float inBase, float inDelta)
    {
        Log("irregular.ComputeDraggedValue");
        return {inBase + 2.0f * inDelta, true};
    }
    void OnParamChanged() { Log("irregular.OnParamChanged"); }
};

// Takes its base's hooks but hides its attribute entries.
class DerivedProbe : public Probe<9>
{
public:
    // Clearing the bit is only half of the change. Name lookup would still find the inherited
    // AddAttributes, and the row would no longer match what is detected; the deleted declaration
    // below hides it.
    static constexpr uint32_t kSliderHooks = Probe<9>::kSliderHooks & ~kHookAddAttributes;
    static void AddAttributes(UI::AttributesTable&) = delete;
};

// A hook whose signature drifted is not detected, so its row check fails.
class DriftedProbe : public SliderFeature
{
public:
    // Claims two hooks whose parameter lists differ from the expected ones. Neither is detected,
    // so the claim and the detected set of 0 disagree.
    static constexpr uint32_t kSliderHooks = kHookGetDragSensitivity | kHookHitTest;
    float GetDragSensitivity(int32_t) { return 0.0f; }
    bool HitTest(juce::Point<int>) { return false; }
};

// Checked at compile time, so a feature whose hook list and signatures disagree stops the build.
// The last two lines prove that the check can fail.
static_assert(SliderHookDetail::RowMatches<Probe<1>>());
static_assert(SliderHookDetail::RowMatches<IrregularProbe>());
static_assert(SliderHookDetail::RowMatches<DerivedProbe>());
static_assert(SliderHookDetail::RowMatches<WithNoFeature>());
static_assert(SliderHookDetail::DetectedHooks<DriftedProbe>() == 0u);
static_assert(!SliderHookDetail::RowMatches<DriftedProbe>());

struct TestTag
{
    // Returns a reference to a function-local static, so the address stays the same for the whole
    // run. The table test compares that address.
    static const std::string& TypeName()
    {
        static const std::string name = "probes";
        return name;
    }
};

using Composed = SliderComposer<TestView, TestTag, Probe<1>, Probe<2>, Probe<3>>;
using Plain = SliderComposer<TestView, NoFeature, WithNoFeature>;
using Irregular = SliderComposer<TestView, TestTag, IrregularProbe, Probe<1>>;
using Derived = SliderComposer<TestView, TestTag, DerivedProbe>;

class SliderComposerTest : public ::testing::Test
{
protected:
    // The log and the scripted answers are globals that outlive a test, so they are put back here.
    // A probe with a new number needs its own Reset line, or its settings leak into later tests.
    void SetUp() override
    {
        gLog.clear();
        TestView::sHit = true;
        TestView::sConsume = false;
        TestView::sLetFeatures = true;
        Probe<1>::Reset();
        Probe<2>::Reset();
        Probe<3>::Reset();
        Probe<9>::Reset();
    }
    // Builds the slider with parameters 5 and 6 and then clears the log, so tests see only the
    // calls they cause themselves. Tests about construction build the slider directly instead.
    template <class C> std::unique_ptr<C> Make()
    {
        auto slider = std::make_unique<C>("S", ISliderAttribute{}, &mGenerator,
                                          std::vector<int32_t>{5, 6});
        slider->setSize(40, 100);
        gLog.clear();
        return slider;
    }
    // The entries of gLog that start with inPrefix of any of the names.
    static std::vector<std::string> Calls(const std::string& inHook)
    {
        // A match at any position counts, so ".GetDragSensitivity" collects the entries of p1, p2
        // and p3 while leaving out other hooks.
        std::vector<std::string> calls;
        for (const std::string& entry : gLog)
            if (entry.find(inHook) != std::string::npos)
                calls.push_back(entry);
        return calls;
    }
    juce::MouseEvent AnyEvent(juce::Component& inComponent)
    {
        return Event(inComponent, {1.0f, 1.0f}, {1.0f, 1.0f}, kLeft);
    }

    // Declared before the generator and so destroyed after it. Sliders are locals of the tests and
    // are gone before either.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SliderGenerator mGenerator;
};

TEST_F(SliderComposerTest, ConstructionInTemplateOrderAndDestructionInReverse)
{
    {
        auto slider = std::make_unique<Composed>("S", ISliderAttribute{}, &mGenerator,
                                                 std::vector<int32_t>{5});
        EXPECT_EQ(gLog, (std::vector<std::string>{"view+", "p1+", "p2+", "p3+"}));
        // Drops the construction entries, so that leaving the block records the destruction alone.
        gLog.clear();
    }
    EXPECT_EQ(gLog, (std::vector<std::string>{"p3-", "p2-", "p1-", "view-"}));
    EXPECT_TRUE(mGenerator.mMade.empty());
}

TEST_F(SliderComposerTest, AFeatureThatThrowsWhileConstructedLeavesNothingBehind)
{
    // Set before construction, so p2 throws while the slider is half built. p3 is not reached, p1
    // and the view are unwound in reverse order, and p2 itself logs nothing.
    Probe<2>::sThrowOnConstruction = true;
    EXPECT_THROW(std::make_unique<Composed>("S", ISliderAttribute{}, &mGenerator,
                                            std::vector<int32_t>{5, 6}),
                 std::runtime_error);
    EXPECT_EQ(gLog, (std::vector<std::string>{"view+", "p1+", "p1-", "view-"}));
    // The binding's controllers are gone with the view.
    EXPECT_TRUE(mGenerator.mMade.empty());
}

TEST_F(SliderComposerTest, DrawRunsTheViewThenEveryFeatureUnlessTheViewIsHidden)
{
    auto slider = Make<Composed>();
    juce::Image image(juce::Image::ARGB, 4, 4, true);
    juce::Graphics g(image);
    const std::vector<std::string> all{"view.Draw", "p1.Draw", "p2.Draw", "p3.Draw"};
    const std::vector<std::string> featuresOnly{"p1.Draw", "p2.Draw", "p3.Draw"};
    struct Case
    {
        ViewDisplayState mState;
        std::vector<std::string> mCalls;
    };
    // Hiding silences just the view's own drawing; the features still draw, in template order.
    const Case cases[] = {
        {kViewDisplayNormal, all},
        {kViewDisplayHidden, featuresOnly},
        {kViewDisplaySecondary, all},
    };
    for (const Case& c : cases)
    {
        // Cleared before the state change as well, so SetViewDisplayState itself must not cause a
        // logged call.
        gLog.clear();
        slider->SetViewDisplayState(c.mState);
        slider->Draw(g);
        EXPECT_EQ(gLog, c.mCalls) << c.mState;
    }
}

TEST_F(SliderComposerTest, HitTestAsksTheViewAndEveryFeature)
{
    struct Case
    {
        bool mView;
        bool mSecond;
        bool mExpected;
    };
    // The answers are combined with "and": one refusal, by the view or by a feature, makes the
    // result false.
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases)
    {
        auto slider = Make<Composed>();
        TestView::sHit = c.mView;
        Probe<2>::sHit = c.mSecond;
        EXPECT_EQ(slider->hitTest(3, 3), c.mExpected);
        // The full list is expected in each case. A refusal doesn't end the round: p3 is still
        // asked after p2 has said no, so a short-circuiting "and" would break this.
        EXPECT_EQ(gLog, (std::vector<std::string>{"view.HitTest", "p1.HitTest", "p2.HitTest",
                                                  "p3.HitTest"}));
    }

    // "alpha-hit-test" false: hit everywhere, nothing asked.
    auto slider = Make<Composed>();
    // The view would refuse, so a true result can come only from the switched-off test.
    TestView::sHit = false;
    slider->GetAttributes().GetAttribute("alpha-hit-test").setter(*slider, UI::AttributeValue(false));
    gLog.clear();
    EXPECT_TRUE(slider->hitTest(3, 3));
    EXPECT_TRUE(gLog.empty());
}

TEST_F(SliderComposerTest, MouseEventsStopAtTheFirstFeatureThatConsumesThem)
{
    struct Case
    {
        bool mLetFeatures;
        bool mSecondConsumes;
        bool mViewConsumes;
        bool mExpected;
        std::vector<std::string> mCalls;
    };
    // In the first row p2 consumes the event, so neither p3 nor the view hears of it. When no
    // feature consumes it, the view is asked last and its answer becomes the result.
    const Case cases[] = {
        {true, true, false, true, {"p1.HandleMouseEvent", "p2.HandleMouseEvent"}},
        {true, false, true, true,
         {"p1.HandleMouseEvent", "p2.HandleMouseEvent", "p3.HandleMouseEvent",
          "view.HandleMouseEvent"}},
        {true, false, false, false,
         {"p1.HandleMouseEvent", "p2.HandleMouseEvent", "p3.HandleMouseEvent",
          "view.HandleMouseEvent"}},
        // A view that keeps the mouse to itself: features hear nothing.
        {false, true, false, false, {"view.HandleMouseEvent"}},
    };
    for (const Case& c : cases)
    {
        auto slider = Make<Composed>();
        TestView::sLetFeatures = c.mLetFeatures;
        TestView::sConsume = c.mViewConsumes;
        Probe<2>::sConsume = c.mSecondConsumes;
        int32_t id = 5;
        EXPECT_EQ(slider->HandleMouseEvent(kSliderMouseDown, AnyEvent(*slider), id), c.mExpected);
        EXPECT_EQ(gLog, c.mCalls);
    }

    // The wheel: first consumer wins, the view is not asked.
    auto slider = Make<Composed>();
    Probe<2>::sConsume = true;
    int32_t id = 5;
    EXPECT_TRUE(slider->HandleMouseWheel(AnyEvent(*slider), Wheel(0.5f), id));
    EXPECT_EQ(gLog, (std::vector<std::string>{"p1.HandleMouseWheel", "p2.HandleMouseWheel"}));
    auto plain = Make<Plain>();
    // With no feature to consume it, the wheel event is reported as not handled.
    EXPECT_FALSE(plain->HandleMouseWheel(AnyEvent(*plain), Wheel(0.5f), id));
}

TEST_F(SliderComposerTest, TheFirstSensitivityWithAnOpinionWins)
{
    struct Case
    {
        float mFirst;
        float mSecond;
        float mThird;
        float mExpected;
        size_t mAsked;
    };
    // 1000 and NaN both pass the question on, while 0, 999.5 and even -1000 count as answers. In
    // the second row p1 passes and p2 answers -1000, so two probes are asked. When no probe has an
    // opinion the result is 1000, also if all of them gave NaN.
    const Case cases[] = {
        {1000.0f, 1000.0f, 1000.0f, 1000.0f, 3},
        {1000.0f, -1000.0f, 0.5f, -1000.0f, 2},
        {kSliderComposerNaN, 0.3f, 0.5f, 0.3f, 2},
        {0.0f, 0.3f, 0.5f, 0.0f, 1},
        {kSliderComposerNaN, kSliderComposerNaN, kSliderComposerNaN, 1000.0f, 3},
        {1000.0f, 1000.0f, 999.5f, 999.5f, 3},
    };
    for (const Case& c : cases)
    {
        auto slider = Make<Composed>();
        Probe<1>::sSensitivity = c.mFirst;
        Probe<2>::sSensitivity = c.mSecond;
        Probe<3>::sSensitivity = c.mThird;
        EXPECT_EQ(slider->GetDragSensitivity(AnyEvent(*slider), 5), c.mExpected) << c.mFirst;
        // The number of calls shows that the search stops at the first answer instead of asking
        // everyone and choosing later.
        EXPECT_EQ(Calls(".GetDragSensitivity").size(), c.mAsked) << c.mFirst;
    }

    // -1000 reaches the drag as the default sensitivity reversed.
    auto slider = Make<Composed>();
    Probe<1>::sSensitivity = -1000.0f;
    EXPECT_FLOAT_EQ(slider->GetSensitivity(AnyEvent(*slider), 5), -0.004f);
    auto plain = Make<Plain>();
    EXPECT_EQ(plain->GetDragSensitivity(AnyEvent(*plain), 5), 1000.0f);
}

TEST_F(SliderComposerTest, TheFirstDraggedValueWithAnOpinionWins)
{
    struct Case
    {
        DraggedValue mFirst;
        DraggedValue mSecond;
        float mExpected;
        bool mReset;
        size_t mAsked;
    };
    // A value of -1 means "no opinion", and its reset flag is then ignored. In the first row each
    // probe passes, so the default is base plus delta, 0.25 + 0.1 = 0.35, with no reset. -0.5 is a
    // real answer, so a test for negative values would be wrong.
    const Case cases[] = {
        {{-1.0f, true}, {-1.0f, true}, 0.35f, false, 3},
        {{-1.0f, false}, {0.4f, true}, 0.4f, true, 2},
        {{kSliderComposerNaN, true}, {0.6f, false}, 0.6f, false, 2},
        {{0.0f, false}, {0.6f, false}, 0.0f, false, 1},
        {{-0.5f, false}, {0.6f, false}, -0.5f, false, 1},
    };
    for (const Case& c : cases)
    {
        auto slider = Make<Composed>();
        // Probe<3> is left at its neutral answer, so it adds to the count of calls only when both
        // others pass.
        Probe<1>::sDragged = c.mFirst;
        Probe<2>::sDragged = c.mSecond;
        const DraggedValue r = slider->ComputeDraggedValue(0.25f, 0.1f, 5);
        EXPECT_FLOAT_EQ(r.mValue, c.mExpected);
        EXPECT_EQ(r.mResetReference, c.mReset);
        EXPECT_EQ(Calls(".ComputeDraggedValue").size(), c.mAsked);
    }
}

TEST_F(SliderComposerTest, TheLastPopupPositionWins)
{
    struct Case
    {
        juce::Point<int> mFirst;
        juce::Point<int> mSecond;
        juce::Point<int> mThird;
        juce::Point<int> mExpected;
    };
    // The opposite of the sensitivity rule: a later feature overrides an earlier one. In the
    // second row p3 has no position, so {3, 4} from p2 stays and {1, 2} from p1 is lost.
    const Case cases[] = {
        {kNoPopup, {3, 4}, {5, 6}, {5, 6}},
        {{1, 2}, {3, 4}, kNoPopup, {3, 4}},
        {kNoPopup, kNoPopup, kNoPopup, kNoPopup},
    };
    for (const Case& c : cases)
    {
        auto slider = Make<Composed>();
        Probe<1>::sPopup = c.mFirst;
        Probe<2>::sPopup = c.mSecond;
        Probe<3>::sPopup = c.mThird;
        EXPECT_EQ(slider->GetPopupPosition(), c.mExpected);
    }
}

TEST_F(SliderComposerTest, DisplayRecordsAndModelUpdatesVisitEveryFeature)
{
    auto slider = Make<Composed>();
    mGenerator.Param(0).mValueText = "main";
    slider->SetHoveredParamId(6);
    std::vector<UI::ParamDisplayInfo> infos;
    slider->GetParamDisplayInfos(infos);
    // One record from the slider for its main parameter 5, then one from each of the three probes
    // for parameter 6.
    ASSERT_EQ(infos.size(), 4u);
    EXPECT_EQ(infos[0].mValueText, "main");
    std::vector<bool> active;
    for (const UI::ParamDisplayInfo& info : infos)
        active.push_back(info.mFlag);
    // Only the first record of the hovered parameter is marked.
    EXPECT_EQ(active, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(Calls(".AddParamDisplayInfos"),
              (std::vector<std::string>{"p1.AddParamDisplayInfos", "p2.AddParamDisplayInfos",
                                        "p3.AddParamDisplayInfos"}));

    // With no hovered parameter, no record may be marked.
    slider->SetHoveredParamId(-1);
    // The probes append to the vector they are given, so it has to be emptied before it is used
    // again.
    infos.clear();
    slider->GetParamDisplayInfos(infos);
    for (const UI::ParamDisplayInfo& info : infos)
        EXPECT_FALSE(info.mFlag);

    gLog.clear();
    slider->UpdateViewFromModel(6);
    // The view is updated before the features are told, and the features follow in template order
    // with the same id.
    EXPECT_EQ(gLog, (std::vector<std::string>{"view.Update 6", "p1.OnParamChanged 6",
                                              "p2.OnParamChanged 6", "p3.OnParamChanged 6"}));
}

TEST_F(SliderComposerTest, IrregularHooksAndHiddenInheritedHooks)
{
    auto irregular = Make<Irregular>();
    // The composer takes three arguments but must call the two-argument form: 0.2 + 2 * 0.1 = 0.4.
    // That is an answer, so p1 is not asked.
    const DraggedValue r = irregular->ComputeDraggedValue(0.2f, 0.1f, 5);
    EXPECT_FLOAT_EQ(r.mValue, 0.4f);
    EXPECT_TRUE(r.mResetReference);
    EXPECT_EQ(gLog, (std::vector<std::string>{"irregular.ComputeDraggedValue"}));
    gLog.clear();
    irregular->UpdateViewFromModel(5);
    // One change reaches both forms of the hook, the one without an id and the one with it.
    EXPECT_EQ(gLog, (std::vector<std::string>{"view.Update 5", "irregular.OnParamChanged",
                                              "p1.OnParamChanged 5"}));

    // The derived probe keeps its base's hooks but not its attribute entries.
    auto derived = Make<Derived>();
    EXPECT_EQ(derived->GetAttributes().FindAttribute("probep9"), nullptr);
    // Scripted on the base class. Getting 0.25 back shows that the inherited hook is really called
    // through the derived feature.
    Probe<9>::sSensitivity = 0.25f;
    EXPECT_EQ(derived->GetDragSensitivity(AnyEvent(*derived), 5), 0.25f);
}

TEST_F(SliderComposerTest, OneAttributeTablePerComposedClass)
{
    auto first = Make<Composed>();
    auto second = Make<Composed>();
    auto plain = Make<Plain>();
    const UI::AttributesTable& table = first->GetAttributes();
    EXPECT_EQ(&table, &second->GetAttributes());
    // Both classes are built on the same view, so the table depends on the whole composition and
    // not on the view alone.
    EXPECT_NE(&table, &plain->GetAttributes());
    EXPECT_EQ(table.GetClassName(), "testview");
    // The view's entries, the fixed type referring to the set's name, then the features'.
    EXPECT_NE(table.FindAttribute("use-wheel"), nullptr);
    const UI::AttributeValue type = table.GetAttribute("type").getter(*first);
    // Compares addresses, not texts: the value refers to the string of TypeName instead of a copy.
    // That string must therefore live as long as the table, which the static in TestTag ensures.
    EXPECT_EQ(&type.AsString(), &TestTag::TypeName());
    EXPECT_EQ(table.GetAttribute("probep3").getter(*first).AsInt(), 3);
    EXPECT_EQ(first->GetTypeName(), "probes");
    EXPECT_EQ(first->GetViewName(), "testview");
    EXPECT_EQ(plain->GetTypeName(), "");
    EXPECT_EQ(plain->GetAttributes().GetAttribute("type").getter(*plain).AsString(), "");
}

class SliderCreateTest : public SliderComposerTest
{
protected:
    void SetUp() override
    {
        // This override replaces the base version, so the base must be called by hand; otherwise
        // the log and scripted answers of an earlier test would remain.
        SliderComposerTest::SetUp();
        // Create receives no generator argument; the fixture's generator is handed over through
        // the shared data.
        mShared.mControllerGenerator = &mGenerator;
    }
    UI::SShared mShared;
};

TEST_F(SliderCreateTest, CreationReadsTheViewThenEachFeatureThenStartsFromTheModel)
{
    ::Talvesk::Test::XmlSnippet element("<slider param='5' sensitivity='0.01' type='probes'/>");
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.3f; };
    std::unique_ptr<UI::SmartComponent> made =
        Composed::Create(element.Root(), "knob1", nullptr, mShared);
    // Create returns the general component type, so the cast both checks the real class and gives
    // access to the slider's members.
    auto* slider = dynamic_cast<Composed*>(made.get());
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getName(), "knob1");
    EXPECT_FLOAT_EQ(slider->mSensitivity, 0.01f);
    EXPECT_EQ(slider->GetMainParamId(), 5);
    // The first model update comes after the last InitFromXML, so a feature can count on its XML
    // settings when OnParamChanged arrives. There is one update because the element names just one
    // parameter.
    EXPECT_EQ(gLog, (std::vector<std::string>{"view+", "p1+", "p2+", "p3+", "view.InitFromXML",
                                              "p1.InitFromXML", "p2.InitFromXML",
                                              "p3.InitFromXML", "view.Update 5",
                                              "p1.OnParamChanged 5", "p2.OnParamChanged 5",
                                              "p3.OnParamChanged 5"}));
}

TEST_F(SliderCreateTest, AnErrorDuringCreationFreesTheHalfBuiltSlider)
{
    ::Talvesk::Test::XmlSnippet element("<slider param='5'/>");
    // Makes p2 refuse after the whole slider has been constructed, which is later than in the
    // constructor test above. The finished parts must still be destroyed.
    Probe<2>::sThrowOnInit = true;
    EXPECT_THROW(Composed::Create(element.Root(), "knob1", nullptr, mShared), CException);
    // The view is the last part to go, so this entry at the end means that the teardown ran to
    // completion.
    EXPECT_EQ(gLog.back(), "view-");
    EXPECT_TRUE(mGenerator.mMade.empty());

    gLog.clear();
    ::Talvesk::Test::XmlSnippet bad("<slider param='5' snap-to-precision='All'/>");
    // Switched off so that the exception below can come only from the bad attribute value.
    Probe<2>::sThrowOnInit = false;
    EXPECT_THROW(Composed::Create(bad.Root(), "knob2", nullptr, mShared), CException);
    // The slider attributes are parsed before anything is built: the wrong spelling 'All' ends
    // creation without even a "view+" entry.
    EXPECT_TRUE(gLog.empty());
    EXPECT_TRUE(mGenerator.mMade.empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
