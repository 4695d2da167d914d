#pragma once
// Reads small instrument descriptions written into a fresh temporary folder, with fresh
// process-wide tables and the log captured.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/TalveskProcessor/ContentLoader.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"

namespace Talvesk::WrapperLib::Test
{
inline constexpr uint32_t kInstrumentId = 68;

// The parameters a main load requires, and one processor.
inline const char* const kMandatoryVst =
    "<param name=\"VST3_CtrlAllNotesOff\" automatable=\"0\"/>"
    "<param name=\"VST3_CtrlAllSoundsOff\" automatable=\"0\"/>";
inline const char* const kMainProcessor =
    "<processor instance=\"Main\" libname=\"kp\" libpath=\"x86\" libpath64=\"x64\"/>";

// A whole document: the root's extra attributes, then the root's other children, the host
// parameters (before the mandatory ones) and the internal parameters.
inline std::string MakeDescription(const std::string& inVst, const std::string& inInternal = {},
                                   const std::string& inRootChildren = {},
                                   const std::string& inRootAttributes = {})
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"1.2.3\" " +
           inRootAttributes + ">" + kMainProcessor + inRootChildren + "<vst>" + inVst +
           kMandatoryVst + "</vst><internal>" + inInternal + "</internal></rootnode>";
}

class DescriptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProcessorDescriptors::Kill();
        InstrumentParamDescArray::Kill();
        CLog::Get().SetCategoryLevel("description", eLogDebug);
        CLog::Get().SetCategoryLevel("parameters", eLogDebug);
        CLog::Get().SetCategoryLevel("gui", eLogDebug);
    }
    void TearDown() override
    {
        SetDescriptionHostKindQuery(nullptr);
        ProcessorDescriptors::Kill();
        InstrumentParamDescArray::Kill();
    }

    // Writes inText as inName in the folder and reads it; the result code.
    int32_t Read(const std::string& inText, bool inMainLoad = true,
                 std::vector<std::string> inControllers = {},
                 const std::string& inName = "desc.xml")
    {
        const auto path = mDir.WriteFile(inName, inText);
        ContentLoader loader(kInstrumentId, inMainLoad, std::move(inControllers));
        return loader.LoadOnce(path.string(), "host");
    }
    void Write(const std::string& inName, const std::string& inText)
    {
        mDir.WriteFile(inName, inText);
    }

    InstrumentParamDesc& Table()
    {
        return InstrumentParamDescArray::Get().GetInstrumentParamDesc(kInstrumentId);
    }
    const ParameterDescriptor& Param(const std::string& inName)
    {
        const auto [id, found] = Table().GetParamIdFromName(inName);
        EXPECT_TRUE(found) << inName;
        return Table().GetDescriptor(id);
    }
    uint32_t Id(const std::string& inName) { return Table().GetParamIdFromName(inName).first; }
    bool Has(const std::string& inName) { return Table().GetParamIdFromName(inName).second; }
    // Whether a line of the log contains the text.
    bool Logged(const std::string& inText) { return !mLog.Matching(inText).empty(); }
    size_t LoggedCount(const std::string& inText) { return mLog.Matching(inText).size(); }
    // The text of the "[XML] Error on parse file" line, for failed reads.
    std::string Error()
    {
        const auto lines = mLog.Matching("[XML] Error on parse file ");
        return lines.empty() ? std::string() : lines.back();
    }

    Kelvane::TestSupport::LogCapture mLog;
    Talvesk::Test::TempDir mDir{"kv-desc"};
};
} // namespace Talvesk::WrapperLib::Test
