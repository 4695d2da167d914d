#pragma once
// The store's preset list on its pack page and its header: four columns (name, designer,
// instrument, type) over the store controller's result rows, one row selected at a time, no
// deletion; the header's sort buttons report the sort the controller re-runs its query with.
// Message thread.
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/SoundStore/SoundStoreController.h"
#include "jucetalvesklib/src/widgets/ResultList.h"
#include "jucetalvesklib/src/widgets/ResultListHeader.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
using StoreResultListRow = StoreResultRow;

class StoreResultListHeader : public Widgets::ResultListHeader
{
public:
    StoreResultListHeader(const std::string& inName, const Widgets::ResultListStyle& inStyle);
    // "storeresultlistheader".
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);
    // The first column ascending, reported as a sort change.
    void ResetSort();
};

class StoreResultList : public Widgets::ResultList, public Widgets::SRows<StoreResultListRow>
{
public:
    StoreResultList(const std::string& inName, const Widgets::ResultListStyle& inStyle);
    // "storeresultlist".
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Replaces the rows as a whole, then RowsChanged.
    void SetRows(std::vector<StoreResultListRow> inRows);
    // The row at inRow; the empty row out of range.
    const StoreResultListRow& GetRow(int32_t inRow) const;

    // --- ISRows --------------------------------------------------------------------------------
    int32_t GetRowCount() const override { return static_cast<int32_t>(mRows.size()); }
    // 0 name, 1 designer, 2 instrument, 3 type, 4 pack.
    std::string GetCell(int32_t inRow, int32_t inColumn) const override;
    // No row selected, laid out again, repainted, "ListChanged" once.
    void RowsChanged() override;

private:
    StoreResultListRow mEmpty;
};
} // namespace Talvesk::JuceTalveskLib
