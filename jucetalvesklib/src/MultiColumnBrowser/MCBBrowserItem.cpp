/*
 * Builds browser rows whose pictures and icons follow the row's name and state. A declared row
 * serves as the template: its attributes are read, its icon children are looked up and hidden, and
 * clones of it take over the settings, the name table and the pointers to those children. A clone
 * makes its own icons in CreateIcons; after that SetSelected swaps the two icons and
 * ApplyItemState recolours the item icon. The icon pointers stay null until then, and also where
 * the template has no such child, so the code that uses them tests them first.
 */
#include "jucetalvesklib/src/MultiColumnBrowser/MCBBrowserItem.h"

#include <boost/filesystem/path.hpp>
#include <utility>

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace UI = DeclarativeUI;

namespace
{
juce::Colour TextColourOf(const ADrawable& inDrawable)
{
    return std::as_const(inDrawable).GetTextDrawable().GetTextColour();
}
} // namespace

MCBBrowserItem::MCBBrowserItem(const std::string& inName, UI::SShared* inShared,
                               std::string inItemName)
    : IMCBBrowserItem(inName, inShared, std::move(inItemName))
{
}

MCBBrowserItem::~MCBBrowserItem() = default;

// The title becomes the component name, which UpdateAfterChildrenLoading later uses as the prefix
// for finding the icon children. The fixed item name only marks the declared row; CloneAs gives
// each copy its own.
std::unique_ptr<UI::SmartComponent> MCBBrowserItem::Create(UI::WidgetRequest& ioRequest)
{
    auto item = std::make_unique<MCBBrowserItem>(ioRequest.mTitle, &ioRequest.mBuilder.GetShared(),
                                                 "Declared_Template");
    item->ReadItemAttributes(ioRequest.mNode);
    return item;
}

// A member keeps its default when neither the node nor its style has the attribute, so
// use-default-factory-icon stays true and image-is-background stays false.
void MCBBrowserItem::ReadItemAttributes(const rapidxml::xml_node<char>& inNode)
{
    IMCBBrowserItem::ReadItemAttributes(inNode);
    UI::SShared& shared = *GetShared();
    const auto* style = shared.GetStyleNode(&inNode);
    const std::string title = getName().toStdString();
    // An attribute that is present but empty clears the text and skips the constants. The
    // extension is taken literally, while the folders and the conversion file may contain
    // constants.
    const auto text = [&](const char* inName, std::string& outText, bool inConstants)
    {
        if (const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, style))
        {
            outText = attribute->value();
            if (inConstants && !outText.empty())
                outText = shared.ResolveConstants(outText);
        }
    };
    const auto flag = [&](const char* inName, bool& outFlag)
    {
        if (const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, style))
            outFlag = xml_tools::GetBoolAttribute(attribute, title);
    };
    text("image-folder", mImageFolder, true);
    text("image-extension", mImageExtension, false);
    flag("image-is-background", mImageIsBackground);
    text("icon-folder", mIconFolder, true);
    text("item-conversion-file", mConversionFile, true);
    flag("use-default-factory-icon", mUseDefaultFactoryIcon);
}

void MCBBrowserItem::LoadConversionFile()
{
    Resources& resources = *Resources::GetInstance();
    // Without a shared data folder the file's own name still works; the variables then stay.
    std::string shared;
    try
    {
        shared = GetSharedFolderPath(resources);
    }
    catch (const std::exception& inError)
    {
        TLOG("gui", eLogError,
             getName().toStdString()
                 << ": no shared folder for the item conversion file: " << inError.what());
    }
    // This stands outside the try block, so an exception raised while resolving or reading the
    // file leaves the method instead of being logged here.
    ReadItemConversionFile(ResolveConversionFilePath(mConversionFile, shared, resources), mNames);
}

void MCBBrowserItem::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    // For a row named "row" these are "row_ItemIcon" and "row_SelectedIcon". Either may be null,
    // and CreateIcons then makes no such icon.
    mItemIconTemplate = GetChild(name + "_ItemIcon", true);
    mSelectedIconTemplate = GetChild(name + "_SelectedIcon", true);
    // These two are patterns for CloneIcon and a source of colours; the clones made from them are
    // what the user sees.
    for (UI::SmartComponent* icon : {mItemIconTemplate, mSelectedIconTemplate})
        if (icon != nullptr)
            icon->setVisible(false);
    if (!mConversionFile.empty())
        LoadConversionFile();
    IMCBBrowserItem::UpdateAfterChildrenLoading();
}

// The two icon templates are borrowed, not cloned, so the row that owns them must outlive the
// copy: ApplyItemState still reads colours through them. The copy's own icons stay null until
// CreateIcons runs.
std::unique_ptr<IMCBBrowserItem> MCBBrowserItem::CloneAs(const std::string& inItemName) const
{
    auto copy = std::make_unique<MCBBrowserItem>("tmp", GetShared(), inItemName);
    copy->setBounds(0, 0, getWidth(), getHeight());
    copy->SetParentDrawable(GetParentDrawable());
    copy->CopyAttributesFrom(*this);
    copy->CopyItemFieldsFrom(*this);
    copy->mImageFolder = mImageFolder;
    copy->mImageExtension = mImageExtension;
    copy->mImageIsBackground = mImageIsBackground;
    copy->mIconFolder = mIconFolder;
    copy->mConversionFile = mConversionFile;
    copy->mUseDefaultFactoryIcon = mUseDefaultFactoryIcon;
    copy->mSelectedIconTemplate = mSelectedIconTemplate;
    copy->mItemIconTemplate = mItemIconTemplate;
    copy->mNames = mNames;
    return copy;
}

// Shows only the last part of a path: "Pads/Warm" becomes "Warm". If there is no last part, as
// with an empty text, the text is used unchanged. Picture lookup relies on GetItemName and not on
// this shortened text.
void MCBBrowserItem::SetItemText(const std::string& inText)
{
    const std::string last = boost::filesystem::path(inText).filename().string();
    SetText(last.empty() ? inText : last);
    UpdateIconLayout();
}

void MCBBrowserItem::CreateIcons(const IMCBBrowserItem& inTemplate, bool inIsLeaf, bool inDeletable)
{
    IMCBBrowserItem::CreateIcons(inTemplate, inIsLeaf, inDeletable);
    const std::string key = LowerItemName(GetItemName());
    // The fallback is tried only if SetImage reports failure for the first choice. Its own result
    // is ignored, so a picture that can't be set doesn't stop the row from being built.
    if (!mImageFolder.empty() && mImageIsBackground)
        for (const MCBStateImage& image :
             ItemStateImages(mImageFolder, ItemImageBase(mNames, key), mImageExtension))
            if (!SetImage(image.mRole, image.mFirst, false) && !image.mFallback.empty())
                SetImage(image.mRole, image.mFallback, false);
    // A template of another row class gives null here, and the row then keeps just what the base
    // and the state images gave it.
    const auto* itemTemplate = dynamic_cast<const MCBBrowserItem*>(&inTemplate);
    if (itemTemplate == nullptr)
        return;
    if (itemTemplate->mSelectedIconTemplate != nullptr)
    {
        mSelectedIconTemplate = itemTemplate->mSelectedIconTemplate;
        mSelectedIcon = CloneIcon("_SelectedIcon", *mSelectedIconTemplate);
        // Hidden until SetSelected(true) shows it.
        mSelectedIcon->setVisible(false);
    }
    if (itemTemplate->mItemIconTemplate != nullptr)
    {
        mItemIconTemplate = itemTemplate->mItemIconTemplate;
        mItemIcon = CloneIcon("_ItemIcon", *mItemIconTemplate);
        const std::string icon = ItemIconName(mNames, key, mUseDefaultFactoryIcon, IsFactory());
        // With the folder "art" and the chosen name "bass" this asks for "art/bass.svg".
        mItemIcon->SetImage("bg-image", mIconFolder + "/" + icon + ".svg", false);
        // The same colour ApplyItemState gives an unselected row, so the icon looks right before a
        // state has been applied.
        mItemIcon->GetTextDrawable().SetTextColour(
            TextColourOf(mItemIconTemplate->GetDisabledDrawable()));
    }
}

// A selected row keeps the image Button chooses even when inState is true, so the pre-selection
// image doesn't replace it.
juce::Image MCBBrowserItem::GetImageForState(bool inState)
{
    if (inState && !IsSelected())
        return GetImage("img-pre-selected");
    return Button::GetImageForState(inState);
}

void MCBBrowserItem::SetSelected(bool inSelected)
{
    IMCBBrowserItem::SetSelected(inSelected);
    if (mSelectedIcon != nullptr)
        mSelectedIcon->setVisible(inSelected);
    // The item icon gives way only when a selected icon can take its place; a row with an item
    // icon alone keeps showing it.
    if (mSelectedIcon != nullptr && mItemIcon != nullptr)
        mItemIcon->setVisible(!inSelected);
}

void MCBBrowserItem::ApplyItemState(const IMCBBrowserItem& inTemplate, int32_t inState)
{
    if (mItemIcon != nullptr && mItemIconTemplate != nullptr)
    {
        const juce::Colour disabled = TextColourOf(mItemIconTemplate->GetDisabledDrawable());
        const juce::Colour hover = TextColourOf(mItemIconTemplate->GetHoverDrawable());
        const juce::Colour main = TextColourOf(*mItemIconTemplate);
        const bool selected = inState == kSelected || inState == kSelectedAndPreSelected;
        const juce::Colour text = selected ? main : disabled;
        // A selected row uses the main colour with or without hover. A row that is only
        // pre-selected keeps the disabled colour under the mouse, and a normal row changes to the
        // hover colour.
        const juce::Colour hoverText = selected ? main : inState == kPreSelected ? disabled : hover;
        mItemIcon->GetTextDrawable().SetTextColour(text);
        mItemIcon->GetHoverDrawable().GetTextDrawable().SetTextColour(hoverText);
        mItemIcon->repaint();
    }
    IMCBBrowserItem::ApplyItemState(inTemplate, inState);
}

void MCBBrowserItem::mouseEnter(const juce::MouseEvent& inEvent)
{
    IMCBBrowserItem::mouseEnter(inEvent);
    // The icon gets the event in its own coordinates, so it reacts when the mouse enters the row
    // and not just the icon itself.
    Widgets::GuardUi("MCBBrowserItem icon enter",
                     [&]
                     {
                         if (mItemIcon == nullptr)
                             return;
                         mItemIcon->repaint();
                         mItemIcon->mouseEnter(inEvent.getEventRelativeTo(mItemIcon));
                     });
}

void MCBBrowserItem::mouseExit(const juce::MouseEvent& inEvent)
{
    IMCBBrowserItem::mouseExit(inEvent);
    // Counterpart of the forwarded enter; without it the icon would not learn that the mouse has
    // left the row.
    Widgets::GuardUi("MCBBrowserItem icon exit",
                     [&]
                     {
                         if (mItemIcon == nullptr)
                             return;
                         mItemIcon->repaint();
                         mItemIcon->mouseExit(inEvent.getEventRelativeTo(mItemIcon));
                     });
}
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
