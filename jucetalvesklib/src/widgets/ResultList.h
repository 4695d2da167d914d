#pragma once
// The base of the lists of rows (presets, store items, undo history): one column record per
// column, a selection of row indices, the hovered row, and the rows themselves behind ISRows.
// A click selects the row under the pointer and tells the list's listeners.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/widgets/ResultListStyle.h"

namespace juce
{
class Viewport;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
// The rows a result list shows.
class ISRows
{
public:
    virtual ~ISRows() = default;
    virtual size_t size() const = 0;
    // An empty text for a row outside the list.
    virtual std::string GetRowText(size_t inRow) const = 0;
    virtual void Refresh() = 0;
};

template <typename Row> class SRows : public ISRows
{
protected:
    std::vector<Row> mRows;
};

class ResultList : public DeclarativeUI::SmartComponent
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnResultListSelectionChanged(ResultList& inList,
                                                  const std::vector<int32_t>& inSelection) = 0;
    };

    struct Column
    {
        ResultListColumn mLayout;
        juce::Justification mJustification{juce::Justification::centredLeft};
    };

    // inRows must outlive the list (a derived list is usually its own rows).
    ResultList(const std::string& inName, const ResultListStyle& inStyle, ISRows& inRows,
               const std::string& inText);

    void AddListener(Listener* inListener);
    void RemoveListener(Listener* inListener);
    using SmartComponent::AddListener;
    using SmartComponent::RemoveListener;

    // Tells every listener; derived lists add their own reaction.
    virtual void OnSelectionChanged(const std::vector<int32_t>& inSelection);
    // Lets a derived list tint one row's text.
    virtual void AdjustRowColour(juce::Colour& ioColour, int32_t inRow);

    // The text colour the row is drawn with: active for a selected row, hover for the hovered
    // one, grey otherwise, then AdjustRowColour.
    juce::Colour GetRowTextColour(int32_t inRow);
    // -1 when inY is on no row.
    int32_t GetRowAt(int32_t inY) const;
    // Selects exactly inRow (when it exists) and reports it like a click.
    void SelectRow(int32_t inRow);
    // Places the columns; in a viewport the list also takes the height of its rows.
    void Relayout();
    // A list inside a juce::Viewport finds it on its own; this one wins when set.
    void SetViewport(juce::Viewport* inViewport) { mViewport = inViewport; }
    juce::Viewport* GetViewport() const;
    // Scrolls the viewport, if any, so that inRow is the top row.
    void ScrollToRow(int32_t inRow);

    const std::vector<int32_t>& GetSelection() const { return mSelection; }
    int32_t GetHoveredRow() const { return mHoveredRow; }
    const std::vector<Column>& GetColumns() const { return mColumns; }
    const ResultListStyle& GetStyle() const { return mStyle; }
    const std::string& GetText() const override { return mText; }
    int32_t GetBlankRowsAfter() const { return mBlankRowsAfter; }
    bool GetMeasuresRowTexts() const { return mMeasureRowTexts; }
    DeclarativeUI::Signal<void()>& ListChanged() { return mListChanged; }

    void Draw(juce::Graphics& ioGraphics) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseMove(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;

protected:
    int32_t RowHeight() const;

    ResultListStyle mStyle;
    ISRows& mRowsInterface;
    std::string mText;
    std::vector<int32_t> mSelection;
    int32_t mHoveredRow = -1;
    bool mUpdating = false;
    DeclarativeUI::Signal<void()> mListChanged;
    juce::Viewport* mViewport = nullptr;
    std::vector<Column> mColumns;
    int32_t mBlankRowsAfter = 1;
    // Measures the row texts and draws the current row's text whole, without an ellipsis.
    bool mMeasureRowTexts = false;

private:
    std::vector<Listener*> mListeners;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
