/*
 * Ties three objects to one controller: an adapter that answers questions, a link that holds the
 * host, and a part that is the interface handed out. Calls from the application enter through the
 * part, go to the link and reach the controller through the adapter. The console host works the
 * other way, asking the controller for the link and sending to its host.
 */
#pragma once
// The controller's standalone link and what it needs of the controller core.
#include <memory>

#include "wrapperlib/src/Remote/ControllerConsoleHost.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/IStandaloneLink.h"
#include "wrapperlib/src/VST3/StandaloneHostLink.h"

namespace Talvesk::WrapperLib
{
struct BaseController::StandaloneSide
{
    explicit StandaloneSide(BaseController& inController);
    ~StandaloneSide();
    StandaloneSide(const StandaloneSide&) = delete;
    StandaloneSide& operator=(const StandaloneSide&) = delete;

    IStandaloneLink& GetInterface();

    class Adapter;
    class Part;
    // Declaration order is construction order: mLink is built from *mAdapter and mPart from mLink,
    // so these three must not be reordered.
    std::unique_ptr<Adapter> mAdapter;
    StandaloneHostLink mLink;
    std::unique_ptr<Part> mPart;
};

// The console's MIDI goes to the standalone application while one is attached.
class StandaloneConsoleHost : public ControllerConsoleHost
{
public:
    StandaloneConsoleHost(BaseController& inController, IParamManager& inParams,
                          JuceTalveskLib::IPresetManager* inPresets, EditorAccess inEditor)
        : ControllerConsoleHost(inParams, inPresets, std::move(inEditor)), mController(inController)
    {
    }
    bool HasStandaloneListener() const override;
    void NotifyStandalone(int32_t inCode, const void* inData, size_t inSize) override;
    void SetSmoothPresetTransition(bool inOn) override { mController.SetSmoothPresetTransition(inOn); }

private:
    BaseController& mController;
};
} // namespace Talvesk::WrapperLib
