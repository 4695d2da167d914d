// The AAX parameters of the hosted plug-in: made from its parameter list, each AAX-side change
// passed on to it (unless it is the echo of an edit made in its own editor), the AAX master
// bypass and the plug-in's own bypass parameter kept in step, and changed titles taken over.
#include "tandrel/src/IFakeHost.h"
#include "tandrel/src/Tandrel_AlgContext.h"
#include "tandrel/src/Tandrel_Parameters.h"
#include "tandrel/src/aax/AAXHostServices.h"
#include "tandrel/src/aax/AAX_CParameter.h"

#include "basictools/log/CLog.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Talvesk::Tandrel
{
namespace
{
constexpr const char* kCategory = "parameters";
constexpr const char* kSourceName = "Tandrel_Parameters";
constexpr double kSameValue = 1e-6;

std::string DecimalId(int32_t inIndex)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", inIndex);
    return text;
}

// The hosted index an AAX id names: the whole id is its decimal number.
bool ParseIndex(const char* inId, int32_t& outIndex)
{
    const char* end = inId + std::strlen(inId);
    const auto [last, error] = std::from_chars(inId, end, outIndex);
    return error == std::errc() && last == end && outIndex >= 0;
}

const char* Status(bool inAutomatable)
{
    return inAutomatable ? "automatable" : "non automatable";
}

// inEach(index, name, value, automatable) for every parameter the hosted plug-in publishes.
template <typename Each> void ForEachPublished(IFakeHost& inHost, Each&& inEach)
{
    const int32_t count = inHost.GetParameterCount();
    for (int32_t i = 0; i < count; ++i)
    {
        std::string name;
        float value = 0.0f;
        bool automatable = false;
        if (inHost.GetParameterInfo(i, name, value, automatable))
            inEach(i, name, value, automatable);
    }
}
} // namespace

AAX_Result Tandrel_Parameters::EffectInit()
{
    auto bypass = std::make_unique<AAX_CParameter<bool>>(
        AAX_MasterBypassID, "Master Bypass", false,
        std::make_unique<AAX_CBinaryTaperDelegate<bool>>(),
        std::make_unique<AAX_CBinaryDisplayDelegate<bool>>("bypass", "on"), true);
    bypass->SetNumberOfSteps(2);
    bypass->SetType(AAX_eParameterType_Discrete);
    mParameterManager.AddParameter(std::move(bypass));
    mPacketDispatcher.RegisterPacket(AAX_MasterBypassID, kBypassP);

    IFakeHost* host = GetFakeHost();
    if (!host)
        return AAX_SUCCESS;
    ForEachPublished(
        *host,
        [&](int32_t inIndex, const std::string& name, float value, bool automatable)
        {
            const std::string id = DecimalId(inIndex);
            auto parameter = std::make_unique<AAX_CParameter<float>>(
                id, name, value, std::make_unique<AAX_CLinearTaperDelegate<float>>(0.0f, 1.0f),
                std::make_unique<AAX_CNumberDisplayDelegate<float>>(2, 0), automatable);
            parameter->SetNumberOfSteps(50);
            const std::string identifier = parameter->Identifier();
            mParameterManager.AddParameter(std::move(parameter));
            TLOG(kCategory, eLogDebug,
                 "Tandrel_Parameters::EffectInit"
                     << " Add Parameter id:" << id << " name:" << name << " value:" << value
                     << " uid=" << identifier);
        });
    ArrangeStems();
    host->Setup();
    return AAX_SUCCESS;
}

AAX_Result Tandrel_Parameters::UpdateParameterNormalizedValue(AAX_CParamID inParameterId,
                                                              double inValue,
                                                              AAX_EUpdateSource inSource)
{
    if (!inParameterId || std::isnan(inValue))
    {
        TLOG(kCategory, eLogError, "Parameter update without id or value refused");
        AAX::ReportAssertFailure(kSourceName, __LINE__, "result == 0");
        return AAX_ERROR_INVALID_PARAMETER_ID;
    }
    const double value = std::fmin(std::fmax(inValue, 0.0), 1.0);
    const bool masterBypass = std::strcmp(inParameterId, AAX_MasterBypassID) == 0;
    IFakeHost* host = GetFakeHost();
    if (host)
    {
        int32_t index = -1;
        if (!masterBypass && !mForwardToPlugin.load(std::memory_order_relaxed))
            TLOG(kCategory, eLogDebug,
                 "Tandrel_Parameters::UpdateParameterNormalizedValue"
                     << " Parameter " << inParameterId
                     << " was changed from GUI: no need to process it.");
        else if (!masterBypass && GetParameterByID(inParameterId) &&
                 ParseIndex(inParameterId, index))
        {
            std::string name;
            float current = 0.0f;
            bool automatable = false;
            if (host->GetParameterInfo(index, name, current, automatable) &&
                std::fabs(value - static_cast<double>(current)) > kSameValue && current != -1.0f &&
                !std::isnan(current))
            {
                TLOG(kCategory, eLogDebug,
                     "Tandrel_Parameters::UpdateParameterNormalizedValue"
                         << " Update parameter " << name << " from " << current << " to " << value);
                host->SetParameterNormalized(index, value);
                host->AddInputChangeForProcessing(index, value);
            }
        }
        const int32_t bypassIndex = host->GetBypassParameterIndex();
        if (bypassIndex != -1)
        {
            if (host->GetBypassParameterID() == inParameterId)
                SetParameterNormalizedValue(AAX_MasterBypassID, value);
            else if (masterBypass)
            {
                host->SetParameterNormalized(bypassIndex, value);
                host->AddInputChangeForProcessing(bypassIndex, value);
            }
        }
    }
    const AAX_Result result =
        AAX_CEffectParameters::UpdateParameterNormalizedValue(inParameterId, value, inSource);
    if (result != AAX_SUCCESS)
        AAX::ReportAssertFailure(kSourceName, __LINE__, "result == 0");
    return result;
}

AAX_Result Tandrel_Parameters::UpdateParametersInfo()
{
    IFakeHost* host = GetFakeHost();
    if (!host)
        return AAX_SUCCESS;
    ForEachPublished(*host,
                     [&](int32_t inIndex, const std::string& name, float, bool automatable)
                     {
                         AAX_IParameter* parameter = GetParameterByID(DecimalId(inIndex).c_str());
                         if (!parameter)
                             return;
                         if (name != parameter->Name())
                             parameter->SetName(name.c_str());
                         if (parameter->Automatable() != automatable)
                             TLOG(kCategory, eLogError,
                                  "Can't change status of parameter "
                                      << name << " from " << Status(parameter->Automatable())
                                      << " to " << Status(automatable));
                     });
    return AAX_SUCCESS;
}
} // namespace Talvesk::Tandrel
