/*
 * Builds the column header of a preset list: two or three titled columns, two icon buttons that
 * act as toggles, and the result count text. Create makes a header from an XML node and fills its
 * columns; the buttons are looked up later, once the children are loaded, and are positioned again
 * after each layout. Clicks on the icon buttons and the toggle setters meet in TellToggled, which
 * passes the new state to the listeners. The other clicks are left to ResultListHeader.
 */
#include "jucetalvesklib/src/PresetBrowser/PresetsResultListHeader.h"

#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// inOptions must hold at least one entry, since its first becomes the title. The title is read
// from column.mOptions because inOptions has already been moved from by then.
ResultListColumn PresetColumn(std::vector<std::string> inOptions, float inWidth, float inPadding,
                              int32_t inJustification)
{
    ResultListColumn column;
    column.mOptions = std::move(inOptions);
    column.mTitle = column.mOptions.front();
    column.mOptionIndex = 0;
    column.mProportion = inWidth;
    column.mMargin = inPadding;
    column.mJustification = inJustification;
    return column;
}

// Values of JUCE's justification flags: 32 centres vertically, plus 1 for left or 2 for right.
constexpr int32_t kCentredLeft = 33;
constexpr int32_t kCentredRight = 34;
} // namespace

PresetsResultListHeader::PresetsResultListHeader(const std::string& inName, const ResultListStyle& inStyle)
    : ResultListHeader(inName, inStyle)
{
    RegisterSignal("NumSelectedText", &mNumSelectedText);
    RegisterSignal("NumSelectedShowResultsText", &mNumSelectedShowResultsText);
    // Unselected titles are grey and the title line is never drawn.
    mStyle.mDisplayTitle = false;
    mStyle.mHeaderColour = mStyle.mGreyTextColour;
}

PresetsResultListHeader::~PresetsResultListHeader()
{
    for (Button* button : {mFavoritesButton, mFeaturedButton})
        if (button != nullptr)
            button->RemoveListener(this);
}

// Replaces the whole column list, so options chosen and sort buttons stored in the previous
// columns are lost.
void PresetsResultListHeader::InitColumns(bool inTwoColumns)
{
    mTwoColumns = inTwoColumns;
    if (inTwoColumns)
        mColumns = {PresetColumn({"NAME"}, 0.61f, 0.07f, kCentredLeft),
                    PresetColumn({"TYPE"}, 0.42f, 0.08f, kCentredRight)};
    else
        mColumns = {PresetColumn({"NAME"}, 0.36f, 0.067f, kCentredLeft),
                    PresetColumn({"TYPE"}, 0.3f, 0.021f, kCentredLeft),
                    PresetColumn({"DESIGNER", "BANK"}, 0.3f, 0.046f, kCentredLeft)};
}

// Puts the columns back to their first option and selects column 0. With -1 the third column keeps
// its option and title; with 1 it goes to "BANK" at index 1 and listeners are notified with (2, 1,
// false). In the two-column layout inOption has no effect.
void PresetsResultListHeader::ResetColumns(int32_t inOption)
{
    for (size_t i = 0; i < 2 && i < mColumns.size(); ++i)
    {
        ResultListColumn& column = mColumns[i];
        column.mOptionIndex = 0;
        if (!column.mOptions.empty())
            column.mTitle = column.mOptions.front();
        // The cast gives null for a column without a sort button, which is then skipped.
        if (auto* sort = dynamic_cast<Button*>(column.mSortButton))
            sort->SetToggleState(false);
    }
    if (inOption != -1 && mColumns.size() > 2)
    {
        ResultListColumn& column = mColumns[2];
        column.mOptionIndex = 0;
        if (!column.mOptions.empty())
            column.mTitle = column.mOptions.front();
        if (inOption >= 0 && static_cast<size_t>(inOption) < column.mOptions.size())
        {
            column.mOptionIndex = inOption;
            column.mTitle = column.mOptions[static_cast<size_t>(inOption)];
        }
        NotifyColumnSelected(2, inOption, false);
    }
    if (!mTwoColumns && mColumns.size() > 2)
        if (auto* sort = dynamic_cast<Button*>(mColumns[2].mSortButton))
            sort->SetToggleState(false);
    SelectColumn(0);
    repaint();
}

// The first argument is ignored. The plural starts at two: 0 gives "0 preset", 1 gives "1 preset"
// and 2 gives "2 presets".
void PresetsResultListHeader::SetPresetCount(int32_t, int32_t inResultCount)
{
    mSecondText = std::to_string(inResultCount) + " preset" + (inResultCount > 1 ? "s" : "");
    mNumSelectedText(mSecondText);
    mNumSelectedShowResultsText("Show results (" + std::to_string(inResultCount) + ")");
    repaint();
}

// The icon buttons are found by the header's own name plus a fixed suffix, so renaming the header
// means renaming these children too. Favorites and Featured are required and throw when absent;
// Random may stay null.
void PresetsResultListHeader::UpdateAfterChildrenLoading()
{
    ResultListHeader::UpdateAfterChildrenLoading();
    const std::string name = getName().toStdString();
    mFavoritesButton = dynamic_cast<Button*>(GetChild(name + " Favorites Button", true));
    if (mFavoritesButton == nullptr)
        THROW_EXCEPTION("PRL component is missing : PRL Header Favorites Button");
    mFavoritesButton->AddListener(this);
    mFeaturedButton = dynamic_cast<Button*>(GetChild(name + " Featured Button", true));
    if (mFeaturedButton == nullptr)
        THROW_EXCEPTION("PRL component is missing : PRL Header Featured Button");
    mFeaturedButton->AddListener(this);
    PlaceIconButtons();
    mRandomButton = dynamic_cast<Button*>(GetChild(name + " Random", true));
}

// The icon buttons are placed after the base layout so that their x positions are the last ones
// set.
void PresetsResultListHeader::LayoutChildren()
{
    ResultListHeader::LayoutChildren();
    PlaceIconButtons();
}

void PresetsResultListHeader::PlaceIconButtons()
{
    if (mColumns.empty())
        return;
    const ResultListColumn& first = mColumns.front();
    const int32_t padding = PaddingPixels();
    if (mFeaturedButton != nullptr)
    {
        // Puts the button's centre the scaled offset to the left of the first column's right edge.
        // With padding 10, column width 200, button width 20, scale 1 and offset 40, left is 10 +
        // 200 - 10 - 40 = 160, so the centre is at 170, 40 short of 210.
        const int32_t left = padding + first.mWidth - mFeaturedButton->getWidth() / 2 -
                             static_cast<int32_t>(GetScaleFactor() * static_cast<float>(mFeaturedOffset));
        mFeaturedButton->setTopLeftPosition(left, mFeaturedButton->getY());
    }
    if (mFavoritesButton != nullptr)
    {
        // Centres the heart in the margin before the column's text: padding 10, a gap of 30 and a
        // button 20 wide give 10 + 15 - 10 = 15.
        const int32_t left = padding + (first.mInnerX - first.mX) / 2 - mFavoritesButton->getWidth() / 2;
        mFavoritesButton->setTopLeftPosition(left, mFavoritesButton->getY());
    }
}

void PresetsResultListHeader::onSmartComponentClicked(DeclarativeUI::SmartComponent& inSource,
                                                      const juce::MouseEvent& inEvent)
{
    if (&inSource != mFavoritesButton && &inSource != mFeaturedButton)
    {
        ResultListHeader::onSmartComponentClicked(inSource, inEvent);
        return;
    }
    // The cast to Button holds because the check above leaves only the two icon buttons. The state
    // is read from the button, not flipped here.
    GuardUi("PresetsResultListHeader toggle", [&]
            { TellToggled(&inSource == mFavoritesButton, static_cast<Button&>(inSource).GetToggleState(), true); });
}

void PresetsResultListHeader::TellToggled(bool inFavourites, bool inOn, bool inByUser)
{
    // Iterates over a copy, so a listener may add or remove listeners from its callback without
    // upsetting the loop. Those that implement only the base interface are skipped.
    const std::vector<ResultListHeader::IListener*> listeners = GetListeners();
    for (ResultListHeader::IListener* listener : listeners)
        if (auto* presets = dynamic_cast<IListener*>(listener))
        {
            if (inFavourites)
                presets->OnFavoritesToggled(inOn, inByUser);
            else
                presets->OnFeaturedToggled(inOn, inByUser);
        }
}

// Listeners are told even when the button is not loaded or already has this state; inByUser is
// false so they can tell this from a click.
void PresetsResultListHeader::SetFavoritesToggle(bool inOn)
{
    if (mFavoritesButton != nullptr)
        mFavoritesButton->SetToggleState(inOn);
    TellToggled(true, inOn, false);
}

void PresetsResultListHeader::SetFeaturedToggle(bool inOn)
{
    if (mFeaturedButton != nullptr)
        mFeaturedButton->SetToggleState(inOn);
    TellToggled(false, inOn, false);
}

// Changes the index only: the title stays until SetColumnTitle is called, and no listener is
// notified from here. An unknown column or option is ignored.
void PresetsResultListHeader::SetColumnOption(int32_t inColumn, int32_t inOption)
{
    if (inColumn < 0 || static_cast<size_t>(inColumn) >= mColumns.size())
        return;
    ResultListColumn& column = mColumns[static_cast<size_t>(inColumn)];
    if (inOption < 0 || static_cast<size_t>(inOption) >= column.mOptions.size())
        return;
    column.mOptionIndex = inOption;
    repaint();
}

void PresetsResultListHeader::SetColumnTitle(int32_t inColumn, const std::string& inTitle)
{
    if (inColumn < 0 || static_cast<size_t>(inColumn) >= mColumns.size())
        return;
    mColumns[static_cast<size_t>(inColumn)].mTitle = inTitle;
    repaint();
}

std::unique_ptr<DeclarativeUI::SmartComponent> PresetBrowserResultListHeader::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const ResultListStyle style = GetResultListAttributes(&ioRequest.mNode, ioRequest.mTitle, shared);
    auto header = std::make_unique<PresetBrowserResultListHeader>(ioRequest.mTitle, style);
    const rapidxml::xml_node<char>* styleNode = shared.GetStyleNode(&ioRequest.mNode);
    // The columns must exist before the header is used: while there are none, PlaceIconButtons
    // returns at once and the option and title setters do nothing.
    header->InitColumns(XMLUtils::GetBoolAttributeWithConstants("display-only-two-columns", &ioRequest.mNode,
                                                                styleNode, false, shared.mDoubleConstants));
    header->SetFeaturedOffset(XMLUtils::GetIntAttributeWithVariables(
        "featured-icon-middle-offset-x", &ioRequest.mNode, styleNode, 40,
        ExpressionVariables(shared.mDoubleConstants), std::numeric_limits<int32_t>::max()));
    return header;
}

bool RegisterResultListHeaderWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"presetbrowserresultlistheader", {}, 0, &PresetBrowserResultListHeader::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
