#pragma once
// The thin decoration a browser column puts between its rows (horizontal) or between the items
// of one row (vertical). It draws nothing of its own: its look is its drawable's, copied from
// the template the browser declares; the columns it serves are named by "list-names".
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SShared;
struct WidgetRequest;
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
class MCBSeparator : public DeclarativeUI::SmartComponent
{
public:
    // The index of a separator copied for no particular gap.
    static constexpr uint64_t kNoIndex = std::numeric_limits<uint64_t>::max();

    MCBSeparator(const std::string& inName, DeclarativeUI::SShared* inShared);
    ~MCBSeparator() override;

    // "MCBSeparator": "list-names" (";"-separated, constants replaced) and "is-vertical".
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    // A copy named "tmp" with the drawable's look and the orientation; no list names, index 0.
    std::unique_ptr<MCBSeparator> CloneAs() const;
    // Takes the template's orientation, look and name (followed by "_" and the index unless it
    // is kNoIndex), then places itself.
    void CopyFromTemplate(const MCBSeparator& inTemplate, uint64_t inIndex, float inItemHeight,
                          float inItemWidth, uint64_t inItemsPerRow);
    void Place(const MCBSeparator& inTemplate, float inItemHeight, float inItemWidth,
               uint64_t inItemsPerRow);
    // The bounds Place gives, from the template's bounds, the scale and the gap index.
    static juce::Rectangle<int> PlacedBounds(juce::Rectangle<int> inTemplateBounds, float inScale,
                                             bool inVertical, uint64_t inIndex, float inItemHeight,
                                             float inItemWidth, uint64_t inItemsPerRow);

    const std::vector<std::string>& GetListNames() const { return mListNames; }
    uint64_t GetIndex() const { return mIndex; }
    void SetIndex(uint64_t inIndex) { mIndex = inIndex; }
    bool IsVertical() const { return mIsVertical; }

private:
    std::vector<std::string> mListNames;
    uint64_t mIndex = 0;
    bool mIsVertical = false;
    DeclarativeUI::SShared* mShared;
};
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
