#pragma once
// The preset manager of the stand-alone model: the base's answers, a sound-design flag that
// stays off, its own loader and a basic parameter wrapper.
#include "basictools/singleton/CSingleton.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"

namespace Talvesk::JuceTalveskLib
{
class BasicPresetManager : public IPresetManager, public CSingleton<BasicPresetManager>
{
public:
    BasicPresetManager();

    bool IsSoundDesignMode() const override { return mSoundDesignMode; }

private:
    bool mSoundDesignMode = false;
};
} // namespace Talvesk::JuceTalveskLib
