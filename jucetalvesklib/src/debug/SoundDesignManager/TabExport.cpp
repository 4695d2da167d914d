/*
 * Turns button clicks into export and import work for the controller. Plain exports start a task
 * at once; imports and parameter exports first ask for a file, and the factory import asks for a
 * bank before that. The answers are copied into the task, which refers to the controller and not
 * to this tab. A cancelled chooser or menu starts nothing. Choosing the export folder is the
 * exception: it sets the folder on the controller directly, without a task.
 */
#include "jucetalvesklib/src/debug/SoundDesignManager/TabExport.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
namespace
{
// Selects the controller call that StartImport makes. The header knows the kind only as an int,
// and StartImport treats a value other than the first two as a comments import.
enum ExportTabImportKind
{
    kImportDefault,
    kImportFactory,
    kImportComments,
};

// The request accepts either folders or files, never both, and its pattern filters nothing out.
FileChooserRequest ExportTabOpenRequest(const char* inTitle, bool inFolders)
{
    FileChooserRequest request;
    request.mTitle = inTitle;
    request.mPatterns = "*";
    request.mFlags = juce::FileBrowserComponent::openMode |
                     (inFolders ? juce::FileBrowserComponent::canSelectDirectories
                                : juce::FileBrowserComponent::canSelectFiles);
    return request;
}
} // namespace

// The names are copied into strings the caller owns, so a menu callback can keep the list after
// this method returns. The order is that of the bank table, and ChooseFactoryBank derives its menu
// numbers from it.
std::vector<std::string> TabExport::GetImportBankNames(uint32_t inProductId)
{
    std::vector<std::string> names;
    const auto banks = IsEffectInstrument(inProductId)
                           ? std::span<const std::string_view>(EffectFactoryBanks)
                           : GetFactoryBanksOfProduct(static_cast<int32_t>(inProductId));
    for (std::string_view bank : banks)
        names.emplace_back(bank);
    return names;
}

TabExport::TabExport(SoundDesignerModeController& inController) : mController(inController)
{
    mSection.setText("Actions on presets selected in the result list:", juce::dontSendNotification);
    // fromUTF8 keeps folder names with non-ASCII characters intact; a juce::String made directly
    // from a char pointer expects plain ASCII.
    mFolderLabel.setText(
        juce::String::fromUTF8(("Export Folder: " + mController.RefreshExportFolder()).c_str()),
        juce::dontSendNotification);
    mFolderLabel.setJustificationType(juce::Justification::centred);
    // Each button set up here also receives the shared look, so it needs an entry in the
    // destructor's list.
    const auto setUp = [this](juce::TextButton& ioButton)
    {
        ioButton.setColour(juce::TextButton::buttonColourId, juce::Colour(kButtonColour));
        ioButton.setColour(juce::TextButton::textColourOffId, juce::Colour(0xFFFFFFFF));
        ioButton.setLookAndFeel(&mLook);
        ioButton.addListener(this);
        addAndMakeVisible(ioButton);
    };
    for (juce::TextButton* button : {&mComments, &mArtists, &mCsv, &mYaml, &mInApp})
        setUp(*button);
    // Hidden only after setUp, which makes every button visible. Both stay laid out and connected
    // to buttonClicked, so making them visible is all it takes to use them.
    mInApp.setVisible(false);
    mYaml.setVisible(false);
    for (juce::TextButton* button :
         {&mSpell, &mImportDefault, &mImportFactory, &mImportComments, &mFolder, &mParams, &mDiff})
        setUp(*button);
    mSection.setLookAndFeel(&mLook);
    addAndMakeVisible(mSection);
    addAndMakeVisible(mFolderLabel);
}

TabExport::~TabExport()
{
    // Mirrors the constructor: whatever was given mLook drops it here, so that no component still
    // refers to the look when it is destroyed. The folder label never received it and is not
    // listed.
    for (juce::TextButton* button :
         {&mYaml, &mInApp, &mCsv, &mComments, &mArtists, &mSpell, &mImportFactory, &mImportDefault,
          &mImportComments, &mParams, &mDiff, &mFolder})
        button->setLookAndFeel(nullptr);
    mSection.setLookAndFeel(nullptr);
}

void TabExport::paint(juce::Graphics& ioGraphics)
{
    ioGraphics.fillAll(juce::Colour(kBackground));
}

// The grid has sixteen rows and six columns. At 1200 by 960 a cell is 200 by 60: exports start at
// y 60, imports at 180 and the parameter exports at 300. The section label then spans 255 to 285,
// just above its buttons. Import Comments skips a column to sit below Export Comments.
void TabExport::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int r = h / 16;
    const int c = w / 6;
    mFolderLabel.setBounds(0, 0, w / 2, h / 32);
    mFolder.setBounds(w / 2, 0, w / 2, h / 32);
    mYaml.setBounds(0, r, c, r);
    mInApp.setBounds(c, r, c, r);
    mCsv.setBounds(2 * c, r, c, r);
    mComments.setBounds(3 * c, r, c, r);
    mArtists.setBounds(4 * c, r, c, r);
    mSpell.setBounds(5 * c, r, c, r);
    mImportDefault.setBounds(0, 3 * r, c, r);
    mImportFactory.setBounds(c, 3 * r, c, r);
    mImportComments.setBounds(3 * c, 3 * r, c, r);
    mSection.setBounds(0, 5 * r - (3 * r) / 4, w / 2, h / 32);
    mParams.setBounds(0, 5 * r, c, r);
    mDiff.setBounds(c, 5 * r, c, r);
}

void TabExport::buttonClicked(juce::Button* inButton)
{
    try
    {
        // The tasks capture this reference instead of the tab's this pointer, so running one does
        // not touch the tab.
        SoundDesignerModeController& controller = mController;
        if (inButton == &mYaml)
            controller.RunTask([&controller] { controller.ExportPackDescription(); }, true);
        else if (inButton == &mInApp)
            controller.RunTask([&controller] { controller.ExportToInApp(); }, true);
        else if (inButton == &mCsv)
            controller.RunTask([&controller] { controller.ExportPresetsToCsv(); }, true);
        else if (inButton == &mComments)
            controller.RunTask([&controller] { controller.ExportComments(); }, true);
        else if (inButton == &mArtists)
            controller.RunTask([&controller] { controller.ExportArtists(); }, true);
        else if (inButton == &mSpell)
            controller.RunTask([&controller] { controller.ExportSpellIssues(); }, true);
        else if (inButton == &mImportDefault)
            ModalUi::ShowFileChooser(
                ExportTabOpenRequest("Choose a exported file...", false), *this,
                [this](const juce::Array<juce::File>& inFiles)
                {
                    // An empty list means that no file was chosen. The bank stays empty because
                    // only the factory import reads it.
                    if (!inFiles.isEmpty())
                        StartImport(inFiles[0].getFullPathName().toStdString(), {}, kImportDefault);
                });
        else if (inButton == &mImportFactory)
            ChooseFactoryBank();
        else if (inButton == &mImportComments)
            ModalUi::ShowFileChooser(ExportTabOpenRequest("Choose the comments file...", false),
                                     *this,
                                     [this](const juce::Array<juce::File>& inFiles)
                                     {
                                         if (!inFiles.isEmpty())
                                             StartImport(inFiles[0].getFullPathName().toStdString(),
                                                         {}, kImportComments);
                                     });
        else if (inButton == &mParams)
            ChooseParameterFile(false);
        else if (inButton == &mDiff)
            ChooseParameterFile(true);
        else if (inButton == &mFolder)
            ChooseFolder();
    }
    catch (const std::exception& error)
    {
        mController.ReportFailure("An export tab action failed", error);
    }
}

// Has its own handler because a chooser callback that runs after buttonClicked has returned is
// outside that method's try block.
void TabExport::StartImport(const std::string& inFile, const std::string& inBank, int inKind)
{
    SoundDesignerModeController& controller = mController;
    try
    {
        // The strings are captured by value because the arguments may be gone when the task runs.
        controller.RunTask(
            [&controller, inFile, inBank, inKind]
            {
                // The import calls take no arguments, so the file, and for a factory import the
                // bank, must be set on the controller before them.
                controller.SetSelectedFile(inFile);
                if (inKind == kImportFactory)
                {
                    controller.SetImportBankName(inBank);
                    controller.ImportAsFactoryBank();
                }
                else if (inKind == kImportDefault)
                    controller.ImportAsDefaultBank();
                else
                    controller.ImportComments();
            },
            true);
    }
    catch (const std::exception& error)
    {
        controller.ReportFailure("An export tab action failed", error);
    }
}

// Asks for the bank first and the file second; leaving either step ends the import with nothing
// changed on the controller.
void TabExport::ChooseFactoryBank()
{
    const std::vector<std::string> banks = GetImportBankNames(mController.GetInstrumentId());
    MenuModel menu;
    // Menu numbers start at 1 so that 0 can stand for no choice. With three banks, choice 2 yields
    // banks[1], while 0 and 4 are turned away in the callback.
    for (size_t i = 0; i < banks.size(); ++i)
        menu.AddItem(static_cast<int32_t>(i + 1), banks[i]);
    menu.mTarget = &mImportFactory;
    ModalUi::ShowMenu(menu, *this,
                      [this, banks](int32_t inChoice)
                      {
                          if (inChoice < 1 || static_cast<size_t>(inChoice) > banks.size())
                              return;
                          // Copied once more for the inner callback, which must not depend on the
                          // menu callback's captures still existing.
                          const std::string bank = banks[static_cast<size_t>(inChoice - 1)];
                          ModalUi::ShowFileChooser(
                              ExportTabOpenRequest("Choose an exported file...", false), *this,
                              [this, bank](const juce::Array<juce::File>& inFiles)
                              {
                                  if (!inFiles.isEmpty())
                                      StartImport(inFiles[0].getFullPathName().toStdString(), bank,
                                                  kImportFactory);
                              });
                      });
}

// inDiff picks both the suggested file name and the kind of export, so the two always agree. The
// suggestion lies in the current export folder, but the user may save elsewhere without changing
// that folder.
void TabExport::ChooseParameterFile(bool inDiff)
{
    FileChooserRequest request;
    request.mTitle = "Export params to...";
    request.mInitial = juce::File(juce::String::fromUTF8(mController.RefreshExportFolder().c_str()))
                           .getChildFile(inDiff ? "presets_diff.csv" : "presets.csv");
    request.mPatterns = "*.csv";
    request.mFlags = juce::FileBrowserComponent::saveMode |
                     juce::FileBrowserComponent::canSelectFiles |
                     juce::FileBrowserComponent::warnAboutOverwriting;
    ModalUi::ShowFileChooser(
        request, *this,
        [this, inDiff](const juce::Array<juce::File>& inFiles)
        {
            if (inFiles.isEmpty())
                return;
            SoundDesignerModeController& controller = mController;
            const std::string file = inFiles[0].getFullPathName().toStdString();
            try
            {
                // The path and flag travel inside the task by value, since this callback's locals
                // end before a task that runs later.
                controller.RunTask([&controller, file, inDiff]
                                   { controller.ExportParameters(file, inDiff); },
                                   true);
            }
            catch (const std::exception& error)
            {
                controller.ReportFailure("An export tab action failed", error);
            }
        });
}

void TabExport::ChooseFolder()
{
    ModalUi::ShowFileChooser(
        ExportTabOpenRequest("Choose a directory...", true), *this,
        [this](const juce::Array<juce::File>& inFiles)
        {
            if (inFiles.isEmpty())
                return;
            const juce::String folder = inFiles[0].getFullPathName();
            mFolderLabel.setText("Export path: " + folder, juce::dontSendNotification);
            try
            {
                // toStdString yields UTF-8, the same encoding the constructor assumes when it
                // shows the controller's folder.
                mController.SetExportFolder(folder.toStdString());
            }
            catch (const std::exception& error)
            {
                mController.ReportFailure("An export tab action failed", error);
            }
        });
}
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
