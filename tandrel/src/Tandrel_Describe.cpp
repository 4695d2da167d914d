// The module's one effect as the host sees it: the instrument, with one native algorithm
// component whose context has the eleven fields of Tandrel_AlgContext, three MIDI nodes, and the
// factories of the effect parameters and the GUI. A failed call is reported to the host services
// and the description goes on: a host that refuses one field still gets the others.
#include "tandrel/src/Tandrel_Describe.h"

#include "tandrel/src/CWrapperGUI.h"
#include "tandrel/src/TandrelIdentity.h"
#include "tandrel/src/TandrelLog.h"
#include "tandrel/src/Tandrel_AlgContext.h"
#include "tandrel/src/Tandrel_Parameters.h"
#include "tandrel/src/aax/AAXHostServices.h"

#include "basictools/log/CLog.h"

#include <cstdio>

namespace Talvesk::Tandrel
{
namespace
{
constexpr const char* kSourceName = "Tandrel_Describe";

void ReportIfFailed(AAX_Result inResult, int32_t inLine, const char* inCondition)
{
    if (inResult != AAX_SUCCESS)
        AAX::ReportAssertFailure(kSourceName, inLine, inCondition);
}

#define TANDREL_DESCRIBE(call) ReportIfFailed((call), __LINE__, "err == AAX_SUCCESS")

constexpr uint32_t kAllChannels = 0xFFFF;
constexpr int32_t kPrivateBlockSize = 8;
} // namespace

void Tandrel_DescribeAlgorithmComponent(AAX_IComponentDescriptor& ioComponent)
{
    std::printf(" Tandrel_DescribeAlgorithmComponent %s \n", cWrapper_PlugInName.c_str());
    const char* name = cWrapper_PlugInName.c_str();
    TANDREL_DESCRIBE(ioComponent.AddAudioIn(kInputPP));
    TANDREL_DESCRIBE(ioComponent.AddAudioOut(kOutputPP));
    TANDREL_DESCRIBE(ioComponent.AddPrivateData(kSideChainP, kPrivateBlockSize,
                                                AAX_ePrivateDataOptions_DefaultOptions));
    TANDREL_DESCRIBE(ioComponent.AddPrivateData(kSpareP, kPrivateBlockSize,
                                                AAX_ePrivateDataOptions_DefaultOptions));
    TANDREL_DESCRIBE(ioComponent.AddAudioBufferLength(kBufferSizeP));
    TANDREL_DESCRIBE(
        ioComponent.AddMIDINode(kMIDIInNodeP, AAX_eMIDINodeType_LocalInput, name, kAllChannels));
    TANDREL_DESCRIBE(
        ioComponent.AddMIDINode(kMIDIOutNodeP, AAX_eMIDINodeType_LocalOutput, name, kAllChannels));
    TANDREL_DESCRIBE(
        ioComponent.AddMIDINode(kTransportNodeP, AAX_eMIDINodeType_Transport, name, kAllChannels));
    TANDREL_DESCRIBE(ioComponent.AddSampleRate(kSampleRateP));
    TANDREL_DESCRIBE(
        ioComponent.AddDataInPort(kBypassP, sizeof(int32_t), AAX_eDataInPortType_Unbuffered));
    TANDREL_DESCRIBE(ioComponent.AddPrivateData(kPrivateDataP,
                                                static_cast<int32_t>(sizeof(Tandrel_PrivateData)),
                                                AAX_ePrivateDataOptions_DefaultOptions));
    TLOG("description", eLogInfo, "Private data added");

    AAX_IPropertyMap* properties = ioComponent.NewPropertyMap();
    if (!properties)
    {
        AAX::ReportAssertFailure(kSourceName, __LINE__, "properties");
        return;
    }
    properties->AddProperty(AAX_eProperty_ManufacturerID,
                            static_cast<AAX_CPropertyValue>(cWrapper_ManufacturerID));
    properties->AddProperty(AAX_eProperty_ProductID,
                            static_cast<AAX_CPropertyValue>(cWrapper_ProductID));
    properties->AddProperty(AAX_eProperty_60, 1);
    properties->AddProperty(AAX_eProperty_151, 0);
    properties->AddProperty(AAX_eProperty_InputStemFormat, AAX_eStemFormat_Stereo);
    properties->AddProperty(AAX_eProperty_OutputStemFormat, AAX_eStemFormat_Stereo);
    properties->AddProperty(AAX_eProperty_PlugInID_Native,
                            static_cast<AAX_CPropertyValue>(cWrapper_ProductID));
    properties->AddProperty(AAX_eProperty_116, 0);
    properties->AddProperty(AAX_eProperty_58, 0x7FFFFFFF);

    TANDREL_DESCRIBE(ioComponent.AddProcessProc_Native(&Tandrel_AlgorithmProcessFunction,
                                                       properties, nullptr, nullptr, nullptr));
}

AAX_Result Tandrel_GetPlugInDescription(AAX_IEffectDescriptor& ioDescriptor)
{
    std::printf(" Tandrel_GetPlugInDescription %s \n", cWrapper_PlugInName.c_str());
    AAX_IComponentDescriptor* component = ioDescriptor.NewComponentDescriptor();
    if (!component)
        return AAX_ERROR_NULL_OBJECT;
    TANDREL_DESCRIBE(ioDescriptor.AddName(cWrapper_PlugInName.c_str()));
    TANDREL_DESCRIBE(ioDescriptor.AddCategory(AAX_ePlugInCategory_SWGenerators));
    Tandrel_DescribeAlgorithmComponent(*component);
    TANDREL_DESCRIBE(ioDescriptor.AddComponent(component));
    TANDREL_DESCRIBE(ioDescriptor.AddProcPtr(reinterpret_cast<void*>(&Tandrel_Parameters::Create),
                                             kAAX_ProcPtrID_Create_EffectParameters));
    TANDREL_DESCRIBE(ioDescriptor.AddProcPtr(reinterpret_cast<void*>(&CWrapperGUI::Create),
                                             kAAX_ProcPtrID_Create_EffectGUI));
    return AAX_SUCCESS;
}

AAX_Result GetEffectDescriptions(AAX_ICollection& ioCollection)
{
    std::printf(" Entry point on our plugin %s \n", cWrapper_PlugInName.c_str());
    std::fflush(stdout);
    if (!ConfigureLogFromResources().empty())
        TLOG("description", eLogInfo, "GetEffectDescriptions");

    AAX_Result result = AAX_SUCCESS;
    if (AAX_IEffectDescriptor* descriptor = ioCollection.NewDescriptor())
    {
        result = Tandrel_GetPlugInDescription(*descriptor);
        ReportIfFailed(result, __LINE__, "result == AAX_SUCCESS");
        if (result == AAX_SUCCESS)
        {
            result = ioCollection.AddEffect(cWrapper_BundleID.c_str(), descriptor);
            ReportIfFailed(result, __LINE__, "result == AAX_SUCCESS");
        }
    }
    else
        result = AAX_ERROR_NULL_OBJECT;

    ioCollection.SetManufacturerName(cWrapper_ManufacturerName.c_str());
    ioCollection.AddPackageName(cWrapper_PlugInName.c_str());
    ioCollection.SetPackageVersion(1);
    std::fflush(stdout);
    return result;
}
} // namespace Talvesk::Tandrel
