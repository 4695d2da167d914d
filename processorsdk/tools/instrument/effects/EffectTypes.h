#pragma once
// The effect module types the effect section builds, in one place, so the slot and the
// distortion stage name every effect class through one alias.
#include "processorsdk/tools/dsp/effects/CorvelChorus.h"
#include "processorsdk/tools/dsp/effects/FlangerBelLite.h"
#include "processorsdk/tools/dsp/effects/BitCrusher.h"
#include "processorsdk/tools/dsp/effects/Chorus.h"
#include "processorsdk/tools/dsp/effects/Compressor.h"
#include "processorsdk/tools/dsp/effects/Delay.h"
#include "processorsdk/tools/dsp/effects/Flanger.h"
#include "processorsdk/tools/dsp/effects/MultiDist.h"
#include "processorsdk/tools/dsp/effects/MultibandCompressor.h"
#include "processorsdk/tools/dsp/effects/MultiModeFilter.h"
#include "processorsdk/tools/dsp/effects/MultiModeFilterPresetQuenvarFX.h"
#include "processorsdk/tools/dsp/effects/OctaverDelay.h"
#include "processorsdk/tools/dsp/effects/Phaser.h"
#include "processorsdk/tools/dsp/effects/Reverb.h"
#include "processorsdk/tools/dsp/effects/StereoPan.h"
#include "processorsdk/tools/dsp/effects/TubeScreamer808.h"
#include "processorsdk/tools/dsp/effects/SpaceEchoLite.h"
#include "processorsdk/tools/dsp/effects/Wavefolder.h"
#include "processorsdk/tools/dsp/effects/Waveshaper.h"
#include "processorsdk/tools/engine/ModuleContainer.h"

#include <cstdint>
#include <utility>

namespace Talvesk::Processor
{
// A module type presented to a container with an explicit parameter count, for effect classes
// that do not declare kParameterCount themselves. Everything else is the wrapped type's.
template <typename T, uint32_t Count> class WithParameterCount : public T
{
public:
    static constexpr uint32_t kParameterCount = Count;
    template <typename... Args>
    explicit WithParameterCount(Args&&... inArgs) : T(std::forward<Args>(inArgs)...)
    {
    }
};

namespace SectionEffects
{
using Reverb = WithParameterCount<dsp::Reverb, 18>;
using Delay = dsp::Delay;
using SpaceEchoLite = dsp::SpaceEchoLite;
using OctaverDelay = dsp::OctaverDelay;
using Chorus = dsp::Chorus;
using CorvelChorus = dsp::CorvelChorus;
using Flanger = dsp::Flanger;
using Phaser = dsp::Phaser;
using Compressor = dsp::Compressor;
using MultibandCompressor = dsp::MultibandCompressor;
using StereoPan = WithParameterCount<dsp::StereoPan, 36>;
using FlangerBelLite = dsp::FlangerBelLite;
using Wavefolder = dsp::Wavefolder;
using BitCrusher = dsp::BitCrusher;
using MultiModeFilterPresetQuenvarFX = dsp::MultiModeFilterPresetQuenvarFX;
using MultiModeFilter = dsp::MultiModeFilter;
using Waveshaper = dsp::Waveshaper;
using TubeScreamer808 = dsp::TubeScreamer808;
using MultiDist = dsp::MultiDist;
} // namespace SectionEffects
} // namespace Talvesk::Processor
