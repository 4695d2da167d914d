/*
 * Restart leaves a mark that the next GenerateBlock consumes, and both flags are recomputed on
 * each call, so they describe one block only.
 */
#include "processorsdk/tools/engine/BarReseter.h"

#include "processorsdk/tools/dsp/tables/RateTables.h"

namespace Talvesk::dsp
{
BarReseter::BarReseter() : IGenerator("BarReseter", 0, 0, 0u)
{
    SetParamNormalized(eParamControlRate, 1.0f);
    SetParamNormalized(eParamMidiSync, 1.0f);
    SetParamNormalized(eParamGateIn, 1.0f);
    SetParamNormalized(eParamSppHardFollow, 0.0f);
    SetParamValue(eParamMode, 2.0f);
    SetSyncedRates(tables::BarRetrigRates);
}

BarReseter::~BarReseter() = default;

void BarReseter::Restart()
{
    mRestartMark = true;
    IGenerator::Restart();
}

bool BarReseter::GenerateBlock(ModuleProcessContext& ioContext)
{
    const float* cycleStarts = GetCycleStartBuffer();
    // Frame 0 decides for the whole block; an empty block or null buffer gives false.
    mTicked = ioContext.numFrames > 0 && cycleStarts != nullptr && cycleStarts[0] > 0.5f;
    mRestartFollowed = mRestartMark && GetParam(eParamSppHardFollow).GetNormalized() >= 0.5f;
    // Cleared even with the switch off, so enabling it later cannot report an old restart.
    mRestartMark = false;
    return true;
}
} // namespace Talvesk::dsp
