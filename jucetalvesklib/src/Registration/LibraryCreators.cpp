/*
 * Runs the registration functions of the library's widgets, parameter controls, actions, tutorials
 * and multi-column browser in one batch and keeps one combined answer. The first call does the
 * work under a once flag, and later calls go straight to the stored result. A new family of
 * creators takes part only when its call is chained into this batch.
 */
#include "jucetalvesklib/src/Registration/LibraryCreators.h"

#include <mutex>

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

#include "jucetalvesklib/src/MultiColumnBrowser/RegisterMultiColumnBrowser.h"
#include "jucetalvesklib/src/Tutorials/RegisterTutorials.h"
#include "jucetalvesklib/src/actions/ABComparison.h"
#include "jucetalvesklib/src/actions/FunctionGenerator.h"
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
#include "jucetalvesklib/src/widgets/ParameterControlCreators.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
bool RegisterLibraryCreators()
{
    static std::once_flag sOnce;
    // Written inside the call_once below and read after it. Concurrent callers wait there until
    // the first run has ended, so none of them takes this initial value for the answer.
    static bool sAccepted = false;
    std::call_once(sOnce,
                   []
                   {
                       // A chained call evaluates its object before its arguments since C++17, so
                       // the registrations run in the order written.
                       RegistrationBatch batch;
                       batch.Family(RegisterWidgets())
                           .Family(Widgets::RegisterParameterControlCreators())
                           .Family(RegisterUiActions())
                           .Family(Positionner::Register())
                           .Family(RelativePositionner::Register())
                           .Family(MouseDispatcher::Register())
                           .Family(MultiComponentListener::Register())
                           .Family(ParamBlockSelector::Register())
                           .Family(ParamBlockModifier::Register())
                           .Family(UnisonPolyConstrainer::Register())
                           .Family(FunctionGenerator::Register())
                           .Family(MiniPresetManager::Register())
                           .Family(LocalPresetManager::Register())
                           .Family(ABComparison::Register())
                           .Family(Tutorials::RegisterTutorials())
                           .Family(MultiColumnBrowser::RegisterMultiColumnBrowserCreators());
                       // The batch ends with the lambda, so its verdict is copied out first.
                       sAccepted = batch.Accepted();
                   });
    return sAccepted;
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
