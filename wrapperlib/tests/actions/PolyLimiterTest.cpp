/*
 * Drives PolyLimiter through a fake controller and checks how a voice budget turns into held
 * parameter values, a displayed item and writes to reserved parameters. The fixture fills the
 * controller from the instrument's table, Make builds a limiter from a rule, Set changes
 * parameters from the test's side, and Apply puts the rule into effect. Limits held on bound
 * parameters are read back with GetImposedValues; the display and the reserved parameters are read
 * from the controller. Parameters are mostly set before Apply, and a change made afterwards
 * reaches the limiter as a notification.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "testsupport/wrapper/InstrumentTables.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/tests/actions/ActionTestSupport.h"

namespace Talvesk::WrapperLib
{
namespace
{
using ::Talvesk::Test::ActionXml;
using ::Talvesk::Test::FakeParamManager;
using ::Talvesk::Test::FloatWrites;
using ::Talvesk::Test::Write;

constexpr uint32_t kInstrument = 40;
// Named by no rule, so applying it shows what the limiter does for an instrument it has no limits
// for.
constexpr uint32_t kOtherInstrument = 41;
constexpr uint32_t kBit = kInternalParamBit;
constexpr uint32_t kPoly = kBit | 0;
constexpr uint32_t kUnison = kBit | 1;
constexpr uint32_t kUnisonOn = kBit | 2;
constexpr uint32_t kDisplay = kBit | 3;
constexpr uint32_t kPolyLimiterCutoff = kBit | 4;
constexpr uint32_t kPolyOn = kBit | 5;
constexpr uint32_t kBigUnison = kBit | 6;
// The one id in the table without the internal bit, which makes HostPoly a host parameter.
// CreationErrors uses it for a rule that Apply must refuse.
constexpr uint32_t kHostPoly = 0;
// Ids from 100 up stay clear of the instrument's own 0 to 6, so a write to a reserved parameter
// can't be mistaken for one of those.
constexpr uint32_t kLimiterParam = kBit | 100;
constexpr uint32_t kBudgetParam = kBit | 101;
constexpr uint32_t kCpuParam = kBit | 102;
constexpr uint32_t kPolyLimiterOwn = ::Talvesk::Test::FakeActionController::kFirstChangeSource;

// An empty item list leaves the parameter continuous. Otherwise the names go into an item list
// attached to ioTable, so pass the table the descriptor will be added to.
ParameterDescriptor Descriptor(const std::string& inName, std::vector<std::string> inItems,
                               InstrumentParamDesc& ioTable)
{
    ParameterDescriptor descriptor;
    descriptor.mName = inName;
    descriptor.mDefaultValue = ParamValue(0.f);
    if (!inItems.empty())
    {
        descriptor.mIsDiscrete = true;
        descriptor.AttachNewItemList(ioTable).mNames = std::move(inItems);
    }
    return descriptor;
}

// The instrument's table (process-wide, built once a suite) and the same parameters in a
// controller.
std::vector<std::pair<uint32_t, ParameterDescriptor>> InstrumentParams()
{
    // Static because the lambda that fills it does not run again once the table is built, while
    // each later call must still return the full list.
    static std::vector<std::pair<uint32_t, ParameterDescriptor>> params;
    ::Talvesk::Test::BuiltInstrumentTable(
        kInstrument,
        [](InstrumentParamDesc& table)
        {
            table.Reserve(4, 16);
            const std::vector<std::string> voices = {"Mono", "2", "4", "8", "16"};
            params = {{kPoly, Descriptor("Poly", voices, table)},
                      {kUnison, Descriptor("Unison", {"x1", "x2", "x4", "x8"}, table)},
                      {kUnisonOn, Descriptor("UnisonOn", {}, table)},
                      {kDisplay, Descriptor("Display", voices, table)},
                      {kPolyLimiterCutoff, Descriptor("Cutoff", {}, table)},
                      {kPolyOn, Descriptor("PolyOn", {}, table)},
                      {kBigUnison, Descriptor("BigUnison", {"16 voices", "32 voices"}, table)}};
            // Index 4 is Cutoff, so the order of the list above matters. The range has to be set
            // before the loop adds the descriptors; with 0 to 1000, a scaled value of 250 becomes
            // 0.25.
            params[4].second.mMapping.SetRange(0.f, 1000.f);
            for (const auto& [id, descriptor] : params)
                table.AddDescriptor(descriptor, id);
            // Added to the table but not to params, so a rule can name HostPoly although the
            // controller is never given it.
            table.AddDescriptor(Descriptor("HostPoly", {"Mono", "2"}, table), kHostPoly);
        });
    return params;
}

std::string Name(uint32_t inInstrument)
{
    return GetInstrumentFullName(static_cast<int32_t>(inInstrument), true);
}

class PolyLimiterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const auto& [id, descriptor] : InstrumentParams())
            mController.AddParam(id, descriptor);
        for (uint32_t id : {kLimiterParam, kBudgetParam, kCpuParam})
            mController.AddFloatParam(id, 0.f);
        // No rule names these three; the limiter reaches them through the controller's reserved
        // table. Each entry leads to its own parameter, so a test can read the voice limit, the
        // budget and the CPU value separately.
        mController.SetReservedParam(FakeParamManager::ReservedTable::kInternal, 16, 0,
                                     kLimiterParam);
        mController.SetReservedParam(FakeParamManager::ReservedTable::kInternal, 17, 0,
                                     kBudgetParam);
        mController.SetReservedParam(FakeParamManager::ReservedTable::kInternal, 18, 0, kCpuParam);
        mController.SetInstrumentOfSlot(0, kInstrument);
    }

    // inRule must itself end the instrument's opening tag, since only the closing tag is added
    // after it. That lets a rule carry child param elements too.
    std::unique_ptr<PolyLimiter> Make(const std::string& inRule)
    {
        ActionXml xml("<poly_limiter poly_display_param=\"Display\"><instrument name=\"" +
                      Name(kInstrument) + "\" " + inRule + "</instrument></poly_limiter>");
        // Create returns an owning raw pointer, taken over here. The XML is destroyed when Make
        // returns, so a later Apply has no document left to read.
        std::unique_ptr<PolyLimiter> limiter(
            PolyLimiter::Create(xml.Root(), 0, &mController, nullptr));
        return limiter;
    }

    void Set(uint32_t inId, float inValue)
    {
        mController.SetParamValue(3, inId, ParamValue(inValue));
    }

    // Keeps the order FloatWrites gives and drops writes from other sources, such as those made
    // through Set.
    std::vector<Write> OwnWrites() const
    {
        std::vector<Write> own;
        for (const auto& write : FloatWrites(mController))
            if (write.mSource == kPolyLimiterOwn)
                own.push_back(write);
        return own;
    }

    ::Talvesk::Test::FakeActionController mController;
};

TEST_F(PolyLimiterTest, ValueListsFromItemNames)
{
    InstrumentParams();
    const auto& table = InstrumentParamDescArray::Get().GetInstrumentParamDesc(kInstrument);
    // Mono counts as 1 and the other items give their number, even behind a letter as in x4. The
    // list runs parallel to the items, so index 3 of Poly means 8 voices.
    EXPECT_EQ(PolyLimiter::BuildValueList(table.GetDescriptor(kPoly)),
              (std::vector<int32_t>{1, 2, 4, 8, 16}));
    EXPECT_EQ(PolyLimiter::BuildValueList(table.GetDescriptor(kUnison)),
              (std::vector<int32_t>{1, 2, 4, 8}));
    // None of these names holds a number, and the values come out as the positions counted from
    // one.
    ParameterDescriptor mixed;
    InstrumentParamDesc owner;
    mixed.AttachNewItemList(owner).mNames = {"LEGATO", "Poly", "off"};
    EXPECT_EQ(PolyLimiter::BuildValueList(mixed), (std::vector<int32_t>{1, 2, 3}));
}

// The voices allowed are the budget divided by the active unison count. The matching item has
// index i of n, which Display shows as i / n but the held poly parameter takes as i / (n - 1). Two
// voices are item 1 of 5, hence 0.2 on one and 0.25 on the other.
TEST_F(PolyLimiterTest, BudgetLimitsThePolyphony)
{
    struct Case
    {
        const char* mLabel;
        // With the switch off the unison count has no effect: the first case leaves x8 selected
        // and still gets all 8 voices.
        float mUnisonOn;
        // Normalized index into the four unison items: 2/3 is index 2, x4, and 1 is index 3, x8.
        float mUnison;
        float mDisplay;
        float mImposedPoly;
    };
    const Case cases[] = {
        // Requested 16 voices, 8 allowed: the display shows the item 8 (index 3 of 5), the
        // poly parameter is held at that item (3 / 4).
        {"unison off", 0.f, 1.f, 3.f / 5.f, 0.75f},
        // Unison 4: 8 / 4 = 2 voices.
        {"unison 4", 1.f, 2.f / 3.f, 1.f / 5.f, 0.25f},
        // Unison 8 = the budget: one voice.
        {"unison equal to the budget", 1.f, 1.f, 0.f, 0.f},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mLabel);
        auto limiter = Make(
            R"(poly_param="Poly" unison_param="Unison" unison_on_param="UnisonOn" max_voices="8">)");
        // All three are set before Apply, which works from the values it finds. Poly at 1 is the
        // last item, 16 voices, and it also replaces the Mono left behind by the previous case.
        Set(kUnisonOn, testCase.mUnisonOn);
        Set(kUnison, testCase.mUnison);
        Set(kPoly, 1.f);
        limiter->Apply(kInstrument, false);
        EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kDisplay), testCase.mDisplay);
        EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kLimiterParam), 0.f)
            << "not written with a poly parameter";
        // The entries have a fixed order: poly, unison, unison switch. Here the last two hold just
        // what was set, because cutting the voice count is enough to meet the budget.
        const PolyLimiterValues& imposed = limiter->GetImposedValues();
        const struct
        {
            uint32_t mId;
            float mValue;
        } expected[] = {{kPoly, testCase.mImposedPoly},
                        {kUnison, testCase.mUnison},
                        {kUnisonOn, testCase.mUnisonOn}};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(imposed.mEntries[i].mPresent) << i;
            EXPECT_EQ(imposed.mEntries[i].mParameterId, expected[i].mId) << i;
            EXPECT_FLOAT_EQ(imposed.mEntries[i].mValue, expected[i].mValue) << i;
        }
        EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kPoly), 1.f)
            << "imposed, never written into the parameter";
        mController.ClearCalls();
        // Notifications of its own writes do not feed back; a user change recomputes.
        Set(kPoly, 0.f);
        // Apply was not called again, so the notification alone led to the new result. Mono asks
        // for one voice, which is within the limit of each case, and that is item 0.
        EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kDisplay), 0.f);
        // No rule matches instrument 0, so the held values must be let go.
        limiter->Apply(0, false);
        for (const auto& entry : limiter->GetImposedValues().mEntries)
            EXPECT_FALSE(entry.mPresent) << "released";
    }
}

TEST_F(PolyLimiterTest, UnisonAboveTheBudget)
{
    // Smallest unison count above the budget with a switch: unison goes off, 8 voices stay.
    auto limiter = Make(
        R"(poly_param="Poly" unison_param="BigUnison" unison_on_param="UnisonOn" max_voices="8">)");
    // BigUnison stays at its default 0, the item of 16 voices. A budget of 8 divided by 16 leaves
    // less than one voice, so dividing as for the smaller counts can't give a playable result.
    Set(kUnisonOn, 1.f);
    Set(kPoly, 1.f);
    mController.ClearCalls();
    limiter->Apply(kInstrument, false);
    EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kDisplay), 3.f / 5.f);
    // The switch the user set on is imposed off; the poly parameter keeps the item 8.
    const PolyLimiterValues& imposed = limiter->GetImposedValues();
    ASSERT_TRUE(imposed.mEntries[2].mPresent);
    EXPECT_EQ(imposed.mEntries[2].mParameterId, kUnisonOn);
    EXPECT_FLOAT_EQ(imposed.mEntries[2].mValue, 0.f);
    EXPECT_FLOAT_EQ(imposed.mEntries[0].mValue, 0.75f);
}

TEST_F(PolyLimiterTest, RulesWithoutPolyParameterWriteTheMandatoryParameters)
{
    auto limiter =
        Make(R"(max_voices_single="64" max_voices_multi="32" budget="250" max_allowed_cpu="150">)");
    limiter->Apply(kInstrument, false);
    EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kLimiterParam), 64.f / 512.f);
    EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kBudgetParam), 0.25f);
    EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kCpuParam), 1.f);
    for (const auto& entry : limiter->GetImposedValues().mEntries)
        EXPECT_FALSE(entry.mPresent) << "nothing bound to hold";
    EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kDisplay), 4.f / 5.f)
        << "fit of 64 is the item 16";
    // The second argument selects max_voices_multi in place of max_voices_single: 32 / 512 =
    // 0.0625.
    limiter->Apply(kInstrument, true);
    EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kLimiterParam), 32.f / 512.f);
    // No rule for this instrument: the previous budget is written again.
    mController.ClearCalls();
    // The flag is false again, yet 32 is expected and not 64, because the last limit stands when
    // no rule supplies a new one.
    limiter->Apply(kOtherInstrument, false);
    EXPECT_EQ(OwnWrites().front(), (Write{kLimiterParam, 32.f / 512.f, kPolyLimiterOwn}));
}

// Child param elements are written into the controller by Apply, unlike the held limits. For
// Cutoff scaled_value lies in the range 0 to 1000. For a list it is the item index: 2 among the
// five Poly items gives 2 / 4 = 0.5, which is the item 4 and not the item named 2.
TEST_F(PolyLimiterTest, PresetParamsAndSwitchedOffPolyphony)
{
    auto limiter = Make(
        R"(poly_off_param="PolyOn" max_voices="8"><param name="Cutoff" scaled_value="250"/><param name="Poly" scaled_value="2"/>)");
    Set(kPolyOn, 1.f); // inverted: polyphony off
    limiter->Apply(kInstrument, false);
    EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kPolyLimiterCutoff), 0.25f);
    EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kPoly), 0.5f);
    EXPECT_FLOAT_EQ(mController.GetParamFloatValue(kDisplay), 0.f) << "one voice";
}

TEST_F(PolyLimiterTest, CreationErrors)
{
    const std::string name = Name(kInstrument);
    const struct
    {
        std::string mXml;
        std::string mError;
    } cases[] = {
        {R"(<poly_limiter><instrument name="Nothing"/></poly_limiter>)",
         "poly_limiter: Unknown instrument \"Nothing\"."},
        {R"(<poly_limiter><instrument/></poly_limiter>)", "Attribute (name) required not defined"},
        {"<poly_limiter><instrument name=\"" + name + "\" budget_single=\"1\"/></poly_limiter>",
         "PolyLimiter: " + name + ": budget_multi required if you have budget_single"},
        {"<poly_limiter><instrument name=\"" + name +
             "\"><param name=\"Cutoff\"/></instrument></poly_limiter>",
         "Attribute (scaled_value) required not defined"},
        {"<poly_limiter><instrument name=\"" + name +
             "\" max_voices=\"3000000000\"/></poly_limiter>",
         "attribute max_voices too big: 3000000000 (max 2147483647)"},
    };
    // Each message is checked in full. A budget for single use needs its multi counterpart, and
    // 3000000000 is refused because it exceeds the signed 32-bit maximum.
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mXml);
        ActionXml xml(testCase.mXml);
        ::Talvesk::Test::ExpectError(
            [&] { delete PolyLimiter::Create(xml.Root(), 0, &mController, nullptr); },
            testCase.mError);
    }
    // Creation succeeds because HostPoly is in the table; the refusal comes only when the rule is
    // applied.
    auto limiter = Make(R"(poly_param="HostPoly">)");
    EXPECT_THROW(limiter->Apply(kInstrument, false), CException)
        << "a host poly parameter in slot 0";
}
} // namespace
} // namespace Talvesk::WrapperLib
