#pragma once
// The Export tab: a grid of buttons that start the tools' exports, imports and parameter
// exports on the controller's worker, the export folder with its chooser, and the file choosers
// and bank menu those operations need.
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/debug/SoundDesignManager/SDLookAndFeel.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerModeController.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
class TabExport : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr juce::uint32 kBackground = 0xFF27272D;
    static constexpr juce::uint32 kButtonColour = 0xFF47464D;

    explicit TabExport(SoundDesignerModeController& inController);
    ~TabExport() override;

    void paint(juce::Graphics& ioGraphics) override;
    void resized() override;
    void buttonClicked(juce::Button* inButton) override;

    // The banks "Import As Factory" offers: the effect banks for an effect product, else its
    // factory banks.
    static std::vector<std::string> GetImportBankNames(uint32_t inProductId);

    juce::TextButton& GetYamlButton() { return mYaml; }
    juce::TextButton& GetInAppButton() { return mInApp; }
    juce::TextButton& GetCsvButton() { return mCsv; }
    juce::TextButton& GetCommentsButton() { return mComments; }
    juce::TextButton& GetArtistsButton() { return mArtists; }
    juce::TextButton& GetSpellButton() { return mSpell; }
    juce::TextButton& GetImportFactoryButton() { return mImportFactory; }
    juce::TextButton& GetImportDefaultButton() { return mImportDefault; }
    juce::TextButton& GetImportCommentsButton() { return mImportComments; }
    juce::TextButton& GetParamsButton() { return mParams; }
    juce::TextButton& GetDiffButton() { return mDiff; }
    juce::TextButton& GetFolderButton() { return mFolder; }
    juce::Label& GetSectionLabel() { return mSection; }
    juce::Label& GetFolderLabel() { return mFolderLabel; }

private:
    // The import's inputs go to the controller inside the task, so a choice made while another
    // task runs never reaches that task.
    void StartImport(const std::string& inFile, const std::string& inBank, int inKind);
    void ChooseParameterFile(bool inDiff);
    void ChooseFolder();
    void ChooseFactoryBank();

    SDLookAndFeel mLook;
    juce::TextButton mYaml{"Export to Yaml"};
    juce::TextButton mInApp{"Export to InApp"};
    juce::TextButton mCsv{"Export to .CSV"};
    juce::TextButton mComments{"Export Comments"};
    juce::TextButton mArtists{"Export Artists"};
    juce::TextButton mSpell{"Spell Issues"};
    juce::TextButton mImportFactory{"Import As Factory"};
    juce::TextButton mImportDefault{"Import As Default"};
    juce::TextButton mImportComments{"Import Comments"};
    juce::Label mSection;
    juce::TextButton mParams{"Export all params\nto .CSV"};
    juce::TextButton mDiff{"Export diff between\npresets to .CSV"};
    juce::TextButton mFolder{"Select Folder"};
    juce::Label mFolderLabel;
    SoundDesignerModeController& mController;
};
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
