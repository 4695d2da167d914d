#pragma once
// A thin strip that follows a free piano roll: its selection range, the extent of the selected
// notes and the cursor. It finds its roll by name once the whole GUI is built; an unknown name
// leaves it blank but working.
#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/rolls/FreePianoRoll.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
template <size_t N> class FreePianoRollRangeDisplay;

template <>
class FreePianoRollRangeDisplay<1024> : public DeclarativeUI::SmartComponent, public FreePianoRollListener<1024>
{
public:
    using Notes = FreeNoteList<1024>;

    struct Settings
    {
        juce::Colour mRange{0x33ffffff};
        juce::Colour mSelectedNotes{0xffffffff};
        juce::Colour mCursor{0xffffffff};
        float mRangeHeight = 20.0f;
        float mSelectedNotesHeight = 4.0f;
        float mCursorHeight = 20.0f;
        float mCursorWidth = 10.0f;
    };

    // Throws CException for a maximum length below 1.
    FreePianoRollRangeDisplay(const std::string& inName, int32_t inMaxLength, std::string inRollName);
    ~FreePianoRollRangeDisplay() override;

    // "freepianoroll-range-display".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void LayoutChildren() override;
    void InitFromXML(const Node* inNode, const Node* inStyle, DeclarativeUI::SShared& ioShared) override;
    void OnNotesChanged(const Notes& inNotes) override;
    void OnRangeChanged(FreeRange inRange) override;

    const Settings& GetSettings() const { return mSettings; }
    const std::string& GetRollName() const { return mRollName; }
    const Notes& GetNotes() const { return mNotes; }
    FreeRange GetRange() const { return mRange; }

private:
    int32_t mMaxLength;
    std::string mRollName;
    Settings mSettings;
    Notes mNotes;
    FreeRange mRange;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
