// The render callback. It finds each instance's effect parameters through the private data and
// hands the context to the fake host, or, with the master bypass on and no bypass parameter in the
// hosted plug-in, copies input to output itself. It takes no lock and allocates nothing; an
// exception ends that instance's block in silence and is logged later off the render thread,
// while the other instances of the call are still processed.
#include "tandrel/src/IFakeHost.h"
#include "tandrel/src/Tandrel_AlgContext.h"
#include "tandrel/src/Tandrel_Parameters.h"

#include <cstring>
#include <exception>

namespace Talvesk::Tandrel
{
namespace
{
void CopyOrSilence(float* outTarget, const float* inSource, int32_t inSamples)
{
    if (inSource)
        std::memmove(outTarget, inSource, static_cast<size_t>(inSamples) * sizeof(float));
    else
        std::memset(outTarget, 0, static_cast<size_t>(inSamples) * sizeof(float));
}

const float* InputChannel(const Tandrel_AlgContext& inContext, int32_t inChannel)
{
    return inContext.mInputPP ? inContext.mInputPP[inChannel] : nullptr;
}

void BypassByCopying(Tandrel_AlgContext& ioContext, int32_t inSamples, int32_t inLayout)
{
    CopyOrSilence(ioContext.mOutputPP[0], InputChannel(ioContext, 0), inSamples);
    if (inLayout == 0 || !ioContext.mOutputPP[1])
        return;
    CopyOrSilence(ioContext.mOutputPP[1], InputChannel(ioContext, inLayout == 2 ? 0 : 1),
                  inSamples);
}

void Silence(Tandrel_AlgContext& ioContext, int32_t inSamples, int32_t inLayout)
{
    std::memset(ioContext.mOutputPP[0], 0, static_cast<size_t>(inSamples) * sizeof(float));
    if (inLayout != 0 && ioContext.mOutputPP[1])
        std::memset(ioContext.mOutputPP[1], 0, static_cast<size_t>(inSamples) * sizeof(float));
}

void ProcessInstance(Tandrel_AlgContext& ioContext)
{
    const int32_t samples = ioContext.mBufferSizeP ? *ioContext.mBufferSizeP : 0;
    const int32_t bypass = ioContext.mBypassP ? *ioContext.mBypassP : 0;
    if (ioContext.mSideChainP)
        ioContext.mSideChainP = nullptr;
    if (!ioContext.mOutputPP || !ioContext.mOutputPP[0] || !ioContext.mPrivateDataP ||
        !ioContext.mPrivateDataP->mParameters || samples < 0)
        return;
    Tandrel_Parameters& parameters = *ioContext.mPrivateDataP->mParameters;
    if (!parameters.EnterProcess())
        return;
    IFakeHost* host = parameters.GetFakeHost();
    if (host)
    {
        const int32_t layout = host->GetChannelLayout();
        try
        {
            if (bypass != 0 && host->GetBypassParameterIndex() == -1)
                BypassByCopying(ioContext, samples, layout);
            else
                host->Process(ioContext);
        }
        catch (const std::exception& inError)
        {
            parameters.KeepProcessError(inError.what());
            Silence(ioContext, samples, layout);
        }
        catch (...)
        {
            parameters.KeepProcessError("an exception of unknown type");
            Silence(ioContext, samples, layout);
        }
    }
    parameters.LeaveProcess();
}
} // namespace

void Tandrel_AlgorithmProcessFunction(void* const inInstancesBegin[], const void* inInstancesEnd)
{
    if (!inInstancesBegin)
        return;
    const auto* end = static_cast<void* const*>(inInstancesEnd);
    for (void* const* walk = inInstancesBegin; walk < end; ++walk)
        if (*walk)
            ProcessInstance(*static_cast<Tandrel_AlgContext*>(*walk));
}
} // namespace Talvesk::Tandrel
