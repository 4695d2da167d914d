#pragma once
// The base of every full-screen page of a SysEx UI: bound to the controller browser that the
// hardware controller manager knows, so that it can be built only under one.
#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"

namespace Talvesk::WrapperLib
{
class MidiControllerBrowser;
class OutputHWManager;

class SysexScreen : public SysexComponent
{
public:
    // Throws "[SYXML] Controller browser not initialized " while the manager has none.
    SysexScreen(std::string inName, OutputHWManager& inManager);

    // Refreshes the page's content from the plug-in's state, then displays it when asked.
    virtual void UpdateScreenContent(bool inDisplay) = 0;

    MidiControllerBrowser& GetBrowser() const { return *mBrowser; }
    OutputHWManager& GetManager() const { return mManager; }

private:
    OutputHWManager& mManager;
    MidiControllerBrowser* mBrowser;
};
} // namespace Talvesk::WrapperLib
