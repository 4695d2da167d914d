/*
 * Runs the registration functions of the widgets, actions, tutorials and multi-column browser one
 * after another, in a fixed order, on the thread of the first caller. Later calls find the flag
 * set and return at once. A further family of creators that should be available to builds needs
 * its own call in this list.
 */
#include "jucetalvesklib/src/DeclarativeUI/LibraryCreators.h"

#include <mutex>

#include "jucetalvesklib/src/actions/FunctionGenerator.h"
#include "jucetalvesklib/src/actions/ABComparison.h"
#include "jucetalvesklib/src/actions/LocalPresetManager.h"
#include "jucetalvesklib/src/actions/MiniPresetManager.h"
#include "jucetalvesklib/src/actions/MouseDispatcher.h"
#include "jucetalvesklib/src/actions/MultiComponentListener.h"
#include "jucetalvesklib/src/actions/ParamBlockModifier.h"
#include "jucetalvesklib/src/actions/ParamBlockSelector.h"
#include "jucetalvesklib/src/actions/Positionner.h"
#include "jucetalvesklib/src/actions/RelativePositionner.h"
#include "jucetalvesklib/src/actions/UiActions.h"
#include "jucetalvesklib/src/actions/UnisonPolyConstrainer.h"
#include "jucetalvesklib/src/MultiColumnBrowser/RegisterMultiColumnBrowser.h"
#include "jucetalvesklib/src/Tutorials/RegisterTutorials.h"
#include "jucetalvesklib/src/widgets/ParameterControlCreators.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
void RegisterLibraryCreators()
{
    static std::once_flag sOnce;
    // Callers that arrive while the first one is still registering wait here, so none returns with
    // a half-filled list. If a registration throws, the exception reaches the caller and the flag
    // stays unset: the next call starts again from the top and repeats the registrations that had
    // succeeded.
    std::call_once(sOnce, [] {
        RegisterWidgets();
        Widgets::RegisterParameterControlCreators();
        RegisterUiActions();
        Positionner::Register();
        RelativePositionner::Register();
        MouseDispatcher::Register();
        MultiComponentListener::Register();
        ParamBlockSelector::Register();
        ParamBlockModifier::Register();
        UnisonPolyConstrainer::Register();
        FunctionGenerator::Register();
        MiniPresetManager::Register();
        LocalPresetManager::Register();
        ABComparison::Register();
        Tutorials::RegisterTutorials();
        MultiColumnBrowser::RegisterMultiColumnBrowserCreators();
    });
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
