// The NKS parameter metadata: the rule table, the navigation checks, and the encoded bytes as
// a MessagePack reader sees them.
#include <gtest/gtest.h>

#include <msgpack.hpp>

#include <map>
#include <string>
#include <vector>

#include "wrapperlib/src/Remote/NKSMetadata.h"

namespace nks::metadata::v1
{
namespace
{
// Count and number of names are separate so that a case can make them disagree: Attributes(3, 5,
// 4, 3) claims four values but carries only v0, v1 and v2. The texts themselves are arbitrary.
ParameterAttributes Attributes(uint8_t inType, uint8_t inStyle, uint32_t inCount,
                               size_t inNames)
{
    ParameterAttributes attributes{inType, inStyle, inCount, {}};
    for (size_t i = 0; i < inNames; ++i)
        attributes.display_values.push_back("v" + std::to_string(i));
    return attributes;
}

// The least that passes the navigation check: one named performance section holding one valid id,
// and no groups. Tests of other rules use it so that the navigation cannot be what fails.
ParameterNavigation OneSection()
{
    return {{{"Main", {{0, "Cutoff"}}}}, {}};
}

// Builds a MessagePack short string, whose single header byte is 0xA0 with the length in the low
// five bits. Cutoff has 6 characters and starts with 0xA6; parameter_descriptive_info has 26 and
// starts with 0xBA.
void AppendText(std::vector<uint8_t>& ioBytes, const std::string& inText)
{
    // At 32 the length bit would vanish into 0xA0 and the header would announce an empty string.
    // The assertion leaves only this helper, so the calling test runs on after a failure.
    ASSERT_LT(inText.size(), 32u);
    ioBytes.push_back(static_cast<uint8_t>(0xA0 | inText.size()));
    ioBytes.insert(ioBytes.end(), inText.begin(), inText.end());
}

TEST(NKSMetadata, DescriptiveRules)
{
    // Each case pairs a type and a style with a count and names. Style 0 goes with every type
    // tried here. The toggle, type 2, also takes 2, 3 and 4 but refuses 5 and 6, and a pairing
    // that does not fit gives code 2 before the values are looked at.
    struct RuleCase
    {
        const char* mWhat;
        ParameterAttributes mAttributes;
        int32_t mCode;
        std::string mMessage;
    };
    // Every case is validated under id 7, so this opening can be shared. The messages of code 7
    // are worded differently from the word Attribute on and are therefore written out in full.
    const std::string prefix = "Parameter Descriptive Information: Attributes for parameter id '7' ";
    // A zero count or an empty list means not given. Count 0 with 3 names passes, and count 1
    // without names is code 5, not the mismatch of code 4, which needs both: 4 against 3. Both
    // missing on type 3 is code 3. What is given must lie between 3 and 128, so 128 passes and 129
    // is code 6. The toggle may have two values. Style 6 on a toggle without names breaks two
    // rules and reports the earlier, code 2.
    const RuleCase cases[] = {
        {"plain continuous", Attributes(0, 1, 0, 0), 0, ""},
        {"style 0 with every type", Attributes(4, 0, 3, 3), 0, ""},
        {"style 2 with the toggle", Attributes(2, 2, 0, 0), 0, ""},
        {"toggle style 3", Attributes(2, 3, 2, 2), 0, ""},
        {"toggle style 4", Attributes(2, 4, 0, 0), 0, ""},
        {"toggle style 5", Attributes(2, 5, 0, 0), 2,
         prefix + "define an incompatible style '5' for the given parameter type '2'"},
        {"type 1 style 3", Attributes(1, 3, 0, 0), 2,
         prefix + "define an incompatible style '3' for the given parameter type '1'"},
        {"type 4 style 5", Attributes(4, 5, 3, 3), 2,
         prefix + "define an incompatible style '5' for the given parameter type '4'"},
        {"discrete without values", Attributes(3, 5, 0, 0), 3,
         prefix + "define it as a discrete parameter type, but 'display values' is empty and "
                  "'value count' is set to `0`"},
        {"count and names differ", Attributes(3, 5, 4, 3), 4,
         prefix + "define a 'value count' '4' that does not match the defined 'display values' "
                  "size '3'"},
        {"count 0 with names", Attributes(3, 5, 0, 3), 0, ""},
        {"names but no count 2", Attributes(4, 0, 0, 2), 5,
         prefix + "define a 'value count' of '0' and 'display values' of size '2' of which at "
                  "least one is less than '3'. Please consider either using a toggle parameter "
                  "type instead or increasing the defined 'value count'/'display values'"},
        {"two values", Attributes(3, 5, 2, 2), 5,
         prefix + "define a 'value count' of '2' and 'display values' of size '2' of which at "
                  "least one is less than '3'. Please consider either using a toggle parameter "
                  "type instead or increasing the defined 'value count'/'display values'"},
        {"one counted value", Attributes(3, 5, 1, 0), 5,
         prefix + "define a 'value count' of '1' and 'display values' of size '0' of which at "
                  "least one is less than '3'. Please consider either using a toggle parameter "
                  "type instead or increasing the defined 'value count'/'display values'"},
        {"three values", Attributes(3, 5, 3, 3), 0, ""},
        {"129 counted", Attributes(3, 5, 129, 0), 6,
         prefix + "define a 'value count' of '129' and 'display values' of size '0' of which at "
                  "least one is greater than '128'. Please consider either using a toggle "
                  "parameter type instead or increasing the defined 'valuecount'/'display "
                  "values'"},
        {"129 names", Attributes(4, 0, 0, 129), 6,
         prefix + "define a 'value count' of '0' and 'display values' of size '129' of which at "
                  "least one is greater than '128'. Please consider either using a toggle "
                  "parameter type instead or increasing the defined 'valuecount'/'display "
                  "values'"},
        {"128 names", Attributes(3, 5, 128, 128), 0, ""},
        {"icon style without names", Attributes(3, 6, 8, 0), 7,
         "Parameter Descriptive Information: Attribute for parameter id '7' defines style '6' but "
         "no display values"},
        {"style 7 without names", Attributes(3, 7, 8, 0), 7,
         "Parameter Descriptive Information: Attribute for parameter id '7' defines style '7' but "
         "no display values"},
        {"icon style on the toggle", Attributes(2, 6, 8, 0), 2,
         prefix + "define an incompatible style '6' for the given parameter type '2'"},
        {"icon style with names", Attributes(3, 6, 3, 3), 0, ""},
    };
    for (const RuleCase& c : cases)
    {
        const Result result = ValidateDescriptiveInfo({{7, c.mAttributes}});
        // Code and text are both compared, and the text character for character, so any change of
        // wording in the validator has to be repeated in the table.
        EXPECT_EQ(result.code, c.mCode) << c.mWhat;
        EXPECT_EQ(result.message, c.mMessage) << c.mWhat;
    }
    // The earlier rule wins whichever entry breaks it, and among the entries that break one
    // rule, the lowest id is named.
    parameter_descriptive_info info{{1, Attributes(3, 6, 8, 0)},   // rule of code 7
                                    {9, Attributes(3, 5, 2, 2)},   // code 5
                                    {5, Attributes(3, 5, 1, 1)}};  // code 5
    // Id 1 is the lowest but breaks only the rule of code 7. Ids 9 and 5 both break code 5, so the
    // answer is code 5 for id 5. Checking entry by entry would have stopped at id 1 with code 7,
    // so each rule must run over all entries before the next one starts.
    const Result first = ValidateDescriptiveInfo(info);
    EXPECT_EQ(first.code, 5);
    // The quotes belong to the search: without them an id such as 50 would match as well.
    EXPECT_NE(first.message.find("parameter id '5'"), std::string::npos) << first.message;
    // Descriptive records are optional, so an empty set passes.
    EXPECT_EQ(ValidateDescriptiveInfo({}).code, 0);
}

TEST(NKSMetadata, NavigationChecks)
{
    struct NavigationCase
    {
        const char* mWhat;
        ParameterNavigation mNavigation;
        int32_t mCode;
        std::string mMessage;
    };
    // A correct section used as filler, so that a case fails for the one thing it names.
    const NavigationSection valid{"Osc", {{3, "Pitch"}}};
    // The section has a name and an entry, but the entry's id is the invalid marker. It therefore
    // counts the same as a section with no parameters, and both give code 12.
    const NavigationSection invalidOnly{"Env", {{kInvalidParameterId, "x"}}};
    // In the unnamed group case, groups 1 and 2 both lack a name and group 1 also holds a bad
    // section. The answer is code 10 for index 1: the first group in order, and its name before
    // its contents. Codes 11 and 12 serve both the performance mode and the groups, and only the
    // message tells which. The last case shows that one valid id is enough, that 0 is a valid id,
    // and that a group may have no sections.
    const NavigationCase cases[] = {
        {"one section", OneSection(), 0, ""},
        {"no performance page", {{}, {{"Osc", {valid}}}}, 9,
         "Parameter navigation: The Performance Mode is undefined"},
        {"unnamed group",
         {{valid}, {{"A", {valid}}, {"", {invalidOnly}}, {"", {}}}},
         10,
         "Parameter navigation: Undefined name for group at index '1' (0-based)"},
        {"unnamed performance section",
         {{valid, {"", {{1, "x"}}}}, {}},
         11,
         "Parameter navigation: Undefined name for section at index '1' (0-based) in Performance "
         "Mode"},
        {"performance section without a valid id",
         {{invalidOnly}, {}},
         12,
         "Parameter navigation: Section 'Env' in Performance Mode does not define any parameter "
         "with a valid id"},
        {"empty performance section",
         {{{"Main", {}}}, {}},
         12,
         "Parameter navigation: Section 'Main' in Performance Mode does not define any parameter "
         "with a valid id"},
        {"unnamed section of a group",
         {{valid}, {{"Osc", {valid, {"", {{2, "y"}}}}}}},
         11,
         "Parameter navigation: Undefined name for section at index '1' (0-based) of group 'Osc'"},
        {"group section without a valid id",
         {{valid}, {{"Osc", {valid}}, {"Mod", {invalidOnly}}}},
         12,
         "Parameter navigation: Section 'Env' in group 'Mod' does not define any parameter with a "
         "valid id"},
        {"a valid id among invalid ones",
         {{{"Main", {{kInvalidParameterId, "a"}, {0, "b"}}}}, {{"G", {}}}},
         0,
         ""},
    };
    for (const NavigationCase& c : cases)
    {
        const Result result = ValidateNavigation(c.mNavigation);
        EXPECT_EQ(result.code, c.mCode) << c.mWhat;
        EXPECT_EQ(result.message, c.mMessage) << c.mWhat;
    }
}

TEST(NKSMetadata, SmallestMetadataEncodesToItsShortestForm)
{
    // Small maps are one byte, 0x80 plus the number of pairs, and small arrays 0x90 plus the
    // number of elements. This is the outer map with its three keys.
    std::vector<uint8_t> expected{0x83};
    AppendText(expected, "version");
    expected.push_back(0x01);
    AppendText(expected, "parameter_descriptive_info");
    // An empty set of records is still written, as a map of no pairs, so a reader finds all three
    // keys whatever the content.
    expected.push_back(0x80);
    AppendText(expected, "parameter_navigation");
    expected.push_back(0x82);
    AppendText(expected, "performance_mode");
    // One performance section, followed by its map of two pairs, name and parameters.
    expected.push_back(0x91);
    expected.push_back(0x82);
    AppendText(expected, "name");
    AppendText(expected, "Main");
    AppendText(expected, "parameters");
    expected.push_back(0x91);
    expected.push_back(0x82);
    AppendText(expected, "id");
    // Small numbers are their own single byte, so an id written at a fixed width of four bytes
    // would fail the comparison.
    expected.push_back(0x00);
    AppendText(expected, "name");
    AppendText(expected, "Cutoff");
    AppendText(expected, "groups");
    // The missing groups are an array of no elements and not a nil value.
    expected.push_back(0x90);

    std::vector<uint8_t> bytes;
    const Result result = WriteMetadata({{}, OneSection()}, bytes);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "");
    // Comparing the whole vector pins key order, integer widths and the absence of trailing bytes
    // in one step.
    EXPECT_EQ(bytes, expected);
}

TEST(NKSMetadata, EncodedMetadataReadsBack)
{
    Metadata metadata;
    // The ids need different integer widths: 2 fits in one byte, 300 takes 16 bits and 70000 takes
    // 32. They are listed out of order so that the ascending order checked below has to come from
    // the code under test.
    metadata.parameter_descriptive_info = {
        {300, {3, 6, 3, {"sine", "saw", "square"}}},
        {2, {2, 0, 2, {"Off", "On"}}},
        {70000, {1, 0, 0, {}}},
    };
    // The second entry carries the invalid id. The section still passes because 300 beside it is
    // valid.
    metadata.parameter_navigation = {
        {{"Main", {{300, "Wave"}, {kInvalidParameterId, "none"}}}},
        {{"Master", {{"Main", {{2, "Power"}}}, {"Env", {{70000, "Depth"}}}}}}};
    std::vector<uint8_t> bytes;
    ASSERT_EQ(WriteMetadata(metadata, bytes).code, 0);

    // The objects read below live in memory owned by this handle, so it must outlast them.
    const msgpack::object_handle handle =
        msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const msgpack::object& top = handle.get();
    ASSERT_EQ(top.type, msgpack::type::MAP);
    ASSERT_EQ(top.via.map.size, 3u);
    // The raw pairs are read by position because converting to std::map would sort the keys and
    // hide the order in which they were written.
    EXPECT_EQ(top.via.map.ptr[0].key.as<std::string>(), "version");
    EXPECT_EQ(top.via.map.ptr[0].val.as<unsigned>(), 1u);
    EXPECT_EQ(top.via.map.ptr[1].key.as<std::string>(), "parameter_descriptive_info");
    EXPECT_EQ(top.via.map.ptr[2].key.as<std::string>(), "parameter_navigation");

    // Parameters in ascending id order, their attributes' keys in the fixed order.
    const msgpack::object& info = top.via.map.ptr[1].val;
    ASSERT_EQ(info.type, msgpack::type::MAP);
    ASSERT_EQ(info.via.map.size, 3u);
    const uint32_t ids[] = {2, 300, 70000};
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(info.via.map.ptr[i].key.as<uint32_t>(), ids[i]);
        const msgpack::object& attributes = info.via.map.ptr[i].val;
        ASSERT_EQ(attributes.via.map.size, 4u);
        // All four keys are expected for each parameter, also for 70000, which has a count of 0
        // and no display values.
        const char* keys[] = {"type", "style", "value_count", "display_values"};
        for (uint32_t k = 0; k < 4; ++k)
            EXPECT_EQ(attributes.via.map.ptr[k].key.as<std::string>(), keys[k]);
    }
    // Position 1 is id 300, the second in ascending order, although it was the first one listed.
    const msgpack::object& wave = info.via.map.ptr[1].val;
    EXPECT_EQ(wave.via.map.ptr[0].val.as<int>(), 3);
    EXPECT_EQ(wave.via.map.ptr[1].val.as<int>(), 6);
    EXPECT_EQ(wave.via.map.ptr[2].val.as<int>(), 3);
    EXPECT_EQ(wave.via.map.ptr[3].val.as<std::vector<std::string>>(),
              (std::vector<std::string>{"sine", "saw", "square"}));

    // The navigation as the plain structure a reader would build.
    using Parameter = std::map<std::string, msgpack::object>;
    const msgpack::object& navigation = top.via.map.ptr[2].val;
    ASSERT_EQ(navigation.via.map.size, 2u);
    EXPECT_EQ(navigation.via.map.ptr[0].key.as<std::string>(), "performance_mode");
    EXPECT_EQ(navigation.via.map.ptr[1].key.as<std::string>(), "groups");
    const auto performance = navigation.via.map.ptr[0].val.as<std::vector<Parameter>>();
    ASSERT_EQ(performance.size(), 1u);
    EXPECT_EQ(performance[0].at("name").as<std::string>(), "Main");
    const auto entries = performance[0].at("parameters").as<std::vector<Parameter>>();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].at("id").as<uint32_t>(), 300u);
    // Validation ignores the invalid id but the encoder does not drop it: the entry keeps its
    // place and its name and goes out as the largest 32-bit value.
    EXPECT_EQ(entries[1].at("id").as<uint32_t>(), 0xFFFFFFFFu);
    EXPECT_EQ(entries[1].at("name").as<std::string>(), "none");
    const auto groups = navigation.via.map.ptr[1].val.as<std::vector<Parameter>>();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].at("name").as<std::string>(), "Master");
    const auto sections = groups[0].at("sections").as<std::vector<Parameter>>();
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[1].at("name").as<std::string>(), "Env");
    EXPECT_EQ(sections[1].at("parameters").as<std::vector<Parameter>>()[0].at("id").as<uint32_t>(),
              70000u);
}

TEST(NKSMetadata, FailuresLeaveTheBytesAlone)
{
    // The buffer starts with content, so a failing call that cleared it or appended to it would
    // both show.
    const std::vector<uint8_t> before{1, 2, 3};
    std::vector<uint8_t> bytes = before;
    // A rule failure, a navigation failure, then values that pass the rules but cannot be
    // encoded: each reported, nothing written.
    EXPECT_EQ(WriteMetadata({{{1, Attributes(3, 5, 2, 2)}}, OneSection()}, bytes).code, 5);
    // No records is acceptable, so the empty navigation is what fails here, with code 9.
    EXPECT_EQ(WriteMetadata({{}, {}}, bytes).code, 9);
    // Type 5 with style 0 and no values breaks none of the rules, so the failure comes only while
    // encoding. It is returned as code 8 with the error's text in the message, and no exception
    // reaches the caller.
    const Result badType = WriteMetadata({{{1, Attributes(5, 0, 0, 0)}}, OneSection()}, bytes);
    EXPECT_EQ(badType.code, 8);
    EXPECT_EQ(badType.message, "Error on writing metadata: bad cast");
    EXPECT_EQ(WriteMetadata({{{1, Attributes(4, 8, 0, 0)}}, OneSection()}, bytes).code, 2)
        << "style 8 fits no type";
    // One comparison covers all four calls, because they share the vector and anything written by
    // one would still be there.
    EXPECT_EQ(bytes, before);
}
} // namespace
} // namespace nks::metadata::v1
