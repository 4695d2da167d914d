#pragma once
// The UI builder of the stand-alone authoring tools: it brings up the basic preset manager and
// MIDI assignment manager singletons and builds with them. Builders may overlap; the singletons
// live until the last builder goes, so no builder is left holding deleted managers.
#include <cstdint>
#include <mutex>

#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/Defaults/BasicPresetManager.h"

namespace Talvesk::JuceTalveskLib
{
class BasicMidiAssignmentManager;

namespace Detail
{
// Taken before the builder base is constructed, released after it is destroyed.
class BasicUIBuilderSingletons
{
protected:
    BasicUIBuilderSingletons();
    ~BasicUIBuilderSingletons();
    BasicUIBuilderSingletons(const BasicUIBuilderSingletons&) = delete;
    BasicUIBuilderSingletons& operator=(const BasicUIBuilderSingletons&) = delete;

    BasicMidiAssignmentManager* mBasicMidiAssignmentManager = nullptr;
    BasicPresetManager* mBasicPresetManager = nullptr;

private:
    static inline std::mutex sBuildersMutex;
    static inline int32_t sLiveBuilders = 0; // guarded by sBuildersMutex
};
} // namespace Detail

class BasicUIBuilder : private Detail::BasicUIBuilderSingletons, public DeclarativeUI::UIBuilder
{
public:
    explicit BasicUIBuilder(DeclarativeUI::SmartComponent* inRootComponent = nullptr);
    ~BasicUIBuilder() override;

    BasicPresetManager* GetPresetManager() const override { return mBasicPresetManager; }
    BasicMidiAssignmentManager* GetMidiAssignmentManager() const { return mBasicMidiAssignmentManager; }

    DeclarativeUI::IParameterController* CreateController(int32_t inParamId,
                                                          DeclarativeUI::SmartComponent* inComponent,
                                                          DeclarativeUI::IViewControlled* inView) override;
    void RebindController(DeclarativeUI::IParameterController* ioController,
                          int32_t inParamId) override;
};
} // namespace Talvesk::JuceTalveskLib
