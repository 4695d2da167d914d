/*
 * Draws the strip over a result list and turns clicks on its column children into selection and
 * sorting events. Loading the children finds them by name, stores them in mColumns and listens to
 * them, so that a click can be traced back to a column by comparing pointers. A click changes the
 * column's direction directly, or its option through a menu that answers later, then tells the
 * registered listeners. Layout writes each column's pixel fields into the same mColumns that
 * painting reads, so it has to run before Draw can place titles and separators. SelectColumn only
 * recolours; telling the listeners is left to its callers.
 */
#include "jucetalvesklib/src/widgets/ResultListHeader.h"

#include <algorithm>
#include <utility>

#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
ResultListHeader::ResultListHeader(const std::string& inName, const ResultListStyle& inStyle)
    : SmartComponent(inName), ISmartComponentListener(inName + "_Listener"), mStyle(inStyle)
{
    // The slot keeps a reference to the colour inside this header's own mStyle, so a later call
    // changes what the next Draw uses.
    RegisterResultListColourSlot(*this, "SetTitleColor", mStyle.mTitleColour);
    RegisterResultListColourSlot(*this, "SetTextActiveColor", mStyle.mActiveTextColour);
}

ResultListHeader::~ResultListHeader()
{
    // The children hold a plain pointer to this object as their listener, so it is withdrawn while
    // mColumns still exists. Columns may lack any of the three children, hence the null test.
    for (ResultListColumn& column : mColumns)
        for (DeclarativeUI::SmartComponent* child : {column.mSortButton, column.mSelectorButton, column.mHeaderComponent})
            if (child != nullptr)
                child->RemoveListener(this);
}

void ResultListHeader::AddListener(IListener* inListener)
{
    // Refusing duplicates keeps a listener that registers twice from getting each event twice, and
    // one RemoveListener is then enough to detach it.
    if (inListener != nullptr && std::find(mListeners.begin(), mListeners.end(), inListener) == mListeners.end())
        mListeners.push_back(inListener);
}

void ResultListHeader::RemoveListener(IListener* inListener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), inListener), mListeners.end());
}

void ResultListHeader::NotifyColumnSelected(int32_t inColumn, int32_t inOption, bool inByUser)
{
    // The loop runs over a copy because a callback may add or remove listeners, which would
    // invalidate iterators into mListeners. Each entry is looked up again before its call, so a
    // listener removed by an earlier one in the same round is skipped. One added during the round
    // hears only the next event.
    const std::vector<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->OnColumnSelected(inColumn, inOption, inByUser);
}

void ResultListHeader::NotifySortOrderChanged(int32_t inColumn, int32_t inOption, bool inAscending)
{
    // Same scheme as NotifyColumnSelected: iterate a copy, and call only those still registered.
    const std::vector<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->OnSortOrderChanged(inColumn, inOption, inAscending);
}

std::string ResultListHeader::ChildName(const char* inKind, size_t inColumn) const
{
    return getName().toStdString() + inKind + std::to_string(inColumn + 1);
}

juce::Colour ResultListHeader::OwnTextColour() const
{
    return std::as_const(*this).GetTextDrawable().GetTextColour();
}

int32_t ResultListHeader::PaddingPixels() const
{
    // Truncates to whole pixels: a width of 250 with mPaddingX 0.03 gives 7, not 7.5.
    // LayoutChildren and Draw both take their padding from here, which keeps the title line and
    // the columns aligned.
    return static_cast<int32_t>(static_cast<float>(getWidth()) * mStyle.mPaddingX);
}

void ResultListHeader::UpdateAfterChildrenLoading()
{
    // The style's font sizes are turned into shares of the width at loading time, and Draw
    // multiplies them back. A size of 16 at width 400 becomes 0.04, which gives 24 once the header
    // is 600 wide. With no width yet the division is skipped and the shares keep their previous
    // values.
    if (getWidth() > 0)
    {
        mRelativeTitleFontSize = mStyle.mTitleFontSize / static_cast<float>(getWidth());
        mRelativeFontSize = mStyle.mFontSize / static_cast<float>(getWidth());
    }
    for (size_t i = 0; i < mColumns.size(); ++i)
    {
        ResultListColumn& column = mColumns[i];
        // A child that has the right name but is not a Button casts to null and is then treated as
        // absent.
        column.mSortButton = dynamic_cast<Button*>(GetChild(ChildName(" Sort Button ", i), true));
        column.mSelectorButton = dynamic_cast<Button*>(GetChild(ChildName(" Sel Button ", i), true));
        column.mHeaderComponent = GetChild(ChildName(" Header Component ", i), true);
        for (DeclarativeUI::SmartComponent* child : {column.mSortButton, column.mSelectorButton, column.mHeaderComponent})
            if (child != nullptr)
                child->AddListener(this);
    }
    // Gives the children their first colours without telling any listener; with no columns it does
    // nothing. mLoaded is set last because Draw paints no header content before it.
    SelectColumn(0);
    mLoaded = true;
}

void ResultListHeader::InitAfterAllGUILoaded(DeclarativeUI::SShared&)
{
    mWidthAtInit = static_cast<float>(getWidth());
}

void ResultListHeader::SelectColumn(int32_t inColumn)
{
    // The sign is tested before the cast, since a negative index would turn into a huge size_t. An
    // empty column list fails the second test for every index.
    if (inColumn < 0 || static_cast<size_t>(inColumn) >= mColumns.size())
        return;
    mSelectedColumn = inColumn;
    const juce::Colour active = OwnTextColour();
    const juce::Colour inactive = mStyle.mGreyTextColour;
    for (size_t i = 0; i < mColumns.size(); ++i)
    {
        const ResultListColumn& column = mColumns[i];
        const bool selected = static_cast<int32_t>(i) == inColumn;
        const juce::Colour colour = selected ? active : inactive;
        if (auto* sort = dynamic_cast<Button*>(column.mSortButton))
        {
            // The three toggle colours are all the same, so the button's text colour depends on
            // the selection alone.
            sort->SetToggleTextColours(colour, colour, colour);
            sort->SetTextColour(colour.getARGB());
            // Where a title component exists, it can be clicked to select the column, so the sort
            // button shows on the selected column only. Without one the sort button stays visible,
            // as a hidden button could not be clicked to pick its column.
            if (column.mHeaderComponent != nullptr)
                sort->setVisible(selected);
            sort->repaint();
        }
        if (column.mHeaderComponent != nullptr)
        {
            column.mHeaderComponent->SetTextColour(colour.getARGB());
            column.mHeaderComponent->repaint();
        }
    }
}

void ResultListHeader::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    for (ResultListColumn& column : mColumns)
        for (DeclarativeUI::SmartComponent* button : {column.mSortButton, column.mSelectorButton})
            if (button != nullptr)
                button->LayoutChildren();
    // Padding is taken off both sides. At width 400 with mPaddingX 0.05 it is 20, leaving 360: two
    // columns of proportion 0.5 get 180 pixels each, starting at 20 and 200.
    const int32_t padding = PaddingPixels();
    LayoutResultListColumns(mColumns, getWidth() - 2 * padding, padding);
}

void ResultListHeader::SetSortGlyph(ResultListColumn& ioColumn)
{
    if (ioColumn.mSortButton != nullptr)
        ioColumn.mSortButton->SetText(ioColumn.mAscending ? kAscendingGlyph : kDescendingGlyph);
}

void ResultListHeader::onSmartComponentClicked(DeclarativeUI::SmartComponent& inSource, const juce::MouseEvent&)
{
    GuardUi("ResultListHeader click", [&]
            {
                // Absent children are null and can never equal the address of inSource, so they
                // need no test of their own.
                for (size_t i = 0; i < mColumns.size(); ++i)
                {
                    ResultListColumn& column = mColumns[i];
                    const auto index = static_cast<int32_t>(i);
                    if (&inSource == column.mSortButton)
                    {
                        // Only a click on the column already selected flips the direction. Coming
                        // from another column, the first click keeps the direction this one had: a
                        // column left descending sorts descending again.
                        if (index == mSelectedColumn)
                            column.mAscending = !column.mAscending;
                        SetSortGlyph(column);
                        // Sent before SelectColumn, so a listener that calls GetSelectedColumn
                        // here still gets the previous column and has to rely on the index it is
                        // passed. The title component's branch selects first.
                        NotifySortOrderChanged(index, column.mOptionIndex, column.mAscending);
                        SelectColumn(index);
                        return;
                    }
                    if (&inSource == column.mSelectorButton)
                    {
                        // With fewer than two options there is nothing to choose between, so no
                        // menu opens.
                        if (column.mOptions.size() < 2)
                            return;
                        MenuModel menu;
                        // Item ids are the option index plus 1, because 0 is the answer of a
                        // dismissed menu. Three options get the ids 1, 2 and 3, and ApplyOption
                        // subtracts the 1 again.
                        for (size_t option = 0; option < column.mOptions.size(); ++option)
                            menu.AddItem(static_cast<int32_t>(option) + 1, column.mOptions[option],
                                         static_cast<int32_t>(option) == column.mOptionIndex);
                        menu.mTarget = column.mSelectorButton;
                        // The menu answers later; the choice is applied only while we exist.
                        ModalUi::ShowMenu(menu, *this, [this, i](int32_t inChoice) { ApplyOption(i, inChoice); });
                        return;
                    }
                    if (&inSource == column.mHeaderComponent)
                    {
                        // As with the sort button, the first click on a title selects the column
                        // and a further one reverses it. Both cases end in a sort order event, but
                        // only a change of column also sends a column event.
                        if (index == mSelectedColumn)
                        {
                            column.mAscending = !column.mAscending;
                            SetSortGlyph(column);
                        }
                        else
                        {
                            SelectColumn(index);
                            NotifyColumnSelected(index, 0, true);
                        }
                        NotifySortOrderChanged(index, column.mOptionIndex, column.mAscending);
                        repaint();
                        return;
                    }
                }
            });
}

// Runs when the menu answers, possibly long after the click. The column therefore arrives as an
// index, which can be checked again, and not as a reference into mColumns that a change of columns
// would leave dangling.
void ResultListHeader::ApplyOption(size_t inColumn, int32_t inChoice)
{
    GuardUi("ResultListHeader option", [&]
            {
                // The columns may have been replaced while the menu was open.
                if (inChoice <= 0 || inColumn >= mColumns.size())
                    return;
                ResultListColumn& column = mColumns[inColumn];
                // The test above has excluded 0 and below, so the subtraction cannot wrap: choice
                // 2 becomes option 1.
                const auto option = static_cast<size_t>(inChoice - 1);
                if (option >= column.mOptions.size())
                    return;
                const auto index = static_cast<int32_t>(inColumn);
                column.mOptionIndex = static_cast<int32_t>(option);
                // The chosen option's text becomes the column's title. Draw paints it or hands it
                // to the title component, which is why a repaint closes this method.
                column.mTitle = column.mOptions[option];
                NotifyColumnSelected(index, column.mOptionIndex, true);
                // A column that was already selected reports its new option through the column
                // event alone; the sort order event follows only when the selection moves.
                if (index != mSelectedColumn)
                {
                    SelectColumn(index);
                    NotifySortOrderChanged(index, column.mOptionIndex, column.mAscending);
                }
                repaint();
            });
}

void ResultListHeader::OnMouseEnter(DeclarativeUI::SmartComponent& inSource, const juce::MouseEvent&)
{
    // Only title components react to hovering: they take the selected column's colour until
    // OnMouseExit restores theirs.
    for (const ResultListColumn& column : mColumns)
        if (&inSource == column.mHeaderComponent)
        {
            inSource.SetTextColour(OwnTextColour().getARGB());
            inSource.repaint();
        }
}

void ResultListHeader::OnMouseExit(DeclarativeUI::SmartComponent& inSource, const juce::MouseEvent&)
{
    for (size_t i = 0; i < mColumns.size(); ++i)
        if (&inSource == mColumns[i].mHeaderComponent)
        {
            // The selected column keeps the active colour when the mouse leaves, as SelectColumn
            // set it; the others go back to grey.
            const bool selected = static_cast<int32_t>(i) == mSelectedColumn;
            inSource.SetTextColour((selected ? OwnTextColour() : mStyle.mGreyTextColour).getARGB());
            inSource.repaint();
        }
}

void ResultListHeader::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    if (!mLoaded)
        return;
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    const int32_t padding = PaddingPixels();
    // With a title the height is split in quarters: at height 80, q is 20, the title line covers
    // 20 to 40 and the column titles 40 to 80. Without one q is 0 and the column titles get the
    // full height.
    const int32_t q = mTitle.empty() ? 0 : h / 4;
    const int32_t bandBottom = 2 * q;
    const float titleSize = static_cast<float>(w) * mRelativeTitleFontSize;
    const float size = static_cast<float>(w) * mRelativeFontSize;
    ioGraphics.setColour(std::as_const(*this).GetBackground().GetColour());
    ioGraphics.fillRect(ioGraphics.getClipBounds());
    if (mStyle.mDisplayTitle && !mTitle.empty())
    {
        ioGraphics.setColour(mStyle.mTitleColour);
        ioGraphics.setFont(ResultListFont(mStyle.mTitleFont, titleSize));
        ioGraphics.drawText(ResultListText(mTitle), padding, q, w - 2 * padding, q, juce::Justification::centredLeft, false);
    }
    if (mStyle.mDisplayTitle && !mSecondText.empty())
    {
        const float usable = static_cast<float>(w - 2 * padding);
        ioGraphics.setColour(mStyle.mActiveTextColour);
        ioGraphics.setFont(ResultListFont(mStyle.mFont, titleSize));
        ioGraphics.drawText(ResultListText(mSecondText), juce::Rectangle<float>(0.25f * usable, static_cast<float>(q),
                                                                         0.75f * usable, static_cast<float>(q)),
                            juce::Justification::centredLeft, true);
    }
    ioGraphics.setFont(ResultListFont(mStyle.mFont, size));
    for (size_t i = 0; i < mColumns.size(); ++i)
    {
        ResultListColumn& column = mColumns[i];
        if (column.mHeaderComponent != nullptr)
        {
            // A column with a title component is not painted here; its text is passed on instead.
            // Comparing first means SetText is called only when the title really changed, not on
            // every paint.
            if (column.mHeaderComponent->GetText() != column.mTitle)
                column.mHeaderComponent->SetText(column.mTitle);
            continue;
        }
        ioGraphics.setColour(static_cast<int32_t>(i) == mSelectedColumn ? OwnTextColour() : mStyle.mHeaderColour);
        ioGraphics.drawText(ResultListText(column.mTitle), column.mInnerX, bandBottom, column.mInnerWidth, h - bandBottom,
                            juce::Justification(column.mJustification), false);
    }
    ioGraphics.setColour(std::as_const(*this).GetBackground().GetColour());
    // Separators are one pixel wide, in the background colour, and sit on the left edge of every
    // column but the first. They come after the titles, so they cut through text that runs over
    // its column.
    if (bandBottom < h)
        for (size_t i = 1; i < mColumns.size(); ++i)
            ioGraphics.fillRect(mColumns[i].mX, bandBottom, 1, h - bandBottom);
    // The bar starts at the padding but runs to the right edge of the header. At height 80 and
    // scale factor 1 it lies at y 76.
    if (w > padding)
    {
        ioGraphics.setColour(mStyle.mBarColour);
        ioGraphics.fillRect(padding, static_cast<int32_t>(static_cast<float>(h) - 4.0f * GetScaleFactor()), w - padding, 1);
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
