#include "wrapperlib/src/GUI/widgets/UndoSystemDisplayList.h"

#include <algorithm>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"

namespace Talvesk::WrapperLib
{
namespace UI = JuceTalveskLib::DeclarativeUI;
using JuceTalveskLib::Widgets::ResultListStyle;

namespace
{
// Rows older than the current state are drawn from this share of their brightness up to 1.
constexpr float kHistoryFadeFloor = 0.6f;
// The current state is kept in view with this many older rows above it.
constexpr int32_t kHistoryRowsAboveCurrent = 2;
} // namespace

UndoSystemDisplayList::UndoSystemDisplayList(const std::string& inName, const ResultListStyle& inStyle,
                                             IUndoSystem& inUndo)
    : ResultList(inName, inStyle, *this, ""), mUndo(inUndo)
{
    mRows.emplace_back();
    mUndo.AddListener(this);
    // One column over the whole width, its text a little in from the left edge.
    Column column;
    column.mLayout.mProportion = 1.0f;
    column.mLayout.mMargin = 0.005f;
    column.mJustification = juce::Justification(33);
    mColumns = {column};
    mBlankRowsAfter = 0;
    mMeasureRowTexts = true;
    OnUndoHistoryChanged();
}

UndoSystemDisplayList::~UndoSystemDisplayList()
{
    // The history outlives the editor: a change after the list is gone must not reach it.
    mUndo.RemoveListener(this);
}

std::unique_ptr<UI::SmartComponent> UndoSystemDisplayList::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const ResultListStyle style =
        JuceTalveskLib::Widgets::GetResultListAttributes(&ioRequest.mNode, ioRequest.mTitle, shared);
    JuceTalveskLib::IPresetManager* presets = ioRequest.mBuilder.GetPresetManager();
    IUndoSystem* undo = presets != nullptr ? presets->GetUndoSystem() : nullptr;
    if (undo == nullptr)
        THROW_EXCEPTION("undosystemdisplaylist " << ioRequest.mTitle << ": no undo history to show");
    auto list = std::make_unique<UndoSystemDisplayList>(ioRequest.mTitle, style, *undo);
    list->SetFade(XMLUtils::GetBoolAttributeWithConstants("text-gradient", &ioRequest.mNode,
                                                          shared.GetStyleNode(&ioRequest.mNode), true,
                                                          shared.mDoubleConstants));
    return list;
}

void UndoSystemDisplayList::SetFade(bool inFade)
{
    mFade = inFade;
    repaint();
}

void UndoSystemDisplayList::OnUndoHistoryChanged()
{
    const int32_t current = mUndo.GetCurrentIndex();
    const int32_t count = std::max(mUndo.GetHistorySize(), 0);
    mRows.clear();
    for (int32_t i = 0; i <= count; ++i)
        mRows.push_back({mUndo.GetChangeName(i)});
    mSelection = {current};
    mHoveredRow = -1;
    Relayout();
    repaint();
    mListChanged();
    if (GetViewport() != nullptr)
        ScrollToRow(std::max(current - kHistoryRowsAboveCurrent, 0));
}

void UndoSystemDisplayList::OnSelectionChanged(const std::vector<int32_t>& inSelection)
{
    ResultList::OnSelectionChanged(inSelection);
    if (inSelection.size() == 1)
        mUndo.GoToIndex(inSelection.front());
}

void UndoSystemDisplayList::AdjustRowColour(juce::Colour& ioColour, int32_t inRow)
{
    // A single row (an empty history) keeps its full brightness.
    if (!mFade || mRows.size() < 2)
        return;
    const float share = static_cast<float>(inRow) / static_cast<float>(mRows.size() - 1);
    const float factor = kHistoryFadeFloor + (1.0f - kHistoryFadeFloor) * share;
    ioColour = ioColour.withBrightness(std::min(ioColour.getBrightness() * factor, 1.0f));
}

std::string UndoSystemDisplayList::GetRowText(size_t inRow) const
{
    return inRow < mRows.size() ? mRows[inRow].mText : std::string();
}

void UndoSystemDisplayList::Refresh()
{
    mHoveredRow = -1;
    Relayout();
    repaint();
    mListChanged();
}
} // namespace Talvesk::WrapperLib
