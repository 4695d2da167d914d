/*
 * Moves, shows and hides groups of components according to named layouts, with positions kept as
 * fractions of the parent's size so that they can follow its resizing. Create reads the layouts
 * from XML, the base constructor checks the order list and starts listening, and ApplyLayout turns
 * an index in that order into bounds. The base class offers this through a slot, while
 * PositionnerControlled applies the current item of a discrete parameter after loading, on a
 * change and when the reference is resized. OnDeleted clears pointers, and ApplyLayout skips the
 * null ones.
 */
#include "jucetalvesklib/src/actions/Positionner.h"

#include <cmath>
#include <set>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SmartComponent;

namespace
{
std::string NameOf(const rapidxml::xml_node<char>& inNode)
{
    // rapidxml can leave names without a terminating zero, depending on the parse flags, so the
    // length is passed along.
    return std::string(inNode.name(), inNode.name_size());
}

// The plain attribute wins over the centre one, and with neither the component's current position
// is kept. A centre becomes a left or top edge by taking off half the size: centre 200 with size
// 50 gives 175.
float ReadCoordinate(const rapidxml::xml_node<char>& inNode, DeclarativeUI::SShared& ioShared,
                     const char* inPlain, const char* inCentre, float inSize, int inCurrent)
{
    if (const auto* plain = XMLUtils::FindAttribute(inPlain, &inNode, nullptr))
        return static_cast<float>(ArithmeticExpression::Evaluate(
            std::string_view(plain->value(), plain->value_size()), ioShared.mDoubleConstants));
    if (const auto* centre = XMLUtils::FindAttribute(inCentre, &inNode, nullptr))
        return static_cast<float>(ArithmeticExpression::Evaluate(
                   std::string_view(centre->value(), centre->value_size()),
                   ioShared.mDoubleConstants)) -
               inSize * 0.5f;
    return static_cast<float>(inCurrent);
}
} // namespace

std::unique_ptr<Positionner> Positionner::Create(const Node& inNode, const std::string& inTitle,
                                                 DeclarativeUI::SShared& ioShared)
{
    // The parent and every component named in a layout must already be in mComponents, so they
    // have to be built before this action.
    const std::string parentName = ioShared.GetRequiredAttribute("parent", &inNode, nullptr, {});
    const auto found = ioShared.mComponents.find(parentName);
    if (found == ioShared.mComponents.end() || found->second == nullptr)
        THROW_EXCEPTION(inTitle << ": Component " << parentName << " not found.");
    SmartComponent* parent = found->second;
    const float parentWidth = static_cast<float>(parent->getWidth());
    const float parentHeight = static_cast<float>(parent->getHeight());
    // A zero-sized parent gives no ratio to divide by.
    if (parentWidth <= 0.0f || parentHeight <= 0.0f)
        THROW_EXCEPTION("[Positionner] " << inTitle << " - parent " << parentName
                                         << " has no size");
    // Set before the layouts are read, so that coordinates can be expressions of PW and PH. Both
    // are written to the shared constants and stay there after Create returns, until the next
    // Positionner overwrites them.
    ioShared.mDoubleConstants["PW"] = parentWidth;
    ioShared.mDoubleConstants["PH"] = parentHeight;

    std::vector<PositionnerLayout> layouts;
    std::vector<std::string> order;
    bool orderRead = false;
    IterateChildNodes(
        &inNode, ioShared,
        [&](rapidxml::xml_node<char>& inChild)
        {
            const std::string element = NameOf(inChild);
            if (element == "layouts")
            {
                // Only the first "layouts" element counts; a further one is skipped. It may stand
                // before or after the "layout" elements, since its names are not matched until the
                // constructor runs.
                if (orderRead)
                    return;
                orderRead = true;
                IterateChildNodes(
                    &inChild, ioShared, "item",
                    [&](rapidxml::xml_node<char>& inItem)
                    { order.push_back(ioShared.GetRequiredAttribute("name", &inItem, nullptr, {})); },
                    0);
                return;
            }
            if (element != "layout")
                return;
            PositionnerLayout layout;
            layout.mName = ioShared.GetRequiredAttribute("name", &inChild, nullptr, {});
            // Names must be unique because ApplyLayout stops at the first layout that matches.
            for (const auto& earlier : layouts)
                if (earlier.mName == layout.mName)
                    THROW_EXCEPTION("[Positionner] " << inTitle << " - layout " << layout.mName
                                                     << " already found");
            IterateChildNodes(
                &inChild, ioShared, "component",
                [&](rapidxml::xml_node<char>& inComponentNode)
                {
                    PositionnerItem item;
                    item.mComponentName =
                        ioShared.GetRequiredAttribute("name", &inComponentNode, nullptr, {});
                    for (const auto& earlier : layout.mItems)
                        if (earlier.mComponentName == item.mComponentName)
                            THROW_EXCEPTION("[Positionner] " << inTitle << " - layout "
                                                             << layout.mName << " - component "
                                                             << item.mComponentName
                                                             << " already found");
                    const auto component = ioShared.mComponents.find(item.mComponentName);
                    if (component == ioShared.mComponents.end() || component->second == nullptr)
                        THROW_EXCEPTION("Component " << item.mComponentName
                                                     << " not found for Positionner " << inTitle);
                    item.mComponent = component->second;
                    const float x = ReadCoordinate(
                        inComponentNode, ioShared, "x", "center-x",
                        static_cast<float>(item.mComponent->getWidth()), item.mComponent->getX());
                    const float y = ReadCoordinate(
                        inComponentNode, ioShared, "y", "center-y",
                        static_cast<float>(item.mComponent->getHeight()), item.mComponent->getY());
                    // The ratio frees the position from the parent's size at load: x 100 in a
                    // parent 400 wide is stored as 0.25 and becomes 200 once the parent is 800
                    // wide.
                    item.mXRatio = x / parentWidth;
                    item.mYRatio = y / parentHeight;
                    const Node* style = ioShared.GetStyleNode(&inComponentNode);
                    // The attribute says the opposite of mVisible, hence the negation. Without it
                    // mVisible keeps its default.
                    if (const auto* hide = XMLUtils::FindAttribute("hide", &inComponentNode, style))
                        item.mVisible = !xml_tools::GetBoolAttribute(
                            hide, NameOf(inComponentNode),
                            ExpressionVariables(ioShared.mDoubleConstants));
                    layout.mItems.push_back(std::move(item));
                },
                0);
            layouts.push_back(std::move(layout));
        },
        0);
    // An empty "layouts" element passes here and leaves the order without entries; only a missing
    // one is an error.
    if (!orderRead)
        THROW_EXCEPTION("Node (layouts) required not defined ");

    if (XMLUtils::FindAttribute("param", &inNode, nullptr) != nullptr)
    {
        const auto params = DeclarativeUI::GetParametersAttributes(&inNode, inTitle, ioShared, "param");
        // A list of ids is accepted, but only its first one drives the layout.
        const int32_t id = params.mIds.empty() ? params.mId : params.mIds.front();
        return std::make_unique<PositionnerControlled>(inTitle, ioShared.mControllerGenerator, id,
                                                       std::move(layouts), std::move(order),
                                                       parent);
    }
    return std::make_unique<Positionner>(inTitle, std::move(layouts), std::move(order), parent);
}

bool Positionner::Register()
{
    return DeclarativeUI::RegisterAction(
        {"positionner",
         {},
         0,
         [](DeclarativeUI::ActionRequest& ioRequest)
             -> std::unique_ptr<DeclarativeUI::ISmartComponentListener>
         { return Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared()); }});
}

Positionner::Positionner(const std::string& inTitle, std::vector<PositionnerLayout> inLayouts,
                         std::vector<std::string> inLayoutOrder, SmartComponent* inReference)
    : ISmartComponentListener(inTitle), mLayouts(std::move(inLayouts)),
      mLayoutOrder(std::move(inLayoutOrder)), mReference(inReference)
{
    // Each name in the order must exist, but a layout left out of the order is accepted and cannot
    // be reached by index, and a name may occur twice. The check precedes the AddListener calls,
    // so a throw here comes before this constructor has registered with a component.
    for (const auto& name : mLayoutOrder)
    {
        bool known = false;
        for (const auto& layout : mLayouts)
            known = known || layout.mName == name;
        if (!known)
            THROW_EXCEPTION("[Positionner] " << inTitle << " - layout " << name << " not found");
    }
    if (mReference != nullptr)
        mReference->AddListener(this);
    // Items are watched too: a deleted one is forgotten, not reached.
    for (auto& layout : mLayouts)
        for (auto& item : layout.mItems)
            if (item.mComponent != nullptr)
                item.mComponent->AddListener(this);
}

Positionner::~Positionner() = default;

// inIndex counts in the order list, not in mLayouts, which keeps the sequence of the XML. An index
// outside the list changes nothing.
void Positionner::ApplyLayout(int32_t inIndex)
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mLayoutOrder.size())
        return;
    const std::string& name = mLayoutOrder[static_cast<size_t>(inIndex)];
    for (const auto& layout : mLayouts)
    {
        if (layout.mName != name)
            continue;
        for (const auto& item : layout.mItems)
        {
            SmartComponent* component = item.mComponent;
            if (component == nullptr)
                continue;
            // Visibility is applied first, so a component without a parent still gets it although
            // it cannot be placed.
            component->setVisible(item.mVisible);
            const juce::Component* parent = component->getParentComponent();
            if (parent == nullptr)
            {
                TLOG("gui", eLogError,
                     "[Positionner] " << GetListenerName() << " - component "
                                      << item.mComponentName << " has no parent");
                continue;
            }
            // The size is read at each call from the component's own parent, which need not be
            // mReference. The casts below drop the fraction, so 0.25 of 801 gives 200; the
            // component's width and height are kept.
            const float x = static_cast<float>(parent->getWidth()) * item.mXRatio;
            const float y = static_cast<float>(parent->getHeight()) * item.mYRatio;
            component->setBounds(static_cast<int>(x), static_cast<int>(y), component->getWidth(),
                                 component->getHeight());
        }
        return;
    }
}

// A component can occur in several layouts, so all of them are searched. The items stay in their
// lists with a null pointer.
void Positionner::OnDeleted(SmartComponent& inComponent)
{
    if (mReference == &inComponent)
        mReference = nullptr;
    for (auto& layout : mLayouts)
        for (auto& item : layout.mItems)
            if (item.mComponent == &inComponent)
                item.mComponent = nullptr;
}

// The slot is registered only when it is asked for by name; other names go to Slots.
bool Positionner::CreateSlot(const std::string& inName)
{
    if (inName == "UseLayout")
    {
        RegisterSlot<void(int)>("UseLayout", [this](int inIndex) { ApplyLayout(inIndex); });
        return true;
    }
    return Slots::CreateSlot(inName);
}

PositionnerControlled::PositionnerControlled(
    const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
    int32_t inParamId, std::vector<PositionnerLayout> inLayouts,
    std::vector<std::string> inLayoutOrder, SmartComponent* inReference)
    : Positionner(inTitle, std::move(inLayouts), std::move(inLayoutOrder), inReference),
      IViewControlled(inGenerator, inParamId, nullptr), mParamId(inParamId)
{
    if (!IsParamDiscrete(mParamId))
        THROW_EXCEPTION("[Positionner] " << inTitle << " : associated parameter should be discrete");
    // The item index is used directly as a layout index, so both counts have to match: a parameter
    // with 3 items needs 3 names in the order. The names are counted through GetLayoutOrder
    // because inLayoutOrder was already moved into the base.
    const int32_t count = GetParamNbItems(mParamId);
    if (count != static_cast<int32_t>(GetLayoutOrder().size()))
        THROW_EXCEPTION("[Positionner] " << inTitle << " : expected " << count
                                         << " layouts children");
}

void PositionnerControlled::OnResized(SmartComponent& inComponent)
{
    // Items have this object as a listener too, so the test keeps their resizing from applying the
    // layout again.
    if (&inComponent == GetReference())
        ApplyCurrent();
}

void PositionnerControlled::onAllGUILoaded()
{
    // Gives the components their first layout without waiting for a parameter change.
    ApplyCurrent();
}

void PositionnerControlled::UpdateViewFromModel(int32_t inParamId)
{
    (void)inParamId;
    ApplyCurrent();
}

// Goes past Positionner::CreateSlot straight to Slots, so "UseLayout" is not registered here; the
// parameter chooses the layout instead.
bool PositionnerControlled::CreateSlot(const std::string& inName)
{
    return Slots::CreateSlot(inName);
}

void PositionnerControlled::ApplyCurrent()
{
    // Without a controller the components stay where they are.
    const auto* controller = FindParamController(mParamId);
    if (controller != nullptr)
        ApplyLayout(controller->GetCurrentItemIndex());
}
} // namespace Talvesk::JuceTalveskLib
