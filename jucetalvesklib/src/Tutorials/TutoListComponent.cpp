/*
 * Lists tutorials as clickable entries under category labels and stacks them from top to bottom at
 * sizes scaled by the current zoom. A runner has to be set first, by the GUI initialisation or by
 * hand, because both the rebuild and the click handler return early without one. Filling a
 * category creates its label and buttons but sets no bounds; positions come from the rebuild,
 * which each layout runs. Clicks on entries and on the navigation controls share one handler that
 * passes them to the runner. The class listens to these components so that its raw pointers are
 * dropped when one is deleted.
 */
#include "jucetalvesklib/src/Tutorials/TutoListComponent.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/TutorialVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Tutorials/TutorialAction.h"
#include "jucetalvesklib/src/graphics/Drawables/TextDrawable.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib::Tutorials
{
namespace
{
constexpr const char* kTutoListComponentSource = "jucetalvesklib/src/Tutorials/TutoListComponent";
using TutorialVocabulary::kRoutingHelpTutorial;
using TutorialVocabulary::kUnknownHostScreenSet;

// Cuts toward zero, so 1.5 * 17 = 25.5 becomes 25. Each part is cut before it is added, which
// keeps the running position in whole pixels.
int32_t TutoListTrunc(float inValue)
{
    return static_cast<int32_t>(std::trunc(inValue));
}

// The height of a text in a style at its unscaled size over the unscaled width.
float UnscaledHeight(const juce::String& inText, const TutoTextStyleSettings& inStyle, float inWidth)
{
    // The font is not zoomed here, so the caller must pass a width divided by the zoom and
    // multiply the returned height by it.
    return MeasureTextHeight(inText, inStyle.mFont.withHeight(inStyle.mFontSize), inWidth,
                             juce::Justification::left);
}

// Unlike the measuring above, the font size set here includes the zoom, so the style has to be
// applied again whenever the zoom changes.
void ApplyStyle(DeclarativeUI::SmartComponent& ioComponent, const TutoTextStyleSettings& inStyle,
                float inZoom)
{
    TextDrawable& text = ioComponent.GetTextDrawable();
    text.SetBaseFont(inStyle.mFont);
    text.SetFontSize(inStyle.mFontSize * inZoom);
    text.SetTextColour(inStyle.mColour);
    text.SetJustification(juce::Justification::centredLeft);
    text.SetCaseMode(inStyle.mUpperCase != 0 ? TextDrawable::kCaseUpper : TextDrawable::kCaseAsWritten);
}
} // namespace

TutoListComponent::TutoListComponent(const std::string& inName)
    : SmartComponent(inName), ISmartComponentListener(inName)
{
}

TutoListComponent::~TutoListComponent()
{
    // Entries and controls still alive at this point must not keep a pointer to this listener.
    // Those deleted earlier have already been taken out by OnDeleted.
    for (Category& category : mCategories)
        for (SmartComponent* button : category.mButtons)
            button->RemoveListener(this);
    for (SmartComponent* control : {mNext, mPrevious, mClose})
        if (control != nullptr)
            control->RemoveListener(this);
}

std::unique_ptr<DeclarativeUI::SmartComponent> TutoListComponent::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    auto list = std::make_unique<TutoListComponent>(ioRequest.mTitle);
    ReadTextStyles(ioRequest.mNode, ioRequest.mBuilder.GetShared(), true, list->mStyles);
    // The node's children were consumed as styles above, so the builder must not turn them into
    // components as well.
    ioRequest.mBuildChildren = false;
    return list;
}

void TutoListComponent::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    const auto action = ioShared.mActions.find("Tutorial");
    // A missing action and one of another type both end as a null runner.
    mRunner = action == ioShared.mActions.end() ? nullptr : dynamic_cast<TutorialAction*>(action->second);
    if (mRunner == nullptr)
    {
        TLOG_AT("gui", eLogWarning, "Tutorial not found");
        return;
    }
    mTextBox = &ioShared.GetRequiredComponent("tuto_TextBox", "gui-tuto.xml");
    // Throws on a missing element, so once this method completes with a runner, the four pointers
    // set through it are not null.
    const auto require = [this](const std::string& inName, const std::string& inMessage) {
        SmartComponent* found = mTextBox->GetChild(inName, true);
        if (found == nullptr)
            throw CException(inMessage, kTutoListComponentSource, __LINE__);
        return found;
    };
    mSteps = require("tuto_TextBox_Steps", "tuto_TextBox_Steps in gui-tuto.xml not found .");
    mClose = require("tuto_TextBox_Close", "mTuto_TextBox_Close in gui-tuto.xml not found .");
    mNext = require("tuto_TextBox_Next", "mTuto_TextBox_Next in gui-tuto.xml not found .");
    mPrevious = require("tuto_TextBox_Prev", "mTuto_TextBox_Prev in gui-tuto.xml not found .");
    // The step counter is left out because the click handler has no case for it.
    for (SmartComponent* control : {mClose, mNext, mPrevious})
        control->AddListener(this);
    // Keeps the text the Next control starts with, so it can still be read after the control shows
    // something else.
    mNextText = mNext->GetCurrentDrawable().GetText();
}

// Every child is a title, a category label or an entry, all placed by the rebuild.
void TutoListComponent::LayoutChildren()
{
    Rebuild();
}

juce::Colour TutoListComponent::FillColour()
{
    return std::as_const(*this).GetBackground().GetColour();
}

void TutoListComponent::DeleteButtons(Category& ioCategory)
{
    for (SmartComponent* button : ioCategory.mButtons)
    {
        // Unregistering comes first: OnDeleted erases from the same vector this loop is walking,
        // which would invalidate its iterators.
        button->RemoveListener(this);
        DeleteChild(button);
    }
    ioCategory.mButtons.clear();
}

void TutoListComponent::AddButton(Category& ioCategory, const std::string& inName)
{
    auto* button = new JuceTalveskLib::Button(inName, false);
    ioCategory.mButtons.push_back(button);
    // The component keeps inName as its name, which the click handler launches by; only the
    // visible text is the title.
    button->SetText(TutorialAction::GetTutoTitle(inName));
    button->AddListener(this);
    // The same fill goes to the toggled, inactive and current backgrounds, so an entry keeps the
    // panel's colour when its state changes.
    const juce::Colour fill = FillColour();
    button->SetToggleColour(fill);
    button->SetInactiveColour(fill);
    button->GetCurrentDrawable().SetBackgroundColour(fill);
    button->GetTextDrawable().SetJustification(juce::Justification::centredLeft);
    // The whole entry takes the click, also where its picture is transparent.
    if (const auto* hitTest = button->GetAttributes().FindAttribute("alpha-hit-test");
        hitTest != nullptr && hitTest->setter)
        hitTest->setter(*button, DeclarativeUI::AttributeValue(false));
    button->setVisible(true);
    addAndMakeVisible(button);
    AddChild(button);
    button->SetupRenderContext();
}

void TutoListComponent::AddTutorials(const std::string& inCategory, const std::vector<std::string>& inNames)
{
    // Matches on the label's component name, not its text, since the text is set only when the
    // runner has categories.
    auto found = std::find_if(mCategories.begin(), mCategories.end(), [&](const Category& inEntry) {
        return inEntry.mLabel->getName().toStdString() == inCategory;
    });
    if (found == mCategories.end())
    {
        auto* label = new SmartComponent(inCategory);
        mCategories.push_back({label, {}});
        // The push may have reallocated the vector, so the iterator is taken again from the new
        // last element.
        found = std::prev(mCategories.end());
        if (mRunner == nullptr || !mRunner->HasCategories())
            label->setVisible(false);
        // Adds the label without showing it, so the hidden state set above survives.
        addChildComponent(label);
        AddChild(label);
        label->SetupRenderContext();
    }
    else
        DeleteButtons(*found);
    Category& category = *found;
    // Runs on a refill too, so a label created hidden appears once the runner has categories.
    if (mRunner != nullptr && mRunner->HasCategories())
    {
        category.mLabel->SetText(inCategory);
        category.mLabel->GetTextDrawable().SetJustification(juce::Justification::centredLeft);
        category.mLabel->setVisible(true);
    }
    // Other categories get one entry per name, in the given order. The routing help category gets
    // one entry at most: the runner's host if listed, else the unknown-host entry if listed.
    if (inCategory != kRoutingHelpTutorial)
    {
        for (const std::string& name : inNames)
            AddButton(category, name);
        return;
    }
    const auto has = [&](const std::string& inName) {
        return !inName.empty() && std::find(inNames.begin(), inNames.end(), inName) != inNames.end();
    };
    const std::string host = mRunner != nullptr ? mRunner->GetRoutingHelpName() : std::string();
    if (has(host))
        AddButton(category, host);
    else if (const std::string unknown(kUnknownHostScreenSet); has(unknown))
        AddButton(category, unknown);
    else
    {
        // The pointer is copied before the erase, which invalidates both the category reference
        // and the iterator. The category holds no buttons here, being either new or just emptied.
        SmartComponent* label = category.mLabel;
        mCategories.erase(found);
        DeleteChild(label);
    }
}

void TutoListComponent::Rebuild()
{
    // Adding children and resizing below can lead back into the layout, which calls this method
    // again; the flag stops that recursion and is reset on every exit.
    if (mRunner == nullptr || mRebuilding)
        return;
    const juce::ScopedValueSetter<bool> guard(mRebuilding, true);
    const float zoom = GetZoom();
    const int32_t width = getWidth();
    // At zoom 1.5 a panel 600 pixels wide measures its texts against 400, so line breaks are
    // worked out in unscaled units.
    const float unscaled = static_cast<float>(width) / zoom;
    const TutoTextStyleSettings& title = mStyles[kStyleMainTitle];
    const TutoTextStyleSettings& header = mStyles[kStyleHeader];
    const TutoTextStyleSettings& body = mStyles[kStyleBody];

    // The title label is made anew each time, so the previous one has to go first.
    if (mTitleLabel != nullptr)
        DeleteChild(mTitleLabel);
    mTitleLabel = new SmartComponent(mRunner->GetListTitle());
    addAndMakeVisible(mTitleLabel);
    AddChild(mTitleLabel);
    mTitleLabel->SetupRenderContext();
    mTitleLabel->SetText(mRunner->GetListTitle());
    ApplyStyle(*mTitleLabel, title, zoom);
    const float titleHeight = UnscaledHeight(mRunner->GetListTitle(), title, unscaled);
    mTitleLabel->setBounds(TutoListTrunc(zoom * title.mIndent), 0, width, TutoListTrunc(titleHeight * zoom));
    // With a title 30 pixels high, a spacing of 5 and zoom 1.5, the first row starts at 30 + 7 =
    // 37.
    int32_t y = mTitleLabel->getHeight() + TutoListTrunc(zoom * title.mSpacing);

    for (Category& category : mCategories)
    {
        // Without categories the labels take no height.
        if (mRunner->HasCategories())
        {
            ApplyStyle(*category.mLabel, header, zoom);
            const float height = UnscaledHeight(category.mLabel->getName(), header, unscaled);
            category.mLabel->setBounds(TutoListTrunc(zoom * header.mIndent), y, width, TutoListTrunc(height * zoom));
            y += TutoListTrunc(header.mSpacing * zoom) + category.mLabel->getHeight();
        }
        for (SmartComponent* button : category.mButtons)
        {
            ApplyStyle(*button, body, zoom);
            if (auto* entry = dynamic_cast<JuceTalveskLib::Button*>(button))
            {
                // The cast selects the 8-bit alpha overload; a plain int would be ambiguous with
                // the float one. 204 of 255 is 80 percent opacity.
                const juce::Colour faded = body.mColour.withAlpha(static_cast<uint8_t>(204));
                entry->SetToggleTextColours(body.mColour, faded, faded);
            }
            const float height = UnscaledHeight(juce::String(button->GetText()), body, unscaled);
            button->setBounds(TutoListTrunc(zoom * body.mIndent), y, width, TutoListTrunc(height * zoom));
            y += button->getHeight() + TutoListTrunc(zoom * body.mSpacing);
        }
        // This gap follows each category, whether or not labels are shown.
        y += TutoListTrunc(2.0f * header.mSpacing * zoom);
    }
    // The width is kept and the height never drops below one pixel.
    setSize(width, y < 2 ? 1 : y);
}

void TutoListComponent::onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&)
{
    if (mRunner == nullptr)
        return;
    // A failing runner must not throw into the toolkit's mouse handling.
    try
    {
        for (const Category& category : mCategories)
            for (SmartComponent* button : category.mButtons)
                if (button == &inComponent)
                {
                    // Returning straight after the launch keeps the loops from going on over
                    // vectors that the launch might have refilled.
                    mRunner->LaunchTutoByName(button->getName().toStdString());
                    return;
                }
        if (&inComponent == mClose)
            mRunner->CloseTuto();
        else if (&inComponent == mNext)
            mRunner->GoToStep(true);
        else if (&inComponent == mPrevious)
            mRunner->GoToStep(false);
    }
    catch (const std::exception& inError)
    {
        TLOG_AT("gui", eLogError, "Tutorials - click on " << inComponent.getName() << " failed: " << inError.what());
    }
}

void TutoListComponent::OnDeleted(SmartComponent& inComponent)
{
    // Walks the addresses of the members, so the member itself is cleared and not a copy of it.
    for (SmartComponent** control : {&mNext, &mPrevious, &mClose})
        if (*control == &inComponent)
            *control = nullptr;
    // Erasing a pointer that a category does not hold changes nothing, so no search for the owner
    // is needed.
    for (Category& category : mCategories)
        std::erase(category.mButtons, &inComponent);
}
} // namespace Talvesk::JuceTalveskLib::Tutorials
