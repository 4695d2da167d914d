#include "jucetalvesklib/src/actions/UiActions.h"

#include <memory>

#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/actions/DataDispatcher.h"
#include "jucetalvesklib/src/actions/SignalDispatcher.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::ActionRequest;
using DeclarativeUI::ISmartComponentListener;

template <class T> std::unique_ptr<ISmartComponentListener> CreateFrom(ActionRequest& ioRequest)
{
    return T::Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared());
}
} // namespace

void RegisterUiActions()
{
    using DeclarativeUI::RegisterActionCreator;
    RegisterActionCreator("signal_dispatcher", &CreateFrom<SignalDispatcher>);
    RegisterActionCreator("data_dispatcher", &CreateFrom<DataDispatcher>);
}
} // namespace Talvesk::JuceTalveskLib
