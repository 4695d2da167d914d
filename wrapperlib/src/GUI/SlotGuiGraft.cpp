/*
 * Moves parts of a slot's GUI tree into the main GUI's tree and back. Graft looks up each part in
 * the slot builder and its area in the main builder, sizes them to each other and hands the part
 * to Move, which reparents it and notes its home in mMoved. GiveBack walks that list backwards and
 * finds the homes by name, so it needs the slot builder with its components still registered. A
 * part that is not found is skipped, and the other parts are still grafted.
 */
#include "wrapperlib/src/GUI/SlotGuiGraft.h"

#include <algorithm>
#include <string>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/widgets/MessageManager.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "wrapperlib/src/LogCategories.h"

namespace Talvesk::WrapperLib
{
namespace
{
using LogCategories::kGuiCategory;
constexpr const char* kSource = "wrapperlib/src/GUI/SlotGuiGraft";

std::string SlotText(uint32_t inSlot)
{
    return std::to_string(inSlot);
}

// Null when there is no parent and also when the parent is not a SmartComponent.
UI::SmartComponent* ParentOf(UI::SmartComponent& inComponent)
{
    return dynamic_cast<UI::SmartComponent*>(inComponent.getParentComponent());
}

// The largest right edge among the children.
int RightmostEdge(const UI::SmartComponent& inComponent)
{
    // Starting at 0 means a toolbar without children gets width 0 in PlaceToolbar.
    int edge = 0;
    for (size_t i = 0; i < inComponent.GetChildCount(); ++i)
        if (const UI::SmartComponent* child = inComponent.GetChildAt(i))
            edge = std::max(edge, child->getRight());
    return edge;
}

// Throws on an unknown name. ApplyBrowserColours catches and logs that, so a missing colour does
// not stop the graft.
juce::Colour RequiredColour(const UI::UIBuilder& inBuilder, const std::string& inName)
{
    const auto& colours = inBuilder.GetShared().mColourConstants;
    const auto found = colours.find(inName);
    if (found == colours.end())
        throw CException("Color constant " + inName + " not found", kSource, __LINE__);
    return found->second;
}

// The instrument's browser colours on its toolbar's buttons and on the slot's close button.
void ApplyBrowserColours(UI::UIBuilder& inMain, UI::UIBuilder& inSlot, UI::SmartComponent& inToolbar,
                         uint32_t inSlotNumber)
{
    try
    {
        // Both colours are fetched before a button is touched: if either is missing, the buttons
        // keep their old look rather than half of the new one.
        const juce::Colour first = RequiredColour(inSlot, "BROWSER_SPEC_COLOR_1");
        const juce::Colour second = RequiredColour(inSlot, "BROWSER_SPEC_COLOR_2");
        for (size_t i = 0; i < inToolbar.GetChildCount(); ++i)
            if (auto* button = dynamic_cast<JuceTalveskLib::Button*>(inToolbar.GetChildAt(i)))
                button->SetToggleColour(second);
        if (auto* close = dynamic_cast<JuceTalveskLib::Button*>(
                inMain.FindComponentByName("Close Instrument View " + SlotText(inSlotNumber))))
        {
            close->SetInactiveColour(first);
            close->SetToggleColour(second);
            close->repaint();
        }
    }
    catch (const CException& inError)
    {
        TLOG(kGuiCategory, eLogError, inError.what());
    }
}
} // namespace

// The old mark is read in the initialiser list, before the body overwrites it. Nested marks on one
// container therefore unwind to the outer mark's value.
SlotContainerBuildMark::SlotContainerBuildMark(UI::SmartComponent& inContainer)
    : mContainer(inContainer), mSaved(inContainer.IsBuffered())
{
    mContainer.SetBuffered(true);
}

SlotContainerBuildMark::~SlotContainerBuildMark()
{
    mContainer.SetBuffered(mSaved);
}

// The moved parts are appended to mMoved, so GiveBack or Forget has to come before the next graft,
// or the earlier entries stay in the list.
bool SlotGuiGraft::Graft(UI::UIBuilder& inMainBuilder, UI::UIBuilder& inSlotBuilder, uint32_t inSlot)
{
    bool result = GraftToolbar(inMainBuilder, inSlotBuilder, inSlot);
    // The call stands left of the && so that it runs even when the first toolbar failed. With the
    // operands swapped, a false result would skip the bottom toolbar.
    result = GraftBottomToolbar(inMainBuilder, inSlotBuilder, inSlot) && result;
    GraftSettings(inMainBuilder, inSlotBuilder, inSlot);
    auto* own = dynamic_cast<JuceTalveskLib::Widgets::MessageManager*>(
        inSlotBuilder.GetShared().mMessageManager);
    auto* main = dynamic_cast<JuceTalveskLib::Widgets::MessageManager*>(
        inMainBuilder.GetShared().mMessageManager);
    // The inequality keeps a manager from being linked to itself when both builders share one.
    if (own != nullptr && main != nullptr && own != main)
        own->SetLinkedManager(main);
    return result;
}

// The width check takes the toolbar's width as it stands, while the new width is the right edge of
// its children. For an area of 400 x 40 and a toolbar 32 high whose children end at 150, x is 400
// - 8 - 150 = 242 and y is 4, which leaves a quarter of the height free on the right. A toolbar
// higher than its area starts at y 0, but x may become negative.
bool SlotGuiGraft::PlaceToolbar(UI::SmartComponent& inToolbar, UI::SmartComponent& inArea,
                                const char* inWhat)
{
    bool fits = true;
    if (inArea.getWidth() < inToolbar.getWidth())
    {
        TLOG(kGuiCategory, eLogError,
             inWhat << " - w:" << inToolbar.getWidth() << " must be < " << inArea.getWidth());
        fits = false;
    }
    const int edge = RightmostEdge(inToolbar);
    const int height = inToolbar.getHeight();
    inToolbar.setBounds(inArea.getWidth() - height / 4 - edge,
                        std::max((inArea.getHeight() - height) / 2, 0), edge, height);
    return fits;
}

// The part leaves its old parent first, so that it is not listed under two. It is then added twice
// on purpose: addAndMakeVisible puts it in JUCE's component tree, AddChild in the SmartComponent's
// own child list. The home name need not be the parent the part came from: the bottom toolbar is
// looked up through Toolbar_bottom_BG but goes home to bottomtoolbarfile.
void SlotGuiGraft::Move(UI::SmartComponent& inPart, UI::SmartComponent& inTo,
                        const std::string& inHomeName)
{
    if (UI::SmartComponent* parent = ParentOf(inPart))
        parent->RemoveChild(&inPart);
    inPart.setVisible(true);
    inTo.addAndMakeVisible(&inPart);
    inTo.AddChild(&inPart);
    mMoved.push_back({&inPart, inHomeName});
}

bool SlotGuiGraft::GraftToolbar(UI::UIBuilder& inMain, UI::UIBuilder& inSlot, uint32_t inSlotNumber)
{
    UI::SmartComponent* file = inSlot.FindComponentByName("toolbarfile");
    UI::SmartComponent* named = inSlot.FindComponentByName("Toolbar_Specific");
    UI::SmartComponent* parent = named != nullptr ? ParentOf(*named) : nullptr;
    UI::SmartComponent* toolbar =
        parent != nullptr ? parent->GetChild("Toolbar_Specific", false) : nullptr;
    UI::SmartComponent* area =
        inMain.FindComponentByName("Slot " + SlotText(inSlotNumber) + " Toolbar_Specific");
    // Tested before anything is moved, so a failed lookup leaves both trees as they were.
    if (file == nullptr || toolbar == nullptr || area == nullptr)
    {
        TLOG(kGuiCategory, eLogError,
             "Cannot find Toolbar_Specific component on slot " << inSlotNumber);
        return false;
    }
    const bool fits = PlaceToolbar(*toolbar, *area, "Error when loading specific toolbar");
    Move(*toolbar, *area, "toolbarfile");
    ApplyBrowserColours(inMain, inSlot, *toolbar, inSlotNumber);
    file->setVisible(false);
    return fits;
}

bool SlotGuiGraft::GraftBottomToolbar(UI::UIBuilder& inMain, UI::UIBuilder& inSlot,
                                      uint32_t inSlotNumber)
{
    UI::SmartComponent* file = inSlot.FindComponentByName("bottomtoolbarfile");
    UI::SmartComponent* background = inSlot.FindComponentByName("Toolbar_bottom_BG");
    UI::SmartComponent* area =
        inMain.FindComponentByName("Slot " + SlotText(inSlotNumber) + " Toolbar_bottom_Specific");
    UI::SmartComponent* toolbar =
        background != nullptr ? background->GetChild("Toolbar_bottom_Specific", false) : nullptr;
    // A slot GUI without a bottom toolbar is a normal case and counts as success, unlike a missing
    // specific toolbar.
    if (file == nullptr || area == nullptr || toolbar == nullptr)
        return true;
    const bool fits = PlaceToolbar(*toolbar, *area, "Error when loading specific bottom toolbar");
    Move(*toolbar, *area, "bottomtoolbarfile");
    file->setVisible(false);
    return fits;
}

// Returns nothing, so a missing panel or area does not change Graft's result.
void SlotGuiGraft::GraftSettings(UI::UIBuilder& inMain, UI::UIBuilder& inSlot, uint32_t inSlotNumber)
{
    UI::SmartComponent* fixed = inSlot.FindComponentByName("Settings_Content_Fixed");
    UI::SmartComponent* area =
        inMain.FindComponentByName("Settings Slot " + SlotText(inSlotNumber) + " Content");
    UI::SmartComponent* panel = fixed != nullptr ? fixed->GetChild("settingsPanel", false) : nullptr;
    if (area == nullptr || panel == nullptr)
        return;
    // The area takes the panel's height and the panel takes the area's width: an area of 300 x 100
    // and a panel of 280 x 450 both end up as 300 x 450.
    area->setSize(area->getWidth(), panel->getHeight());
    // Else the parent's layout gives the area its described height back.
    area->SaveBoundsInParent();
    panel->setBounds(0, 0, area->getWidth(), panel->getHeight());
    Move(*panel, *area, "Settings_Content_Fixed");
    // This is the main builder's settingsPanel, not the slot's panel of the same name that was
    // just moved. It is laid out before the area, so the area's children are arranged last, within
    // the final bounds.
    if (UI::SmartComponent* settings = inMain.FindComponentByName("settingsPanel"))
        settings->LayoutChildren();
    area->LayoutChildren();
}

// Has to run before the slot's tree is deleted, since it dereferences the moved parts and adds
// them to that tree again. With a null inRoot the signal connections are left alone.
void SlotGuiGraft::GiveBack(UI::UIBuilder& inSlotBuilder, UI::SmartComponent* inRoot)
{
    // Last moved first: a part moved into another moved part goes home before its host.
    for (auto it = mMoved.rbegin(); it != mMoved.rend(); ++it)
    {
        UI::SmartComponent& part = *it->mPart;
        UI::SmartComponent* parent = ParentOf(part);
        // Looked up now by name rather than kept as a pointer since the graft, because the home
        // may have gone in between.
        UI::SmartComponent* home = inSlotBuilder.FindComponentByName(it->mHomeName);
        if (home == nullptr)
        {
            // Nothing would delete it with the instrument's tree.
            if (parent != nullptr)
                parent->DeleteChild(&part);
            continue;
        }
        if (parent != nullptr)
            parent->RemoveChild(&part);
        home->addAndMakeVisible(&part);
        home->AddChild(&part);
    }
    // Emptied so that a second call finds nothing to move and holds no pointers to parts that were
    // deleted above.
    mMoved.clear();
    if (auto* own = dynamic_cast<JuceTalveskLib::Widgets::MessageManager*>(
            inSlotBuilder.GetShared().mMessageManager))
        own->SetLinkedManager(nullptr);
    if (inRoot != nullptr)
        DisconnectFromRoot(*inRoot, inSlotBuilder);
}

// Signals may lead to components and to actions, so both registries are searched. Null components
// and actions that do not implement Slots are left out.
size_t SlotGuiGraft::DisconnectFromRoot(UI::SmartComponent& inRoot, const UI::UIBuilder& inSlotBuilder)
{
    std::vector<const UI::Slots*> owners;
    for (const auto& [name, component] : inSlotBuilder.GetShared().mComponents)
        if (component != nullptr)
            owners.push_back(component);
    for (const auto& [name, action] : inSlotBuilder.GetShared().mActions)
        if (const auto* slots = dynamic_cast<const UI::Slots*>(action))
            owners.push_back(slots);
    return UI::SignalConnector::DisconnectSlotOwners(inRoot, owners);
}
} // namespace Talvesk::WrapperLib
