/*
 * Builds rows by deep-copying a hidden template child and keeps them positioned. Rows come and go
 * at the back only, so a row's index stays fixed and serves as the name prefix of its components.
 * Loading finds the template first and then creates the initial rows; without a template,
 * appending throws and layout does nothing. A new row is cloned, attached, connected and laid out
 * in that order, and its later resizes come back through the listener call. One busy flag keeps
 * the layout from re-entering itself.
 */
#include "jucetalvesklib/src/widgets/DynaList.h"

#include <algorithm>
#include <climits>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/ComponentSignalSlotNames.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/Shadower.h"
#include "jucetalvesklib/src/widgets/Spinner.h"
#include "jucetalvesklib/src/widgets/StatusBars.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using DeclarativeUI::SmartComponent;
constexpr const char* kSourceFile = "jucetalvesklib/src/widgets/DynaList";
constexpr double kFortyPi = 125.66370614359172;

void EmitSize(DeclarativeUI::Signals& ioOwner, std::string_view inName, int inValue)
{
    DeclarativeUI::SignalSlotEntry entry;
    // A signal that is not registered or has another signature is passed over silently. The type
    // test must come before the any_cast, which throws on a mismatch.
    if (ioOwner.GetSignal(std::string(inName), entry) && entry.mType == DeclarativeUI::e_void_int)
        (*boost::any_cast<DeclarativeUI::Signal<void(int)>*>(entry.mValue))(inValue);
}

// The row itself when the name is its own, else the first descendant of that name.
SmartComponent* FindInRow(SmartComponent& ioRow, const std::string& inName)
{
    if (ioRow.getName().toStdString() == inName)
        return &ioRow;
    return ioRow.GetChild(inName, true);
}
} // namespace

DynaList::DynaList(const std::string& inName, const DynaListAttributes& inAttributes)
    : Flex(inName),
      mDisplay(inAttributes.mDisplay),
      mPadding(inAttributes.mPadding),
      mTemplateName(inAttributes.mTemplateName),
      mInitialCount(inAttributes.mInitialCount),
      mConnections(inAttributes.mConnections)
{
    // Grid mode leaves the flex settings alone, since LayoutFrom positions its rows itself.
    if (mDisplay == kVertical)
    {
        SetDirection(kColumn);
        SetAlignContent(0);
        SetJustifyContent(kJustifySpaceAround);
        SetFillWidth(true);
    }
}

DynaList::~DynaList() = default;

std::unique_ptr<SmartComponent> DynaList::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto* node = &ioRequest.mNode;
    const auto* style = shared.GetStyleNode(node);
    DynaListAttributes attributes;
    attributes.mTemplateName = shared.GetRequiredAttribute("template-comp", node, style, ioRequest.mTitle);
    attributes.mPadding =
        XMLUtils::GetIntAttributeWithVariables("padding", node, style, 0, shared.mDoubleConstants, INT_MAX);
    // Clamped before the cast, because a negative count would turn into a huge unsigned one.
    attributes.mInitialCount = static_cast<unsigned>(std::max(
        0, XMLUtils::GetIntAttributeWithVariables("initial-nb-elem", node, style, 0, shared.mDoubleConstants,
                                                  INT_MAX)));
    if (const auto* display = XMLUtils::FindAttribute("display", node, style))
        attributes.mDisplay = std::string(display->value(), display->value_size()) == "grid" ? kGrid : kVertical;
    if (const auto* signals = node->first_node("signals"))
        for (const auto* connect = signals->first_node("connect"); connect != nullptr;
             connect = connect->next_sibling("connect"))
            attributes.mConnections.push_back({shared.GetRequiredAttribute("src", connect, nullptr, ioRequest.mTitle),
                                               shared.GetRequiredAttribute("signal", connect, nullptr, ioRequest.mTitle),
                                               shared.GetRequiredAttribute("dest", connect, nullptr, ioRequest.mTitle),
                                               shared.GetRequiredAttribute("slot", connect, nullptr, ioRequest.mTitle)});
    return std::make_unique<DynaList>(ioRequest.mTitle, attributes);
}

void DynaList::UpdateAfterChildrenLoading()
{
    // Setting this pointer also switches LayoutFrom on, which returns early while it is null. The
    // template is not entered in mElements, so it does not count as a row.
    mTemplate = GetChild(mTemplateName, false);
    const std::string name = getName().toStdString();
    if (mTemplate == nullptr)
        throw CException(name + ": can't find template_comp '" + mTemplateName + "'. Must be a direct child of " +
                             name + ".",
                         kSourceFile, __LINE__);
    mTemplate->setVisible(false);
    Resize(static_cast<int>(mInitialCount));
}

bool DynaList::CreateSlot(const std::string& inName)
{
    if (inName == "Resize")
    {
        RegisterSlot<void(int)>(inName, [this](int inCount) { GuardUi("DynaList Resize", [&] { Resize(inCount); }); });
        return true;
    }
    if (inName == "EmplaceBack")
    {
        RegisterSlot<void()>(inName, [this] { GuardUi("DynaList EmplaceBack", [&] { EmplaceBack(); }); });
        return true;
    }
    if (inName == "DeleteBack")
    {
        RegisterSlot<void()>(inName, [this] { GuardUi("DynaList DeleteBack", [&] { DeleteBack(); }); });
        return true;
    }
    return SmartComponent::CreateSlot(inName);
}

void DynaList::Resize(int inCount)
{
    const size_t count = static_cast<size_t>(std::max(inCount, 0));
    if (count < mElements.size())
    {
        // Each pointer leaves mElements before its row is deleted, so the list holds no dangling
        // entry meanwhile. Going from 5 rows to 2 deletes rows 4, 3 and 2 and then lays out once,
        // from index 1.
        while (mElements.size() > count)
        {
            SmartComponent* last = mElements.back();
            mElements.pop_back();
            DeleteChild(last);
        }
        // The test for empty keeps size() - 1 from wrapping around; index 0 then shrinks the list
        // to its padding.
        LayoutFrom(mElements.empty() ? 0 : mElements.size() - 1);
        return;
    }
    while (mElements.size() < count)
        EmplaceBack();
}

void DynaList::DeleteBack()
{
    if (mElements.empty())
        return;
    SmartComponent* last = mElements.back();
    mElements.pop_back();
    DeleteChild(last);
    LayoutFrom(mElements.empty() ? 0 : mElements.size() - 1);
}

std::unique_ptr<SmartComponent> DynaList::CreateCustomClone(SmartComponent&, const std::string&)
{
    return nullptr;
}

// Copies a component and its descendants depth first and prefixes their names so that rows do not
// share them: prefix 2 turns knob into 2knob. The casts take the first match, so a class derived
// from a listed type is cloned as that listed type and does not reach CreateCustomClone.
std::unique_ptr<SmartComponent> DynaList::Clone(SmartComponent& inTemplate, const std::string& inPrefix)
{
    const std::string name = inPrefix + inTemplate.getName().toStdString();
    std::unique_ptr<SmartComponent> clone;
    if (auto* button = dynamic_cast<Button*>(&inTemplate))
        clone = std::make_unique<Button>(name, button->IsToggle());
    else if (auto* shadower = dynamic_cast<Shadower*>(&inTemplate))
    {
        // The template keeps its sizes relative to its height once loaded.
        const float height = static_cast<float>(inTemplate.getHeight());
        // Multiplying by the height turns the ratios back into lengths: a radius of 0.1 at height
        // 50 becomes 5. The alpha is no length and passes unchanged.
        Shadower::Settings settings;
        settings.mRadius = shadower->GetSettings().mRadius * height;
        settings.mOffsetX = shadower->GetSettings().mOffsetX * height;
        settings.mOffsetY = shadower->GetSettings().mOffsetY * height;
        settings.mAlpha = shadower->GetSettings().mAlpha;
        clone = std::make_unique<Shadower>(name, settings);
    }
    else if (dynamic_cast<ProgressBar*>(&inTemplate) != nullptr)
        clone = std::make_unique<ProgressBar>(name);
    else if (auto* spinner = dynamic_cast<Spinner*>(&inTemplate))
        // The spinner keeps its step, 40 pi over its period in milliseconds.
        clone = std::make_unique<Spinner>(name, static_cast<float>(kFortyPi / (1000.0 * static_cast<double>(spinner->GetStep()))));
    else if (dynamic_cast<DeclarativeUI::SmartComponentMouseGroup*>(&inTemplate) != nullptr)
        clone = std::make_unique<DeclarativeUI::SmartComponentMouseGroup>(name);
    else if (dynamic_cast<Flex*>(&inTemplate) != nullptr)
        clone = std::make_unique<Flex>(name);
    else
    {
        clone = CreateCustomClone(inTemplate, name);
        if (clone == nullptr)
            clone = std::make_unique<SmartComponent>(name);
    }
    clone->setBounds(inTemplate.getBounds());
    clone->CopyAttributesFrom(inTemplate);
    for (size_t i = 0; i < inTemplate.GetChildCount(); ++i)
    {
        SmartComponent* part = inTemplate.GetChildAt(i);
        if (part == nullptr)
            continue;
        std::unique_ptr<SmartComponent> child = Clone(*part, inPrefix);
        // In JUCE addAndMakeVisible takes no ownership, so the pointer is released separately and
        // handed to AddChild.
        clone->addAndMakeVisible(child.get());
        SmartComponent* raw = child.release();
        clone->AddChild(raw);
        raw->UpdateAfterChildrenLoading();
        raw->SetRenderContext(GetRenderContext());
    }
    // Runs after the loop so that the flex already has its children. The builder's shared data is
    // not at hand here, so a default-constructed object is passed.
    if (auto* flex = dynamic_cast<Flex*>(clone.get()))
    {
        DeclarativeUI::SShared fresh;
        flex->InitAfterAllGUILoaded(fresh);
    }
    return clone;
}

// Both ends are looked up inside this row under its own prefix, so a connection does not cross
// from one row to another. A name that is not found throws.
void DynaList::Connect(SmartComponent& ioRow, const std::string& inPrefix)
{
    const std::string name = getName().toStdString();
    for (const DynaListConnection& connection : mConnections)
    {
        SmartComponent* source = FindInRow(ioRow, inPrefix + connection.mSource);
        if (source == nullptr)
            throw CException(name + ": can't find signal src " + inPrefix + connection.mSource, kSourceFile,
                             __LINE__);
        SmartComponent* destination = FindInRow(ioRow, inPrefix + connection.mDestination);
        if (destination == nullptr)
            throw CException(name + ": can't find signal dest " + inPrefix + connection.mDestination, kSourceFile,
                             __LINE__);
        DeclarativeUI::SignalConnector(*source, *destination).Connect(connection.mSignal, connection.mSlot);
    }
}

void DynaList::EmplaceBack()
{
    if (mTemplate == nullptr)
        throw CException(getName().toStdString() + ": no template to clone", kSourceFile, __LINE__);
    // With removal at the back only, the size is the next free index: after rows 0 to 2 comes 3,
    // and the prefix of a deleted last row is used again.
    const size_t index = mElements.size();
    const std::string prefix = std::to_string(index);
    std::unique_ptr<SmartComponent> row = Clone(*mTemplate, prefix);
    row->setVisible(true);
    addAndMakeVisible(row.get());
    row->toFront(false);
    SmartComponent* raw = row.release();
    mElements.push_back(raw);
    raw->AddListener(this);
    AddChild(raw);
    raw->UpdateAfterChildrenLoading();
    raw->SetRenderContext(GetRenderContext());
    Connect(*raw, prefix);
    LayoutFrom(index);
}

// The index matters in grid mode, where the rows before it keep their place; a column is summed
// and laid out as a whole.
void DynaList::LayoutFrom(size_t inIndex)
{
    // Nothing to lay out before the template is known (the builder lays out while adding children).
    if (mLayoutBusy || mTemplate == nullptr)
        return;
    const int padding = static_cast<int>(GetScaleFactor() * static_cast<float>(mPadding));
    if (mElements.empty())
    {
        if (inIndex == 0)
            setSize(getWidth(), padding);
        return;
    }
    if (inIndex >= mElements.size())
        return;
    // Sizing and moving components makes JUCE call back synchronously; while the flag is set, a
    // nested LayoutFrom or OnResized returns at once.
    mLayoutBusy = true;
    GuardUi("DynaList layout",
            [&]
            {
                if (mDisplay == kVertical)
                {
                    // One padding on top and one below each visible row: three rows of height 20
                    // with padding 5 give 5 + 3 * 25 = 80. Hidden rows add nothing.
                    int height = padding;
                    for (SmartComponent* row : mElements)
                        if (row->isVisible())
                            height += padding + row->getHeight();
                    setSize(getWidth(), std::max(height, 1));
                    Flex::UpdateLayout();
                    return;
                }
                const int width = mTemplate != nullptr ? mTemplate->getWidth() : 0;
                int x = padding;
                int y = padding;
                if (inIndex >= 1)
                {
                    const SmartComponent* previous = mElements[inIndex - 1];
                    x = previous->getX() + width + padding;
                    y = previous->getY();
                }
                for (size_t i = inIndex; i < mElements.size(); ++i)
                {
                    SmartComponent* row = mElements[i];
                    // Starts a new line when the row would pass the right edge: in a list 100
                    // wide, with width 30 and padding 5, rows fit at x 5 and 40, while one at 75
                    // would end at 105. Row 0 does not wrap, as it has no predecessor to read.
                    if (getWidth() < width + x && i != 0)
                    {
                        x = padding;
                        y = mElements[i - 1]->getBottom() + padding;
                    }
                    // A hidden row is not moved and leaves x as it is, so the next visible row
                    // takes its place.
                    if (row->isVisible())
                    {
                        if (row->getX() != x || row->getY() != y)
                            row->setTopLeftPosition(x, y);
                        x = row->getX() + width + padding;
                    }
                }
                setSize(getWidth(), std::max(mElements.back()->getBottom() + padding, 1));
            });
    mLayoutBusy = false;
}

void DynaList::LayoutChildren()
{
    // Comes first because it may change the height, which the signals below report. They are
    // emitted on every call, whether or not the size changed.
    LayoutFrom(0);
    UpdateDrawableBounds();
    EmitSize(*this, ComponentSignalSlotNames::kHeightChangedSignalName, getHeight());
    EmitSize(*this, ComponentSignalSlotNames::kWidthChangedSignalName, getWidth());
}

void DynaList::OnResized(SmartComponent& inChild)
{
    // Resizes caused by the running layout are ignored. Otherwise the layout restarts at the
    // changed row, and a sender outside mElements has no effect.
    if (mLayoutBusy)
        return;
    const auto found = std::find(mElements.begin(), mElements.end(), &inChild);
    if (found != mElements.end())
        LayoutFrom(static_cast<size_t>(found - mElements.begin()));
}
} // namespace Talvesk::JuceTalveskLib::Widgets
