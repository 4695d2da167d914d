/*
 * Binds a full-screen page to its browser and gives it three guarded slots, through which signals
 * can redisplay it, refresh its content, or do both. The slots reach the pure virtual
 * UpdateScreenContent only when they are called, because the derived page does not exist yet while
 * this constructor runs.
 */
#include "wrapperlib/src/Midi/Controllers/SysexScreen.h"

#include "basictools/exception/CException.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"
#include "wrapperlib/src/Midi/Controllers/SysexGuard.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Runs in the initialiser list, so a page without a browser is never constructed and GetBrowser
// can dereference mBrowser without a check.
MidiControllerBrowser* RequireBrowser(OutputHWManager& inManager)
{
    MidiControllerBrowser* browser = inManager.GetControllerBrowser();
    if (browser == nullptr)
        THROW_EXCEPTION("[SYXML] Controller browser not initialized ");
    return browser;
}
} // namespace

SysexScreen::SysexScreen(std::string inName, OutputHWManager& inManager)
    : SysexComponent(std::move(inName)), mManager(inManager), mBrowser(RequireBrowser(inManager))
{
    RegisterSlot<void()>("DisplayScreen", [this]
                         { GuardedCall(GetName(), "DisplayScreen", [this] { Display(true); }); });
    RegisterSlot<void()>("UpdateScreenContent",
                         [this] {
                             GuardedCall(GetName(), "UpdateScreenContent",
                                         [this] { UpdateScreenContent(false); });
                         });
    RegisterSlot<void()>("UpdateScreenContentAndDisplay",
                         [this] {
                             GuardedCall(GetName(), "UpdateScreenContentAndDisplay",
                                         [this] { UpdateScreenContent(true); });
                         });
}
} // namespace Talvesk::WrapperLib
