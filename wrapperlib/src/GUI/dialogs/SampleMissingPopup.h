#pragma once
// The popup that lists the sample files the samples managers could not load: one row per
// missing sample with its path and a "Locate" (or, in copy mode, "Reimport") button that opens
// a file chooser. A located file is used where it is, or first copied next to where the sample
// was expected. The popup shows itself with its first row and hides with its last. Message
// thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/ATopLevelComponent.h"
#include "wrapperlib/src/actions/SamplesManager.h"

namespace Talvesk::JuceTalveskLib
{
class Button;
class TextBox;
namespace DeclarativeUI
{
struct WidgetRequest;
}
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::WrapperLib
{
// What the popup needs of a samples manager.
class IMissingSampleSource
{
public:
    virtual ~IMissingSampleSource() = default;
    virtual std::vector<uint32_t> GetSampleIds() const = 0;
    // Accepted file patterns joined with ";" ("*.wav;*.aif").
    virtual std::string GetFilePatterns() const = 0;
    // Folders below which the popup may create a missing sample's folder.
    virtual std::vector<std::string> GetSampleRoots() const = 0;
    // Points the sample at inPath; the manager's status code.
    virtual int32_t SetSampleFromPath(const std::string& inPath, uint32_t inSampleId) = 0;
};

class SampleMissingPopup : public JuceTalveskLib::Widgets::ATopLevelComponent, public ISamplesManager::IListener
{
public:
    struct Row
    {
        uint32_t mSampleId = 0;
        std::string mPath;
    };
    // How the rows look: one background and text colour for boxes and buttons, the buttons'
    // hover colour (0x00FFFFFF: none) and the two fonts at the popup's loaded width.
    struct RowStyle
    {
        juce::Colour mBackground{0x00000000u};
        juce::Colour mText{0x00000000u};
        juce::Colour mButtonHover{0x00000000u};
        juce::Font mBoxFont;
        juce::Font mButtonFont;
    };

    // "sample-missing-popup". Throws CException unless title="SampleMissingPopup".
    static std::unique_ptr<JuceTalveskLib::DeclarativeUI::SmartComponent>
    Create(JuceTalveskLib::DeclarativeUI::WidgetRequest& ioRequest);

    SampleMissingPopup(const std::string& inName, bool inCopyMode);
    SampleMissingPopup(const std::string& inName, bool inCopyMode, const RowStyle& inStyle);
    ~SampleMissingPopup() override;

    // A samples manager of the plug-in: the popup listens to it until it goes away.
    void AddManager(SamplesManager& ioManager);
    void RemoveManager(ISamplesManager& ioManager);
    // A source the caller keeps alive until RemoveSource; its notifications come through
    // OnSampleChanged.
    void AddSource(IMissingSampleSource& inSource);
    void RemoveSource(IMissingSampleSource& inSource);

    // ISamplesManager::IListener.
    void OnSampleChanged(uint32_t inSampleId, int32_t inStatus, const std::string& inPath) override;
    void OnSamplesManagerDeleted(ISamplesManager& inManager) override { RemoveManager(inManager); }
    void SamplesManagerReplaced(ISamplesManager& inManager) override;

    void AddOrUpdateRow(uint32_t inSampleId, const std::string& inPath);
    void RemoveRow(uint32_t inSampleId);
    // Opens the file chooser for the row's sample; the choice is applied when it arrives.
    void LocateSample(uint32_t inSampleId, const std::string& inPath);
    // Applies a located file to every row that misses inMissingPath.
    void ApplyLocatedFile(uint32_t inSampleId, const std::string& inMissingPath, const std::string& inChosen);

    // Throws CException when the top part, the bottom part or the OK button is missing.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void onSmartComponentClicked(JuceTalveskLib::DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;

    // The height for inRows rows at the current width.
    int HeightFor(size_t inRows) const;
    bool IsCopyMode() const { return mCopyMode; }
    const RowStyle& GetRowStyle() const { return mStyle; }
    const std::vector<Row>& GetRows() const { return mRows; }
    JuceTalveskLib::Button* GetRowButton(size_t inRow) const;
    JuceTalveskLib::TextBox* GetRowBox(size_t inRow) const;

private:
    class ManagerSource;
    struct SourceEntry
    {
        IMissingSampleSource* mSource = nullptr;
        std::vector<uint32_t> mIds;
        // Set for a samples manager added with AddManager.
        SamplesManager* mManager = nullptr;
        std::unique_ptr<ManagerSource> mOwned;
    };

    void RemoveEntry(size_t inEntry);
    IMissingSampleSource* SourceOf(uint32_t inSampleId) const;
    // The row's fonts at the current width.
    void ApplyRowFonts(size_t inRow);
    // The path the sample should use after inChosen was picked for inMissingPath.
    std::string ResolveChosenPath(const std::string& inMissingPath, const std::string& inChosen,
                                  const IMissingSampleSource& inSource) const;

    bool mCopyMode = false;
    std::vector<Row> mRows;
    std::vector<std::unique_ptr<JuceTalveskLib::Button>> mRowButtons;
    std::vector<std::unique_ptr<JuceTalveskLib::TextBox>> mRowBoxes;
    std::vector<SourceEntry> mSources;
    float mTopRatio = 0.f;
    float mBottomRatio = 0.f;
    float mRowRatio = 0.f;
    float mBoxFontRatio = 1.f;
    float mButtonFontRatio = 1.f;
    RowStyle mStyle;
    JuceTalveskLib::DeclarativeUI::SmartComponent* mTop = nullptr;
    JuceTalveskLib::DeclarativeUI::SmartComponent* mBottom = nullptr;
    JuceTalveskLib::DeclarativeUI::SmartComponent* mOkButton = nullptr;
    bool mInLayout = false;
    bool mNotified = false;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
} // namespace Talvesk::WrapperLib
