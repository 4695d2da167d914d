#pragma once
// The strip over a result list: an optional title line and one title per column, each column
// optionally served by children of the GUI description (a sort button, an option selector and a
// title component) with which the user picks the sorting column, its direction and, where a
// column offers several meanings, the one it shows. Its columns line up with the list's cells.
#include <cstdint>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/ResultListStyle.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class ResultListHeader : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    // Glyphs of the sort buttons' icon font.
    static constexpr const char* kAscendingGlyph = "\xEF\x83\x98";  // U+F0D8
    static constexpr const char* kDescendingGlyph = "\xEF\x83\x97"; // U+F0D7

    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnColumnSelected(int32_t /*inColumn*/, int32_t /*inOption*/, bool /*inByUser*/) {}
        virtual void OnSortOrderChanged(int32_t /*inColumn*/, int32_t /*inOption*/, bool /*inAscending*/) {}
    };

    ResultListHeader(const std::string& inName, const ResultListStyle& inStyle);
    ~ResultListHeader() override;

    void AddListener(IListener* inListener);
    void RemoveListener(IListener* inListener);
    using SmartComponent::AddListener;
    using SmartComponent::RemoveListener;

    // Ignored out of range.
    void SelectColumn(int32_t inColumn);
    void NotifyColumnSelected(int32_t inColumn, int32_t inOption, bool inByUser);
    void NotifySortOrderChanged(int32_t inColumn, int32_t inOption, bool inAscending);

    int32_t GetSelectedColumn() const { return mSelectedColumn; }
    const std::vector<ResultListColumn>& GetColumns() const { return mColumns; }
    const std::string& GetTitleText() const { return mTitle; }
    const std::string& GetSecondText() const { return mSecondText; }
    bool IsLoaded() const { return mLoaded; }
    int32_t PaddingPixels() const;
    // The names the column children are looked up by: H + " Sort Button " + n, n from 1.
    std::string ChildName(const char* inKind, size_t inColumn) const;

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inSource, const juce::MouseEvent& inEvent) override;
    void OnMouseEnter(DeclarativeUI::SmartComponent& inSource, const juce::MouseEvent& inEvent) override;
    void OnMouseExit(DeclarativeUI::SmartComponent& inSource, const juce::MouseEvent& inEvent) override;

protected:
    const std::vector<IListener*>& GetListeners() const { return mListeners; }
    void SetSortGlyph(ResultListColumn& ioColumn);
    juce::Colour OwnTextColour() const;
    // The option menu's choice for a column; 0 (dismissed) changes nothing.
    void ApplyOption(size_t inColumn, int32_t inChoice);

    ResultListStyle mStyle;
    std::string mTitle;
    std::string mSecondText;
    std::vector<ResultListColumn> mColumns;
    float mWidthAtInit = 0.0f;

private:
    bool mLoaded = false;
    int32_t mSelectedColumn = 0;
    float mRelativeTitleFontSize = 0.0f;
    float mRelativeFontSize = 0.0f;
    std::vector<IListener*> mListeners;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
