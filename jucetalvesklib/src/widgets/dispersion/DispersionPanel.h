#pragma once
// Per-voice offsets ("dispersion") of synthesis parameters: one vertical slider per voice gives
// the voice's offset (-1..1) of the parameter chosen in the combo box. Each selectable parameter
// keeps its offsets in a data parameter, one float per voice. The panel resets, exports and
// imports them (a text file, DispersionFile.h) and may show one activity LED per voice.
// A failed export or import is shown in the message popup and changes nothing.
// Message thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"

namespace Talvesk::JuceTalveskLib
{
class Button;
class Combobox;
namespace DeclarativeUI
{
struct WidgetRequest;
}

namespace Widgets
{
class DispersionPanel;
class IMessagePopup;
class Led;

class DispersionSlider : public IUncontrolledSlider
{
public:
    DispersionSlider(const std::string& inName, DispersionPanel* inPanel);
    float GetValue() const override { return mValue; }
    // Stores the value, shows it with six decimals and, outside a refresh, writes the panel's
    // selected data parameter.
    void SetValue(float inValue) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;

private:
    DispersionPanel* mPanel;
};

class DispersionPanel : public DeclarativeUI::SmartComponent,
                        public DeclarativeUI::IViewControlled,
                        public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr const char* kSelectionName = "Dispersion_ParameterSelection";

    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    // inIds: the selection parameter, the P data parameters, optionally V LED parameters.
    DispersionPanel(const std::string& inName, int32_t inVoices, const std::vector<int32_t>& inIds,
                    DeclarativeUI::IParameterControllerGenerator* inGenerator);
    ~DispersionPanel() override;

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;

    // The chooser-driven actions of the buttons.
    void Reset();
    void Export();
    void Import();
    // What the actions do with the chosen file; false with outError on failure (nothing
    // written to the parameters then).
    bool ExportTo(const juce::File& inFile, std::string& outError) const;
    bool ImportFrom(const juce::File& inFile, std::string& outError);

    void SetMessagePopup(IMessagePopup* inPopup) { mPopup = inPopup; }
    bool IsUpdating() const { return mUpdating; }
    // Writes the sliders' values into the selected data parameter.
    void WriteSliders();

    int32_t GetSelectableCount() const { return mSelectable; }
    const std::vector<DispersionSlider*>& GetSliders() const { return mSliders; }
    const std::vector<Led*>& GetLeds() const { return mLeds; }
    Button& GetResetButton() const { return *mReset; }
    Button& GetExportButton() const { return *mExport; }
    Button& GetImportButton() const { return *mImport; }
    Combobox& GetSelector() const { return *mSelector; }
    const std::vector<std::string>& GetNames() const { return mNames; }

private:
    int32_t SelectedIndex() const;
    std::vector<float> DataOf(size_t inEntry) const;
    void ReportFailure(const std::string& inText);
    std::vector<DeclarativeUI::SmartComponent*> OwnChildren() const;
    void Adopt(DeclarativeUI::SmartComponent* inChild);

    std::vector<int32_t> mIds;
    std::vector<std::string> mNames;
    int32_t mSelectable = 0;
    // Children of the panel, owned by it as a component.
    std::vector<DispersionSlider*> mSliders;
    std::vector<Led*> mLeds;
    Combobox* mSelector = nullptr;
    Button* mReset = nullptr;
    Button* mExport = nullptr;
    Button* mImport = nullptr;
    bool mUpdating = false;
    IMessagePopup* mPopup = nullptr;
};

// Registers "dispersion_panel" with the widget factory; false when it was refused (logged).
bool RegisterDispersionPanelWidget();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
