/*
 * Checks the lookups of the build context: required components, signal sources and slot targets,
 * predefined styles, list attributes and the item_list text function. The fixture enters its own
 * members into the context's tables as plain pointers, so a test can compare the address found
 * with the object it expects. Several tests call through a BasicShared reference, because the code
 * that reads constants knows the context by that base and still has to reach the derived lookups.
 * Failures are compared by the start of their message.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "testsupport/widgets/FakeTableControllerGenerator.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// Acts as its own signal source: GetSignals returns the object itself, so a lookup by name can be
// checked against the address of this object.
class Memory : public ISampleMemory, public Signals
{
public:
    explicit Memory(std::string inName) : mName(std::move(inName)) {}
    const std::string& GetName() const override { return mName; }
    int32_t GetMemoryIndex() const override { return 3; }
    Signals& GetSignals() override { return *this; }

private:
    std::string mName;
};

// Can be the source and the target of a connection, because it is a listener that also derives
// from Signals and Slots.
class SignallingAction : public ISmartComponentListener, public Signals, public Slots
{
public:
    using ISmartComponentListener::ISmartComponentListener;
};

// Derives from neither Signals nor Slots, so it is found by name but cannot be connected, which
// gives an error other than "not found".
class SilentAction : public ISmartComponentListener
{
public:
    using ISmartComponentListener::ISmartComponentListener;
};

// Turns a CException into its message and gives "no error" when the call returns. Exceptions of
// other types reach the test framework.
std::string SSharedErrorOf(const std::function<void()>& inCall)
{
    try
    {
        inCall();
    }
    catch (const CException& inError)
    {
        return inError.what();
    }
    return "no error";
}

class SSharedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mShared.mComponents["Knob"] = &mKnob;
        // The name is present but its entry is null. The lookups have to treat that like a missing
        // name and not hand out a null component.
        mShared.mComponents["Gone"] = nullptr;
        // The same name stands in both tables on purpose, to show which table wins.
        mShared.mActions["Knob"] = &mActionNamedLikeKnob;
        mShared.mActions["Dispatcher"] = &mAction;
        mShared.mActions["Silent"] = &mSilent;
        mShared.mSampleMemories.push_back(&mMemory);
    }

    SShared mShared;
    SmartComponent mKnob{"Knob"};
    SignallingAction mActionNamedLikeKnob{"Knob"};
    SignallingAction mAction{"Dispatcher"};
    SilentAction mSilent{"Silent"};
    Memory mMemory{"Sample Memory"};
};

TEST_F(SSharedTest, RequiredComponentErrorsCarryContextDetailAndFunctionName)
{
    EXPECT_EQ(&mShared.GetRequiredComponent("Knob"), &mKnob);
    // The message ends with the function and, after a colon, text that the comparison leaves out,
    // so the expected start stops at that colon.
    const std::string source = "(Talvesk::JuceTalveskLib::DeclarativeUI::SShared::";
    const struct
    {
        std::string mName, mContext, mDetail, mText;
    } cases[] = {
        {"Nope", "", "", "Mandatory component Nope not found."},
        {"Gone", "", "", "Mandatory component Gone not found."},
        {"Nope", "Tabs", "", "[Tabs] Mandatory component Nope not found."},
        {"Nope", "", "in page 2", "Mandatory component Nope not found. in page 2"},
        {"Nope", "Tabs", "x", "[Tabs] Mandatory component Nope not found. x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SSharedErrorOf([&] { mShared.GetRequiredComponent(c.mName, c.mContext, c.mDetail); })
                      .rfind(c.mText + source + "GetRequiredComponent:", 0),
                  0u)
            << c.mText;
    EXPECT_EQ(&mShared.GetRequiredComponentAs<SmartComponent>("Knob"), &mKnob);
    // Knob exists but is not a TextButton, so the typed lookup reports a wrong type where the
    // plain lookup above succeeded.
    EXPECT_EQ(SSharedErrorOf([&] { mShared.GetRequiredComponentAs<juce::TextButton>("Knob", "C", "d"); })
                  .rfind("[C] Mandatory component Knob has wrong type. d" + source +
                             "GetRequiredComponentAs:",
                         0),
              0u);
}

TEST_F(SSharedTest, SourcesAndTargetsSearchComponentsThenActionsThenMemories)
{
    // A name that is both a component and an action is the component.
    EXPECT_EQ(mShared.GetSignalSource("Knob"), static_cast<Signals*>(&mKnob));
    EXPECT_EQ(mShared.GetSlotTarget("Knob"), static_cast<Slots*>(&mKnob));
    EXPECT_EQ(mShared.GetSignalSource("Dispatcher"), static_cast<Signals*>(&mAction));
    EXPECT_EQ(mShared.GetSlotTarget("Dispatcher"), static_cast<Slots*>(&mAction));
    EXPECT_EQ(mShared.GetSignalSource("Sample Memory"), static_cast<Signals*>(&mMemory));

    const std::string source = "(jucetalvesklib/src/DeclarativeUI/UIBuilderUtils:";
    const struct
    {
        bool mSource;
        std::string mName, mText;
    } failures[] = {
        {false, "Sample Memory", "'Sample Memory' not found in components and actions."},
        {true, "Silent", "Action 'Silent' can't send signals."},
        {false, "Silent", "Action 'Silent' can't receive signals."},
        {true, "Gone", "'Gone' not found in components and actions."},
        {false, "nothing", "'nothing' not found in components and actions."},
    };
    // The flag mSource picks the lookup to call, since both report a null or unknown entry with
    // the same text.
    for (const auto& f : failures)
        EXPECT_EQ(SSharedErrorOf([&] {
                      if (f.mSource)
                          mShared.GetSignalSource(f.mName);
                      else
                          mShared.GetSlotTarget(f.mName);
                  }).rfind(f.mText + source, 0),
                  0u)
            << f.mText;
}

TEST_F(SSharedTest, ItemListTurnsADiscreteParameterIntoItsStepNames)
{
    ::Talvesk::Test::FakeTableControllerGenerator generator;
    // Parameter 7 has four step names and parameter 8 has none, which makes the second one not
    // discrete.
    generator.mParams[7] = {"Mode", {"Saw", "Square", "Tri", "Noise"}, 0, 0.0f};
    generator.mParams[8] = {"Cutoff", {}, 0, 0.5f};
    std::vector<std::string> asked;
    mShared.mControllerGenerator = &generator;
    // Takes the place of the lookup from name to parameter index and notes each name it is asked
    // for. Any name other than Mode leads to parameter 8, so the empty one ends in the "not
    // discrete" case too.
    mShared.mParamResolver = [&](const std::string& inComponent, const std::string& inParam,
                                 bool& ioInternal)
    {
        EXPECT_EQ(inComponent, "with");
        EXPECT_FALSE(ioInternal);
        asked.push_back(inParam);
        return inParam == "Mode" ? 7 : 8;
    };
    mShared.SetSyntaxVersion(2);
    mShared.AddStringConstant("P", "Mode", false);

    // Also when the constants readers ask through the base.
    const BasicShared& base = mShared;
    // The reference ${P} is replaced first, so the function sees the parameter name Mode and the
    // resolver is asked for that name.
    EXPECT_EQ(base.ResolveConstants("item_list(${P})"), "Saw,Square,Tri,Noise");
    EXPECT_EQ(SSharedErrorOf([&] { mShared.ResolveConstants("item_list(Cutoff)"); })
                  .rfind("item_list(param) needs a discrete parameter. Cutoff is not discrete.", 0),
              0u);
    // Exactly ten characters: the empty parameter text is asked for.
    SSharedErrorOf([&] { mShared.ResolveConstants("item_list()"); });
    // The names arrive in the order of the three complete calls, which also shows that the
    // reference was resolved before the lookup.
    EXPECT_EQ(asked, (std::vector<std::string>{"Mode", "Cutoff", ""}));
    // No created controller is left alive, not even after the call that ended in an exception.
    EXPECT_EQ(generator.mAlive, 0);
    // Without the closing parenthesis, or without a generator, the text stays as resolved.
    EXPECT_EQ(mShared.ResolveConstants("item_list(Mode"), "item_list(Mode");
    // The generator is taken away while the resolver stays set, so the unchanged text below is due
    // to the missing generator.
    mShared.mControllerGenerator = nullptr;
    EXPECT_EQ(mShared.ResolveConstants("item_list(Mode)"), "item_list(Mode)");
    // The three complete calls created one controller each. The text without its parenthesis
    // created none, and neither did the call without a generator.
    EXPECT_EQ(generator.mCreated, 3);
}

// The readers of the constants base (connections, styles, templates) reach the build context's
// own lookups.
TEST_F(SSharedTest, TheBaseReadersUseTheContextsLookups)
{
    BasicShared& base = mShared;
    ::Talvesk::Test::XmlSnippet connection(
        "<connect signal='S' src='Dispatcher' dest='Knob' slot='T'/>");
    std::string signal, source, slot, destination;
    // The result is the object behind "src", while the signal name and the source name come back
    // through the two string arguments.
    EXPECT_EQ(base.ReadSignalConnection(*connection.Root(), signal, source),
              static_cast<Signals*>(&mAction));
    EXPECT_EQ(base.ReadSlotConnection(*connection.Root(), slot, destination),
              static_cast<Slots*>(&mKnob));
    ::Talvesk::Test::XmlSnippet unknown("<connect signal='S' src='nothing'/>");
    EXPECT_EQ(SSharedErrorOf([&] { base.ReadSignalConnection(*unknown.Root(), signal, source); })
                  .rfind("'nothing' not found in components and actions.", 0),
              0u);

    ::Talvesk::Test::XmlSnippet style("<predefined-style name='Big' w='90'/>");
    // The table holds a pointer into the parsed snippet, so the snippet has to stay alive for as
    // long as the style is looked up.
    mShared.mPredefinedStyles["Big"] = style.Root();
    ::Talvesk::Test::XmlSnippet user("<knob predefined-style='Big'/>");
    EXPECT_EQ(base.FindStyleNode("Big"), style.Root());
    // Looking a style up by name gives null when it is unknown, whereas GetStyleNode throws for an
    // element that asks for such a style.
    EXPECT_EQ(base.FindStyleNode("Small"), nullptr);
    EXPECT_EQ(base.GetPredefinedStyleOf(user.Root()), style.Root());
    EXPECT_EQ(mShared.GetStyleNode(user.Root()), style.Root());
    ::Talvesk::Test::XmlSnippet stranger("<knob predefined-style='Small'/>");
    EXPECT_EQ(SSharedErrorOf([&] { mShared.GetStyleNode(stranger.Root()); })
                  .rfind("Style Small not existing", 0),
              0u);

    // An assertion that ends the test here, since comparing addresses has no point when the base
    // returns nothing.
    ASSERT_NE(base.GetComponentTemplates(), nullptr);
    EXPECT_EQ(base.GetComponentTemplates(), &mShared.mTemplates);
}

// With substitution on, a style name without a reference is looked up as it stands and one
// with references after them; both find the same style, and an unknown style fails alike,
// named as substituted. A constant that shares a plain name is never applied to it.
TEST_F(SSharedTest, StyleNamesAsWrittenAndThroughConstantsFindTheSameStyle)
{
    mShared.SetSyntaxVersion(2);
    mShared.AddStringConstant("SIZE", "Big", false);
    mShared.AddStringConstant("TAIL", "ig", false);
    mShared.AddStringConstant("OTHER", "Tiny", false);
    // A trap for plain names: if Big were replaced by this constant, the lookup would go on to
    // Small, which does not exist, and the plain rows would fail.
    mShared.AddStringConstant("Big", "Small", false);
    ::Talvesk::Test::XmlSnippet style("<predefined-style name='Big' w='90'/>");
    mShared.mPredefinedStyles["Big"] = style.Root();
    struct Case
    {
        const char* mElement;
        bool mFound;
        const char* mError; // when not found: the start of the message, else none
    };
    // B${TAIL} is joined to Big before the lookup, and "big" shows that case counts. The misspelt
    // attributes differ from the real name in their last letter or are one letter longer or
    // shorter, so a comparison of a prefix or of the length alone would wrongly accept one of
    // them.
    const Case cases[] = {
        {"<knob/>", false, nullptr},
        {"<knob predefined-style='Big'/>", true, nullptr},
        {"<knob predefined-style='${SIZE}'/>", true, nullptr},
        {"<knob predefined-style='B${TAIL}'/>", true, nullptr},
        {"<knob predefined-style='Small'/>", false, "Style Small not existing"},
        {"<knob predefined-style='big'/>", false, "Style big not existing"},
        {"<knob predefined-style='${OTHER}'/>", false, "Style Tiny not existing"},
        // Only the attribute of exactly that name, wherever it stands among the others.
        {"<knob x='1' y='2' predefined-style='Big'/>", true, nullptr},
        {"<knob predefined-stylf='Small' predefined-style='Big'/>", true, nullptr},
        {"<knob predefined-stylE='Small'/>", false, nullptr},
        {"<knob predefined-styles='Small'/>", false, nullptr},
        {"<knob predefined-styl='Small'/>", false, nullptr},
    };
    for (const Case& c : cases)
    {
        ::Talvesk::Test::XmlSnippet element(c.mElement);
        if (c.mError != nullptr)
        {
            EXPECT_EQ(SSharedErrorOf([&] { mShared.GetStyleNode(element.Root()); }).rfind(c.mError, 0),
                      0u)
                << c.mElement;
            continue;
        }
        // An element without the attribute gives null and no error; asking for no style is
        // allowed.
        EXPECT_EQ(mShared.GetStyleNode(element.Root()), c.mFound ? style.Root() : nullptr)
            << c.mElement;
    }
}

TEST_F(SSharedTest, ListAttributesSplitAtEverySeparator)
{
    mShared.SetSyntaxVersion(2);
    mShared.AddStringConstant("PAD", "4", false);
    ::Talvesk::Test::XmlSnippet node("<c pad='1,,${PAD};2'/>");
    // Both separators split the text and the empty item between the two commas is dropped, so
    // 1,,${PAD};2 gives 1, 4 and 2.
    EXPECT_EQ(mShared.GetStringListAttribute("pad", node.Root(), nullptr, ",;"),
              (std::vector<std::string>{"1", "4", "2"}));
    // A missing attribute gives an empty list and not an error.
    EXPECT_TRUE(mShared.GetStringListAttribute("none", node.Root(), nullptr, ",").empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
