// Value texts shown to hosts and users, and texts typed back, must not change with the host's
// locale: a German host sets "," as the decimal mark for the whole process.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "basictools/math/mapping/ValueMapping.h"
#include "testsupport/wrapper/FakeParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamFunctions.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "testsupport/src/CommaDecimalLocale.h"

namespace Talvesk::WrapperLib
{
namespace
{
using Steinberg::Vst::String128;
using Steinberg::Vst::TChar;

// The whole output of one Produce run, so that two runs under different locales can be compared
// with a single equality.
struct Texts
{
    std::vector<std::string> formatted;
    std::vector<std::u16string> hostTexts;
    // Normalized results of the parsed texts; -1 stands for a text that was refused, which no
    // normalized value in 0..1 can be mistaken for.
    std::vector<double> typed;
    std::string valueText;

    bool operator==(const Texts&) const = default;
};

// Builds its mappings, parameter and manager anew on each call, so two runs differ only in the
// locale that is active.
Texts Produce()
{
    Texts texts;
    for (const float value : {1.23456f, 0.1234f, 99.96f, -2.5f})
        texts.formatted.push_back(FormatParamValue(value, -1));
    // Both precisions are exercised: 1.5 comes out with one decimal, 1.2344 with three as "1.234".
    MappingTools::ValueMapping fine;
    fine.SetPrecision(1);
    fine.SetFinePrecision(3);
    texts.formatted.push_back(fine.FormatValue(1.5f, 2));
    texts.formatted.push_back(fine.FormatValue(1.2344f, 1));

    ParameterNotifier notifier;
    const std::vector<std::string> noItems;
    const MappingTools::ValueMapping range(
        MappingTools::PotardMappingVariant(MappingTools::LinearPotardMapping{}), 0.f, 1000.f);
    // With the range 0..1000, the normalized 0.0125 is shown as 12.5 and 0.00123 as 1.23.
    auto* param = new VstParam(1, false, "Cutoff", "Hz", 0.f, 1, noItems, 0, range, notifier);
    for (const double normalized : {0.0125, 0.00123, 0.5})
    {
        String128 text{};
        param->toString(normalized, text);
        std::u16string wide;
        for (const TChar* p = text; *p != 0; ++p)
            wide.push_back(static_cast<char16_t>(*p));
        texts.hostTexts.push_back(wide);
    }
    for (const std::u16string& typed : {std::u16string(u"12.5"), std::u16string(u"12,5")})
    {
        // A vector adds no terminator of its own, so the zero that ends the text is pushed by
        // hand.
        std::vector<TChar> text(typed.begin(), typed.end());
        text.push_back(0);
        Steinberg::Vst::ParamValue value = -1;
        texts.typed.push_back(param->fromString(text.data(), value) ? value : -1.0);
    }
    param->release();

    ::Talvesk::Test::FakeParamManager manager;
    ParameterDescriptor cutoff;
    cutoff.mMapping = range;
    // Set on the descriptor's own mapping; two decimals turn 0.0125 * 1000 into "12.50".
    cutoff.mMapping.SetPrecision(2);
    cutoff.mUnit = "Hz";
    manager.AddParam(3, cutoff);
    texts.valueText = GetParamValueText(manager, 3, ParamValue(0.0125f), true);
    return texts;
}

TEST(NumberTextLocaleTest, TextsAndNumbersAreTheSameUnderACommaDecimalLocale)
{
    // Taken before the comma locale is set up and checked against literal texts; otherwise two
    // runs that were wrong in the same way would still compare equal.
    const Texts reference = Produce();
    EXPECT_EQ(reference.formatted,
              (std::vector<std::string>{"1.23", "0.123", "100.0", "-2.50", "1.5", "1.234"}));
    EXPECT_EQ(reference.hostTexts, (std::vector<std::u16string>{u"12.5", u"1.23", u"500"}));
    // "12,5" reads as 12 followed by other text, as in the C locale.
    EXPECT_NEAR(reference.typed[0], 0.0125, 1e-7);
    EXPECT_NEAR(reference.typed[1], 0.012, 1e-7);
    EXPECT_EQ(reference.valueText, "12.50 Hz");

    const ::Talvesk::Test::ScopedCommaDecimalLocale comma;
    if (!::Talvesk::Test::ScopedCommaDecimalLocale::IsActive())
        GTEST_SKIP() << "no comma-decimal locale could be set up (localedef and de_DE sources)";
    // Shows that the locale really reaches the C library. Without this the comparison below could
    // pass with the point still in force.
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 1.5);
    ASSERT_STREQ(printed, "1,5") << "the C library must see the comma locale";
    EXPECT_EQ(Produce(), reference);
}
} // namespace
} // namespace Talvesk::WrapperLib
