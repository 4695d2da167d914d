// The widget factory: one element of the component tree to one new component. The rule of a
// known name decides placeholders and who builds the children; the class comes from the
// creator its subsystem registered. Unknown names go through the builder's hooks.
#include <array>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
SliderFactoryEntry& SliderFactory()
{
    // A function-local static is initialised on first use, so a registration made during static
    // initialisation of another source file finds it ready.
    static SliderFactoryEntry sFactory;
    return sFactory;
}

// Instruments whose builds never ask the product hook.
bool SkipsProductHook(int32_t inCatalogueIndex)
{
    static constexpr std::array<int32_t, 9> kIndices{47, 71, 77, 78, 82, 84, 86, 96, 101};
    for (const int32_t index : kIndices)
        if (index == inCatalogueIndex)
            return true;
    return false;
}
} // namespace

void RegisterSliderFactory(WidgetCreator inFactory, SliderViewNameQuery inIsViewName)
{
    // Replaces the whole entry: a second registration overrides the first, and the creator and its
    // name query change together.
    SliderFactory() = {inFactory, inIsViewName};
}

SliderFactoryEntry GetSliderFactory()
{
    return SliderFactory();
}

// Tries the registered slider creator on a name without a widget rule. False means that no slider
// is registered, the name is not one of its views, or the creator gave nothing; CreateComponent
// then goes on to the hooks.
bool UIBuilder::CreateSpecialComponent(SmartComponent*& outComponent, const Node& inNode,
                                       const std::string& inElementName, const std::string& inTitle)
{
    const SliderFactoryEntry factory = SliderFactory();
    if (factory.mCreator == nullptr || factory.mIsViewName == nullptr ||
        !factory.mIsViewName(inElementName))
        return false;
    // Only fills the request: its final value is dropped here, and CreateComponent turns child
    // building off itself on success.
    bool buildChildren = false;
    WidgetRequest request{*this, inNode, inElementName, inTitle, buildChildren};
    outComponent = factory.mCreator(request).release();
    return outComponent != nullptr;
}

// Returns a new component that the caller owns, or null when none was made. For a known name the
// order is placeholder, product hook, registered creator. A known name without a creator returns
// null and does not fall through to the hooks for unknown names.
SmartComponent* UIBuilder::CreateComponent(const Node& inNode, const std::string& inElementName,
                                           const std::string& inTitle, bool& ioBuildChildren)
{
    const bool secondary = mShared.mSlotIndex != 0;
    if (const ElementRule* rule = FindWidgetRule(inElementName))
    {
        if ((secondary && (rule->mFlags & kPlaceholderInSecondary) != 0) ||
            (secondary && mInstrumentName == "Calder" &&
             (rule->mFlags & kPlaceholderInSecondaryCalder) != 0))
        {
            ioBuildChildren = false;
            return new SmartComponent(inTitle);
        }
        // In slot 0 the product may supply its own version first. That component skips the
        // kOwnChildren and mAfterCreation steps below; a null result falls back to the registered
        // creator.
        if (!secondary && (rule->mFlags & kProductFirstInMain) != 0)
            if (SmartComponent* product = CreateProductComponent(inNode, inTitle))
                return product;
        const WidgetCreator creator = FindWidgetCreator(*rule);
        if (creator == nullptr)
            return nullptr;
        WidgetRequest request{*this, inNode, inElementName, inTitle, ioBuildChildren};
        std::unique_ptr<SmartComponent> component = creator(request);
        if (component == nullptr)
            return nullptr;
        // Applied after the creator ran, so the rule overrides what the creator left in the flag.
        if ((rule->mFlags & kOwnChildren) != 0)
            ioBuildChildren = false;
        if (rule->mAfterCreation != nullptr)
            rule->mAfterCreation(request, *component);
        // The unique_ptr keeps ownership until here, so an exception from mAfterCreation still
        // frees the component.
        return component.release();
    }
    SmartComponent* special = nullptr;
    if (CreateSpecialComponent(special, inNode, inElementName, inTitle))
    {
        ioBuildChildren = false;
        return special;
    }
    // A named instrument decides the index; without a name the product's own instrument does.
    const int32_t index = mInstrumentName.empty() ? GetProductInstrumentId()
                                                  : GetInstrumentIdFromFullName(mInstrumentName);
    if (SkipsProductHook(index))
        return CreateUnknownComponent(inNode, inTitle, ioBuildChildren);
    return CreateProductComponent(inNode, inTitle);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
