#pragma once
// The base of the lists of rows (presets, store items, MIDI assignments, undo history): rows
// painted by hand in proportional columns, behind an ISRows model, with hover, single, multiple
// and range selection, double clicks, right clicks, keyboard stepping, drag-out of the selected
// rows and a sliding display of over-long cells in the hovered row.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/widgets/Clock.h"
#include "jucetalvesklib/src/widgets/ResultListStyle.h"

namespace juce
{
class Viewport;
class DragAndDropContainer;
} // namespace juce

namespace Talvesk::JuceTalveskLib::Widgets
{
class ZoomableComponent;

// The rows a result list shows. A model implements either the cell operations or the older
// single-text ones (size, GetRowText, Refresh), which the cell operations fall back on.
class ISRows
{
public:
    virtual ~ISRows() = default;
    virtual int32_t GetRowCount() const { return static_cast<int32_t>(size()); }
    // "" for a row or column outside the model.
    virtual std::string GetCell(int32_t inRow, int32_t inColumn) const
    {
        return inRow >= 0 && inColumn == 0 ? GetRowText(static_cast<size_t>(inRow)) : std::string();
    }
    // Called by the concrete list after it replaced its rows.
    virtual void RowsChanged() { Refresh(); }

    virtual size_t size() const { return 0; }
    virtual std::string GetRowText(size_t) const { return {}; }
    virtual void Refresh() {}
};

template <typename Row> class SRows : public ISRows
{
protected:
    std::vector<Row> mRows;
};

class ResultList : public DeclarativeUI::SmartComponent
{
public:
    static constexpr int32_t kDoubleClick = 0;
    static constexpr int32_t kSingleClick = 1;
    static constexpr int32_t kRightClick = 2;
    static constexpr double kDoubleClickMs = 400.0;
    static constexpr int32_t kDragThreshold = 6;
    static constexpr size_t kMaxDragImageRows = 25;
    static constexpr int32_t kMarqueePauseMs = 500;
    static constexpr int32_t kMarqueeTickMs = 30;
    static constexpr int32_t kMarqueeMsPerPixel = 20;

    // The owner's view of the list. Click types: kDoubleClick, kSingleClick, kRightClick.
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnRowClicked(int32_t /*inRow*/, int32_t /*inClickType*/) {}
        virtual void OnDeleteRequested(const std::vector<int32_t>& /*inRows*/) {}
        virtual void OnListEvent(int32_t /*inValue1*/, int32_t /*inValue2*/, bool /*inFlag*/) {}
        virtual void OnSelectionChanged(const std::vector<int32_t>& /*inRows*/) {}
        virtual void OnHoveredRowChanged(int32_t /*inRow*/) {}
    };

    // Hears the selection once a click, key or call has settled it.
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

    // How a list sizes and tints its rows (every list counts its clicks on the release): a
    // compact list keeps its given box outside a viewport, paints before it is loaded and draws
    // each row's text in the row's own tint; the other takes the height of its rows and draws
    // its texts in the text colour, the selected and hovered rows in theirs.
    enum class RowLook
    {
        kCompact,
        kSizedToRows,
    };

    // inRows must outlive the list (a derived list is usually its own rows). inFirstRowFont,
    // when not empty, draws row 0.
    ResultList(const std::string& inName, const ResultListStyle& inStyle, ISRows& inRows,
               const std::string& inFirstRowFont, RowLook inLook = RowLook::kCompact);
    ~ResultList() override;

    void AddListener(IListener* inListener);
    void RemoveListener(IListener* inListener);
    void AddListener(Listener* inListener);
    void RemoveListener(Listener* inListener);
    using SmartComponent::AddListener;
    using SmartComponent::RemoveListener;

    // Called with the settled selection; tells every Listener. Derived lists add their reaction.
    virtual void OnSelectionChanged(const std::vector<int32_t>& inSelection);
    // Lets a derived list tint one row's text.
    virtual void AdjustRowColour(juce::Colour& ioColour, int32_t inRow);

    virtual void HandleRowClick(int32_t inClickType, int32_t inRow, int32_t inX,
                                const juce::ModifierKeys& inModifiers);
    virtual bool IsRowClickable(int32_t inRow) const;
    virtual void NotifyDeleteRequested(const std::vector<int32_t>& inRows);
    virtual void NotifyListEvent(int32_t inValue1, int32_t inValue2, bool inFlag);
    virtual void NotifyRowClicked(int32_t inRow, int32_t inClickType);
    virtual void NotifySelectionChanged(const std::vector<int32_t>& inRows);
    virtual void NotifyHoveredRowChanged(int32_t inRow);
    virtual void SetSelectedRows(const std::vector<int32_t>& inRows, bool inScroll);
    virtual void SetHighlightedRow(int32_t inRow);
    virtual void UpdateAccessibilityText(const std::string& inText, bool inAnnounce);
    virtual int32_t GetColumnTextWidth(int32_t inColumn) const;
    // Both colours of one row's text, before the selection and hover colours apply.
    virtual void AdjustRowColours(juce::Colour& ioPrimary, juce::Colour& ioSecondary, int32_t inRow);
    virtual void UpdateHeight();
    virtual void StartRowDrag(juce::DragAndDropContainer& ioContainer, const juce::Image& inImage,
                              juce::Point<int> inOffset);

    void AddToSelection(int32_t inRow);
    void RemoveFromSelection(int32_t inRow);
    void ToggleInSelection(int32_t inRow);
    // From the anchor (the last selected row) to inRow, ascending.
    void SelectRange(int32_t inRow);
    // -1 above the list and past its blank rows.
    int32_t RowAt(int32_t inY) const;
    int32_t RowTop(int32_t inRow) const;
    int32_t FirstVisibleRow() const;
    int32_t LastVisibleRow() const;
    // Brings inRow to at least three rows from the edges of the scrolling owner.
    void ScrollToRowInView(int32_t inRow);
    void SelectFirstRowAndFocus();
    // The picture dragged with the rows and the offset that puts the press on its row.
    juce::Image BuildDragImage(const std::vector<int32_t>& inRows, juce::Point<int> inPress,
                               juce::Point<int>& outOffset) const;
    void StartMarquee();
    void SetMarqueeOffset(int32_t inRow, int32_t inOffset);
    // One marquee step (the timer's tick).
    void MarqueeTick();

    // The text colour the row is drawn with: active for a selected row, hover for the hovered
    // one, grey otherwise, then AdjustRowColour.
    juce::Colour GetRowTextColour(int32_t inRow);
    // -1 when inY is on no model row.
    int32_t GetRowAt(int32_t inY) const;
    // Selects exactly inRow (when it exists) and reports the settled selection.
    void SelectRow(int32_t inRow);
    // Places the columns; in a viewport the list also takes the height of its rows.
    void Relayout();
    // A list inside a juce::Viewport finds it on its own; this one wins when set.
    void SetViewport(juce::Viewport* inViewport) { mViewport = inViewport; }
    juce::Viewport* GetViewport() const;
    // Scrolls the viewport, if any, so that inRow is the top row.
    void ScrollToRow(int32_t inRow);

    // Times of clicks and the marquee's timer; the system clock unless a test gives another.
    void SetClock(IClock& ioClock);

    void SetMultiSelection(bool inOn) { mMultiSelection = inOn; }
    void SetSelectionDisabled(bool inOn) { mSelectionDisabled = inOn; }
    void SetDeleteKeyEnabled(bool inOn) { mDeleteKeyEnabled = inOn; }
    bool GetDeleteKeyEnabled() const { return mDeleteKeyEnabled; }
    void SetRightClickReported(bool inOn) { mRightClickReported = inOn; }
    void SetDragEnabled(bool inOn) { mDragEnabled = inOn; }
    bool IsDragInProgress() const { return mDragInProgress; }
    void SetMarqueeEnabled(bool inOn) { mMarqueeEnabled = inOn; }
    void SetBlankRowsAfter(int32_t inRows) { mBlankRowsAfter = std::max(inRows, 0); }
    void SetColumns(std::vector<Column> inColumns);

    const std::vector<int32_t>& GetSelection() const { return mSelection; }
    bool IsSelected(int32_t inRow) const;
    int32_t GetHoveredRow() const { return mHoveredRow; }
    int32_t GetHighlightedRow() const { return mHighlightedRow; }
    const std::vector<Column>& GetColumns() const { return mColumns; }
    const ResultListStyle& GetStyle() const { return mStyle; }
    const std::string& GetFirstRowFont() const { return mFirstRowFont; }
    bool IsLoaded() const { return mLoaded; }
    ZoomableComponent* GetScrollingOwner() const { return mScrollingOwner; }
    const std::vector<int32_t>& GetDraggedRows() const { return mDraggedRows; }
    const std::vector<int32_t>& GetMarqueeOffsets() const { return mMarqueeOffsets; }
    int32_t GetMarqueeOverflow() const { return mMarqueeOverflow; }
    const ClockTimer& GetMarqueeTimer() const { return *mMarqueeTimer; }
    int32_t GetBlankRowsAfter() const { return mBlankRowsAfter; }
    bool GetMeasuresRowTexts() const { return mMeasureRowTexts; }
    DeclarativeUI::Signal<void()>& ListChanged() { return mListChanged; }
    DeclarativeUI::Signal<void()>& ListDoubleClicked() { return mListDoubleClicked; }
    // Row height, horizontal padding and font size in pixels at the present width.
    int32_t RowHeight() const;
    int32_t PaddingPixels() const;
    float FontPixels() const;

    void Draw(juce::Graphics& ioGraphics) override;
    void resized() override;
    void LayoutChildren() override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void parentHierarchyChanged() override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseMove(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    bool keyPressed(const juce::KeyPress& inKey) override;
    void focusGained(FocusChangeType inCause) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // The list seen as one list item whose press is a Return key.
    class ResultListAH;

protected:
    int32_t RowCount() const { return mRowsInterface.GetRowCount(); }
    const std::vector<IListener*>& GetRowListeners() const { return mRowListeners; }
    // Clears the selection and the highlight, tells the listeners, selects inRow alone.
    void SelectAlone(int32_t inRow);
    void RepaintRow(int32_t inRow);
    void FindScrollingOwner();
    // The columns over the width less the padding on both sides.
    void LayoutColumns();
    juce::Font ListFont() const;

    ResultListStyle mStyle;
    ISRows& mRowsInterface;
    std::string mFirstRowFont;
    std::vector<int32_t> mSelection;
    int32_t mHoveredRow = -1;
    int32_t mHighlightedRow = -1;
    bool mUpdating = false;
    DeclarativeUI::Signal<void()> mListChanged;
    DeclarativeUI::Signal<void()> mListDoubleClicked;
    juce::Viewport* mViewport = nullptr;
    ZoomableComponent* mScrollingOwner = nullptr;
    std::vector<Column> mColumns;
    int32_t mBlankRowsAfter = 1;
    // Measures the row texts and draws the current row's text whole, without an ellipsis.
    bool mMeasureRowTexts = false;
    bool mSuppressScrollOnLayout = false;
    bool mSelectionDisabled = false;

private:
    // Set while a click clears the selection before it selects the row.
    bool mClearing = false;
    RowLook mLook;
    bool mLoaded = false;
    // Font size over the width at load; 0 until loaded (the style's size in pixels is used).
    float mRelativeFontSize = 0.0f;
    double mLastMouseUpMs = 0.0;
    int32_t mLastClickedRow = -1;
    bool mMultiSelection = true;
    bool mDeleteKeyEnabled = true;
    bool mRightClickReported = false;
    bool mDragEnabled = false;
    bool mDragInProgress = false;
    bool mMarqueeEnabled = false;
    IClock* mClock = &IClock::System();
    std::unique_ptr<ClockTimer> mMarqueeTimer;
    int32_t mMarqueeDuration = 0;
    int32_t mMarqueeOverflow = 0;
    int32_t mMarqueeRow = -1;
    int32_t mMarqueeElapsed = 0;
    std::vector<int32_t> mMarqueeOffsets;
    std::vector<int32_t> mDraggedRows;
    std::vector<Listener*> mListeners;
    std::vector<IListener*> mRowListeners;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
