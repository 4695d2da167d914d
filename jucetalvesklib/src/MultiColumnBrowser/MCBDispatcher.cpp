/*
 * Groups several browsers as child components and keeps at most one of them active. Loading the
 * children fills mBrowsers, and mActiveIndex is a position in that list; both must be read
 * together, which ActiveOrNull does. Slots, keys and the parameter text come in from outside and
 * are passed to the active browser or choose a new one. In the other direction browsers report
 * signals, use and hide requests through the OnBrowser methods, and their signals are emitted
 * again as the dispatcher's own while they are active.
 */
#include "jucetalvesklib/src/MultiColumnBrowser/MCBDispatcher.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/ParamListRoleNames.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/ParamDataText.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace UI = DeclarativeUI;

namespace
{
// The first four names serve twice, in CreateSignal to make the signal and in OnBrowserSignal to
// recognise what a browser reports, so both sides must keep using the same constants. The last one
// belongs to the dispatcher itself and is emitted by ActivateBrowser.
constexpr const char* kDispatcherItemNameChanged = "ItemNameChanged";
constexpr const char* kDispatcherParentItemNameChanged = "ParentItemNameChanged";
constexpr const char* kDispatcherFirstColumnItemNameChanged = "FirstColumnItemNameChanged";
constexpr const char* kDispatcherItemPathChanged = "ItemPathChanged";
constexpr const char* kDispatcherActiveBrowserChanged = "ActiveBrowserChanged";

// Role names come from the fixed list, while ids, titles and generator come from the element's
// attributes. mIds keeps the attribute order, and UpdateViewFromModel relies on its first entry.
UI::ParamRoleDescription DispatcherRoles(const rapidxml::xml_node<char>& inNode,
                                         const std::string& inName, UI::SShared& ioShared)
{
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&inNode, inName, ioShared, "param");
    UI::ParamRoleDescription description;
    for (std::string_view role : ParamListRoleNames::kMCBDispatcherParamNames)
        description.mRoleNames.emplace_back(role);
    description.mIds = params.mIds;
    description.mTitles = params.mTitles;
    description.mGenerator = params.mGenerator;
    return description;
}
} // namespace

MCBDispatcher::MCBDispatcher(const std::string& inName, UI::ParamRoleDescription&& inRoles)
    : SmartComponent(inName),
      IViewControlledWithParamList(inRoles.mGenerator, this, std::move(inRoles))
{
}

// The parameter description has to exist before the base classes are constructed, hence the helper
// call in the delegation. inShared must not be null, as it is dereferenced there already.
MCBDispatcher::MCBDispatcher(const rapidxml::xml_node<char>& inNode, const std::string& inName,
                             UI::SShared* inShared)
    : MCBDispatcher(inName, DispatcherRoles(inNode, inName, *inShared))
{
    const auto* style = inShared->GetStyleNode(&inNode);
    if (const auto* attribute = XMLUtils::FindAttribute("default-browser", &inNode, style))
    {
        // Only the name is stored, since no child browser exists yet; UpdateAfterChildrenLoading
        // looks it up.
        mDefaultBrowser = attribute->value();
        if (!mDefaultBrowser.empty())
            mDefaultBrowser = inShared->ResolveConstants(mDefaultBrowser);
    }
}

// Browsers are told to forget this dispatcher so that none calls back into a destroyed object. One
// that has been given another dispatcher in the meantime keeps it.
MCBDispatcher::~MCBDispatcher()
{
    for (IMCBBrowser* browser : mBrowsers)
        if (browser != nullptr && browser->GetDispatcher() == this)
            browser->SetDispatcher(nullptr);
}

std::unique_ptr<UI::SmartComponent> MCBDispatcher::Create(UI::WidgetRequest& ioRequest)
{
    return std::make_unique<MCBDispatcher>(ioRequest.mNode, ioRequest.mTitle,
                                           &ioRequest.mBuilder.GetShared());
}

void MCBDispatcher::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The list holds plain pointers to direct children that are browsers, so an index counts
    // browsers and not children: with a label, browser A and browser B, A is 0 and B is 1.
    // Clearing first keeps a second call from adding them twice.
    mBrowsers.clear();
    for (size_t i = 0; i < GetChildCount(); ++i)
        if (auto* browser = dynamic_cast<IMCBBrowser*>(GetChildAt(i)))
            mBrowsers.push_back(browser);
    // Without a default name nothing is activated here, and mActiveIndex keeps the state it had.
    if (!mDefaultBrowser.empty())
        ActivateBrowserByName(mDefaultBrowser);
    for (IMCBBrowser* browser : mBrowsers)
        browser->SetDispatcher(this);
}

// The quiet lookup, for callers to whom having no active browser is normal. The range check is
// needed because ActivateBrowser stores the index it is given without comparing it to the list.
IMCBBrowser* MCBDispatcher::ActiveOrNull() const
{
    if (mActiveIndex && *mActiveIndex < mBrowsers.size())
        return mBrowsers[*mActiveIndex];
    return nullptr;
}

IMCBBrowser* MCBDispatcher::GetActiveBrowser() const
{
    IMCBBrowser* active = ActiveOrNull();
    // A dispatcher without browsers is not worth a log entry; having browsers but no active one
    // is.
    if (active == nullptr && !mBrowsers.empty())
        TLOG("gui", eLogError, getName().toStdString() << " has no active browser.");
    return active;
}

// An unknown name leaves the active browser as it is. The loop goes on after a match, so of two
// browsers with the same name the later one ends up active.
void MCBDispatcher::ActivateBrowserByName(const std::string& inName)
{
    for (size_t i = 0; i < mBrowsers.size(); ++i)
        if (mBrowsers[i]->getName().toStdString() == inName)
            ActivateBrowser(i);
}

void MCBDispatcher::ActivateBrowser(uint64_t inIndex)
{
    // Activating the current index again neither emits the signal nor shows the browser, so a
    // hidden active browser stays hidden; Show is the way to bring it back.
    if (mActiveIndex && *mActiveIndex == inIndex)
        return;
    // The index is set before any browser is shown, so that whatever the new browser reports
    // during its Show already passes the active test in OnBrowserSignal, and a call to
    // OnBrowserUsed does not activate it a second time.
    mActiveIndex = inIndex;
    for (size_t i = 0; i < mBrowsers.size(); ++i)
    {
        if (i == inIndex)
            mBrowsers[i]->Show();
        else
            // Not through Hide: that would ask this dispatcher to hide itself.
            mBrowsers[i]->setVisible(false);
    }
    // Emitted last, so receivers find the visibility of every browser already settled.
    Emit(mActiveBrowserChanged, static_cast<int>(inIndex));
}

void MCBDispatcher::Show()
{
    setVisible(true);
    IMCBBrowser* active = GetActiveBrowser();
    if (active != nullptr)
        active->Show();
    // With no active browser the comparison is against null, so every browser is hidden.
    for (IMCBBrowser* browser : mBrowsers)
        if (browser != active)
            browser->setVisible(false);
}

void MCBDispatcher::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // isShowing is true only when all parents are visible too, so a layout closes the dispatcher
    // if it is really on screen and leaves it alone while an ancestor is hidden.
    if (isVisible() && isShowing())
        Hide();
}

bool MCBDispatcher::keyPressed(const juce::KeyPress& inKey)
{
    // Stays false when no active browser takes the key; JUCE then offers it to the parent
    // components.
    bool used = false;
    Widgets::GuardUi("MCBDispatcher key",
                     [&]
                     {
                         if (mBrowsers.empty())
                             return;
                         if (IMCBBrowser* active = GetActiveBrowser())
                             used = active->keyPressed(inKey);
                     });
    return used;
}

bool MCBDispatcher::CreateSignal(const std::string& inName)
{
    // The chain stops at the first name that matches, and a name that none of them knows goes to
    // the base class.
    if (CreateNamedSignal(inName, kDispatcherItemNameChanged, mItemNameChanged) ||
        CreateNamedSignal(inName, kDispatcherParentItemNameChanged, mParentItemNameChanged) ||
        CreateNamedSignal(inName, kDispatcherFirstColumnItemNameChanged,
                          mFirstColumnItemNameChanged) ||
        CreateNamedSignal(inName, kDispatcherItemPathChanged, mItemPathChanged) ||
        CreateNamedSignal(inName, kDispatcherActiveBrowserChanged, mActiveBrowserChanged))
        return true;
    return SmartComponent::CreateSignal(inName);
}

bool MCBDispatcher::CreateSlot(const std::string& inName)
{
    // Each acts on the active browser; with no browser at all nothing happens, silently.
    const auto onActive = [&](const char* inSlot, void (*inAction)(IMCBBrowser&))
    {
        // Returning false on a different name lets the chain of onActive calls below go on to the
        // next candidate.
        if (inName != inSlot)
            return false;
        // The active browser is looked up each time the slot runs, so a connection made once
        // follows later changes of browser. The lambda keeps inSlot as a bare pointer, which
        // requires a string literal, and inAction is a function pointer, so the actions below
        // cannot capture anything.
        RegisterSlot<void()>(inName,
                             [this, inSlot, inAction]
                             {
                                 Widgets::GuardUi(inSlot,
                                                  [&]
                                                  {
                                                      if (mBrowsers.empty())
                                                          return;
                                                      if (IMCBBrowser* active = GetActiveBrowser())
                                                          inAction(*active);
                                                  });
                             });
        return true;
    };
    if (onActive("CloseBrowser", [](IMCBBrowser& b) { b.Hide(); }) ||
        onActive("OpenBrowser", [](IMCBBrowser& b) { b.Show(); }) ||
        onActive("Previous", [](IMCBBrowser& b) { b.SelectPrevious(); }) ||
        onActive("Next", [](IMCBBrowser& b) { b.SelectNext(); }) ||
        onActive("NavigateToPrevious",
                 [](IMCBBrowser& b) { b.StepSelection(-1, b.GetPreSelection(), false, false); }) ||
        onActive("NavigateToNext",
                 [](IMCBBrowser& b) { b.StepSelection(1, b.GetPreSelection(), false, false); }) ||
        onActive("Validate", [](IMCBBrowser& b) { b.Validate(); }) ||
        onActive("Back",
                 [](IMCBBrowser& b)
                 {
                     const bool pre = b.GetPreSelection();
                     // The node is read from the same mode, preselection or selection, that GoBack
                     // is then asked to change. A node without a parent has nothing to go back to.
                     const MCBTreeNode* node = pre ? b.GetPreSelectedNode() : b.GetSelectedNode();
                     if (node != nullptr && node->GetParent() != nullptr)
                         b.GoBack(pre);
                 }) ||
        // A browser hides by asking this dispatcher to hide: opening shows the dispatcher again.
        onActive("ToggleVisibleBrowser",
                 [](IMCBBrowser& b)
                 {
                     // With a dispatcher, the browser counts as open only if both are visible, and
                     // then it is hidden. If either is hidden, the dispatcher's Show brings up
                     // both. Without a dispatcher the browser's own visibility simply flips.
                     auto* dispatcher = dynamic_cast<MCBDispatcher*>(b.GetDispatcher());
                     if (dispatcher == nullptr || (b.isVisible() && dispatcher->isVisible()))
                         b.isVisible() ? b.Hide() : b.Show();
                     else
                         dispatcher->Show();
                 }) ||
        onActive("SelectRandom", [](IMCBBrowser& b) { b.SelectRandom(); }) ||
        onActive("RefreshData", [](IMCBBrowser& b) { b.RefreshData(); }))
        return true;
    if (inName == "ChangeActiveBrowserIndex")
    {
        RegisterSlot<void(int)>(inName,
                                [this](int inIndex)
                                {
                                    Widgets::GuardUi("ChangeActiveBrowserIndex",
                                                     [&]
                                                     {
                                                         // A negative index is dropped before the cast, which
                                                         // would turn -1 into the largest 64-bit value and
                                                         // store that as active.
                                                         if (inIndex >= 0)
                                                             ActivateBrowser(
                                                                 static_cast<uint64_t>(inIndex));
                                                     });
                                });
        return true;
    }
    if (inName == "ChangeActiveBrowserString")
    {
        RegisterSlot<void(const std::string&)>(inName,
                                               [this](const std::string& inText) {
                                                   Widgets::GuardUi(
                                                       "ChangeActiveBrowserString",
                                                       [&] { ActivateBrowserByName(inText); });
                                               });
        return true;
    }
    return SmartComponent::CreateSlot(inName);
}

void MCBDispatcher::UpdateViewFromModel(int32_t inParamId)
{
    Widgets::GuardUi("MCBDispatcher UpdateViewFromModel",
                     [&]
                     {
                         // Only the first parameter role selects a browser; changes of other
                         // parameters are ignored. The test for -1 comes first so that an unset id
                         // never matches an unset role.
                         if (inParamId == -1 || inParamId != mIds.at(0))
                             return;
                         const std::string text = ParamDataText(FindParamController(inParamId));
                         // An empty text names no node, so the current browser stays active.
                         if (text.empty())
                             return;
                         const auto matches = [&](const MCBTreeNode& inNode)
                         { return inNode.GetPath(false) == text; };
                         for (size_t i = 0; i < mBrowsers.size(); ++i)
                         {
                             const MCBTreeNode* root = mBrowsers[i]->GetRoot();
                             // A browser without a root has nothing to search, and the next one is
                             // tried.
                             if (root == nullptr)
                                 continue;
                             // Each top-level node is tested itself and then through AnyOf; the
                             // root's own path is never compared.
                             for (const auto& child : root->GetChildren())
                                 if (child != nullptr && (matches(*child) || child->AnyOf(matches)))
                                 {
                                     // The search ends at the first hit, so when two browsers
                                     // contain the same path the one with the lower index wins.
                                     ActivateBrowser(i);
                                     return;
                                 }
                         }
                     });
}

void MCBDispatcher::OnBrowserSignal(IMCBBrowser& inBrowser, std::string_view inSignal,
                                    std::string inText)
{
    // Reports from inactive browsers are dropped, so listeners hear one browser at a time.
    // ActiveOrNull is used because GetActiveBrowser would log an error for each report made while
    // none is active.
    if (&inBrowser != ActiveOrNull() || inSignal.empty())
        return;
    if (inSignal == kDispatcherItemNameChanged)
        Emit(mItemNameChanged, inText);
    else if (inSignal == kDispatcherParentItemNameChanged)
        Emit(mParentItemNameChanged, inText);
    else if (inSignal == kDispatcherFirstColumnItemNameChanged)
        Emit(mFirstColumnItemNameChanged, inText);
    else if (inSignal == kDispatcherItemPathChanged)
        Emit(mItemPathChanged, inText);
    else
        TLOG("gui", eLogError,
             "Signal not found for browser " << getName().toStdString() << " : " << inSignal);
}

// Using a browser makes it the active one. The lookup goes by name, so this relies on the browsers
// having different names; for the browser already active nothing happens.
void MCBDispatcher::OnBrowserUsed(IMCBBrowser& inBrowser)
{
    if (&inBrowser != ActiveOrNull())
        ActivateBrowserByName(inBrowser.getName().toStdString());
}

void MCBDispatcher::OnBrowserHideRequest(IMCBBrowser& inBrowser)
{
    // Hiding the active browser closes the whole dispatcher. Requests from an inactive or already
    // hidden browser are ignored, so they cannot close the one in use.
    if (&inBrowser == ActiveOrNull() && inBrowser.isVisible())
        Hide();
}
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
