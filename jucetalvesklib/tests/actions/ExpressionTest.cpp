/*
 * Checks expressions that compute a bool, int, double or string from named arguments and send it
 * as a signal. Arguments come from constant attributes, child nodes with a default or a source
 * signal, parameters, and other expressions. Create parses the snippet and connects what is
 * already registered; onAllGUILoaded resolves the rest and normally runs an evaluation. Later a
 * changed argument, a parameter notification or the Evaluate slot produces the next result. A
 * probe records the results, so it has to be attached before the load if the result of the load
 * matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/DeclarativeUI/Actions/Expression.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/WidgetHarness.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::ISmartComponentListener;
using DeclarativeUI::SignalConnector;
using DeclarativeUI::SignalSlotEntry;
using DeclarativeUI::SlotFunction;
using Test::SignalProbe;
using Test::XmlSnippet;

// A parameter whose item index is set by the test.
class TestParameter : public Test::FakeParameterController
{
public:
    using FakeParameterController::FakeParameterController;
    // The index is independent of mValue, so a test that gives the parameter items sets both as it
    // needs.
    int32_t GetCurrentItemIndex() const override { return mItem; }
    int32_t mItem = 0;
};

// Makes TestParameters; the "Path" parameter holds data.
class TestGenerator : public Test::FakeControllerGenerator
{
public:
    DeclarativeUI::IParameterController* CreateController(int32_t inParamId,
                                                          DeclarativeUI::SmartComponent*,
                                                          DeclarativeUI::IViewControlled*) override
    {
        // The caller gets the pointer and mParameters keeps a copy without ever deleting it, so an
        // entry is usable only while its controller lives.
        auto* parameter = new TestParameter(inParamId, nullptr);
        parameter->mValue = 0.25f;
        // This text is fixed and does not follow later changes of mValue.
        parameter->mValueText = "25 %";
        // A size above zero marks the parameter as data: dataVal accepts it and normVal refuses
        // it.
        parameter->mDataSize = inParamId == 12 ? 16 : 0;
        mParameters[inParamId].push_back(parameter);
        return parameter;
    }
    // Every controller made for a parameter, one per expression that reads it.
    std::map<int32_t, std::vector<TestParameter*>> mParameters;
};

// An action that sends a double and an int signal.
class Sender : public ISmartComponentListener, public DeclarativeUI::Signals
{
public:
    explicit Sender(const std::string& inName) : ISmartComponentListener(inName)
    {
        // These names are what the signal attribute of a snippet refers to.
        RegisterSignal("Value", &mValue);
        RegisterSignal("Count", &mCount);
    }
    DeclarativeUI::Signal<void(double)> mValue;
    DeclarativeUI::Signal<void(int)> mCount;
};

// An action that receives ints.
class Receiver : public ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    explicit Receiver(const std::string& inName) : ISmartComponentListener(inName)
    {
        // The slot captures this, so a Receiver has to stay at its address while something is
        // connected to it.
        RegisterSlot<void(int)>("Take", [this](int inValue) { mTaken.push_back(inValue); });
    }
    std::vector<int> mTaken;
};

using ActionTest::ErrorOf;

// Holds what an expression can refer to by name. Sender and receiver are registered before the
// first Build; sources that appear later are added by the test itself.
class ExpressionTest : public ::testing::Test
{
protected:
    ExpressionTest()
    {
        mShared.mParamResolver = [](const std::string&, const std::string& inName, bool&)
        {
            // Any other name gives -1, which Create reports as an unknown parameter.
            const std::map<std::string, int32_t> ids = {{"Cutoff", 10}, {"Mode", 11}, {"Path", 12}};
            auto found = ids.find(inName);
            return found != ids.end() ? found->second : -1;
        };
        mShared.mControllerGenerator = &mGenerator;
        mActions["sender"] = &mSender;
        mActions["receiver"] = &mReceiver;
    }

    // Builds and registers the expression of the snippet under its title.
    Expression& Build(const std::string& inXml)
    {
        // Kept until the end of the test, so the XML nodes stay valid for as long as the
        // expressions exist.
        mSnippets.push_back(std::make_unique<XmlSnippet>(inXml));
        const auto* node = mSnippets.back()->Root();
        // The snippet must have a title, since first_attribute returns null without one.
        const std::string title = node->first_attribute("title")->value();
        // If Create throws, nothing is added here or to mActions, so a failed build leaves no
        // expression behind for LoadAll.
        mExpressions.push_back(Expression::Create(*node, title, mShared));
        // Registered after Create, which is why an expression can name one that is built later:
        // such names are resolved during the load.
        mActions[title] = mExpressions.back().get();
        // The vector holds pointers, so this reference stays valid when more expressions are
        // built.
        return *mExpressions.back();
    }
    std::string BuildError(const std::string& inXml)
    {
        return ErrorOf([&] { Build(inXml); });
    }
    // Loads in the order of building; an exception from one expression leaves those after it
    // unloaded.
    void LoadAll()
    {
        for (auto& expression : mExpressions)
            expression->onAllGUILoaded();
    }
    // Sig has to be the exact signature the slot was registered with, because any_cast throws on
    // any other type. It is spelled out by the caller since the arguments are taken by value and
    // would lose a const reference.
    template <typename Sig>
    static void Call(DeclarativeUI::Slots& ioOwner, const std::string& inName, auto... inArgs)
    {
        SignalSlotEntry entry;
        ASSERT_TRUE(ioOwner.GetSlot(inName, entry)) << inName;
        boost::any_cast<SlotFunction<Sig>>(entry.mValue)(inArgs...);
    }

    // Changes the value without notifying the expressions. The at() call throws when no controller
    // exists for the id, so an expression that reads the parameter must be built first.
    void SetParameter(int32_t inId, const std::function<void(TestParameter&)>& inChange)
    {
        for (TestParameter* parameter : mGenerator.mParameters.at(inId))
            inChange(*parameter);
    }

    DeclarativeUI::SShared mShared;
    // This reference and mActions are views into mShared and must be declared after it.
    BasicShared& mConstants = mShared;
    std::unordered_map<std::string, ISmartComponentListener*>& mActions = mShared.mActions;
    TestGenerator mGenerator;
    Sender mSender{"sender"};
    Receiver mReceiver{"receiver"};
    std::vector<std::unique_ptr<XmlSnippet>> mSnippets;
    // Declared last and so destroyed first, before the snippets, sender, receiver and generator
    // that the expressions were built from.
    std::vector<std::unique_ptr<Expression>> mExpressions;
};

TEST_F(ExpressionTest, ResultsFollowTheType)
{
    struct Case
    {
        std::string mType;
        std::string mFormula;
        std::string mResult;
    };
    // A bool is 1 for a positive value, so -0.5 gives 0. An int drops the fraction toward zero,
    // -2.7 to -2, and is held to the int range: 4000000000000 ends at 2147483647 and minus
    // infinity at the lowest int. An undefined value such as 0/0 becomes 0 for both types.
    const Case cases[] = {
        {"bool", "0.5", "Result(1)"},
        {"bool", "-0.5", "Result(0)"},
        {"bool", "0", "Result(0)"},
        {"int", "-2.7", "Result(-2)"},
        {"int", "2.7", "Result(2)"},
        {"int", "4000000000000", "Result(2147483647)"},
        {"bool", "0/0", "Result(0)"},
        {"int", "0/0", "Result(0)"},
        {"int", "-1/0", "Result(-2147483648)"},
        {"double", "1.25", "Result(1.25)"},
        {"double", "x * 2", "Result(3)"},
        {"string", "${s} Hz", "Result(440 Hz)"},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        // A title per row, because the expressions of earlier rows stay registered until the test
        // ends.
        const std::string title = "e" + std::to_string(index++);
        Expression& expression = Build("<expression title='" + title + "' evaluate='" + c.mFormula +
                                       "' type='" + c.mType + "' x='1.5' s='440'/>");
        SignalProbe probe;
        // Bool and int results share the void(int) signature.
        if (c.mType == "string")
            ASSERT_TRUE(probe.Watch<void(const std::string&)>(expression, "Result"));
        else if (c.mType == "double")
            ASSERT_TRUE(probe.Watch<void(double)>(expression, "Result"));
        else
            ASSERT_TRUE(probe.Watch<void(int)>(expression, "Result"));
        // The load evaluates exactly once, so a single event is expected.
        expression.onAllGUILoaded();
        EXPECT_EQ(probe.Events(), std::vector<std::string>{c.mResult}) << c.mType << c.mFormula;
    }
}

TEST_F(ExpressionTest, DependentsReceiveTheResultByItsType)
{
    Expression& half = Build("<expression title='half' evaluate='0.5' type='bool'/>");
    Expression& exact = Build("<expression title='exact' evaluate='0.5' type='double'/>");
    // Gives h * 10 + e = 0 * 10 + 0.5 = 0.5; an h of 1 would show up as 10.5.
    Expression& reader = Build("<expression title='reader' evaluate='h * 10 + e' type='double' "
                               "h='exprVal(half)' e='exprVal(exact)'/>");
    SignalProbe probe;
    probe.Watch<void(double)>(reader, "Result");
    LoadAll();
    // A reader gets the bool result of 0.5 with its fraction dropped, so 0, although the Result
    // signal for the same formula carries 1.
    EXPECT_EQ(reader.GetVariables().mNumbers.at("h"), 0.0);
    EXPECT_EQ(reader.GetVariables().mNumbers.at("e"), 0.5);
    ASSERT_FALSE(probe.Events().empty());
    // Compares the last event alone, as the reader may evaluate more than once while its sources
    // load.
    EXPECT_EQ(probe.Events().back(), "Result(0.5)");
    (void)half;
    (void)exact;
}

TEST_F(ExpressionTest, StringArgumentsSeeNumbersAsText)
{
    // The sender is already registered, so v is connected in Create and no load is needed here.
    Expression& text = Build("<expression title='text' evaluate='[${v}]' type='string'>"
                             "<v type='double' src='sender' signal='Value'/></expression>");
    SignalProbe probe;
    probe.Watch<void(const std::string&)>(text, "Result");
    mSender.mValue(1.5);
    // The slots for the other types exist although v is declared as double. A double turns into
    // text with six decimals, 1.500000, while the int stays 3.
    Call<void(int)>(text, "SetInt_v", 3);
    Call<void(const std::string&)>(text, "SetString_v", std::string("x"));
    EXPECT_EQ(probe.Events(),
              (std::vector<std::string>{"Result([1.500000])", "Result([3])", "Result([x])"}));
}

TEST_F(ExpressionTest, OnlyChangesEvaluateButParameterNotificationsAlways)
{
    // With a = 2 and Cutoff at 0.25 the sum is 2.25, sent as 2.
    Expression& sum = Build("<expression title='sum' evaluate='a + c' type='int' "
                            "c='normVal(Cutoff)'><a default='2'/></expression>");
    SignalProbe probe;
    probe.Watch<void(int)>(sum, "Result");
    LoadAll();
    EXPECT_EQ(probe.Events(), std::vector<std::string>{"Result(2)"});
    // The value 2 is already stored, and 2 as an int equals 2.0 as a double, so neither call
    // evaluates.
    Call<void(int)>(sum, "SetInt_a", 2);
    Call<void(double)>(sum, "SetDouble_a", 2.0);
    EXPECT_EQ(probe.Events().size(), 1u);
    // 3 + 0.25 = 3.25, sent as 3.
    Call<void(double)>(sum, "SetDouble_a", 3.0);
    EXPECT_EQ(probe.Events().size(), 2u);
    SetParameter(10, [](TestParameter& ioP) { ioP.mValue = 0.25f; });
    // The value is still 0.25, yet each notification evaluates and sends 3 again.
    sum.UpdateViewFromModel(10);
    sum.UpdateViewFromModel(10);
    EXPECT_EQ(probe.Events(),
              (std::vector<std::string>{"Result(2)", "Result(3)", "Result(3)", "Result(3)"}));
}

TEST_F(ExpressionTest, WithoutEvaluateOnChangeOnlyTheSlotEvaluates)
{
    Expression& quiet = Build("<expression title='quiet' evaluate='a' type='int' "
                              "evaluate-on-change='0'><a/></expression>");
    SignalProbe probe;
    probe.Watch<void(int)>(quiet, "Result");
    // With evaluate-on-change off the load does not evaluate either.
    LoadAll();
    // The 5 is stored without a result; the Evaluate slot picks it up below.
    Call<void(int)>(quiet, "SetInt_a", 5);
    EXPECT_TRUE(probe.Events().empty());
    Call<void()>(quiet, "Evaluate");
    EXPECT_EQ(probe.Events(), std::vector<std::string>{"Result(5)"});
}

TEST_F(ExpressionTest, AMissingReferencedValueIsLoggedUntilItExists)
{
    ::Talvesk::Test::LogCapture log("gui warning\n");
    // Not evaluated by the load, so it has no value that a reader could use.
    Expression& source =
        Build("<expression title='source' evaluate='4' type='int' evaluate-on-change='false'/>");
    Expression& reader =
        Build("<expression title='reader' evaluate='s + 1' type='int' s='exprVal(source)'/>");
    SignalProbe probe;
    probe.Watch<void(int)>(reader, "Result");
    LoadAll();
    EXPECT_TRUE(probe.Events().empty());
    // The log joins title and message without a space, hence "readerFailed".
    const auto failed = log.Matching("[Expression]readerFailed to evaluate expression s + 1. Error "
                                     "returned: ");
    EXPECT_EQ(failed.size(), 1u);
    // A direct call evaluates in spite of evaluate-on-change and passes the 4 on, so the reader
    // sends 4 + 1 = 5.
    source.Evaluate();
    EXPECT_EQ(probe.Events(), std::vector<std::string>{"Result(5)"});
}

TEST_F(ExpressionTest, ParameterArgumentsReadTheirSource)
{
    // The factor 1000 keeps both arguments readable in one number: 0.25 gives 250, and m is added
    // to it.
    Expression& numbers = Build("<expression title='numbers' evaluate='n * 1000 + m' type='double' "
                                "n='normVal(Cutoff)' m='mappedVal(Mode)'/>");
    Expression& texts = Build("<expression title='texts' evaluate='${n}/${m}/${d}' type='string' "
                              "n='normVal(Cutoff)' m='mappedVal(Mode)' d='dataVal(Path)'/>");
    // Comes after both builds, so that the controllers of both expressions are changed.
    SetParameter(11,
                 [](TestParameter& ioP)
                 {
                     // 0.5 in the range 0 to 100 maps to 50, which makes 250 + 50 = 300.
                     ioP.mMapping.SetRange(0.0f, 100.0f);
                     ioP.mValue = 0.5f;
                 });
    SetParameter(12, [](TestParameter& ioP) { ioP.mData = {'k', 'i', 'c', 'k'}; });
    SignalProbe numberProbe;
    SignalProbe textProbe;
    numberProbe.Watch<void(double)>(numbers, "Result");
    textProbe.Watch<void(const std::string&)>(texts, "Result");
    LoadAll();
    EXPECT_EQ(numberProbe.Events(), std::vector<std::string>{"Result(300)"});
    // In a string expression mappedVal yields the display text of the parameter, not the mapped
    // 50, and dataVal yields the stored bytes as text.
    EXPECT_EQ(textProbe.Events(), std::vector<std::string>{"Result(0.250000/25 %/kick)"});

    SetParameter(11,
                 [](TestParameter& ioP)
                 {
                     // For a parameter with items mappedVal gives the item index instead of the
                     // mapped number: 250 + 3 = 253.
                     ioP.mItems = {"a", "b", "c", "d"};
                     ioP.mItem = 3;
                 });
    numbers.UpdateViewFromModel(11);
    EXPECT_EQ(numberProbe.Events().back(), "Result(253)");
}

TEST_F(ExpressionTest, ConstantsAndParametersShareNames)
{
    // A constant and a parameter argument of one name: the parameter, set last, wins.
    Expression& both = Build("<expression title='both' evaluate='c' type='double' c='7' "
                             "c='normVal(Cutoff)'/>");
    // Parameters are read during the load; until then c is neither the constant 7 nor 0.25.
    EXPECT_EQ(both.GetVariables().mNumbers.at("c"), 0.0);
    SignalProbe probe;
    probe.Watch<void(double)>(both, "Result");
    LoadAll();
    EXPECT_EQ(probe.Events(), std::vector<std::string>{"Result(0.25)"});

    // Constants can be used in the formula and in an argument's value: w is 40 / 8 = 5, and 40 + 5
    // = 45.
    mConstants.AddDoubleConstant("WIDTH", 40.0, false);
    Expression& constants =
        Build("<expression title='k' evaluate='WIDTH + w' type='int' w='WIDTH / 8'/>");
    SignalProbe constantProbe;
    constantProbe.Watch<void(int)>(constants, "Result");
    constants.onAllGUILoaded();
    EXPECT_EQ(constantProbe.Events(), std::vector<std::string>{"Result(45)"});
}

TEST_F(ExpressionTest, SourcesConnectNowOrInTheFinalPass)
{
    // Three kinds of source: v connects at once, n waits because "later" is not registered yet,
    // and k names no signal and so keeps its default.
    Expression& early = Build("<expression title='early' evaluate='v + n + k' type='double'>"
                              "<v type='double' src='sender' signal='Value'/>"
                              "<n src='later' signal='Count'/>"
                              "<k src='sender' default='9'/></expression>");
    EXPECT_EQ(early.GetPendingConnections().count("n"), 1u);
    Sender later("later");
    // Must happen before LoadAll, which makes the connections still pending.
    mActions["later"] = &later;
    LoadAll();
    // Attached after the load, so the result of the load is not among the events.
    SignalProbe probe;
    probe.Watch<void(double)>(early, "Result");
    // n has no default and counts as 0: 0.5 + 0 + 9 = 9.5. The count of 2 then gives 11.5.
    mSender.mValue(0.5);
    later.mCount(2);
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"Result(9.5)", "Result(11.5)"}));

    Expression& never = Build("<expression title='never' evaluate='n' type='int'>"
                              "<n src='ghost' signal='Count'/></expression>");
    // The load is the last chance for a pending source; one that is still unknown is an error.
    EXPECT_EQ(ErrorOf([&] { never.onAllGUILoaded(); }),
              "[Expression] no component nor action found under the name ghost");
}

TEST_F(ExpressionTest, TheResultReachesItsDestination)
{
    Expression& expression = Build("<expression title='to' evaluate='a * 2' type='int' "
                                   "dest='receiver' slot='Take'><a default='1'/></expression>");
    // The destination is connected in Create, so the receiver already gets the result of the load,
    // 1 * 2 = 2.
    expression.onAllGUILoaded();
    Call<void(int)>(expression, "SetInt_a", 4);
    EXPECT_EQ(mReceiver.mTaken, (std::vector<int>{2, 8}));
}

TEST_F(ExpressionTest, BuildErrors)
{
    // These errors come from Create, before any load. Type names are case sensitive, so "Int"
    // fails. Two constants of one name clash, and so do a constant and a child node, while a
    // constant and a parameter may share a name. The kind of read has to match the parameter, data
    // or not, and a source signal has to fit the type of its argument.
    const std::pair<std::string, std::string> cases[] = {
        {"<expression title='e' type='int'/>", "Attribute (evaluate) required not defined"},
        {"<expression title='e' evaluate='1'/>", "Attribute (type) required not defined"},
        {"<expression title='e' evaluate='1' type='float'/>", "[Expression] Invalid type float"},
        {"<expression title='e' evaluate='1' type='int'><a type='Int'/></expression>",
         "[Expression] Invalid type Int"},
        {"<expression title='e' evaluate='1' type='int' p='normVal(Nope)'/>",
         "[Expression] Unknown parameter in attributenormVal(Nope)"},
        {"<expression title='e' evaluate='1' type='int' a='1' a='2'/>",
         "attribute a is defined several times"},
        {"<expression title='e' evaluate='1' type='int' a='1'><a/></expression>",
         "Argument a is already defined. Remove it from the standard value attributes"},
        {"<expression title='e' evaluate='1' type='string' p='dataVal(Cutoff)'/>",
         "[Expression] Parameter p has been defined as a data but is not actually a data."},
        {"<expression title='e' evaluate='1' type='string' p='normVal(Path)'/>",
         "[Expression] Parameter p has been not defined as a data but is actually a data."},
        {"<expression title='e' evaluate='1' type='int' dest='receiver' slot='Nope'/>",
         "Cannot connect expression (e) to slot Nope for component (receiver)"},
        {"<expression title='e' evaluate='1' type='int' dest='receiver'/>",
         "expression: can't have attribute dest without attribute slot."},
        {"<expression title='e' evaluate='1' type='int' slot='Take'/>",
         "expression: can't have attribute slot without attribute dest."},
        {"<expression title='e' evaluate='1' type='int'><n src='receiver' signal='x'/>"
         "</expression>",
         "[Expression] Action  receiver does not send signals"},
        {"<expression title='e' evaluate='1' type='int'><n src='sender' signal='Nope'/>"
         "</expression>",
         "[Expression] Cannot connect signal Nope from source sender"},
        {"<expression title='e' evaluate='1' type='int'><n type='string' src='sender' "
         "signal='Count'/></expression>",
         "[Expression] Cannot connect signal Count from source sender"},
    };
    for (const auto& [xml, error] : cases)
        EXPECT_EQ(BuildError(xml), error) << xml;

    // dataVal is no parameter source in a numeric expression: the evaluator refuses the text.
    EXPECT_NE(BuildError("<expression title='e' evaluate='1' type='int' p='dataVal(Path)'/>"),
              "no error");
    EXPECT_NE(BuildError("<expression title='e' evaluate='1' type='int' dest='receiver'/>"),
              "no error");
    // An unknown destination is refused while building, whereas an unknown source waits for the
    // load.
    EXPECT_NE(BuildError("<expression title='e' evaluate='1' type='int' dest='ghost' slot='x'/>"),
              "no error");

    // Names in exprVal are looked up during the load, so Build itself succeeds here.
    Build("<expression title='r' evaluate='1' type='int' m='exprVal(missing)'/>");
    EXPECT_EQ(ErrorOf([&] { LoadAll(); }), "[Expression] Expression missing not found");
    // Without this the first expression would throw again in LoadAll and hide the error of the
    // second.
    mExpressions.clear();
    Build("<expression title='r' evaluate='1' type='int' m='exprVal(receiver)'/>");
    EXPECT_EQ(ErrorOf([&] { LoadAll(); }),
              "[Expression] ISmartComponentListener receiver is not an expression");
}

TEST_F(ExpressionTest, ArgumentsThatNeverConnectKeepTheirDefault)
{
    Expression& expression = Build("<expression title='e' evaluate='a + b' type='int'>"
                                   "<a src='sender' default='4'/><b type='bool' src='sender' "
                                   "signal='Count' default='1'/></expression>");
    SignalProbe probe;
    probe.Watch<void(int)>(expression, "Result");
    LoadAll();
    // Leads to no further result: the one event is 4 + 1 = 5 from the load.
    mSender.mCount(7);
    EXPECT_EQ(probe.Events(), std::vector<std::string>{"Result(5)"});
}

TEST_F(ExpressionTest, FormulasKeepArgumentReferencesAndExpandConstants)
{
    mConstants.SetSyntaxVersion(2);
    mConstants.AddStringConstant("GAIN", "3", false);
    Expression& expression =
        Build("<expression title='e' evaluate='${GAIN} * ${a}' type='int'><a default='2'/>"
              "</expression>");
    // GAIN is a constant and is replaced by its text, while a is an argument and stays a reference
    // until the evaluation, which gives 3 * 2 = 6.
    EXPECT_EQ(expression.GetText(), "3 * ${a}");
    SignalProbe probe;
    probe.Watch<void(int)>(expression, "Result");
    expression.onAllGUILoaded();
    EXPECT_EQ(probe.Events(), std::vector<std::string>{"Result(6)"});

    // A reference inside a reference resolves from the inside out.
    mConstants.AddStringConstant("BAND", "LOW", false);
    mConstants.AddStringConstant("GAIN_LOW", "5", false);
    // BAND turns the outer name into GAIN_LOW, which gives 5. This expression has no argument a,
    // and the unknown reference is left in the text.
    EXPECT_EQ(
        Build("<expression title='n' evaluate='${GAIN_${BAND}} + ${a}' type='int'/>").GetText(),
        "5 + ${a}");
}

TEST_F(ExpressionTest, ExpressionsFeedingEachOtherStop)
{
    ::Talvesk::Test::LogCapture log("gui warning\n");
    Expression& ping = Build("<expression title='ping' evaluate='p + 1' type='int' "
                             "p='exprVal(pong)'><seed/></expression>");
    Expression& pong = Build("<expression title='pong' evaluate='p + 1' type='int' "
                             "p='exprVal(ping)'/>");
    SignalProbe probe;
    probe.Watch<void(int)>(ping, "Result");
    // Each reads the result of the other. Without these starting values both would lack an
    // argument, and the loop could not start.
    ping.GetVariables().SetVariable("p", 0);
    pong.GetVariables().SetVariable("p", 0);
    LoadAll();
    // The loose bounds show that the loop ran and was stopped, without fixing the number of
    // rounds.
    EXPECT_GT(probe.Events().size(), 1u);
    EXPECT_LT(probe.Events().size(), 1000u);
    EXPECT_FALSE(log.Matching("expressions feed each other in a loop").empty());

    // A result wired back into the expression's own slot.
    Expression& self = Build("<expression title='self' evaluate='n + 1' type='int'><n/>"
                             "</expression>");
    // Each result is one more than n, so it is always a change and the loop would not settle by
    // itself.
    ASSERT_TRUE(SignalConnector(self, self).Connect("Result", "SetInt_n"));
    SignalProbe selfProbe;
    selfProbe.Watch<void(int)>(self, "Result");
    // Counted before the run, so that the check below sees the one warning this run adds, however
    // many evaluations it took.
    const size_t before = log.Matching("[Expression]self").size();
    self.Evaluate();
    EXPECT_GT(selfProbe.Events().size(), 1u);
    EXPECT_LT(selfProbe.Events().size(), 1000u);
    EXPECT_EQ(log.Matching("[Expression]self").size(), before + 1);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
