// The sizes the editor can be shown at (the "resolutions" section, the switch between them and
// the image folder that suits a screen) and the named attribute sets of "predefined-styles".
#include <climits>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLDocument.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderNames.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderText.h"
#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"
#include "jucetalvesklib/src/graphics/ALookAndFeel.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{

// The number before the last character ("90%" gives 90); false when it is no integer.
bool Percentage(const std::string& inName, int32_t& outPercent)
{
    // At least one character must remain once the last is dropped. That last character is not
    // checked, so "90x" gives 90 just as "90%" does.
    if (inName.size() < 2)
        return false;
    const std::string digits = inName.substr(0, inName.size() - 1);
    size_t used = 0;
    // std::stoi throws invalid_argument for text with no leading number and out_of_range for one
    // too big for an int. Both derive from std::logic_error, so one handler turns either into
    // false.
    try
    {
        outPercent = std::stoi(digits, &used, 10);
    }
    catch (const std::logic_error&)
    {
        return false;
    }
    // std::stoi stops at the first character it can't use: for "9.5%" it reads 9 from "9.5", used
    // is 1 against a length of 3, and the result is false. outPercent already holds 9 by then, so
    // callers must test the return value before using it.
    return used == digits.size();
}

// Returns a pointer into inList itself, not to a copy: callers subtract list.data() from it to get
// the position, and it is valid only while the vector is unchanged. With duplicate names the first
// one wins; an unknown name gives nullptr.
const Resolution* FindResolution(const std::vector<Resolution>& inList, const std::string& inName)
{
    for (const Resolution& entry : inList)
        if (entry.mName == inName)
            return &entry;
    return nullptr;
}
} // namespace

// ---- resolutions ---------------------------------------------------------------------------

void UIBuilder::BuildResolutionsNode(const Node* inNode)
{
    // Cleared before the null test, so a description without this section leaves an empty list and
    // not the entries of an earlier build.
    mShared.mResolutions.clear();
    if (inNode == nullptr)
        return;
    for (const Node* child = inNode->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        if (XmlElementName(*child) == "xmlfile")
        {
            // An include ends the walk: siblings after it are not read. The checks after the loop
            // then run on whatever the list holds at that point.
            ReadXmlFileInclude(*child);
            break;
        }
        Resolution entry;
        entry.mName = RequiredAttribute("name", *child);
        // The path is optional. Without it the entry's name doubles as its image folder.
        const auto* path = child->first_attribute("path");
        entry.mPath = path != nullptr ? Resolve(std::string(path->value(), path->value_size()))
                                      : entry.mName;
        // Reads a required attribute as an arithmetic expression, with constants expanded first,
        // so a width may be written as a formula and not just as a number.
        const auto dimension = [&](const char* inAttribute)
        {
            const auto* attribute = child->first_attribute(inAttribute);
            if (attribute == nullptr)
                throw CException("Resolution " + entry.mName + ": Attribute (" + inAttribute +
                                     ") required not defined",
                                 kUIBuilderSource, __LINE__);
            const double value =
                ArithmeticExpression::Evaluate(mShared.ExpandConstantsTolerant(std::string(
                                                   attribute->value(), attribute->value_size())),
                                               mShared.mDoubleConstants);
            // Written as a negated <= so that NaN, which fails every ordered comparison, is
            // rejected too. Casting a double that doesn't fit into int32_t would be undefined
            // behaviour.
            if (!(std::fabs(value) <= static_cast<double>(INT32_MAX)))
                throw CException("Resolution " + entry.mName + ": " + inAttribute +
                                     " out of range",
                                 kUIBuilderSource, __LINE__);
            // The cast drops the fraction: 449.9 becomes 449.
            return static_cast<int32_t>(value);
        };
        entry.mWidth = dimension("w");
        entry.mHeight = dimension("h");
        mShared.mResolutions.push_back(entry);
    }
    // An id of -1 means there is no size parameter to match. The empty test also protects the
    // back() call that follows.
    if (mShared.mSizeParamId == -1 || mShared.mResolutions.empty())
        return;
    TalveskImageManager::GetInstance()->SetSize(mShared.mResolutions.back().mPath);
    IParameterController* controller = GetSizeParamController();
    if (controller == nullptr)
        return;
    // Names are compared position by position because SetResolution turns a list position into a
    // parameter value and FitToArea uses the parameter's item index as a list position. The same
    // names in another order would select the wrong size.
    const std::vector<std::string>& names = controller->GetItemNames();
    static const std::string kMismatch =
        "The resolutions node doesn't match the size parameter: ";
    // Must come before the loop, which indexes mResolutions with positions taken from names.
    if (names.size() != mShared.mResolutions.size())
        throw CException(kMismatch + "The number of resolutions is not the same.", kUIBuilderSource,
                         __LINE__);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] != mShared.mResolutions[i].mName)
            throw CException(kMismatch + "Got \"" + names[i] + "\" in param, \"" +
                                 mShared.mResolutions[i].mName + "\" in resolution node.",
                             kUIBuilderSource, __LINE__);
}

// Creates the controller on first use and keeps it in the member, so callers get a borrowed
// pointer they must not delete. It returns nullptr when there is no size parameter or creation
// gave nothing; in the latter case the next call tries again, so callers test the result each
// time.
IParameterController* UIBuilder::GetSizeParamController()
{
    if (mSizeParamController == nullptr && mShared.mSizeParamId != -1)
        mSizeParamController.reset(CreateController(mShared.mSizeParamId, nullptr, nullptr));
    return mSizeParamController.get();
}

void UIBuilder::SetResolution(const std::string& inName)
{
    // A call arriving while another is under way is dropped, not queued. A listener that calls
    // SetResolution from OnResolutionChanged therefore has no effect, and the calls can't recurse.
    if (mInSetResolution)
        return;
    // Ties the flag and the view's "changing" state to this scope, so the early return for an
    // unknown name and an exception both reset them. When the root is null or not a ViewComp, the
    // cast gives nullptr and just the flag is handled.
    struct Reentry
    {
        bool& mFlag;
        ViewComp* mView;
        Reentry(bool& ioFlag, ViewComp* inView) : mFlag(ioFlag), mView(inView)
        {
            mFlag = true;
            if (mView != nullptr)
                mView->SetChangingResolution(true);
        }
        ~Reentry()
        {
            mFlag = false;
            if (mView != nullptr)
                mView->SetChangingResolution(false);
        }
    } reentry(mInSetResolution, dynamic_cast<ViewComp*>(mRootComponent));
    // Stored before the lookup because SelectImagesForResolution and UpdateRootCompSize find their
    // entry through this member. An unknown name is stored as well; NextResolution then returns
    // false and PreviousResolution goes to the last entry.
    mShared.mCurrentResolution = inName;
    const std::vector<Resolution>& list = mShared.mResolutions;
    const Resolution* entry = FindResolution(list, inName);
    if (entry == nullptr)
    {
        // An empty name takes the same fallback as an unknown one but isn't logged. The fallback
        // sets just the root's size, to that of the last entry: parameter, images, zoom and
        // listeners are left alone.
        if (!inName.empty())
            TLOG("gui", eLogError, "Resolution " << inName << " not found in UIBuilder");
        if (!list.empty() && mRootComponent != nullptr)
            mRootComponent->SetSize(list.back().mWidth, list.back().mHeight);
        return;
    }
    if (mShared.mSlotIndex == 0 && mShared.mSizeParamId != -1)
        if (IParameterController* controller = GetSizeParamController())
        {
            // The entry points into list, so the pointer difference is its index.
            const auto index = static_cast<float>(entry - list.data());
            const int32_t count = controller->GetItemCount();
            // Spreads the positions evenly over 0 to 1: the third of five entries gives 2 / 4 =
            // 0.5. A single item maps to 0, which avoids dividing by zero.
            const float target = count > 1 ? index / static_cast<float>(count - 1) : 0.0f;
            // Skips the write when the parameter already holds this value, as when the resolution
            // was chosen from the parameter itself in FitToArea.
            if (controller->GetNormalizedValue() != target)
                controller->SetValueFromGui(target, true);
        }
    SelectImagesForResolution();
    UpdateRootCompSize();
    // Listeners come last, so they find the images, zoom and root size already updated.
    for (IWindowResizer* listener : mResolutionListeners)
        if (listener != nullptr)
            listener->OnResolutionChanged();
}

void UIBuilder::UpdateRootCompSize()
{
    const Resolution* entry = FindResolution(mShared.mResolutions, mShared.mCurrentResolution);
    if (entry == nullptr)
        return;
    int32_t percent = 0;
    // A name that isn't a percentage leaves the scale and the size as they were.
    if (!Percentage(entry->mName, percent))
    {
        TLOG("gui", eLogError,
             "Resolution " << entry->mName << " Invalid name, should be of type 90% ");
        return;
    }
    if (mShared.mSlotIndex != 0)
        return;
    // The last entry is the reference that counts as scale 1. A reference of 0 is refused because
    // it is the divisor below.
    int32_t reference = 0;
    if (!Percentage(mShared.mResolutions.back().mName, reference) || reference == 0)
    {
        TLOG("gui", eLogError,
             "Resolution " << mShared.mResolutions.back().mName
                           << " Invalid name, should be of type 90% ");
        return;
    }
    // With "200%" as the last entry, "90%" gives 90 / 200 = 0.45.
    mShared.mScale = static_cast<float>(percent) / static_cast<float>(reference);
    if (mRootComponent != nullptr)
    {
        // The root's own context (the editor view owns one) or else ours: either way the one
        // its drawables read, so that texts, borders and corners scale with the boxes.
        RenderContext* context = mRootComponent->GetRenderContext();
        if (context == nullptr)
        {
            mRootComponent->SetRenderContext(&mRenderContext);
            context = &mRenderContext;
        }
        // The zoom is written before the size changes, so whatever the resize triggers already
        // reads the new zoom.
        context->mZoom = mShared.mScale;
        ALookAndFeel::GetInstance()->ScalePopupMenuFont(mShared.mScale);
        mRootComponent->SetSize(entry->mWidth, entry->mHeight);
    }
}

void UIBuilder::SelectImagesForResolution()
{
    const std::vector<Resolution>& list = mShared.mResolutions;
    const Resolution* current = FindResolution(list, mShared.mCurrentResolution);
    int32_t percent = 0;
    if (current == nullptr || !Percentage(current->mName, percent))
        return;
    // A provider, when set, takes precedence over the screen the root is on. With neither a
    // provider nor a root the scale stays 0 and the function returns below without touching the
    // images.
    float scale = 0.0f;
    if (mDisplayScaleProvider)
        scale = mDisplayScaleProvider();
    else if (mRootComponent != nullptr)
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(
            mRootComponent->getScreenBounds());
        if (display == nullptr)
            return;
        scale = static_cast<float>(display->scale);
    }
    // The negated form also stops NaN, and the test keeps the division below away from zero.
    if (!(scale > 0.0f))
        return;
    // Used when no folder is large enough. The list can't be empty here, since current was found
    // in it.
    const Resolution* chosen = &list.back();
    // Takes the first folder whose percentage, divided by the display scale, still covers the
    // wanted one. For "90%" at scale 2, a "100%" folder gives 50 and is passed over, while "200%"
    // gives 100 and is chosen. Entries need to run from small to large for this to be the smallest
    // sufficient folder. Paths that aren't percentages are skipped.
    for (const Resolution& entry : list)
    {
        int32_t pathPercent = 0;
        if (Percentage(entry.mPath, pathPercent) &&
            static_cast<float>(pathPercent) / scale >= static_cast<float>(percent))
        {
            chosen = &entry;
            break;
        }
    }
    if (mPerResolutionImages)
        TalveskImageManager::GetInstance()->SetSize(chosen->mPath);
}

bool UIBuilder::NextResolution()
{
    const std::vector<Resolution>& list = mShared.mResolutions;
    const Resolution* current = FindResolution(list, mShared.mCurrentResolution);
    // An unknown current resolution counts as one past the end, so there is no next entry.
    // Comparing index + 1 with the size, not index with size - 1, avoids unsigned wraparound on an
    // empty list.
    const size_t index = current != nullptr ? static_cast<size_t>(current - list.data()) : list.size();
    if (index + 1 >= list.size())
        return false;
    SetResolution(list[index + 1].mName);
    return true;
}

bool UIBuilder::PreviousResolution()
{
    const std::vector<Resolution>& list = mShared.mResolutions;
    const Resolution* current = FindResolution(list, mShared.mCurrentResolution);
    // One past the end for an unknown current resolution, so stepping back lands on the last
    // entry. On an empty list this is 0 and the test below returns false.
    const size_t index = current != nullptr ? static_cast<size_t>(current - list.data()) : list.size();
    if (index < 1)
        return false;
    SetResolution(list[index - 1].mName);
    return true;
}

void UIBuilder::FitToArea(int32_t inWidth, int32_t inHeight, float /*inDisplayScale*/)
{
    // The entries and the area are both in the display's logical pixels: the display's scale
    // would apply to both sides alike, so widths and heights are compared as they are.
    const std::vector<Resolution>& list = mShared.mResolutions;
    if (list.empty())
        return;
    // Strictly smaller both ways: an entry exactly as large as the area doesn't fit.
    const auto fits = [&](const Resolution& inEntry)
    { return inEntry.mWidth < inWidth && inEntry.mHeight < inHeight; };
    // The size the parameter already selects is kept if it fits, even when a larger entry would
    // fit too.
    if (mShared.mSizeParamId != -1)
        if (IParameterController* controller = GetSizeParamController())
        {
            const int32_t index = controller->GetCurrentItemIndex();
            if (index >= 0 && static_cast<size_t>(index) < list.size() &&
                fits(list[static_cast<size_t>(index)]))
            {
                SetResolution(list[static_cast<size_t>(index)].mName);
                return;
            }
        }
    // Otherwise the last fitting entry in list order wins, or the first entry when none fits. In
    // an area of 1000 x 700, entries of 500 x 350, 750 x 525 and 1000 x 700 give the second.
    std::string chosen = list.front().mName;
    for (const Resolution& entry : list)
        if (fits(entry))
            chosen = entry.mName;
    SetResolution(chosen);
}

// ---- predefined styles ---------------------------------------------------------------------

void UIBuilder::BuildPredefinedStylesNode(const Node* inNode)
{
    // Unlike the resolutions, nothing is cleared here: includes, conditions and loops call back
    // into this function and add to the same set of styles.
    if (inNode == nullptr)
        return;
    for (const Node* child = inNode->first_node(); child != nullptr; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            ReadStylesChild(*child);
}

// The nodes stored in mPredefinedStyles are raw pointers into these pools, so a pool must outlive
// the styles made from it. A rapidxml pool frees its memory as a whole; detaching a node doesn't
// release it.
rapidxml::memory_pool<char>& UIBuilder::GeneratedPool()
{
    if (mGeneratedPools.empty())
        mGeneratedPools.push_back(std::make_unique<rapidxml::memory_pool<char>>());
    return *mGeneratedPools.back();
}

void UIBuilder::ReadStylesChild(const Node& inChild)
{
    const std::string element = XmlElementName(inChild);
    if (element == "predef-xml-file")
    {
        // The document is kept in mStyleDocuments so that text a style may still point to outlives
        // this call.
        std::unique_ptr<XMLDocument> keep;
        ReadIncludedFile(
            inChild, "predef-xml-file",
            [this](const Node& inRoot)
            {
                // Constants are read first because conditions and loops among the styles may refer
                // to them.
                BuildConstantsAndMacrosNode(inRoot.first_node("constants"), true);
                BuildPredefinedStylesNode(inRoot.first_node("predefined-styles"));
            },
            &keep);
        mStyleDocuments.push_back(std::move(keep));
    }
    else if (element == "predefined-style")
        DefineStyle(inChild);
    else if (element == "if")
    {
        const std::string constant = RequiredAttribute("constant", inChild);
        // The fraction is dropped before the test, so 1.7 counts as 1 and 0.4 as 0.
        const double value = std::trunc(ArithmeticExpression::Evaluate(constant, mShared.mDoubleConstants));
        // Just the attribute's presence matters, not its value. With it, 3 admits the children;
        // without it, 3 is an error.
        const bool signedForm = inChild.first_attribute("positive_or_negative") != nullptr;
        if (value == 1.0 || (signedForm && value > 0.0))
            BuildPredefinedStylesNode(&inChild);
        else if (value != 0.0)
            throw CException("<if>: constant must evaluate to 0 or 1.", kUIBuilderSource, __LINE__);
    }
    else if (element == "for" || element == "array")
    {
        // The loop or array binds its constants while its children are walked; each child is
        // copied with its values resolved for the current step, then read as a styles section.
        rapidxml::memory_pool<char>& pool = GeneratedPool();
        // IterateChildNodes works on the children of the node it gets, so the loop is wrapped in a
        // parent of its own. It is copied because a rapidxml node can have just one parent and the
        // original must stay in its document.
        Node* holder = pool.allocate_node(rapidxml::node_element, "styles");
        holder->append_node(CopyNode(pool, inChild));
        bool sawStyles = false;
        IterateChildNodes(
            holder, mShared,
            [&](Node& inStep)
            {
                // The values must be resolved here, while this step's constants are bound. A fresh
                // copy per step also gives each resulting style its own node.
                Node* copy = CopyNode(GeneratedPool(), inStep,
                                      [this](const std::string& inValue)
                                      { return mShared.ExpandConstantsTolerant(inValue); });
                if (element == "array")
                {
                    // Other children of an array are passed over; a loop's children are each read
                    // as a style entry, which is how nested loops and conditions work.
                    if (XmlElementName(inStep) != "predefined-styles")
                        return;
                    sawStyles = true;
                    BuildPredefinedStylesNode(copy);
                }
                else
                    ReadStylesChild(*copy);
            },
            0);
        // Also raised when the array yields no step at all, since the flag is then never set.
        if (element == "array" && !sawStyles)
            throw CException("Node (predefined-styles) required not defined ", kUIBuilderSource, __LINE__);
    }
    else
        throw CException("predefined-styles    - Node not existing    " + element, kUIBuilderSource,
                         __LINE__);
}

void UIBuilder::DefineStyle(const Node& inStyle)
{
    // A title is either "name" or "name:parent": "big:base" defines big on top of base. Without a
    // colon, substr up to npos takes the whole title.
    const std::string title = RequiredAttribute("title", inStyle);
    const size_t colon = title.find(':');
    const std::string name = title.substr(0, colon);
    rapidxml::memory_pool<char>& pool = GeneratedPool();
    Node* style = nullptr;
    if (colon == std::string::npos)
        style = CopyNode(pool, inStyle);
    else
    {
        const std::string parentName = title.substr(colon + 1);
        // The parent must have been defined earlier. Its stored node is already merged with its
        // own parent, so one level of lookup brings in the whole chain.
        const auto parent = mShared.mPredefinedStyles.find(parentName);
        if (parent == mShared.mPredefinedStyles.end())
            throw CException("Style    " + parentName + " not found in predefined styles so " +
                                 name + " can't inherits from",
                             kUIBuilderSource, __LINE__);
        // The merge moves attributes and children out of this node, so it works on a copy and
        // leaves the stored parent intact for other styles.
        Node* inherited = CopyNode(pool, *parent->second);
        style = CopyNode(pool, inStyle);
        // The definition's attributes come first, then the parent's that it does not redefine;
        // the definition's children follow the parent's.
        for (auto* attribute = inherited->first_attribute(); attribute != nullptr;)
        {
            // Fetched before the move, which relinks the attribute into the other list. With a
            // parent of w=10 color=red and a definition of w=20, the result is w=20 color=red.
            auto* next = attribute->next_attribute();
            if (style->first_attribute(attribute->name(), attribute->name_size()) == nullptr)
            {
                inherited->remove_attribute(attribute);
                style->append_attribute(attribute);
            }
            attribute = next;
        }
        // Remembered once, before anything is inserted. Putting each parent child in front of this
        // fixed node keeps their order: P1, P2, then the definition's own.
        Node* ownChildren = style->first_node();
        while (Node* child = inherited->first_node())
        {
            inherited->remove_node(child);
            if (ownChildren != nullptr)
                style->insert_node(ownChildren, child);
            else
                style->append_node(child);
        }
        // Done after the merge: while the definition's title is present, the parent's counts as
        // redefined and isn't taken over.
        if (auto* titleAttribute = style->first_attribute("title"))
            style->remove_attribute(titleAttribute);
    }
    // A name can't be redefined in place; it has to be taken out first, as RemoveStyles does.
    if (mShared.mPredefinedStyles.count(name) != 0)
        throw CException("Style    " + name + " already found    in predefined styles", kUIBuilderSource,
                         __LINE__);
    mShared.mPredefinedStyles.emplace(name, style);
}

void UIBuilder::RemoveStyles(const Node* inStylesNode)
{
    if (inStylesNode == nullptr)
        return;
    for (const Node* child = inStylesNode->first_node(); child != nullptr;
         child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string element = XmlElementName(*child);
        // Styles that came from an included file stay defined.
        if (element == "predef-xml-file")
            continue;
        if (element != "predefined-style")
            throw CException("predefined-styles    - Node not existing    " + element, kUIBuilderSource,
                             __LINE__);
        const std::string title = RequiredAttribute("title", *child);
        // Cuts the title at the colon as DefineStyle does, so "big:base" removes big and leaves
        // base. Erasing an absent name does nothing, and styles derived from a removed one keep
        // their merged copies.
        mShared.mPredefinedStyles.erase(title.substr(0, title.find(':')));
    }
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
