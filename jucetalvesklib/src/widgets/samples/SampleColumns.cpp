/*
 * Builds and runs the bank and sample columns: newer and older lists plus a folder explorer whose
 * rows open and close. The static creators read the attributes from XML, FillItems turns a list
 * path into entries, LayoutItems places them and returns the height they need, and Draw adds
 * separator lines. A click or key step reaches OnItemChosen, which reports the entry's name to
 * mOwner and then scrolls to the entry. The selected and cue indices refer to positions in mItems,
 * so they are only meaningful until the entries are rebuilt. mOwner may be null; it is tested
 * before use.
 */
#include "jucetalvesklib/src/widgets/samples/SampleColumns.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/SampleBrowser/SampleBrowserModel.h"
#include "jucetalvesklib/src/SampleBrowser/UserSampleFolderList.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace fs = std::filesystem;
using DeclarativeUI::SmartComponent;
using Node = rapidxml::xml_node<char>;

// Turns a wildcard into lower-case extensions that keep their dot: "*.WAV;*.aif" gives ".wav" and
// ".aif". Stars are dropped wherever they stand and empty parts are skipped, so "*" or an empty
// text gives no extension. Blanks are kept, which makes "*.wav; *.aif" yield " .aif" with a
// leading space.
std::vector<std::string> ExtensionsFromWildcard(const std::string& inWildcard)
{
    std::vector<std::string> extensions;
    std::string current;
    for (char c : inWildcard)
    {
        if (c == '*')
            continue;
        if (c == ';')
        {
            if (!current.empty())
                extensions.push_back(current);
            current.clear();
            continue;
        }
        // std::tolower is undefined for negative values, which a plain char outside ASCII can
        // have; hence the cast to unsigned char first.
        current.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    // The last pattern usually has no semicolon after it, so the loop has not stored it yet.
    if (!current.empty())
        extensions.push_back(current);
    return extensions;
}

// Splits at commas and leaves out empty names: "A,,B" gives "A" and "B". Names are not trimmed, so
// "A, B" gives "A" and " B".
std::vector<std::string> SplitIgnoredBanks(const std::string& inText)
{
    std::vector<std::string> names;
    size_t start = 0;
    // start may equal the size, for an empty text or after a trailing comma. That pass finds comma
    // equal to start, adds nothing and moves start past the end, which stops the loop.
    while (start <= inText.size())
    {
        // find returns npos when no comma is left; the minimum turns that into the end of the
        // text, so the last name is cut correctly and comma + 1 cannot wrap round to zero.
        const size_t comma = std::min(inText.find(',', start), inText.size());
        if (comma > start)
            names.push_back(inText.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

namespace
{
// Reads one widget's attributes from its node and its style node, with defaults for what neither
// holds. It keeps pointers and a reference only, so it must not outlive the request or the shared
// data it was made from.
struct ColumnAttributes
{
    const Node* mNode;
    const Node* mStyle;
    DeclarativeUI::SShared& mShared;

    // Constants are resolved in the attribute's value but not in the default. The default stands
    // for a missing attribute; one that is present but empty does not fall back to it.
    std::string Text(const char* inName, const std::string& inDefault) const
    {
        const auto* attribute = XMLUtils::FindAttribute(inName, mNode, mStyle);
        return attribute != nullptr ? mShared.ResolveConstants(std::string_view(
                                          attribute->value(), attribute->value_size()))
                                    : inDefault;
    }
    // Any integer other than 0 counts as true; the default travels through the integer reader as 1
    // or 0.
    bool Flag(const char* inName, bool inDefault) const
    {
        return XMLUtils::GetIntAttribute(inName, mNode, mStyle, inDefault ? 1 : 0, INT32_MAX) != 0;
    }
    // The value may be an arithmetic expression over the shared double constants, not just a
    // literal. The default is returned as it is, without the check below.
    double Number(const char* inName, double inDefault) const
    {
        const auto* attribute = XMLUtils::FindAttribute(inName, mNode, mStyle);
        if (attribute == nullptr)
            return inDefault;
        const double value = ArithmeticExpression::Evaluate(
            mShared.ResolveConstants(std::string_view(attribute->value(), attribute->value_size())),
            ExpressionVariables(mShared.mDoubleConstants));
        // A division by zero or an overflow in the expression would otherwise reach the layout as
        // infinity or NaN, so it ends the creation of the widget with an exception here.
        if (!std::isfinite(value))
            THROW_EXCEPTION(std::string("attribute ") + inName + " too big or not a number");
        return value;
    }
};

ColumnAttributes AttributesOf(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    return {&ioRequest.mNode, shared.GetStyleNode(&ioRequest.mNode), shared};
}

// Cuts towards zero: 6.8 gives 6 and -6.8 gives -6. Converting a float that does not fit into an
// int32_t is undefined, so infinities and NaN become 0 and the rest is held within plus or minus
// two thousand million, just inside the type's range.
int32_t Truncate(float inValue)
{
    if (!std::isfinite(inValue))
        return 0;
    return static_cast<int32_t>(std::clamp(inValue, -2.0e9f, 2.0e9f));
}

// Up and down over N entries from S, as the lists step: none gives 0, the first entry does not
// go up, the last goes on to the first.
int64_t StepIndex(int64_t inCurrent, int64_t inCount, bool inUp)
{
    // With nothing selected, both up and down land on the first entry. On an empty list this 0 is
    // out of range, which StepOnArrowKey catches.
    if (inCurrent < 0)
        return 0;
    if (inUp)
        return inCurrent == 0 ? 0 : inCurrent - 1;
    // A single entry stays selected. With no entries the result is 1, again left for the caller's
    // range check to drop.
    if (inCurrent == 0)
        return inCount == 1 ? 0 : 1;
    // The remainder makes the last entry wrap: with 5 entries, 4 goes to 5 % 5 = 0, while 2 goes
    // to 3. The test of the count keeps the remainder from dividing by zero.
    return inCount > 0 ? (inCurrent + 1) % inCount : -1;
}

// The headless listings of the samples root.
JuceTalveskLib::SampleBrowser::SampleBrowserModel
ModelFor(const std::string& inRoot, const std::string& inSubfolder,
         const std::string& inDefaultUserBank, const std::vector<std::string>& inIgnored)
{
    // The model is built anew from the list's current values at each fill, so a changed root,
    // subfolder or ignore list takes effect with the next fill.
    JuceTalveskLib::SampleBrowser::SampleBrowserSettings settings;
    settings.mSamplesRoot = inRoot;
    settings.mBankSubfolder = inSubfolder;
    settings.mDefaultUserBank = inDefaultUserBank;
    settings.mIgnoredBanks = inIgnored;
    return JuceTalveskLib::SampleBrowser::SampleBrowserModel(settings);
}

std::string StemOf(const std::string& inPath)
{
    return EntryDisplayText(inPath, false);
}

void FillLineAt(juce::Graphics& ioGraphics, juce::Colour inColour, int32_t inX, int32_t inY,
                int32_t inWidth, int32_t inThickness)
{
    ioGraphics.setColour(inColour);
    ioGraphics.fillRect(inX, inY, inWidth, inThickness);
}

// Gives the separator thickness in whole pixels from the list's own border: 2.7 gives 2. A border
// that is switched off or has no thickness gives 0, and the lines are then empty rectangles.
int32_t LineThickness(const SmartComponent& inList)
{
    const float thickness = std::as_const(inList).GetBorder().GetThickness();
    if (!inList.GetBorderOn() || thickness <= 0.0f)
        return 0;
    return static_cast<int32_t>(std::max(thickness, 0.1f));
}

// The older lists put a space before the question mark; the newer ones do not.
std::string SampleRemovalText(const std::string& inType, const std::string& inPath,
                              const char* inBeforeQuestion)
{
    return "Are you sure you want to delete " + inType + " " + StemOf(inPath) + inBeforeQuestion +
           "? This will affect all presets using this " + inType + ".\nIf this " + inType +
           " was used in the current preset, it will be removed as well.";
}

// The bank's name goes in unshortened, unlike a sample's path, which is cut to its stem. The
// plural is made by adding "s" to the type, so the sample-type attribute has to be a singular noun
// that allows this.
std::string BankRemovalText(const std::string& inType, const std::string& inBank,
                            const char* inBeforeQuestion)
{
    return "Are you sure you want to delete bank " + inBank + inBeforeQuestion +
           "? All presets using " + inType + "s coming from this bank will be affected.\nIf any " +
           inType +
           "s of this bank were used in the current preset, they will be removed from their slots.";
}

// Up and down step from inCurrent and hand the new index to inChoose; other keys are not taken.
template <typename Choose>
bool StepOnArrowKey(int inCode, int64_t inCurrent, int64_t inCount, Choose&& inChoose)
{
    // False leaves the key to whoever handles it next; the lists rely on this for keys they do not
    // know.
    if (inCode != juce::KeyPress::upKey && inCode != juce::KeyPress::downKey)
        return false;
    const int64_t index = StepIndex(inCurrent, inCount, inCode == juce::KeyPress::upKey);
    // The callbacks index mItems without a check of their own, so an index outside the list must
    // not get through. The key still counts as taken, also on an empty list.
    if (index >= 0 && index < inCount)
        inChoose(index);
    return true;
}
} // namespace

// ---- newer bank list --------------------------------------------------------------------------

NewSampleBankList::NewSampleBankList(const std::string& inName, DeclarativeUI::UIBuilder& ioBuilder)
    : NewSampleBrowserList(inName, ioBuilder)
{
}

// The attributes common to the newer lists are read first, then those of the bank column. An
// exception from either leaves through the unique_ptr, which frees the half-configured list.
std::unique_ptr<SmartComponent> NewSampleBankList::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    auto list = std::make_unique<NewSampleBankList>(ioRequest.mTitle, ioRequest.mBuilder);
    list->ReadListAttributes(ioRequest.mNode, ioRequest.mBuilder);
    const ColumnAttributes attributes = AttributesOf(ioRequest);
    list->mIgnoredBanks = SplitIgnoredBanks(attributes.Text("ignore-banks", ""));
    list->SetSampleType(attributes.Text("sample-type", "sample"));
    return list;
}

// Lets the base class find the entry and then keeps a pointer to it. When nothing ends up
// selected, the index is negative and mCurrentBankItem keeps its earlier value.
void NewSampleBankList::SelectItem(const std::string& inName, bool inSecondary)
{
    NewSampleBrowserList::SelectItem(inName, inSecondary);
    if (mSelectedIndex >= 0 && static_cast<size_t>(mSelectedIndex) < mItems.size())
        mCurrentBankItem = mItems[static_cast<size_t>(mSelectedIndex)].get();
}

// Stacks the entries from the top. With a width of 200 and no sizes set, the height is 34, the gap
// 6 and the right margin 16, so entry i lies at y = 40 * i and is 184 wide. Sizes from the style
// are multiplied by the scale factor, the proportional ones are not, since the width already
// carries the scale.
int32_t NewSampleBankList::LayoutItems()
{
    const float z = GetScaleFactor();
    const int32_t w = getWidth();
    const int32_t h = mStyle.mItemHeight != 0.0f ? Truncate(z * mStyle.mItemHeight)
                                                 : Truncate(static_cast<float>(w) * 0.17f);
    // A height of 0 means not set, but a padding of 0 is a real choice, so the paddings use
    // negative values for not set.
    const int32_t gap = mStyle.mItemPaddingY >= 0.0f ? Truncate(z * mStyle.mItemPaddingY)
                                                     : Truncate(static_cast<float>(h) * 0.2f);
    const int32_t right = mStyle.mItemPaddingX >= 0.0f ? Truncate(z * mStyle.mItemPaddingX)
                                                       : Truncate(static_cast<float>(w) * 0.084f);
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        mItems[i]->setBounds(0, (h + gap) * static_cast<int32_t>(i), w - right, h);
        mItems[i]->ApplyStyle(mStyle);
    }
    // One row more than there are entries, which leaves free space below the last one: three
    // entries with a pitch of 40 give 160, and an empty list still gives 40.
    return (h + gap) * static_cast<int32_t>(mItems.size() + 1);
}

// Only appends, so entries already in the list would stay in front of the new ones. Both
// parameters are ignored; mIsFactoryList decides between the registered folders and the banks
// below the samples root.
void NewSampleBankList::FillItems(bool, bool)
{
    // mPath has a different meaning in the two modes: here it tells UserSampleFolderList where to
    // read, below it is the samples root given to the model. It is taken as UTF-8 here.
    if (!mIsFactoryList)
    {
        // The registered folders: user content, removable, listed by their full paths.
        const std::vector<std::string> folders =
            JuceTalveskLib::SampleBrowser::UserSampleFolderList(fs::u8path(mPath)).Read();
        for (const std::string& folder : folders)
            AddItem(std::make_unique<NewSampleBrowserItem>(folder, false, false, mStyle, false,
                                                           true, false),
                    mItems.size())
                .SetContainer(this);
        return;
    }
    const auto model = ModelFor(mPath, mBankSubfolder, mDefaultUserBank, mIgnoredBanks);
    for (const JuceTalveskLib::SampleBrowser::SampleBankEntry& bank : model.ListBanks())
    {
        auto& entry =
            AddItem(std::make_unique<NewSampleBrowserItem>(bank.mName, bank.mIsFactory, true,
                                                           mStyle, bank.mHighlighted, true, false),
                    mItems.size());
        // The container receives an entry's removal request. Factory banks get none, so the list
        // is never asked to remove them.
        if (!bank.mIsFactory)
            entry.SetContainer(this);
    }
}

// Hands the removal on to the owner and leaves mItems alone.
void NewSampleBankList::RemoveItem(const std::string& inName)
{
    if (mOwner != nullptr)
        mOwner->RemoveBank(inName);
}

// Tells the owner which bank was chosen; the commit flag makes no difference for banks.
void NewSampleBankList::OnItemChosen(NewSampleBrowserItem* inEntry, bool)
{
    if (inEntry == nullptr)
        return;
    mCurrentBankItem = inEntry;
    // The name is copied before the owner is called, but inEntry itself is used again for
    // scrolling afterwards. BankSelected must therefore not delete or refill this list's entries.
    const std::string name = inEntry->getName().toStdString();
    // The second argument says whether the bank counts as factory content. The default user bank
    // is reported as false even if its entry carries the factory flag.
    if (mOwner != nullptr)
        mOwner->BankSelected(name, inEntry->IsFactory() && name != mDefaultUserBank);
    ScrollToAndFocus(*inEntry);
}

std::string NewSampleBankList::GetRemoveConfirmationText(const std::string& inName)
{
    return BankRemovalText(mSampleType, inName, "");
}

// Drops the kept pointer when its entry goes, as it would dangle otherwise. Only the addresses are
// compared.
void NewSampleBankList::OnItemRemoved(NewSampleBrowserItem& inEntry)
{
    if (mCurrentBankItem == &inEntry)
        mCurrentBankItem = nullptr;
}

// Right moves the focus on to the sample list, and up and down step through the banks. Right is
// taken even without an owner, so it does not travel on to a parent component.
bool NewSampleBankList::keyPressed(const juce::KeyPress& inKey)
{
    const int code = inKey.getKeyCode();
    if (code == juce::KeyPress::rightKey)
    {
        if (mOwner != nullptr)
            mOwner->FocusSampleList();
        return true;
    }
    return StepOnArrowKey(code, GetSelectedIndex(true), static_cast<int64_t>(mItems.size()),
                          [this](int64_t inIndex)
                          {
                              OnItemChosen(mItems[static_cast<size_t>(inIndex)].get(), true);
                              // Set after the choice, so that the stepped position is what
                              // remains, whatever index the calls made by OnItemChosen have left.
                              SetSelectedIndex(inIndex, true);
                          });
}

// ---- older bank list --------------------------------------------------------------------------

SampleBankList::SampleBankList(const std::string& inName) : SampleBrowserList(inName) {}

std::unique_ptr<SmartComponent> SampleBankList::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    auto list = std::make_unique<SampleBankList>(ioRequest.mTitle);
    list->ReadListAttributes(ioRequest.mNode, ioRequest.mBuilder);
    const ColumnAttributes attributes = AttributesOf(ioRequest);
    list->mIgnoredBanks = SplitIgnoredBanks(attributes.Text("ignore-banks", ""));
    list->SetSampleType(attributes.Text("sample-type", "sample"));
    // An empty name, the default, means no additional entry; FillItems tests for it.
    list->SetAdditionalElementName(attributes.Text("additional-element-name", ""));
    return list;
}

// The proportions are fixed here: a width of 200 gives a height of 34, an entry width of 183 and,
// for three entries, a returned height of 160.
int32_t SampleBankList::LayoutItems()
{
    const int32_t w = getWidth();
    const int32_t h = Truncate(static_cast<float>(w) * 0.17f);
    // Subtracting a negative share adds the gap: for a height of 34 the truncated share is -6, so
    // the pitch is 34 + 6 = 40.
    const int32_t pitch = h - Truncate(static_cast<float>(h) * -0.2f);
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        mItems[i]->setBounds(0, pitch * static_cast<int32_t>(i),
                             Truncate(static_cast<float>(w) * 0.916f), h);
        mItems[i]->ApplyStyle(mStyle);
    }
    return pitch * static_cast<int32_t>(mItems.size() + 1);
}

// Walks the banks twice to put factory banks before user banks, while each group keeps the order
// the model gave. With both show flags off the list stays empty.
void SampleBankList::FillItems(bool, bool)
{
    const auto model = ModelFor(mPath, mBankSubfolder, mDefaultUserBank, mIgnoredBanks);
    const std::vector<JuceTalveskLib::SampleBrowser::SampleBankEntry> banks = model.ListBanks();
    if (mShowFactoryBanks)
    {
        // The additional entry comes first and belongs to the factory part, so it is missing when
        // factory banks are hidden. Like the factory banks it gets no container and is created as
        // protected.
        if (!mAdditionalElementName.empty())
            AddItem(std::make_unique<SampleBrowserItem>(mAdditionalElementName, true, true, mStyle,
                                                        false),
                    mItems.size());
        for (const auto& bank : banks)
            if (bank.mIsFactory)
                AddItem(std::make_unique<SampleBrowserItem>(bank.mName, true, true, mStyle, false),
                        mItems.size());
    }
    if (!mShowUserBanks)
        return;
    // A highlighted user bank is created as protected as well. OnItemChosen takes protected to
    // mean factory, which is why it also compares the name with the default user bank.
    for (const auto& bank : banks)
        if (!bank.mIsFactory)
            AddItem(std::make_unique<SampleBrowserItem>(bank.mName, bank.mHighlighted, true, mStyle,
                                                        bank.mHighlighted),
                    mItems.size())
                .SetContainer(this);
}

void SampleBankList::RemoveItem(const std::string& inName)
{
    if (mOwner != nullptr)
        mOwner->RemoveBank(inName);
}

// The selection moves only if there is an owner to report the bank to; scrolling and focus happen
// either way. As in the newer list, the entry has to survive the call to BankSelected.
void SampleBankList::OnItemChosen(SampleBrowserItem* inEntry)
{
    if (inEntry == nullptr)
        return;
    const std::string name = inEntry->getName().toStdString();
    if (mOwner != nullptr)
    {
        mOwner->BankSelected(name, inEntry->IsProtected() && name != mDefaultUserBank);
        SelectItem(name);
    }
    ScrollToAndFocus(*inEntry);
}

std::string SampleBankList::GetRemoveConfirmationText(const std::string& inName)
{
    return BankRemovalText(mSampleType, inName, " ");
}

// Same keys as in the newer bank list, but stepping from mSelectedIndex directly, since the older
// lists have no second index.
bool SampleBankList::keyPressed(const juce::KeyPress& inKey)
{
    const int code = inKey.getKeyCode();
    if (code == juce::KeyPress::rightKey)
    {
        if (mOwner != nullptr)
            mOwner->FocusSampleList();
        return true;
    }
    return StepOnArrowKey(code, mSelectedIndex, static_cast<int64_t>(mItems.size()),
                          [this](int64_t inIndex)
                          {
                              OnItemChosen(mItems[static_cast<size_t>(inIndex)].get());
                              mSelectedIndex = inIndex;
                          });
}

// ---- newer sample list ------------------------------------------------------------------------

NewSampleList::NewSampleList(const std::string& inName, DeclarativeUI::UIBuilder& ioBuilder)
    : NewSampleBrowserList(inName, ioBuilder)
{
}

// Shared by the plain sample list and the folder explorer, so that both know the same attributes
// and defaults.
void NewSampleList::ReadSampleListAttributes(const Node& inNode,
                                             DeclarativeUI::UIBuilder& ioBuilder)
{
    DeclarativeUI::SShared& shared = ioBuilder.GetShared();
    const ColumnAttributes attributes{&inNode, shared.GetStyleNode(&inNode), shared};
    mExtensions = ExtensionsFromWildcard(attributes.Text("wildcard", "*.wav"));
    mUseCueItem = attributes.Flag("use-cue-item", false);
    mHighlightLastLine = attributes.Flag("highlight-last-line", true);
    mCloseOnDoubleClick = attributes.Flag("close-on-item-double-click", false);
    SetSampleType(attributes.Text("sample-type", "sample"));
    ReadListAttributes(inNode, ioBuilder);
    // Must follow ReadListAttributes, which may set the height. A height of 0 means none was
    // given; 30 is the unscaled size, which LayoutItems multiplies by the scale factor.
    if (mStyle.mItemHeight == 0.0f)
        mStyle.mItemHeight = 30.0f;
}

std::unique_ptr<SmartComponent> NewSampleList::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    auto list = std::make_unique<NewSampleList>(ioRequest.mTitle, ioRequest.mBuilder);
    list->ReadSampleListAttributes(ioRequest.mNode, ioRequest.mBuilder);
    return list;
}

// Compares the address with the first entry, not the name, so a file that happens to share the
// default entry's name is not mistaken for it. It relies on FillItems adding the default entry
// before the files.
bool NewSampleList::IsDefaultEntry(const NewSampleBrowserItem& inEntry) const
{
    return mHasDefaultEntry && !mItems.empty() && mItems.front().get() == &inEntry;
}

// Marks an entry as the selection (primary) or as the cue (secondary). The selection shows in
// text, fill and background, the cue only in the border, so one entry can show both. An empty name
// clears the selection in either case.
void NewSampleList::SelectItem(const std::string& inName, bool inSecondary)
{
    if (inName.empty())
    {
        ClearSelection();
        return;
    }
    // A primary name that matches no entry leaves nothing selected. The cue is not reset here, so
    // an unmatched secondary name keeps the former cue name and index while the borders go back to
    // normal.
    if (!inSecondary)
    {
        mSelectedName.clear();
        mSelectedIndex = -1;
    }
    // Both sides are compared with forward slashes, so "Kits\Kick.wav" finds "Kits/Kick.wav".
    // Upper and lower case still count as different.
    const std::string wanted = WithForwardSlashes(inName);
    // The loop does not stop at a match because the remaining entries must get their normal
    // colours back. If two entries had the same name, both would be marked and the later index
    // kept.
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        NewSampleBrowserItem& entry = *mItems[i];
        const bool match = WithForwardSlashes(entry.getName().toStdString()) == wanted;
        if (inSecondary)
        {
            if (match)
            {
                mCueName = inName;
                mCueIndex = static_cast<int64_t>(i);
            }
            entry.SetBorderColour(
                juce::Colour(match ? mStyle.mSelectedBorderColour : mStyle.mBorderColour));
            continue;
        }
        // With the cue in use, the border belongs to it, so the entry's present border colour is
        // passed back in unchanged. Otherwise the border follows the selection like the other
        // colours.
        const juce::uint32 border =
            mUseCueItem ? std::as_const(entry).GetBorder().GetColour().getARGB()
                        : (match ? mStyle.mSelectedBorderColour : mStyle.mBorderColour);
        if (match)
        {
            // Keeps the entry's own spelling of the name, which may differ from inName in its
            // slashes.
            mSelectedName = entry.getName().toStdString();
            mSelectedIndex = static_cast<int64_t>(i);
            entry.SetColours(mStyle.mSelectedTextColour, border, mStyle.mSelectedFillColour,
                             mStyle.mSelectedFillColour);
        }
        else
            entry.SetColours(mStyle.mTextColour, border, mStyle.mFillColour,
                             mStyle.mBackgroundColour);
    }
    for (auto& entry : mItems)
        entry->RepaintPaintingBounds();
}

// Primary means the selection, anything else the cue.
int64_t NewSampleList::GetSelectedIndex(bool inPrimary) const
{
    return inPrimary ? mSelectedIndex : mCueIndex;
}

// Stores the index only: no range check, no recolouring and no change of the matching name.
// SelectItem does the visible part.
void NewSampleList::SetSelectedIndex(int64_t inIndex, bool inPrimary)
{
    (inPrimary ? mSelectedIndex : mCueIndex) = inIndex;
}

// With a scale of 1.5, a style height of 30, no paddings set and a width of 200, entries are 45
// high, 194 wide and touch each other; three of them give a returned height of 180.
int32_t NewSampleList::LayoutItems()
{
    // Overrides what the style says about extensions. It has to precede ApplyStyle below, which
    // passes the setting on to the entries.
    mStyle.mShowExtension = false;
    const float z = GetScaleFactor();
    const int32_t w = getWidth();
    const int32_t h = Truncate(z * mStyle.mItemHeight);
    const int32_t right = mStyle.mItemPaddingX >= 0.0f ? Truncate(z * mStyle.mItemPaddingX)
                                                       : Truncate(static_cast<float>(w) * 0.031f);
    const int32_t gap = mStyle.mItemPaddingY >= 0.0f ? Truncate(z * mStyle.mItemPaddingY) : 0;
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        mItems[i]->setBounds(0, (h + gap) * static_cast<int32_t>(i), w - right, h);
        mItems[i]->ApplyStyle(mStyle);
    }
    return (h + gap) * static_cast<int32_t>(mItems.size() + 1);
}

// The optional default entry goes first, where IsDefaultEntry looks for it, and gets no container.
// Only the files of the folder follow; subfolders are not listed here.
void NewSampleList::FillItems(bool inIsFactory, bool inWithDefaultEntry)
{
    mHasDefaultEntry = inWithDefaultEntry;
    if (inWithDefaultEntry)
        AddItem(std::make_unique<NewSampleBrowserItem>(mDefaultEntryName, true, false, mStyle, true,
                                                       false, false),
                mItems.size());
    for (const std::string& path :
         JuceTalveskLib::SampleBrowser::ListFolder(mPath, mExtensions).mFiles)
        AddItem(std::make_unique<NewSampleBrowserItem>(path, inIsFactory, false, mStyle, false,
                                                       false, false),
                mItems.size())
            .SetContainer(this);
}

void NewSampleList::RemoveItem(const std::string& inName)
{
    if (mOwner != nullptr)
        mOwner->RemoveSample(inName);
}

// Folders are ignored; the explorer handles them before calling this.
void NewSampleList::OnItemChosen(NewSampleBrowserItem* inEntry, bool inCommit)
{
    if (inEntry == nullptr || inEntry->IsFolder())
        return;
    const std::string name = inEntry->getName().toStdString();
    if (mOwner != nullptr)
    {
        // With the cue in use, a choice without commit only cues the sample, and a commit is
        // needed to select it. Without the cue, both lead to a selection at once.
        if (mUseCueItem && !inCommit)
            mOwner->SampleCued(name, inEntry->mDepth);
        else
            mOwner->SampleSelected(name, IsDefaultEntry(*inEntry), inEntry->mDepth);
    }
    ScrollToAndFocus(*inEntry);
}

std::string NewSampleList::GetRemoveConfirmationText(const std::string& inName)
{
    return SampleRemovalText(mSampleType, inName, "");
}

// Left goes back to the bank list, return reports the current selection to the owner again, and
// the arrows choose without commit.
bool NewSampleList::keyPressed(const juce::KeyPress& inKey)
{
    const int code = inKey.getKeyCode();
    if (code == juce::KeyPress::leftKey)
    {
        if (mOwner != nullptr)
            mOwner->FocusBankList();
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        if (!mSelectedName.empty() && mOwner != nullptr)
            mOwner->SampleSelected(mSelectedName, false, 0);
        return true;
    }
    // The arrows step from the cue index and write it back, not the selection index, whether or
    // not mUseCueItem is set.
    return StepOnArrowKey(code, GetSelectedIndex(false), static_cast<int64_t>(mItems.size()),
                          [this](int64_t inIndex)
                          {
                              OnItemChosen(mItems[static_cast<size_t>(inIndex)].get(), false);
                              SetSelectedIndex(inIndex, false);
                          });
}

// Draws a line along the top of each entry and one below the last, after the base class has
// painted so that they lie over its background.
void NewSampleList::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    // The code below takes the last entry, which an empty vector does not have.
    if (mItems.empty())
        return;
    const int32_t thickness = LineThickness(*this);
    // An alpha of 26 out of 255 is about a tenth, so the lines are a faint version of the text
    // colour.
    juce::Colour colour = WithAlphaByte(mStyle.mTextColour, 26);
    for (const auto& entry : mItems)
        FillLineAt(ioGraphics, colour, entry->getX(), entry->getY(), entry->getWidth(), thickness);
    // Changed only after the loop, so it affects just the bottom line. With three entries this
    // applies when index 2 is selected.
    if (mHighlightLastLine && mSelectedIndex == static_cast<int64_t>(mItems.size()) - 1)
        colour = juce::Colour(mStyle.mSelectedTextColour);
    const auto& last = *mItems.back();
    // getBottom is the first row below the entry, which falls into the spare row that LayoutItems
    // adds to the height.
    FillLineAt(ioGraphics, colour, last.getX(), last.getBottom(), last.getWidth(), thickness);
}

// With the cue in use, a double click on a file commits it; otherwise it is reported only if the
// list is set to close on it. Components that are not entries fail the cast and are ignored.
void NewSampleList::OnDoubleClick(SmartComponent& inComponent, const juce::MouseEvent&)
{
    auto* entry = dynamic_cast<NewSampleBrowserItem*>(&inComponent);
    if (entry == nullptr || mOwner == nullptr)
        return;
    const std::string name = entry->getName().toStdString();
    if (mUseCueItem)
    {
        if (entry->IsFolder())
            return;
        // The selection comes first, so the owner already knows the chosen sample when the double
        // click arrives.
        mOwner->SampleSelected(name, IsDefaultEntry(*entry), entry->mDepth);
        mOwner->SampleDoubleClicked(name);
    }
    else if (mCloseOnDoubleClick)
        mOwner->SampleDoubleClicked(name);
}

// ---- older sample list ------------------------------------------------------------------------

SampleList::SampleList(const std::string& inName) : SampleBrowserList(inName) {}

std::unique_ptr<SmartComponent> SampleList::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    auto list = std::make_unique<SampleList>(ioRequest.mTitle);
    const ColumnAttributes attributes = AttributesOf(ioRequest);
    // Kept in the list's own member instead of the style. Number throws for a value that is not
    // finite, which ends the creation.
    list->mItemHeight = attributes.Number("item-height", 30.0);
    list->mExtensions = ExtensionsFromWildcard(attributes.Text("wildcard", "*.wav"));
    list->SetSampleType(attributes.Text("sample-type", "sample"));
    list->ReadListAttributes(ioRequest.mNode, ioRequest.mBuilder);
    return list;
}

bool SampleList::IsDefaultEntry(const SampleBrowserItem& inEntry) const
{
    return mHasDefaultEntry && !mItems.empty() && mItems.front().get() == &inEntry;
}

// No gap between the entries: a height of 30 at scale 1.25 gives 37.5, cut to 37, and a width of
// 200 gives entries 193 wide. Three entries return 4 * 37 = 148.
int32_t SampleList::LayoutItems()
{
    mStyle.mShowExtension = false;
    const int32_t w = getWidth();
    const int32_t h =
        Truncate(static_cast<float>(static_cast<double>(GetScaleFactor()) * mItemHeight));
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        mItems[i]->setBounds(0, h * static_cast<int32_t>(i),
                             Truncate(static_cast<float>(w) * 0.969f), h);
        mItems[i]->ApplyStyle(mStyle);
    }
    return h * static_cast<int32_t>(mItems.size() + 1);
}

// Same order as in the newer list: the default entry first and without a container, then the
// folder's files, which can ask for their removal.
void SampleList::FillItems(bool inIsFactory, bool inWithDefaultEntry)
{
    mHasDefaultEntry = inWithDefaultEntry;
    if (inWithDefaultEntry)
        AddItem(std::make_unique<SampleBrowserItem>(mDefaultEntryName, true, false, mStyle, true),
                mItems.size());
    for (const std::string& path :
         JuceTalveskLib::SampleBrowser::ListFolder(mPath, mExtensions).mFiles)
        AddItem(std::make_unique<SampleBrowserItem>(path, inIsFactory, false, mStyle, false),
                mItems.size())
            .SetContainer(this);
}

void SampleList::RemoveItem(const std::string& inName)
{
    if (mOwner != nullptr)
        mOwner->RemoveSample(inName);
}

// There is no cue here, so each choice, an arrow step included, selects the sample with the owner
// straight away. The entry must outlive that call because it is scrolled to afterwards.
void SampleList::OnItemChosen(SampleBrowserItem* inEntry)
{
    if (inEntry == nullptr)
        return;
    if (mOwner != nullptr)
        mOwner->SampleSelected(inEntry->getName().toStdString(), IsDefaultEntry(*inEntry));
    ScrollToAndFocus(*inEntry);
}

std::string SampleList::GetRemoveConfirmationText(const std::string& inName)
{
    return SampleRemovalText(mSampleType, inName, " ");
}

// Return acts like a double click on the selected sample, unlike in the newer list, where it
// reports a selection.
bool SampleList::keyPressed(const juce::KeyPress& inKey)
{
    const int code = inKey.getKeyCode();
    if (code == juce::KeyPress::leftKey)
    {
        if (mOwner != nullptr)
            mOwner->FocusBankList();
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        if (!mSelectedName.empty() && mOwner != nullptr)
            mOwner->SampleDoubleClicked(mSelectedName);
        return true;
    }
    return StepOnArrowKey(code, mSelectedIndex, static_cast<int64_t>(mItems.size()),
                          [this](int64_t inIndex)
                          {
                              OnItemChosen(mItems[static_cast<size_t>(inIndex)].get());
                              mSelectedIndex = inIndex;
                          });
}

void SampleList::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    if (mItems.empty())
        return;
    const int32_t thickness = LineThickness(*this);
    const juce::Colour faint = WithAlphaByte(mStyle.mTextColour, 26);
    const juce::Colour selected(mStyle.mSelectedTextColour);
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        const auto index = static_cast<int64_t>(i);
        // An entry's lower edge is drawn as the top line of the next one, so two lines frame a
        // selection: with index 1 selected, the lines above entries 1 and 2 take the selected
        // colour.
        const bool nearSelection = index == mSelectedIndex || index == mSelectedIndex + 1;
        const auto& entry = *mItems[i];
        FillLineAt(ioGraphics, nearSelection ? selected : faint, entry.getX(), entry.getY(),
                   entry.getWidth(), thickness);
    }
    const auto& last = *mItems.back();
    // The last entry has no successor to draw its lower edge, so the closing line takes the
    // selected colour for it.
    const bool lastSelected = mSelectedIndex == static_cast<int64_t>(mItems.size()) - 1;
    FillLineAt(ioGraphics, lastSelected ? selected : faint, last.getX(), last.getBottom(),
               last.getWidth(), thickness);
}

void SampleList::OnDoubleClick(SmartComponent& inComponent, const juce::MouseEvent&)
{
    if (auto* entry = dynamic_cast<SampleBrowserItem*>(&inComponent);
        entry != nullptr && mOwner != nullptr)
        mOwner->SampleDoubleClicked(entry->getName().toStdString());
}

// ---- folder explorer --------------------------------------------------------------------------

SampleFolderExplorer::SampleFolderExplorer(const std::string& inName,
                                           DeclarativeUI::UIBuilder& ioBuilder)
    : NewSampleList(inName, ioBuilder), mTree(mExtensions)
{
}

// Reads the indent per folder level and then the same attributes as the plain sample list.
std::unique_ptr<SmartComponent>
SampleFolderExplorer::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    auto explorer = std::make_unique<SampleFolderExplorer>(ioRequest.mTitle, ioRequest.mBuilder);
    const ColumnAttributes attributes = AttributesOf(ioRequest);
    explorer->mFolderItemOffsetX =
        static_cast<float>(attributes.Number("folder-item-offsetx", 20.0));
    explorer->ReadSampleListAttributes(ioRequest.mNode, ioRequest.mBuilder);
    // The constructor made its tree before the wildcard was read. It is replaced here so that the
    // tree filters by the extensions from the XML.
    explorer->mTree = JuceTalveskLib::SampleBrowser::SampleFolderTree(explorer->mExtensions);
    return explorer;
}

// Like the plain list, but each row is moved right by its depth. At depth 2 with an offset of 20,
// a width of 200 and no padding set, the row starts at 40 and is 154 wide; its right edge stays at
// 194, in line with the other rows.
int32_t SampleFolderExplorer::LayoutItems()
{
    mStyle.mShowExtension = false;
    const float z = GetScaleFactor();
    const int32_t w = getWidth();
    const int32_t h = Truncate(z * mStyle.mItemHeight);
    const int32_t right = mStyle.mItemPaddingX >= 0.0f ? Truncate(z * mStyle.mItemPaddingX)
                                                       : Truncate(static_cast<float>(w) * 0.031f);
    const int32_t gap = mStyle.mItemPaddingY >= 0.0f ? Truncate(z * mStyle.mItemPaddingY) : 0;
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        const int32_t indent = Truncate(static_cast<float>(mItems[i]->mDepth) * mFolderItemOffsetX);
        mItems[i]->setBounds(indent, (h + gap) * static_cast<int32_t>(i), w - indent - right, h);
        mItems[i]->ApplyStyle(mStyle);
    }
    return (h + gap) * static_cast<int32_t>(mItems.size() + 1);
}

// Replaces all entries by the tree's current rows. Entry i then stands for row i of the tree, and
// OnItemChosen depends on this when it hands an entry index to Toggle, so nothing else may be
// inserted into mItems. Pointers to earlier entries are invalid afterwards.
void SampleFolderExplorer::RebuildEntries(bool inIsFactory)
{
    // Derived lists are told while the entries still exist, so they can compare or read them
    // before the deletion below.
    for (auto& entry : mItems)
        OnItemRemoved(*entry);
    // Deleting from the back means no remaining entry has to move up.
    while (!mItems.empty())
        DeleteItem(mItems.size() - 1);
    for (const JuceTalveskLib::SampleBrowser::SampleFolderRow& row : mTree.GetRows())
    {
        auto& entry = AddItem(std::make_unique<NewSampleBrowserItem>(row.mPath, inIsFactory,
                                                                     !mExplorerMode, mStyle, false,
                                                                     row.mIsFolder, mExplorerMode),
                              mItems.size());
        // Depth and expansion are copied from the tree; layout reads the depth, and the key
        // handling reads both.
        entry.mDepth = row.mDepth;
        entry.mExpanded = row.mExpanded;
        if (row.mExpanded)
            entry.SetFolderStateGlyph(SampleGlyphs::kFolderOpen);
        entry.SetContainer(this);
    }
}

// The explorer has no default entry, and clearing the flag keeps IsDefaultEntry false for the
// first row.
void SampleFolderExplorer::FillItems(bool inIsFactory, bool)
{
    mHasDefaultEntry = false;
    mTree.Fill(mPath);
    RebuildEntries(inIsFactory);
}

// Puts the cursor on the entry, then passes a file on to the plain list or opens or closes a
// folder. For a folder the commit flag has no effect.
void SampleFolderExplorer::OnItemChosen(NewSampleBrowserItem* inEntry, bool inCommit)
{
    if (inEntry == nullptr)
        return;
    const std::string name = inEntry->getName().toStdString();
    // Finds the row by its name, which is the row's path. inEntry must be one of mItems: if no row
    // matched, the cursor would keep its old value and the toggle below would act on that row.
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i]->getName().toStdString() == name)
        {
            mCursorIndex = static_cast<int64_t>(i);
            break;
        }
    if (!inEntry->IsFolder())
    {
        NewSampleList::OnItemChosen(inEntry, inCommit);
        return;
    }
    const auto row = static_cast<size_t>(mCursorIndex);
    // Read before the rebuild deletes the entry. One value is enough, since the whole list is
    // filled with the same flag.
    const bool factory = inEntry->IsFactory();
    mTree.Toggle(row);
    // The entries go: nothing below may use inEntry.
    RebuildEntries(factory);
    // Opening or closing a folder changes the number of rows and with it the height of the list.
    ResizeToItems();
    SelectItem(mSelectedName, false);
    GrabFocusRemembering();
}

// Takes the cursor's border off the old row and stores the new index unchecked. The new row gets
// its border at the end of keyPressed, which also scrolls to it.
void SampleFolderExplorer::MoveCursor(int64_t inIndex)
{
    if (mCursorIndex >= 0 && static_cast<size_t>(mCursorIndex) < mItems.size() &&
        inIndex != mCursorIndex)
    {
        mItems[static_cast<size_t>(mCursorIndex)]->SetBorderColour(
            juce::Colour(mStyle.mBorderColour));
        mItems[static_cast<size_t>(mCursorIndex)]->repaint();
    }
    mCursorIndex = inIndex;
}

// Moves a cursor over files and folders alike, separate from the selection and the cue. While the
// cursor is outside the list, no key is taken.
bool SampleFolderExplorer::keyPressed(const juce::KeyPress& inKey)
{
    const auto count = static_cast<int64_t>(mItems.size());
    if (mCursorIndex < 0 || mCursorIndex >= count)
        return false;
    NewSampleBrowserItem* entry = mItems[static_cast<size_t>(mCursorIndex)].get();
    const int code = inKey.getKeyCode();
    // Falls back to the first row when the cue index is out of range. That row exists, as the
    // cursor check above has ruled out an empty list.
    const auto cueEntryIndex = [this]
    { return mCueIndex >= 0 && static_cast<size_t>(mCueIndex) < mItems.size() ? mCueIndex : 0; };
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        const bool up = code == juce::KeyPress::upKey;
        // Unlike StepIndex, the cursor stops at both ends and does not wrap. At an end the key is
        // still taken and the row is marked and scrolled to again.
        if ((up && mCursorIndex > 0) || (!up && mCursorIndex < count - 1))
        {
            MoveCursor(mCursorIndex + (up ? -1 : 1));
            // A file is cued as the cursor reaches it; passing over a folder reports nothing.
            NewSampleBrowserItem& row = *mItems[static_cast<size_t>(mCursorIndex)];
            if (!row.IsFolder() && mOwner != nullptr)
                mOwner->SampleCued(row.getName().toStdString(), row.mDepth);
        }
    }
    else if (code == juce::KeyPress::rightKey)
    {
        // Right opens a closed folder and leaves an open one as it is. OnItemChosen rebuilds the
        // entries, so the entry pointer must not be used after it.
        if (entry->IsFolder())
        {
            if (!entry->mExpanded)
                OnItemChosen(entry, true);
        }
        else
        {
            // On a file, the cued entry is what counts, not the row under the cursor. The base
            // class version is called directly, so the cursor does not jump to the cued row.
            const int64_t cue = cueEntryIndex();
            NewSampleList::OnItemChosen(mItems[static_cast<size_t>(cue)].get(), false);
            SetSelectedIndex(cue, false);
        }
    }
    else if (code == juce::KeyPress::leftKey)
    {
        // At the top level, left goes to the bank list even from an open folder. Deeper down it
        // closes an open folder and does nothing on files or closed folders.
        if (entry->mDepth == 0)
        {
            if (mOwner != nullptr)
                mOwner->FocusBankList();
        }
        else if (entry->IsFolder() && entry->mExpanded)
            OnItemChosen(entry, true);
    }
    else if (code == juce::KeyPress::returnKey)
    {
        // Return opens or closes a folder; on a file it commits the cued entry, where right only
        // chooses it without commit.
        if (entry->IsFolder())
            OnItemChosen(entry, true);
        else
        {
            const int64_t cue = cueEntryIndex();
            NewSampleList::OnItemChosen(mItems[static_cast<size_t>(cue)].get(), true);
            SetSelectedIndex(cue, true);
        }
    }
    else
        return false;
    // Checked and looked up afresh, because a toggled folder has replaced the entries and may have
    // shortened the list.
    if (mCursorIndex >= 0 && static_cast<size_t>(mCursorIndex) < mItems.size())
    {
        NewSampleBrowserItem& row = *mItems[static_cast<size_t>(mCursorIndex)];
        // Needed even if the cursor has not moved: after a rebuild its row is a new entry without
        // the cursor's border.
        row.SetBorderColour(juce::Colour(mStyle.mSelectedBorderColour));
        // Passes the row's middle and half its height: a row at y = 90 with a height of 30 gives
        // 105 and 15.
        if (mZoomable != nullptr)
            mZoomable->AutoScroll(row.getX(), row.getY() + row.getHeight() / 2, row.getHeight() / 2,
                                  getHeight());
        row.repaint();
    }
    return true;
}

// A missing attribute gives an empty text, so callers cannot tell it from one that is present but
// empty.
std::string BrowserTextAttribute(const char* inName, const Node& inNode, const Node* inStyle,
                                 const DeclarativeUI::SShared& inShared)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, inStyle);
    return attribute != nullptr ? inShared.ResolveConstants(
                                      std::string_view(attribute->value(), attribute->value_size()))
                                : std::string();
}

// Searches depth first: a child is tested before its own children, and those before its next
// sibling. The root itself is not tested. A component with the right name that is not a
// SmartComponent is passed over, but its children are still searched.
SmartComponent* FindBrowserDescendant(juce::Component& inRoot, const juce::String& inName)
{
    for (juce::Component* child : inRoot.getChildren())
    {
        if (auto* smart = dynamic_cast<SmartComponent*>(child);
            smart != nullptr && child->getName() == inName)
            return smart;
        if (SmartComponent* found = FindBrowserDescendant(*child, inName))
            return found;
    }
    return nullptr;
}

// Buttons are recognised by address. One that was not found is null and so matches no component.
void SampleBrowserButtons::OnButtonClicked(const SmartComponent& inComponent,
                                           SmartComponent& ioBrowser)
{
    if (&inComponent == mCloseButton)
        ioBrowser.Hide();
    else if (&inComponent == mImportFolderButton)
        mOpenFolderNavigator();
    else if (&inComponent == mImportSampleButton)
        mOpenFileNavigator();
}

// Loops over pointers to the members, so that the member itself is set to null. Once a deleted
// button is forgotten, StopListeningToButtons no longer touches it.
void SampleBrowserButtons::ForgetButton(const SmartComponent& inComponent)
{
    for (SmartComponent** button : {&mCloseButton, &mImportFolderButton, &mImportSampleButton})
        if (*button == &inComponent)
            *button = nullptr;
}

void SampleBrowserButtons::ListenToButtons(DeclarativeUI::ISmartComponentListener* inListener)
{
    for (SmartComponent* button : {mCloseButton, mImportFolderButton, mImportSampleButton})
        if (button != nullptr)
            button->AddListener(inListener);
}

// Counterpart of ListenToButtons; buttons that are absent or forgotten since are skipped.
void SampleBrowserButtons::StopListeningToButtons(DeclarativeUI::ISmartComponentListener* inListener)
{
    for (SmartComponent* button : {mCloseButton, mImportFolderButton, mImportSampleButton})
        if (button != nullptr)
            button->RemoveListener(inListener);
}

// Ties each widget name to the creator that builds it. The result is the batch's own answer on
// whether the registrations were accepted.
bool RegisterSampleColumnCreators()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"newsamplebanklist", {}, 0, &NewSampleBankList::Create});
    batch.Widget({"samplebanklist", {}, 0, &SampleBankList::Create});
    batch.Widget({"newsamplelist", {}, 0, &NewSampleList::Create});
    batch.Widget({"samplelist", {}, 0, &SampleList::Create});
    batch.Widget({"samplefolderexplorer", {}, 0, &SampleFolderExplorer::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
