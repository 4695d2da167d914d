/*
 * Links three child buttons to a shared undo history and registers the wrapper's widgets by name.
 * Creation only fetches the history. The buttons are looked up and the listening starts once the
 * children are loaded, so that step must run before a click or a history change can have an
 * effect. From then on, history notifications and mouse entry both lead to one refresh that
 * recomputes enabled states and tooltips from the history. A click only calls the history and does
 * not refresh the buttons itself.
 */
#include "wrapperlib/src/GUI/widgets/UndoSystemDisplay.h"

#include <algorithm>
#include <mutex>

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "wrapperlib/src/GUI/dialogs/SampleMissingPopup.h"
#include "wrapperlib/src/GUI/widgets/UndoSystemDisplayList.h"

namespace Talvesk::WrapperLib
{
namespace UI = JuceTalveskLib::DeclarativeUI;
using JuceTalveskLib::Widgets::GuardUi;

namespace
{
constexpr const char* kEllipsis = "...";
// Must equal the length of kEllipsis, as the length arithmetic below relies on it.
constexpr size_t kEllipsisLength = 3;
} // namespace

UndoSystemDisplay::UndoSystemDisplay(const std::string& inName, IUndoSystem* inUndo)
    : SmartComponent(inName), ISmartComponentListener(inName + "_Listener"), mUndo(inUndo)
{
}

// Buttons destroyed earlier are already null here through OnDeleted, so only live ones are
// deregistered. The history is left only if it was joined, which a display whose children never
// loaded has not done.
UndoSystemDisplay::~UndoSystemDisplay()
{
    for (JuceTalveskLib::Button* button : {mUndoButton, mRedoButton, mHistoryButton})
        if (button != nullptr)
            button->RemoveListener(this);
    if (mUndo != nullptr && mListening)
        mUndo->RemoveListener(this);
}

std::unique_ptr<UI::SmartComponent> UndoSystemDisplay::Create(UI::WidgetRequest& ioRequest)
{
    JuceTalveskLib::IPresetManager* presets = ioRequest.mBuilder.GetPresetManager();
    IUndoSystem* undo = presets != nullptr ? presets->GetUndoSystem() : nullptr;
    if (undo == nullptr)
        TLOG("gui", eLogWarning,
             "undosystemdisplay " << ioRequest.mTitle << ": no undo history, the buttons stay disabled");
    auto display = std::make_unique<UndoSystemDisplay>(ioRequest.mTitle, undo);
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    display->SetTooltipMaxLength(XMLUtils::GetIntAttributeWithVariables(
        "tooltip-max-length", &ioRequest.mNode, shared.GetStyleNode(&ioRequest.mNode), 150,
        shared.mDoubleConstants, 2147483647));
    return display;
}

void UndoSystemDisplay::SetTooltipMaxLength(int32_t inLength)
{
    // A negative length counts as 0; the kept part is never shorter than the ellipsis.
    mMaxLength = static_cast<size_t>(std::max(inLength, 0));
    // With 150 the kept part is 147, so a cut text is again 150 long. From 6 upwards the result
    // fits the limit; below that 3 characters stay, so a limit of 0 turns "Undo" into "Und...".
    mKeptLength = mMaxLength >= 2 * kEllipsisLength ? mMaxLength - kEllipsisLength : kEllipsisLength;
}

void UndoSystemDisplay::UpdateAfterChildrenLoading()
{
    // The flag keeps a repeated call from joining the history twice.
    if (mUndo != nullptr && !mListening)
    {
        mUndo->AddListener(this);
        mListening = true;
    }
    // A child that is absent or is not a Button gives null after a warning, and the display works
    // on with the others.
    const auto find = [this](const char* inName)
    {
        auto* button = dynamic_cast<JuceTalveskLib::Button*>(GetChild(inName, false));
        if (button == nullptr)
            TLOG("gui", eLogWarning,
                 "undosystemdisplay " << getName() << ": no button \"" << inName << "\" inside");
        else
            button->AddListener(this);
        return button;
    };
    mUndoButton = find("Undo");
    mRedoButton = find("Redo");
    mHistoryButton = find("ShowHistory");
    // Sets the initial state, since no notification has arrived yet.
    OnUndoHistoryChanged();
}

std::string UndoSystemDisplay::Cut(std::string inText) const
{
    // A text exactly as long as the limit is cut too: 150 characters become 147 plus the dots.
    if (inText.size() >= mMaxLength)
        inText = inText.substr(0, mKeptLength) + kEllipsis;
    return inText;
}

void UndoSystemDisplay::OnUndoHistoryChanged()
{
    // Both flags are false without a history, so the name lookups below never dereference null.
    const bool canUndo = mUndo != nullptr && mUndo->CanUndo();
    const bool canRedo = mUndo != nullptr && mUndo->CanRedo();
    if (mUndoButton != nullptr)
    {
        mUndoButton->setEnabled(canUndo);
        std::string text = "Undo";
        // The current index names the change that undo reverts, and the next index the one redo
        // would apply: at index 3, Undo shows change 3 and Redo change 4.
        if (canUndo && !mUndoButton->GetTooltipDisplayOnlyParamName())
            text += " \"" + mUndo->GetChangeName(mUndo->GetCurrentIndex()) + "\"";
        mUndoButton->SetTooltipText(Cut(text));
    }
    if (mRedoButton != nullptr)
    {
        mRedoButton->setEnabled(canRedo);
        std::string text = "Redo";
        if (canRedo && !mRedoButton->GetTooltipDisplayOnlyParamName())
            text += " \"" + mUndo->GetChangeName(mUndo->GetCurrentIndex() + 1) + "\"";
        mRedoButton->SetTooltipText(Cut(text));
    }
}

// Clicks on the history button fall through to the return and change nothing here.
void UndoSystemDisplay::onSmartComponentClicked(UI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    GuardUi("UndoSystemDisplay click", [&] {
        if (mUndo == nullptr)
            return;
        if (&inComponent == mUndoButton)
            mUndo->Undo();
        else if (&inComponent == mRedoButton)
            mUndo->Redo();
        else
            return;
        // The cast holds because the component matched a pointer that came from a Button lookup.
        static_cast<JuceTalveskLib::Button&>(inComponent).SetToggleState(false);
    });
}

void UndoSystemDisplay::OnMouseEnter(UI::SmartComponent&, const juce::MouseEvent&)
{
    GuardUi("UndoSystemDisplay hover", [&] { OnUndoHistoryChanged(); });
}

void UndoSystemDisplay::OnDeleted(UI::SmartComponent& inComponent)
{
    // Clearing the pointer keeps later refreshes and the destructor away from the deleted button.
    if (&inComponent == mUndoButton)
        mUndoButton = nullptr;
    else if (&inComponent == mRedoButton)
        mRedoButton = nullptr;
    else if (&inComponent == mHistoryButton)
        mHistoryButton = nullptr;
}

bool RegisterWrapperWidgets()
{
    static std::once_flag sOnce;
    static bool sAccepted = false;
    // Later calls return the first outcome, even a refusal, without registering again.
    std::call_once(sOnce, [] {
        UI::RegistrationBatch batch;
        batch.Widget({"undosystemdisplay", {}, 0, &UndoSystemDisplay::Create});
        batch.Widget({"undosystemdisplaylist", {}, 0, &UndoSystemDisplayList::Create});
        batch.Widget({"sample-missing-popup", {}, 0, &SampleMissingPopup::Create});
        sAccepted = batch.Accepted();
    });
    return sAccepted;
}
} // namespace Talvesk::WrapperLib
