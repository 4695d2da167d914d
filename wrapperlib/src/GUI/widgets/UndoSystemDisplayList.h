#pragma once
// The editor's history list: one row per state of the plug-in's undo history, from "Initial
// State" to the newest change. The current state is selected and kept in view, older rows may be
// drawn darker, and selecting a row moves the history to that state.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/ResultList.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::WrapperLib
{
struct SUndoSystemDisplayListRow
{
    std::string mText;
};

class UndoSystemDisplayList : public JuceTalveskLib::Widgets::ResultList,
                              public JuceTalveskLib::Widgets::SRows<SUndoSystemDisplayListRow>,
                              public IUndoSystem::Listener
{
public:
    // Listens to inUndo (not null) from here on and shows its rows.
    UndoSystemDisplayList(const std::string& inName, const JuceTalveskLib::Widgets::ResultListStyle& inStyle,
                          IUndoSystem& inUndo);
    ~UndoSystemDisplayList() override;

    // "undosystemdisplaylist": the result-list attributes and "text-gradient" (default true).
    // Throws CException when an attribute is missing or there is no history to show.
    static std::unique_ptr<JuceTalveskLib::DeclarativeUI::SmartComponent>
    Create(JuceTalveskLib::DeclarativeUI::WidgetRequest& ioRequest);

    void SetFade(bool inFade);
    bool GetFade() const { return mFade; }

    void OnUndoHistoryChanged() override;
    void OnSelectionChanged(const std::vector<int32_t>& inSelection) override;
    void AdjustRowColour(juce::Colour& ioColour, int32_t inRow) override;

    size_t size() const override { return mRows.size(); }
    std::string GetRowText(size_t inRow) const override;
    void Refresh() override;

private:
    IUndoSystem& mUndo;
    bool mFade = false;
};
} // namespace Talvesk::WrapperLib
