/*
 * Turns a component's XML and its style texts into an editable, live preview inside a window that
 * builds its own interface from a description file. The window builds the tree first, then the
 * editor looks its parts up by name and hands them to two panels, of which one is shown at a time.
 * A template clicked in the catalogue passes its texts to the advanced panel, whose loaded record
 * feeds the text boxes, the preview and the saving. Panels, tiles and previewers keep plain
 * references to the setup and to built components, so teardown order matters throughout. Click and
 * key handlers catch standard exceptions and log them.
 */
#include "jucetalvesklib/src/debug/WidgetEditor/WidgetEditor.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/Platform.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/debug/BasicUIBuilder.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"
#include "jucetalvesklib/src/widgets/CodeBox.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib::Debug
{
namespace
{
std::string NotFound(const std::string& inName)
{
    return "Component \"" + inName + "\" not found.";
}

std::string Lower(std::string inText)
{
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char holding a non-ASCII byte can be.
    std::transform(inText.begin(), inText.end(), inText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return inText;
}

// "<MODULE>_gui.xml" in the resources folder, matched without regard to case: the module's
// name is upper case, the file on disk is not always.
std::string FindGuiFile(const std::string& inResources, const std::string& inModuleName)
{
    // The comparison is done in lower case, but the name returned is the one on disk. Module
    // "SYNTH" looks for "synth_gui.xml" and, on finding "Synth_gui.xml", returns that spelling,
    // which also opens on a case-sensitive file system.
    const std::string wanted = Lower(inModuleName + "_gui.xml");
    // With an error code, a folder that cannot be opened gives an empty iteration instead of an
    // exception, and control falls through to the default name below.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(inResources, error))
        if (Lower(entry.path().filename().string()) == wanted)
            return entry.path().filename().string();
    return inModuleName + "_gui.xml";
}

// Accepts null, so callers can pass a component pointer that has not been looked up yet.
void Show(SmartComponent* inComponent, bool inVisible)
{
    if (inComponent != nullptr)
        inComponent->setVisible(inVisible);
}
} // namespace

// The builder function in the result captures the raw preset manager pointer, so the manager must
// outlive the setup and its copies. With a null manager the setup is still usable: the constants
// stay empty and the builder function returns null, which Preview turns into its "not available"
// message.
WidgetEditorSetup MakeWidgetEditorSetup(IPresetManager* inPresetManager)
{
    WidgetEditorSetup setup;
    setup.mResourcesFolder = Resources::GetInstance()->GetResourcesFolder();
    // The address of a function in this binary is used for the lookup, since in a plug-in the
    // running process is the host. A path ending in "Synth.vst3" has the stem "Synth", which
    // becomes "SYNTH" below.
    std::string module = std::filesystem::path(Platform::GetModulePathOf(
                                                   reinterpret_cast<const void*>(&MakeWidgetEditorSetup)))
                             .stem()
                             .string();
    std::transform(module.begin(), module.end(), module.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    setup.mGuiFile = FindGuiFile(setup.mResourcesFolder, module);
    if (inPresetManager != nullptr)
        setup.mConstants = inPresetManager->GetUIBuildConstants(0);
    setup.mMakeBuilder = [inPresetManager](SmartComponent& ioRoot) {
        std::unique_ptr<DeclarativeUI::UIBuilder> builder;
        // CreateUIBuilder returns a raw pointer, and the unique_ptr takes ownership of it here.
        if (inPresetManager != nullptr)
            builder.reset(inPresetManager->CreateUIBuilder(&ioRoot, 0));
        return builder;
    };
    return setup;
}

// ---- WidgetPreviewer ----------------------------------------------------------------------

WidgetPreviewer::WidgetPreviewer(SmartComponent& ioTarget, const WidgetEditorSetup& inSetup)
    : mTarget(ioTarget), mSetup(inSetup)
{
}

// The target is held by reference only and is cleared here, so it must still exist when the
// previewer is destroyed.
WidgetPreviewer::~WidgetPreviewer()
{
    // The built widgets go before the builder that made them.
    mTarget.ClearChildren();
    mBuilder.reset();
}

// Removes the built widgets but keeps mBuilder; the builder is replaced by the next preview or
// released in the destructor.
void WidgetPreviewer::ShowMessage(const std::string& inText)
{
    mTarget.ClearChildren();
    mTarget.SetText(inText);
    mTarget.repaint();
}

void WidgetPreviewer::Preview(const std::string& inComponentText,
                              const std::vector<std::string>& inStyleTexts,
                              const std::map<std::string, std::string>& inLoopValues)
{
    // Empty text leaves the target as it is, so the message that ClearEditors put there stays
    // visible when there is nothing to preview.
    if (inComponentText.empty())
        return;
    // The old widgets must go now, while the builder that made them is still alive; assigning
    // mBuilder further down destroys that builder.
    mTarget.ClearChildren();
    mTarget.SetText("");
    // Both are declared outside the try because parsing works on the buffer of the text, and the
    // nodes are still read by BuildUI below. The text must not be changed or destroyed before
    // then.
    xml_tools::Document document;
    std::string text;
    try
    {
        text = BuildPreviewText(inComponentText, inStyleTexts, mSetup.mConstants, inLoopValues);
        document.parse<0>(text.data());
    }
    catch (const std::exception& inError)
    {
        TLOG("gui", eLogError, "Widget editor preview: " << inError.what());
        // An exception with an empty message would leave the preview blank, so the standard
        // message takes its place.
        ShowMessage(*inError.what() != '\0' ? inError.what() : kNoWidget);
        return;
    }
    xml_tools::Node* root = document.first_node();
    // The previewed widget is centred in the preview area.
    if (xml_tools::Node* widget = root != nullptr ? root->first_node() : nullptr)
    {
        xml_tools::Attribute* first = widget->first_attribute();
        for (xml_tools::Attribute* attribute = first != nullptr ? first->next_attribute() : nullptr;
             attribute != nullptr; attribute = attribute->next_attribute())
        {
            // The name is taken with its explicit size, so the comparison does not depend on a
            // terminator in the parsed buffer.
            const std::string name(attribute->name(), attribute->name_size());
            if (name == "x")
            {
                // The position in the text is replaced for the preview only: x="40" becomes
                // center-x="PW/2", while the editor's text keeps the 40. String literals live for
                // the whole program, so the attribute may hold on to the pointers.
                attribute->name("center-x");
                attribute->value("PW/2");
            }
            else if (name == "y")
            {
                attribute->name("center-y");
                attribute->value("PH/2");
            }
        }
    }
    bool built = false;
    // The preview's build sizes its root to the description; the area keeps its place.
    const juce::Rectangle<int> area = mTarget.getBounds();
    // An exception here is logged and not passed on, so the bounds are put back and the message is
    // shown on failure too.
    try
    {
        // An empty std::function throws when called, hence the test before the call. The
        // assignment also releases the builder of the previous preview.
        mBuilder = mSetup.mMakeBuilder ? mSetup.mMakeBuilder(mTarget) : nullptr;
        if (mBuilder != nullptr)
        {
            const std::string guiFile =
                (std::filesystem::path(mSetup.mResourcesFolder) / mSetup.mGuiFile).string();
            built = mBuilder->BuildUI(guiFile, "", "", false, root);
            if (!built)
                TLOG("gui", eLogError, "Widget editor preview: " << mBuilder->GetLastError());
        }
    }
    catch (const std::exception& inError)
    {
        TLOG("gui", eLogError, "Widget editor preview: " << inError.what());
    }
    mTarget.setBounds(area);
    // This covers three cases: no builder could be made, BuildUI returned false, or the build
    // threw. Widgets from a partial build are cleared by ShowMessage.
    if (!built)
        ShowMessage(kNotAvailable);
    mTarget.repaint();
}

// ---- WidgetEditorPanel --------------------------------------------------------------------

WidgetEditorPanel::WidgetEditorPanel(WidgetEditor& ioEditor, SmartComponent& ioPanel)
    : ISmartComponentListener("Widget Editor Catalog Listener"), mEditor(ioEditor), mPanel(ioPanel)
{
}

// Throws instead of returning null, so the Init methods can store the result without testing it
// and a missing component stops the set-up with its name in the message.
SmartComponent& WidgetEditorPanel::Require(const std::string& inName) const
{
    SmartComponent* component = mEditor.FindBuilt(inName);
    if (component == nullptr)
        THROW_EXCEPTION(NotFound(inName));
    return *component;
}

void WidgetEditorPanel::Init()
{
    mSidePanel = &Require("side-panel");
}

void WidgetEditorPanel::Show(bool inVisible)
{
    // The side panel is hidden whether the panel is being shown or hidden. The qualifier is needed
    // because the member Show hides the free function of the same name, which also tolerates a
    // side panel that Init has not set.
    Debug::Show(mSidePanel, false);
    mPanel.setVisible(inVisible);
}

// ---- WidgetEditorAdvancedPanel ------------------------------------------------------------

WidgetEditorAdvancedPanel::WidgetEditorAdvancedPanel(WidgetEditor& ioEditor, SmartComponent& ioPanel)
    : WidgetEditorPanel(ioEditor, ioPanel)
{
}

WidgetEditorAdvancedPanel::~WidgetEditorAdvancedPanel()
{
    // Init can throw partway through its lookups, so some of these pointers may still be null. The
    // components belong to the editor's built tree, which must still exist at this point.
    for (CodeBox* box : {mComponentEditor, mStyleEditor})
        if (box != nullptr)
            box->GetEditor().removeListener(this);
    for (Button* button : {mComponentSave, mPrevious, mNext, mStyleSave, mErase})
        if (button != nullptr)
            button->RemoveListener(this);
}

// Every lookup comes before the first listener is registered, so a missing component leaves no
// registration behind.
void WidgetEditorAdvancedPanel::Init()
{
    WidgetEditorPanel::Init();
    const auto code = [this](const std::string& inName) -> CodeBox* {
        auto* box = dynamic_cast<CodeBox*>(&Require(inName));
        // A component that exists under the name but has the wrong type is reported in the same
        // way as a missing one.
        if (box == nullptr)
            THROW_EXCEPTION(NotFound(inName));
        return box;
    };
    const auto button = [this](const std::string& inName) -> Button* {
        auto* found = dynamic_cast<Button*>(&Require(inName));
        if (found == nullptr)
            THROW_EXCEPTION(NotFound(inName));
        return found;
    };
    mPreviewArea = &Require("widget-previewer");
    mComponentEditor = code("component-editor");
    mComponentFile = &Require("component-editor-filename");
    mComponentSave = button("component-editor-save");
    mStyleEditor = code("style-editor");
    mStyleCount = &Require("style-editor-button-notifications");
    mStyleFile = &Require("style-editor-filename");
    mPrevious = button("style-editor-previous");
    mNext = button("style-editor-next");
    mStyleSave = button("style-editor-save");
    mErase = button("erase-all-button");
    mPreviewArea->GetTextDrawable().SetTextColour(juce::Colour(0xffd3d3d3u));
    // The previewer keeps references to the preview area and to the editor's setup, both of which
    // outlive this panel.
    mPreviewer = std::make_unique<WidgetPreviewer>(*mPreviewArea, mEditor.GetSetup());
    for (CodeBox* box : {mComponentEditor, mStyleEditor})
        box->GetEditor().addListener(this);
    for (Button* each : {mComponentSave, mPrevious, mNext, mStyleSave, mErase})
        each->AddListener(this);
    // Comes last because it uses the editors, labels, buttons and previewer set above.
    ClearEditors();
}

void WidgetEditorAdvancedPanel::ClearEditors()
{
    mComponentEditor->SetCodeText("");
    mStyleEditor->SetCodeText("");
    mComponentFile->SetText("");
    mStyleFile->SetText("");
    // The list type is spelled out because the pointers have different types and a plain braced
    // list could not be deduced.
    for (SmartComponent* each : std::initializer_list<SmartComponent*>{
             mStyleCount, mPrevious, mNext, mComponentSave, mStyleSave, mErase})
        each->setVisible(false);
    mLoaded = LoadedWidget{};
    mStyleIndex = 0;
    mPreviewer->ShowMessage(WidgetPreviewer::kNoWidget);
}

// Only fills mLoaded; the editors and labels change when ShowLoaded runs.
void WidgetEditorAdvancedPanel::LoadComponent(const std::string& inTitle)
{
    const WidgetEditorSetup& setup = mEditor.GetSetup();
    mLoaded = LoadWidget(setup.mResourcesFolder, setup.mGuiFile, inTitle, setup.mConstants);
}

void WidgetEditorAdvancedPanel::ShowLoaded()
{
    mComponentEditor->SetCodeText(mLoaded.mComponentText);
    if (mLoaded.mComponent.mFound)
    {
        mComponentFile->SetText(mLoaded.mComponent.mFileName);
        mComponentSave->setVisible(true);
    }
    if (!mLoaded.mStyleTexts.empty())
    {
        // The test for an empty list above keeps size() - 1 from wrapping around. An index of 3
        // with two styles left becomes 1, the last valid one.
        mStyleIndex = std::min(mStyleIndex, mLoaded.mStyleTexts.size() - 1);
        mStyleCount->SetText(std::to_string(mLoaded.mStyleTexts.size()));
        mStyleCount->setVisible(true);
        // The previous and next buttons have no use with a single style, so they appear from two
        // upwards.
        const bool several = mLoaded.mStyleTexts.size() >= 2;
        mPrevious->setVisible(several);
        mNext->setVisible(several);
        ShowStyle();
    }
    mErase->setVisible(true);
}

void WidgetEditorAdvancedPanel::ShowStyle()
{
    if (mStyleIndex >= mLoaded.mStyleTexts.size())
        return;
    mStyleEditor->SetCodeText(mLoaded.mStyleTexts[mStyleIndex]);
    // Style texts and records are matched by index. A text without a record has no file to be
    // written to, so its save button is hidden.
    const bool hasRecord = mStyleIndex < mLoaded.mStyleRecords.size();
    if (hasRecord)
        mStyleFile->SetText(mLoaded.mStyleRecords[mStyleIndex].mFileName);
    mStyleSave->setVisible(hasRecord);
}

void WidgetEditorAdvancedPanel::OpenComponent(const std::string& inTitle)
{
    // Clearing first removes the labels and buttons of the earlier component and puts the style
    // index back to 0, so the new component opens on its first style.
    ClearEditors();
    LoadComponent(inTitle);
    ShowLoaded();
    mPreviewer->Preview(mLoaded.mComponentText, mLoaded.mStyleTexts, mLoaded.mComponent.mLoopValues);
    mPanel.repaint();
}

void WidgetEditorAdvancedPanel::OpenTexts(const std::string& inComponentText,
                                          const std::vector<std::string>& inStyleTexts)
{
    mLoaded.mComponentText = inComponentText;
    mLoaded.mStyleTexts = inStyleTexts;
    ShowLoaded();
    mPreviewer->Preview(mLoaded.mComponentText, mLoaded.mStyleTexts, {});
}

bool WidgetEditorAdvancedPanel::SaveEditor(bool inStyle)
{
    // A style without a record has no target file, so nothing is written and the label is left
    // alone.
    if (inStyle && mStyleIndex >= mLoaded.mStyleRecords.size())
        return false;
    const WidgetRecord& record = inStyle ? mLoaded.mStyleRecords[mStyleIndex] : mLoaded.mComponent;
    // The text comes from the live editor, not from mLoaded, so edits are saved even when Return
    // has not been pressed. Saving does not update mLoaded.
    const std::string text = (inStyle ? mStyleEditor : mComponentEditor)->GetEditor().getText().toStdString();
    const WidgetSaveResult result =
        SaveWidgetText(mEditor.GetSetup().mResourcesFolder, record.mFileName, text);
    SmartComponent* label = inStyle ? mStyleFile : mComponentFile;
    if (result.mOk)
    {
        TLOG("gui", eLogNotice, "Widget editor: saved into " << record.mFileName);
        label->SetText(record.mFileName);
    }
    else
    {
        TLOG("gui", eLogError, "Widget editor: " << result.mError);
        // The file name stays in front of the reason, so the label reads like "a.xml - reason"
        // after a failed save.
        label->SetText(record.mFileName + " - " + result.mError);
    }
    label->repaint();
    return result.mOk;
}

// The sender is recognised by comparing addresses with the buttons found in Init. Exceptions stop
// here so that they do not travel into the JUCE event dispatch.
void WidgetEditorAdvancedPanel::onSmartComponentClicked(SmartComponent& inComponent,
                                                        const juce::MouseEvent&)
{
    try
    {
        if (&inComponent == mErase)
        {
            ClearEditors();
            mPanel.repaint();
        }
        else if (&inComponent == mPrevious)
        {
            // The index is unsigned, so decrementing it at 0 would wrap to a huge value.
            if (mStyleIndex > 0)
            {
                --mStyleIndex;
                ShowStyle();
            }
        }
        else if (&inComponent == mNext)
        {
            // Adding 1 on the left avoids subtracting from an unsigned size: with no styles, 0 + 1
            // < 0 is false and nothing moves.
            if (mStyleIndex + 1 < mLoaded.mStyleTexts.size())
            {
                ++mStyleIndex;
                ShowStyle();
            }
        }
        else if (&inComponent == mComponentSave)
            SaveEditor(false);
        else if (&inComponent == mStyleSave)
            SaveEditor(true);
    }
    catch (const std::exception& inError)
    {
        TLOG("gui", eLogError, "Widget editor: " << inError.what());
    }
}

// Copies the visible texts into mLoaded before previewing from it. Only the style on display is
// read from the editor; the other styles come from mLoaded as last stored, so the preview always
// gets the full list.
void WidgetEditorAdvancedPanel::ApplyEdits()
{
    if (mStyleIndex < mLoaded.mStyleTexts.size())
    {
        mLoaded.mStyleTexts[mStyleIndex] = mStyleEditor->GetEditor().getText().toStdString();
        mStyleEditor->SetCodeText(mLoaded.mStyleTexts[mStyleIndex]);
    }
    mLoaded.mComponentText = mComponentEditor->GetEditor().getText().toStdString();
    mComponentEditor->SetCodeText(mLoaded.mComponentText);
    mPreviewer->Preview(mLoaded.mComponentText, mLoaded.mStyleTexts, mLoaded.mComponent.mLoopValues);
}

void WidgetEditorAdvancedPanel::textEditorReturnKeyPressed(juce::TextEditor&)
{
    try
    {
        // Return in either editor takes both texts, so the handler does not need to know which one
        // sent the event.
        ApplyEdits();
    }
    catch (const std::exception& inError)
    {
        TLOG("gui", eLogError, "Widget editor: " << inError.what());
    }
}

// ---- WidgetTemplateComponent --------------------------------------------------------------

WidgetTemplateComponent::WidgetTemplateComponent(const WidgetTemplateRecord& inRecord)
    : SmartComponent("Widget Template Component"),
      ISmartComponentListener("Widget Template Component Listener"), mRecord(inRecord)
{
    // The tile listens to itself to receive its own enter and exit events; clicks are handled by
    // the catalogue panel, which registers as another listener.
    AddListener(this);
}

WidgetTemplateComponent::~WidgetTemplateComponent()
{
    RemoveListener(this);
    // The preview's built widgets go before its builder; the children with the child list.
    mPreviewer.reset();
}

// Moves each channel towards white. A red of 60 gives 255 - 195 * 0.71428573 = 115.7, stored as
// 115; 0 becomes 72 and 255 stays 255, so the cast to eight bits cannot overflow.
juce::Colour WidgetTemplateComponent::Lightened(juce::Colour inColour)
{
    const auto channel = [](juce::uint8 inValue)
    {
        return static_cast<juce::uint8>(255.0f - static_cast<float>(255 - inValue) * 0.71428573f);
    };
    return juce::Colour(channel(inColour.getRed()), channel(inColour.getGreen()),
                        channel(inColour.getBlue()), inColour.getAlpha());
}

void WidgetTemplateComponent::SetColours(juce::Colour inBackground, juce::Colour inStop,
                                         juce::Colour inBorder)
{
    GetBackground().SetColour(inBackground);
    // The stop list is replaced, not extended, so repeated hovering does not pile up stops.
    GetBackground().GetGradientForChange().mStops = {{1.0f, inStop.getARGB()}};
    GetBorder().SetColour(inBorder);
}

// Has to run once per tile and before SetUp, which does nothing without the two children.
void WidgetTemplateComponent::BuildChildren()
{
    auto title = std::make_unique<SmartComponent>("Widget Template Title Component");
    auto preview = std::make_unique<SmartComponent>("Widget Template Preview Component");
    SetColours(juce::Colour(kBackground), juce::Colour(kGradientStop), juce::Colour(kBorder));
    GetBackground().SetGradientOn(true);
    SetBorderOn(true);
    GetBorder().SetThickness(1.5f);
    SetRoundedCorners(15);
    SetCornerSize(2.0f);
    // The preview first, so that the title is drawn over it.
    mPreview = preview.get();
    mTitle = title.get();
    addAndMakeVisible(*mPreview);
    // addAndMakeVisible puts the child into the JUCE hierarchy, while AddChild receives the
    // ownership given up by release(). The raw member pointers were taken beforehand because the
    // unique_ptr is null afterwards.
    AddChild(preview.release());
    addAndMakeVisible(*mTitle);
    AddChild(title.release());
}

void WidgetTemplateComponent::SetUp(const WidgetEditorSetup& inSetup)
{
    if (mTitle == nullptr || mPreview == nullptr)
        return;
    // The preview and everything built inside it ignore the mouse, so a click reaches the tile
    // itself. The title gets the same treatment below, otherwise it would catch clicks over its
    // own area.
    mPreview->setInterceptsMouseClicks(false, false);
    mPreviewer = std::make_unique<WidgetPreviewer>(*mPreview, inSetup);
    TextDrawable& text = mTitle->GetTextDrawable();
    text.SetTextColour(AColour::ParseColourStringOrThrow(kTitleColour));
    // A missing font is not worth losing the tile, so the failure is logged and the set-up carries
    // on.
    try
    {
        text.SetBaseFont(AFont::GetInstance()->GetFont(kTitleFont));
    }
    catch (const std::exception& inError)
    {
        TLOG("gui", eLogWarning, "Widget editor tile: default font kept: " << inError.what());
    }
    text.SetJustification(1);
    text.SetFontSize(16.0f);
    mTitle->setInterceptsMouseClicks(false, false);
}

// Must be called after the tile has its size, since the layout reads getWidth and getHeight. It
// does nothing until both BuildChildren and SetUp have run.
void WidgetTemplateComponent::UpdateTile()
{
    if (mTitle == nullptr || mPreviewer == nullptr)
        return;
    // Laid out before the preview: the previewed widget is centred in the preview's size.
    mPreview->setBounds(0, 0, getWidth(), getHeight());
    mPreviewer->Preview(mRecord.mComponentText, mRecord.mStyleTexts, {});
    mTitle->SetText(mRecord.mTitle);
    // The title is 120 wide and centred at the top: a tile 200 wide puts it at x = 40, ending at
    // 160.
    mTitle->setBounds(getWidth() / 2 - 60, 0, 120, 30);
    mTitle->repaint();
    mPreview->repaint();
    repaint();
}

void WidgetTemplateComponent::OnMouseEnter(SmartComponent&, const juce::MouseEvent&)
{
    // The lighter colours are worked out from the constants, not from the current colours, so
    // entering repeatedly does not brighten the tile further.
    SetColours(Lightened(juce::Colour(kBackground)), Lightened(juce::Colour(kGradientStop)),
               Lightened(juce::Colour(kBorder)));
    repaint();
}

void WidgetTemplateComponent::OnMouseExit(SmartComponent&, const juce::MouseEvent&)
{
    SetColours(juce::Colour(kBackground), juce::Colour(kGradientStop), juce::Colour(kBorder));
    repaint();
}

// ---- WidgetEditorCatalogPanel -------------------------------------------------------------

WidgetEditorCatalogPanel::WidgetEditorCatalogPanel(WidgetEditor& ioEditor, SmartComponent& ioPanel)
    : WidgetEditorPanel(ioEditor, ioPanel)
{
}

WidgetEditorCatalogPanel::~WidgetEditorCatalogPanel()
{
    for (Button* button : {mPrevious, mNext, mBack})
        if (button != nullptr)
            button->RemoveListener(this);
    // Each tile is taken out of the container before it is destroyed. The container is null when
    // the catalogue was never built, and then there are no tiles either.
    for (const auto& tile : mTiles)
    {
        tile->RemoveListener(this);
        if (mContainer != nullptr)
            mContainer->removeChildComponent(tile.get());
    }
    // The tiles hold references to records inside the catalogue, so they go first.
    mTiles.clear();
    mCatalogue.reset();
}

void WidgetEditorCatalogPanel::Init()
{
    WidgetEditorPanel::Init();
    const auto button = [this](const std::string& inName) -> Button* {
        auto* found = dynamic_cast<Button*>(&Require(inName));
        if (found == nullptr)
            THROW_EXCEPTION(NotFound(inName));
        return found;
    };
    mPrevious = button("catalog-templates-previous-button");
    mNext = button("catalog-templates-next-button");
    mBack = button("catalog-templates-back-button");
    for (Button* each : {mPrevious, mNext, mBack})
        each->AddListener(this);
}

// The template folder is read on the first show only. Later shows lay the page out again with the
// category and page that were last open.
void WidgetEditorCatalogPanel::Show(bool inVisible)
{
    WidgetEditorPanel::Show(inVisible);
    if (!inVisible)
        return;
    if (mCatalogue != nullptr)
        ShowCataloguePage();
    else
        BuildCatalogue();
}

void WidgetEditorCatalogPanel::BuildCatalogue()
{
    // The catalogue stays in a local until the container has been found. If either step throws,
    // mCatalogue is still null and the next show tries again.
    auto catalogue = std::make_unique<WidgetCatalogue>(
        ReadWidgetCatalogue(WidgetTemplateFolder(mEditor.GetSetup().mResourcesFolder)));
    mContainer = mPanel.GetChild("catalog-templates", true);
    if (mContainer == nullptr)
        THROW_EXCEPTION(NotFound("catalog-templates"));
    // Moving the pointer leaves the records where they are. The tiles created below refer to them,
    // so mRecords must not be altered while the tiles exist.
    mCatalogue = std::move(catalogue);
    mTiles.clear();
    for (const WidgetTemplateRecord& record : mCatalogue->mRecords)
    {
        auto tile = std::make_unique<WidgetTemplateComponent>(record);
        tile->BuildChildren();
        tile->SetUp(mEditor.GetSetup());
        tile->AddListener(this);
        mTiles.push_back(std::move(tile));
    }
    // Category 0 is the overview, where a tile leads into a category instead of opening a
    // template.
    mCategory = 0;
    mPage = 0;
    ShowCataloguePage();
}

void WidgetEditorCatalogPanel::ShowCataloguePage()
{
    if (mCatalogue == nullptr || mContainer == nullptr)
        return;
    const CataloguePage page =
        ComputeCataloguePage(*mCatalogue, mCategory, mPage, mContainer->getWidth());
    mShownCount = page.mShownCount;
    mPageCount = page.mPageCount;
    // All tiles are detached first, so only those of the current page end up in the container.
    for (const auto& tile : mTiles)
    {
        tile->setVisible(false);
        mContainer->removeChildComponent(tile.get());
    }
    // Rows of four at most, the spacing taken from each tile's width shared on both sides.
    const int32_t columns = std::max(1, std::min(CataloguePage::kColumns, page.mShownCount));
    const int32_t step = page.mTileSize + CataloguePage::kSpacing;
    // The second bound keeps the index inside mTiles should there be fewer tiles than the page
    // range expects.
    for (size_t i = page.mFirst; i < page.mEnd && i < mTiles.size(); ++i)
    {
        const auto k = static_cast<int32_t>(i - page.mFirst);
        WidgetTemplateComponent& tile = *mTiles[i];
        // With six tiles shown there are four columns, so k = 5 lands in column 1 of row 1, one
        // step right and one step down. The bounds are set before UpdateTile, which centres the
        // preview in them.
        tile.setBounds(CataloguePage::kSpacing / 2 + (k % columns) * step,
                       CataloguePage::kSpacing / 2 + (k / columns) * step, page.mTileSize,
                       page.mTileSize);
        tile.UpdateTile();
        tile.setVisible(true);
        mContainer->addAndMakeVisible(tile);
    }
    mPrevious->setVisible(page.mPrevious);
    mNext->setVisible(page.mNext);
    mBack->setVisible(page.mBack);
    mContainer->UpdateAfterChildrenLoading();
    mContainer->repaint();
}

void WidgetEditorCatalogPanel::OpenTemplate(const WidgetTemplateRecord& inRecord)
{
    // The switch hides the catalogue but keeps its records, so inRecord stays valid for the call
    // below.
    mEditor.ShowAdvanced(true);
    if (WidgetEditorAdvancedPanel* advanced = mEditor.GetAdvancedPanel())
        advanced->OpenTexts(inRecord.mComponentText, inRecord.mStyleTexts);
}

void WidgetEditorCatalogPanel::onSmartComponentClicked(SmartComponent& inComponent,
                                                       const juce::MouseEvent&)
{
    try
    {
        if (&inComponent == mPrevious)
        {
            if (mPage > 0)
                --mPage;
        }
        else if (&inComponent == mNext)
        {
            // Never past the last page: a page beyond it would show the next category's tiles.
            if (mPage + 1 < mPageCount)
                ++mPage;
        }
        else if (&inComponent == mBack)
        {
            mPage = 0;
            mCategory = 0;
            mPageCount = 1;
        }
        else if (auto* tile = dynamic_cast<WidgetTemplateComponent*>(&inComponent))
        {
            if (mCategory == 0)
            {
                // The page number belonged to the overview, so the chosen category starts at its
                // first page.
                mPage = 0;
                mCategory = tile->GetRecord().mStandsFor;
            }
            else
            {
                OpenTemplate(tile->GetRecord());
                // The catalogue is hidden by now, so laying its page out again would be wasted
                // work.
                return;
            }
        }
        else
            return;
        ShowCataloguePage();
    }
    catch (const std::exception& inError)
    {
        TLOG("gui", eLogError, "Widget editor catalogue: " << inError.what());
    }
}

// ---- WidgetEditor -------------------------------------------------------------------------

WidgetEditor::WidgetEditor(const WidgetEditorSetup& inSetup)
    : SmartComponent("Widget Editor Panel"), ISmartComponentListener("Widget Editor Panel Listener"),
      mSetup(inSetup)
{
}

WidgetEditor::~WidgetEditor()
{
    // The work is done in the body, before the base class is destroyed, because the panels'
    // destructors still reach into the built components.
    for (SmartComponent* button : {mTemplatesButton, mAdvancedButton})
        if (button != nullptr)
            button->RemoveListener(this);
    mAdvanced.reset();
    mCatalog.reset();
}

// Reads the builder's component map through a pointer kept by InitAfterAllGUILoaded, so the
// builder must stay alive. Before that call it returns null for any name.
SmartComponent* WidgetEditor::FindBuilt(const std::string& inName) const
{
    if (mShared == nullptr)
        return nullptr;
    const auto found = mShared->mComponents.find(inName);
    return found != mShared->mComponents.end() ? found->second : nullptr;
}

// A second call returns at once when the advanced panel already exists, so listeners are not
// registered twice.
void WidgetEditor::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    if (mAdvanced != nullptr)
        return;
    // Set before the lookups, since FindBuilt returns null without it.
    mShared = &ioShared;
    const auto require = [this](const std::string& inName) -> SmartComponent& {
        SmartComponent* component = FindBuilt(inName);
        if (component == nullptr)
            THROW_EXCEPTION(NotFound(inName));
        return *component;
    };
    mTemplatesButton = &require("open-templates-panel-button");
    mAdvancedButton = &require("open-advanced-editor-panel-button");
    SmartComponent& advanced = require("advanced-editor-panel");
    SmartComponent& catalog = require("catalog-panel");
    mAdvanced = std::make_unique<WidgetEditorAdvancedPanel>(*this, advanced);
    mAdvanced->Init();
    mCatalog = std::make_unique<WidgetEditorCatalogPanel>(*this, catalog);
    mCatalog->Init();
    mTemplatesButton->AddListener(this);
    mAdvancedButton->AddListener(this);
    // The editor opens on the catalogue, which makes this the point where the template folder is
    // first read.
    ShowAdvanced(false);
}

void WidgetEditor::ShowAdvanced(bool inAdvanced)
{
    if (mAdvanced == nullptr)
        return;
    // The two panels get opposite values, so showing one hides the other.
    mCatalog->Show(!inAdvanced);
    mAdvanced->Show(inAdvanced);
}

void WidgetEditor::onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&)
{
    try
    {
        if (&inComponent == mTemplatesButton)
            ShowAdvanced(false);
        else if (&inComponent == mAdvancedButton)
            ShowAdvanced(true);
    }
    catch (const std::exception& inError)
    {
        TLOG("gui", eLogError, "Widget editor: " << inError.what());
    }
}

// ---- WidgetEditorWindow -------------------------------------------------------------------

WidgetEditorWindow::WidgetEditorWindow(bool inTransparent, WidgetEditorSetup inSetup)
    : juce::DocumentWindow(kTitle, juce::Colour(kBackground),
                           juce::DocumentWindow::minimiseButton |
                               juce::DocumentWindow::maximiseButton |
                               juce::DocumentWindow::closeButton,
                           true),
      mSetup(std::move(inSetup))
{
    setOpaque(!inTransparent);
    mGuiFilePath = (std::filesystem::path(mSetup.mResourcesFolder) / kGuiFile).string();
    // The editor keeps a reference to the setup, so it is given the window's own member and not
    // the parameter, which has been moved from.
    mEditor = std::make_unique<WidgetEditor>(mSetup);
    mBuilder = std::make_unique<BasicUIBuilder>(mEditor.get());
    try
    {
        mBuilt = mBuilder->BuildUIFromXML(mGuiFilePath, nullptr);
        // The root is not among the components it built: its set-up runs here.
        if (mBuilt && mEditor->GetAdvancedPanel() == nullptr)
            mEditor->InitAfterAllGUILoaded(mBuilder->GetShared());
    }
    catch (const std::exception& inError)
    {
        TLOG("gui", eLogError, "Widget editor: " << inError.what());
        // A component missing during set-up counts as a failed build, even if the XML itself was
        // built.
        mBuilt = false;
    }
    if (!mBuilt)
    {
        TLOG("gui", eLogError,
             "Condition failed  => isGuiXmlOK\nin file : " << __FILE__ << ":" << __LINE__
                                                           << "\nBuild ui failed for file "
                                                           << mGuiFilePath);
        // The window stays hidden and without content, but the editor object exists, so callers
        // should ask IsBuilt before using the panels.
        return;
    }
    setVisible(true);
    // The window does not own the editor; mEditor does. Passing true sizes the window to the
    // content, and the next line centres it at that size.
    setContentNonOwned(mEditor.get(), true);
    centreWithSize(getWidth(), getHeight());
}

WidgetEditorWindow::~WidgetEditorWindow()
{
    // The window lets go of its content pointer before the editor behind it is destroyed.
    clearContentComponent();
    // The built tree goes with the editor, before the builder that made it.
    mEditor.reset();
    mBuilder.reset();
}

void WidgetEditorWindow::closeButtonPressed()
{
    // The callback is copied before the call, so it stays alive even if it destroys this window
    // and mOnClose with it. Without a callback the button does nothing.
    if (auto onClose = mOnClose)
        onClose();
}
} // namespace Talvesk::JuceTalveskLib::Debug
