#include "jucetalvesklib/src/widgets/sliders/compositions/RegisterSliderWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"
#include "jucetalvesklib/src/widgets/sliders/compositions/SliderFactory.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
std::unique_ptr<DeclarativeUI::SmartComponent>
CreateSliderWidget(DeclarativeUI::WidgetRequest& ioRequest)
{
    // The slider reads its own child elements (its parameter lists, magnet zones ...).
    ioRequest.mBuildChildren = false;
    return CreateSlider(&ioRequest.mNode, ioRequest.mTitle,
                        &ioRequest.mBuilder.GetMidiAssignmentManager(),
                        ioRequest.mBuilder.GetShared());
}
} // namespace

bool RegisterSliderWidgets()
{
    DeclarativeUI::RegisterSliderFactory(&CreateSliderWidget, &IsSliderViewName);
    // The factory takes any creator; the answer says that the builder now uses this one.
    const DeclarativeUI::SliderFactoryEntry entry = DeclarativeUI::GetSliderFactory();
    return entry.mCreator == &CreateSliderWidget && entry.mIsViewName == &IsSliderViewName;
}
} // namespace Talvesk::JuceTalveskLib
