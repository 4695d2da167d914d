#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "DescriptionFixture.h"
#include "wrapperlib/src/actions/AudioSampleArchive.h"

namespace Talvesk::WrapperLib::Test
{
namespace
{
std::vector<uint8_t> Bytes(const ParamValue& inValue)
{
    return std::vector<uint8_t>(inValue.GetBytes(), inValue.GetBytes() + inValue.GetSize());
}

const char* const kRowConstants =
    "<constants><double name=\"ONE\" value=\"1\"/>"
    "<double name=\"ZERO\" value=\"0\"/><double name=\"TWO\" value=\"2\"/></constants>";

struct ParamRow
{
    const char* mLabel;
    std::string mVst;
    std::string mInternal;
    const char* mError; // null: the read succeeds and mCheck runs
    std::function<void(const std::function<const ParameterDescriptor&(const std::string&)>&)>
        mCheck;
};

class ReadParamTest : public DescriptionTest
{
protected:
    void RunRows(const std::vector<ParamRow>& inRows)
    {
        for (const ParamRow& row : inRows)
        {
            SCOPED_TRACE(row.mLabel);
            SetUp();
            const int32_t result = Read(MakeDescription(row.mVst, row.mInternal, kRowConstants),
                                        true, {}, std::string(row.mLabel) + ".xml");
            if (row.mError != nullptr)
            {
                EXPECT_EQ(result, 2);
                EXPECT_NE(Error().find(row.mError), std::string::npos) << Error();
                continue;
            }
            ASSERT_EQ(result, 1) << Error();
            row.mCheck([this](const std::string& inName) -> const ParameterDescriptor&
                       { return Param(inName); });
        }
    }
};

using Get = std::function<const ParameterDescriptor&(const std::string&)>;

TEST_F(ReadParamTest, AParamWithOnlyANameTakesTheDefaults)
{
    ASSERT_EQ(Read(MakeDescription("<param name=\"Pitch\"/>")), 1);
    const ParameterDescriptor& d = Param("Pitch");
    EXPECT_EQ(d.mProcessorId, 0);
    EXPECT_EQ(d.mProcessorParamName, "Pitch");
    EXPECT_EQ(d.mDisplayName, "Pitch");
    EXPECT_TRUE(d.mDefaultValue.IsFloat());
    EXPECT_FLOAT_EQ(d.mDefaultValue.GetFloat(), 0.5f);
    EXPECT_FLOAT_EQ(d.mResetValue, 0.5f);
    EXPECT_EQ(d.mHostFlags, 1u);
    EXPECT_EQ(d.mFlags, 0x10003u);
    EXPECT_FLOAT_EQ(d.mMapping.GetMin(), 0.f);
    EXPECT_FLOAT_EQ(d.mMapping.GetMax(), 1.f);
    EXPECT_EQ(d.mTarget, 0);
    EXPECT_EQ(Id("Pitch"), 0u);
}

TEST_F(ReadParamTest, NamesPrefixesAndGroups)
{
    RunRows({
        {"prefix with underscore",
         "<block name=\"Osc\"><param name=\"Pitch\"/><param name=\"\"/></block>",
         {},
         nullptr,
         [](const Get& p)
         {
             EXPECT_EQ(p("Osc_Pitch").mDisplayName, "Osc Pitch");
             EXPECT_EQ(p("Osc").mDisplayName, "Osc");
         }},
        {"prefix without underscore",
         "<block name=\"Osc\" nbblock=\"2\" underscore=\"false\"><param name=\"Pitch\"/>"
         "<block name=\"E\"><param name=\"Pitch\"/></block></block>",
         {},
         nullptr,
         [](const Get& p)
         {
             EXPECT_EQ(p("Osc1Pitch").mProcessorParamName, "Osc1Pitch");
             EXPECT_EQ(p("Osc2E_Pitch").mProcessorParamName, "Osc2E_Pitch");
         }},
        {"display and short names",
         "<block name=\"Osc\" nbblock=\"2\"><param name=\"P\" display_name=\"Pitch IDX_Osc\" "
         "short_display_name=\"P\" group_name=\"G\" parent_group_name=\"PG\" "
         "text_desc=\"T\"/></block>",
         {},
         nullptr,
         [](const Get& p)
         {
             const ParameterDescriptor& d = p("Osc2_P");
             EXPECT_EQ(d.mDisplayName, "Osc2 Pitch 2");
             EXPECT_EQ(d.mShortDisplayName, "P");
             EXPECT_EQ(d.mGroupName, "G");
             EXPECT_EQ(d.mParentGroupName, "PG");
             EXPECT_EQ(d.mTextDesc, "T");
         }},
        {"processor names",
         "<block name=\"Osc\" block_procname=\"O\"><param name=\"A\" "
         "processor_paramname=\"Freq\"/></block>"
         "<block name=\"Flt\" block_procname_no_prefix=\"1\"><param name=\"B\" "
         "processor_paramname=\"Cut\"/></block>"
         "<block name=\"Env\"><param name=\"C\" processor_paramname=\"Att\"/></block>",
         {},
         nullptr,
         [](const Get& p)
         {
             EXPECT_EQ(p("Osc_A").mProcessorParamName, "O_Freq");
             EXPECT_EQ(p("Flt_B").mProcessorParamName, "Cut");
             EXPECT_EQ(p("Env_C").mProcessorParamName, "Env_Att");
         }},
        {"unknown processor",
         "<param name=\"A\" processor_instance=\"Other\" transmittedtoprocessor=\"0\"/>",
         {},
         "Processor name not defined Other",
         nullptr},
        {"not transmitted",
         "<param name=\"A\" transmittedtoprocessor=\"false\" processor_paramname=\"X\"/>",
         {},
         nullptr,
         [](const Get& p)
         {
             EXPECT_EQ(p("A").mTarget, 3);
             EXPECT_EQ(p("A").mProcessorParamName, "");
         }},
        {"misspelt attribute ignored",
         "<param name=\"A\" defaultvalnorn=\"0.1\"/>",
         {},
         nullptr,
         [](const Get& p) { EXPECT_FLOAT_EQ(p("A").mDefaultValue.GetFloat(), 0.5f); }},
    });
}

TEST_F(ReadParamTest, RoutingToPreAndProcessor)
{
    RunRows({
        {"preprocessor needs transmission",
         "<param name=\"A\" transmittedtoprocessor=\"0\" preprocessor=\"false\"/>",
         {},
         "A: `preprocessor` param MUST have transmittedtoprocessor=\"1\"",
         nullptr},
        {"exclusive",
         "<param name=\"A\" preprocessor=\"1\" shared_by_pre_and_processor=\"1\"/>",
         {},
         "A: `shared_by_pre_and_processor=\"1\"` and `processor=\"1\"` are exclusive",
         nullptr},
        {"shared",
         "<param name=\"A\" preprocessor=\"0\" shared_by_pre_and_processor=\"1\" "
         "send_to_prepro_during_transition=\"0\" trigger_transition=\"0\"/>",
         {},
         nullptr,
         [](const Get& p)
         {
             EXPECT_EQ(p("A").mTarget, 2);
             EXPECT_TRUE(p("A").mSendToPreproDuringTransition);
             EXPECT_TRUE(p("A").mTriggerTransition);
         }},
        {"transition without preprocessor",
         "<param name=\"A\" send_to_prepro_during_transition=\"0\"/>",
         {},
         "A: `send_to_prepro_during_transition=\"1\"` requires to have",
         nullptr},
        {"trigger not transmitted",
         "<param name=\"A\" transmittedtoprocessor=\"0\" trigger_transition=\"1\"/>",
         {},
         "A: `trigger_transition=\"1\"` requires to be sent to processor or preprocessor",
         nullptr},
    });
}

TEST_F(ReadParamTest, DataValues)
{
    RunRows({
        {"data in vst",
         "<param name=\"A\" datasize=\"4\"/>",
         {},
         "Param Data not allowed in vst params A",
         nullptr},
        {"string in vst",
         "<param name=\"A\" datainittype=\"string\"/>",
         {},
         "Param Data not allowed in vst params A",
         nullptr},
        {"float not multiple of 4",
         {},
         "<param name=\"A\" datasize=\"6\" datainitval=\"1\"/>",
         "A: When using datainitval, the datasize should be a multiple of 4",
         nullptr},
        {"sizes and fills",
         {},
         "<param name=\"Z\" datasize=\"6\"/><param name=\"F\" datasize=\"8\" datainitval=\"1.5\"/>"
         "<param name=\"B\" datasize=\"3\" datainittype=\"bytes\" datainitval=\"1,,2,3\"/>"
         "<param name=\"Y\" datasize=\"2\" datainittype=\"byte\" datainitval=\"255\"/>"
         "<param name=\"S\" datainittype=\"string\" datainitval=\"abc\" variablesize=\"1\" "
         "transmittedtoprocessor=\"0\"/>"
         "<param name=\"U\" datasize=\"2\" datainittype=\"other\"/>",
         nullptr,
         [](const Get& p)
         {
             EXPECT_EQ(Bytes(p("Z").mDefaultValue), std::vector<uint8_t>(6, 0));
             const float half[2] = {1.5f, 1.5f};
             std::vector<uint8_t> floats(8);
             std::memcpy(floats.data(), half, 8);
             EXPECT_EQ(Bytes(p("F").mDefaultValue), floats);
             EXPECT_EQ(Bytes(p("B").mDefaultValue), (std::vector<uint8_t>{1, 2, 3}));
             EXPECT_EQ(Bytes(p("Y").mDefaultValue), (std::vector<uint8_t>{255, 255}));
             EXPECT_EQ(Bytes(p("S").mDefaultValue), (std::vector<uint8_t>{'a', 'b', 'c'}));
             EXPECT_TRUE(p("S").HasFlag(kParamVariableSize));
             EXPECT_EQ(Bytes(p("U").mDefaultValue), (std::vector<uint8_t>{0, 0}));
         }},
        {"bytes count",
         {},
         "<param name=\"A\" datasize=\"3\" datainittype=\"bytes\" datainitval=\"1,2\"/>",
         "A: you need to provide as many values as there are bytes in the data. Expected `3` but "
         "found `2`",
         nullptr},
        {"byte range",
         {},
         "<param name=\"A\" datasize=\"3\" datainittype=\"byte\" datainitval=\"-1\"/>",
         "A: byte datainitval must be between 0 and 255.",
         nullptr},
        {"bytes range",
         {},
         "<param name=\"A\" datasize=\"1\" datainittype=\"bytes\" datainitval=\"256\"/>",
         "A: bytes datainitval must be between 0 and 255.",
         nullptr},
        {"unknown type",
         {},
         "<param name=\"A\" datasize=\"2\" datainittype=\"other\" datainitval=\"1\"/>",
         "A: unknown value `other` for attribute `datainittype`",
         nullptr},
        {"negative size",
         {},
         "<param name=\"A\" datasize=\"-4\"/>",
         "A: datasize -4 invalid",
         nullptr},
        {"huge size",
         {},
         "<param name=\"A\" datasize=\"1000000000000\"/>",
         "A: attribute datasize: value",
         nullptr},
        {"variable size transmitted",
         {},
         "<param name=\"A\" datasize=\"2\" variablesize=\"1\"/>",
         "A: variablesize param MUST have transmittedtoprocessor=\"0\"",
         nullptr},
    });
}

TEST_F(ReadParamTest, HostFlags)
{
    RunRows({
        {"midicc false",
         "<param name=\"A\" midicc=\"false\"/>",
         {},
         nullptr,
         [](const Get& p) { EXPECT_EQ(p("A").mHostFlags, 0x400u); }},
        {"midicc 0",
         "<param name=\"A\" midicc=\"0\"/>",
         {},
         "Useless parameters IsMidiCCHelper",
         nullptr},
        {"automatable 0 with midicc",
         "<param name=\"A\" automatable=\"0\" midicc=\"1\"/>",
         {},
         nullptr,
         [](const Get& p) { EXPECT_EQ(p("A").mHostFlags, 0x400u); }},
        // automatable is truncated toward zero and must fit 32 bits; the error names it.
        {"automatable truncated toward zero",
         "<param name=\"A\" automatable=\"-0.9\"/>",
         {},
         nullptr,
         [](const Get& p) { EXPECT_EQ(p("A").mHostFlags, 2u); }},
        {"automatable at the 32-bit limits",
         "<param name=\"A\" automatable=\"2147483647.9\"/>"
         "<param name=\"B\" automatable=\"-2147483648.9\"/>",
         {},
         nullptr,
         [](const Get& p)
         {
             EXPECT_EQ(p("A").mHostFlags, 1u);
             EXPECT_EQ(p("B").mHostFlags, 1u);
         }},
        {"automatable past 32 bits",
         "<param name=\"A\" automatable=\"2147483648\"/>",
         {},
         "A: attribute automatable: value 2.14748e+09 is not a 32-bit integer",
         nullptr},
        {"automatable below 32 bits",
         "<param name=\"A\" automatable=\"-2147483649\"/>",
         {},
         "A: attribute automatable: value -2.14748e+09 is not a 32-bit integer",
         nullptr},
        {"automatable not a number",
         "<param name=\"A\" automatable=\"0/0\"/>",
         {},
         "A: attribute automatable: value",
         nullptr},
        {"automatable 1 with bypass",
         "<param name=\"A\" automatable=\"1\" bypass=\"1\"/>",
         {},
         "Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are exclusive.",
         nullptr},
        {"each flag",
         "<param name=\"V\" vstnoflag=\"1\"/><param name=\"P\" isprogramchange=\"1\"/>"
         "<param name=\"M\" ismetervalue=\"1\"/><param name=\"R\" automatable=\"0\"/>",
         {},
         nullptr,
         [](const Get& p)
         {
             EXPECT_EQ(p("V").mHostFlags, 0u);
             EXPECT_EQ(p("P").mHostFlags, 0x8000u);
             EXPECT_EQ(p("M").mHostFlags, 0x802u);
             EXPECT_EQ(p("M").mFlags & 0xfu, 0x8u);
             EXPECT_EQ(p("R").mHostFlags, 2u);
         }},
        {"bypass",
         "<param name=\"A\" bypass=\"1\"/>",
         {},
         nullptr,
         [](const Get& p) { EXPECT_EQ(p("A").mHostFlags, 0x10001u); }},
        {"bypass 2", "<param name=\"A\" bypass=\"2\"/>", {}, "Useless parameters bypass", nullptr},
        {"vstnoflag 0",
         "<param name=\"A\" vstnoflag=\"0\"/>",
         {},
         "Useless parameters vstnoflag",
         nullptr},
        {"meter internal",
         {},
         "<param name=\"A\" ismetervalue=\"1\"/>",
         "Internal parameter A can't have vst flags.",
         nullptr},
        {"internal flags 0",
         {},
         "<param name=\"A\"/>",
         nullptr,
         [](const Get& p) { EXPECT_EQ(p("A").mHostFlags, 0u); }},
    });
}

TEST_F(ReadParamTest, StudioOneKeepsTheOtherHostFlags)
{
    SetDescriptionHostKindQuery([] { return DescriptionHostKind::kStudioOne; });
    ASSERT_EQ(Read(MakeDescription("<param name=\"A\" automatable=\"0\"/>")), 1);
    EXPECT_EQ(Param("A").mHostFlags, 0u);
}

TEST_F(ReadParamTest, MidiMappingAndSavingFlags)
{
    RunRows({
        {"internal midiassignable",
         {},
         "<param name=\"A\" midiassignable=\"0\"/>",
         "An internal parameter cannot be midiassignable : A",
         nullptr},
        {"internal not midi",
         {},
         "<param name=\"A\"/>",
         nullptr,
         [](const Get& p) { EXPECT_FALSE(p("A").HasFlag(kParamMidiAssignable)); }},
        {"mapping roles",
         "<param name=\"A\" mappable=\"1\" mapping_param=\"M\" nb_mapping=\"3.7\" "
         "mapped_slot=\"2\"/>",
         "<param name=\"Amt\" is_mapping_amount_param=\"1\" mappable_param=\"A\" "
         "mapping_index=\"2.9\"/>"
         "<param name=\"Map\" is_mapping_param=\"1\" mappable_param=\"A\"/>",
         nullptr,
         [](const Get& p)
         {
             EXPECT_EQ(p("A").mMappingFlags, 3u);
             EXPECT_EQ(p("A").mNbMapping, 3u);
             EXPECT_EQ(p("A").mMappedSlot, 2);
             EXPECT_EQ(p("Amt").mMappingFlags, 8u);
             EXPECT_EQ(p("Amt").mMappingIndex, 2);
             EXPECT_EQ(Bytes(p("Map").mDefaultValue),
                       (std::vector<uint8_t>{0xff, 0xff, 0xff, 0xff}));
         }},
        {"amount without index",
         {},
         "<param name=\"A\" is_mapping_amount_param=\"0\" mappable_param=\"X\"/>",
         "Attribute (mapping_index) required not defined",
         nullptr},
        {"negative nb_mapping",
         "<param name=\"A\" mappable=\"1\" mapping_param=\"M\" nb_mapping=\"-1\"/>",
         {},
         "A: attribute nb_mapping: value -1 is not a count",
         nullptr},
        {"mapping_index past 32 bits",
         {},
         "<param name=\"Amt\" is_mapping_amount_param=\"1\" mappable_param=\"A\" "
         "mapping_index=\"1000000000000\"/>",
         "Amt: attribute mapping_index: value 1e+12 is not a 32-bit integer",
         nullptr},
        {"mapping and amount",
         {},
         "<param name=\"A\" is_mapping_param=\"1\" is_mapping_amount_param=\"1\" "
         "mappable_param=\"X\" mapping_index=\"0\"/>",
         "Param A can't have is_mapping_param and is_mapping_amount_param at the same time.",
         nullptr},
        {"macro name on float",
         {},
         "<param name=\"A\" is_macro_name_param=\"0\"/>",
         "Parameter with is_macro_name_param must be a data parameter. (requires attribute "
         "datasize)",
         nullptr},
        {"preference file",
         {},
         "<param name=\"A\" savedinpreffile=\"1\"/><param name=\"B\" savedinpreffile=\"1\" "
         "savedinstate=\"true\"/>",
         nullptr,
         [](const Get& p)
         {
             EXPECT_EQ(p("A").mFlags & 0xfu, 0xcu);
             EXPECT_EQ(p("B").mFlags & 0xfu, 0xdu);
         }},
        {"constant boolean",
         {},
         "<param name=\"A\" savedinstate=\"${ONE}\" savedinpreset=\"ZERO\"/>",
         nullptr,
         [](const Get& p) { EXPECT_EQ(p("A").mFlags & 0x3u, 0x1u); }},
        {"constant boolean 2",
         {},
         "<param name=\"A\" savedinstate=\"TWO\"/>",
         "Invalid argument for attribute savedinstate in node A: required one of 0, false, 1, true "
         "instead of : 2",
         nullptr},
        {"optimizeload with ignoreonload",
         {},
         "<param name=\"A\" ignoreonload=\"1\" optimizeload=\"0\"/>",
         "A: Can't have optimizeload and ignoreonload on a parameter.",
         nullptr},
        {"optimizeload",
         {},
         "<param name=\"A\" ignoreonload=\"0\" optimizeload=\"1\" rpnscalefactor=\"0\" "
         "stream=\"3\" hide-on-mono=\"1\"/>",
         nullptr,
         [](const Get& p)
         {
             EXPECT_TRUE(p("A").HasFlag(kParamOptimizeLoad));
             EXPECT_FLOAT_EQ(p("A").mRpnScaleFactor, 1.f);
             EXPECT_TRUE(p("A").mIsStream);
             EXPECT_EQ(p("A").mStreamIndex, 3);
             EXPECT_TRUE(p("A").HasFlag(kParamHideOnMono));
         }},
        {"optimizesaveload with optimizesave",
         {},
         "<param name=\"A\" optimizesaveload=\"1\" optimizesave=\"1\"/>",
         "A: Can't have optimizesave if optimizesaveload is present.",
         nullptr},
        {"single id",
         "<block name=\"Osc\" nbblock=\"3\"><param name=\"A\" singleid=\"IDX_Osc\"/></block>",
         {},
         nullptr,
         [](const Get& p) { EXPECT_EQ(p("Osc3_A").mSingleId, 2); }},
        {"single id not a number",
         "<param name=\"A\" singleid=\"x\"/>",
         {},
         "invalid stoi argument",
         nullptr},
    });
}

TEST_F(ReadParamTest, DefaultValues)
{
    RunRows({
        {"both norms",
         "<param name=\"A\" defaultvalnorm=\"0.1\" defaultvalnormeval=\"0.2\"/>",
         {},
         "Param A: can't have both defaultvalnorm and defaultvalnormeval.",
         nullptr},
        {"norm and mapped",
         "<param name=\"A\" defaultvalnormeval=\"0.2\" defaultvalmapped=\"3\"/>",
         {},
         "Param A: can't have both defaultvalnorm and defaultvalmapped.",
         nullptr},
        {"values",
         "<param name=\"A\" defaultvalnorm=\"0.25\"/><param name=\"B\" "
         "defaultvalnormeval=\"1/4+0.5\"/>"
         "<param name=\"C\" mapping-min=\"0\" mapping-max=\"100\" defaultvalmapped=\"20\" "
         "resetvalnorm=\"0.9\" resetable=\"1\"/>",
         {},
         nullptr,
         [](const Get& p)
         {
             EXPECT_FLOAT_EQ(p("A").mDefaultValue.GetFloat(), 0.25f);
             EXPECT_FLOAT_EQ(p("A").mResetValue, 0.25f);
             EXPECT_FLOAT_EQ(p("B").mDefaultValue.GetFloat(), 0.75f);
             EXPECT_FLOAT_EQ(p("C").mDefaultValue.GetFloat(), 0.2f);
             EXPECT_FLOAT_EQ(p("C").mResetValue, 0.9f);
             EXPECT_TRUE(p("C").mResetable);
         }},
        {"unit",
         "<param name=\"A\" unit=\"noUnit\"/><param name=\"B\" unit=\"Hz\"/>",
         {},
         nullptr,
         [](const Get& p)
         {
             EXPECT_EQ(p("A").mUnit, "");
             EXPECT_EQ(p("B").mUnit, "Hz");
         }},
    });
}

TEST_F(ReadParamTest, AudioSampleParameters)
{
    RunRows({
        {"sample object",
         {},
         "<param name=\"S\" is_audio_sample_object=\"1\" default_sample_path=\"a/b.wav\" "
         "transmittedtoprocessor=\"0\"/>"
         "<param name=\"E\" is_audio_sample_object=\"1\" transmittedtoprocessor=\"0\"/>"
         "<param name=\"P\" is_audio_sample_path=\"1\"/>",
         nullptr,
         [](const Get& p)
         {
             const ParameterDescriptor& s = p("S");
             EXPECT_TRUE(s.HasFlag(kParamAudioSampleObject));
             EXPECT_TRUE(s.HasFlag(kParamVariableSize));
             const std::string bytes(reinterpret_cast<const char*>(s.mDefaultValue.GetBytes()),
                                     s.mDefaultValue.GetSize());
             const ISamplesManager::AudioSample sample = DeserializeAudioSample(bytes);
             EXPECT_EQ(sample.GetPath(), "a/b.wav");
             EXPECT_EQ(sample.mSampleState, 0);
             EXPECT_EQ(p("E").mDefaultValue.GetSize(), 290u);
             EXPECT_TRUE(p("P").HasFlag(kParamAudioSamplePath));
             EXPECT_EQ(Bytes(p("P").mDefaultValue), std::vector<uint8_t>(260, 0));
         }},
        {"sample object transmitted",
         {},
         "<param name=\"S\" is_audio_sample_object=\"1\"/>",
         "S: audio sample object param MUST have processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"",
         nullptr},
        {"path with default",
         {},
         "<param name=\"P\" is_audio_sample_path=\"1\" default_sample_path=\"x\"/>",
         "P: default_sample_path must be on the audio_sample_object, not on the audio_sample_path.",
         nullptr},
    });
}
} // namespace
} // namespace Talvesk::WrapperLib::Test
