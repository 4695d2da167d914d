#include "jucetalvesklib/src/widgets/ResultList.h"

#include <algorithm>
#include <cmath>

#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
ResultList::ResultList(const std::string& inName, const ResultListStyle& inStyle, ISRows& inRows,
                       const std::string& inText)
    : SmartComponent(inName), mStyle(inStyle), mRowsInterface(inRows), mText(inText)
{
}

void ResultList::AddListener(Listener* inListener)
{
    if (inListener != nullptr && std::find(mListeners.begin(), mListeners.end(), inListener) == mListeners.end())
        mListeners.push_back(inListener);
}

void ResultList::RemoveListener(Listener* inListener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), inListener), mListeners.end());
}

void ResultList::OnSelectionChanged(const std::vector<int32_t>& inSelection)
{
    // A listener may remove itself while being told.
    const std::vector<Listener*> listeners = mListeners;
    for (Listener* listener : listeners)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->OnResultListSelectionChanged(*this, inSelection);
}

void ResultList::AdjustRowColour(juce::Colour&, int32_t) {}

juce::Colour ResultList::GetRowTextColour(int32_t inRow)
{
    juce::Colour colour = mStyle.mGreyTextColour;
    if (std::find(mSelection.begin(), mSelection.end(), inRow) != mSelection.end())
        colour = mStyle.mActiveTextColour;
    else if (inRow == mHoveredRow)
        colour = mStyle.mHoverTextColour;
    AdjustRowColour(colour, inRow);
    return colour;
}

int32_t ResultList::RowHeight() const
{
    return static_cast<int32_t>(std::lround(mStyle.mRowHeight));
}

int32_t ResultList::GetRowAt(int32_t inY) const
{
    const int32_t height = RowHeight();
    if (height <= 0 || inY < 0)
        return -1;
    const int32_t row = inY / height;
    return static_cast<size_t>(row) < mRowsInterface.size() ? row : -1;
}

void ResultList::SelectRow(int32_t inRow)
{
    if (inRow < 0 || static_cast<size_t>(inRow) >= mRowsInterface.size())
        return;
    mSelection = {inRow};
    repaint();
    // A copy: a derived reaction may rebuild the selection while it is being reported.
    const std::vector<int32_t> selection = mSelection;
    OnSelectionChanged(selection);
}

void ResultList::Relayout()
{
    mUpdating = true;
    if (getParentComponent() != nullptr && GetViewport() != nullptr)
    {
        const auto rows = static_cast<int32_t>(mRowsInterface.size()) + mBlankRowsAfter;
        setSize(getWidth(), rows * RowHeight());
    }
    std::vector<ResultListColumn> layout;
    layout.reserve(mColumns.size());
    for (const Column& column : mColumns)
        layout.push_back(column.mLayout);
    LayoutResultListColumns(layout, getWidth(), 0);
    for (size_t i = 0; i < mColumns.size(); ++i)
        mColumns[i].mLayout = layout[i];
    mUpdating = false;
}

juce::Viewport* ResultList::GetViewport() const
{
    return mViewport != nullptr ? mViewport : findParentComponentOfClass<juce::Viewport>();
}

void ResultList::ScrollToRow(int32_t inRow)
{
    if (juce::Viewport* viewport = GetViewport())
        viewport->setViewPosition(viewport->getViewPositionX(), std::max(inRow, 0) * RowHeight());
}

void ResultList::resized()
{
    SmartComponent::resized();
    if (!mUpdating)
        Relayout();
}

void ResultList::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    const int32_t height = RowHeight();
    if (height <= 0)
        return;
    ioGraphics.setFont(mStyle.mFontSize > 0.0f ? mStyle.mFontSize : 12.0f);
    for (size_t i = 0; i < mRowsInterface.size(); ++i)
    {
        const auto row = static_cast<int32_t>(i);
        const bool selected = std::find(mSelection.begin(), mSelection.end(), row) != mSelection.end();
        const juce::Rectangle<int> area(0, row * height, getWidth(), height);
        if (!ioGraphics.clipRegionIntersects(area))
            continue;
        if (selected)
            ioGraphics.setColour(mStyle.mActiveBackgroundColour);
        else if (row == mHoveredRow)
            ioGraphics.setColour(mStyle.mHoverBackgroundColour);
        if (selected || row == mHoveredRow)
            ioGraphics.fillRect(area);
        ioGraphics.setColour(GetRowTextColour(row));
        const std::string text = mRowsInterface.GetRowText(i);
        for (const Column& column : mColumns)
        {
            const juce::Rectangle<int> textArea(column.mLayout.mInnerX, area.getY(),
                                                column.mLayout.mInnerWidth, height);
            ioGraphics.drawText(juce::String::fromUTF8(text.c_str()), textArea, column.mJustification,
                                !(mMeasureRowTexts && selected));
        }
    }
}

void ResultList::mouseDown(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDown(inEvent);
    GuardUi("ResultList click", [&] { SelectRow(GetRowAt(inEvent.getPosition().getY())); });
}

void ResultList::mouseMove(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseMove(inEvent);
    const int32_t row = GetRowAt(inEvent.getPosition().getY());
    if (row != mHoveredRow)
    {
        mHoveredRow = row;
        repaint();
    }
}

void ResultList::mouseExit(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseExit(inEvent);
    if (mHoveredRow != -1)
    {
        mHoveredRow = -1;
        repaint();
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
