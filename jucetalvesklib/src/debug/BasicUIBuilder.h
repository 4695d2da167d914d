#pragma once
// The UI builder of the stand-alone authoring tools: it brings up the basic preset manager and
// MIDI assignment manager singletons and hands them on. Builders may overlap; the singletons
// live until the last builder goes, so no builder is left holding deleted managers.
#include <cstdint>
#include <mutex>

namespace Talvesk::JuceTalveskLib
{
class BasicMidiAssignmentManager;
class BasicPresetManager;

class BasicUIBuilder
{
public:
    BasicUIBuilder();
    ~BasicUIBuilder();
    BasicUIBuilder(const BasicUIBuilder&) = delete;
    BasicUIBuilder& operator=(const BasicUIBuilder&) = delete;

    BasicPresetManager* GetPresetManager() const { return mPresetManager; }
    BasicMidiAssignmentManager* GetMidiAssignmentManager() const { return mMidiAssignmentManager; }

private:
    BasicMidiAssignmentManager* mMidiAssignmentManager = nullptr;
    BasicPresetManager* mPresetManager = nullptr;

    static inline std::mutex sBuildersMutex;
    static inline int32_t sLiveBuilders = 0; // guarded by sBuildersMutex
};
} // namespace Talvesk::JuceTalveskLib
