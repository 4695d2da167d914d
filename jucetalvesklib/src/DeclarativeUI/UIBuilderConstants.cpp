// The "constants" section and the inclusion of other description files: the build constants the
// builder knows itself, "double", "color" and "string" definitions, the skin and size macros and
// constants bound to a parameter's current step.
#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/ReadFile.h"
#include "basictools/xml/XMLDocument.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderNames.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderText.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/ALookAndFeel.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{

// Adds the elapsed time to the builder's constants total, also when the section throws.
class MicrosecondsInto
{
public:
    // Keeps a reference to the total, which must therefore outlive this object; the clock starts
    // at once.
    explicit MicrosecondsInto(int64_t& ioTotal)
        : mTotal(ioTotal), mStart(std::chrono::steady_clock::now())
    {
    }
    ~MicrosecondsInto()
    {
        mTotal += std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - mStart)
                      .count();
    }

private:
    int64_t& mTotal;
    std::chrono::steady_clock::time_point mStart;
};
} // namespace

// For callers that have the element; those that only have a name, such as LoadTemplateFile, use
// ReadIncludedFileNamed directly.
void UIBuilder::ReadIncludedFile(const Node& inElement, std::string_view inElementKind,
                                 const std::function<void(const Node& inRoot)>& inRead,
                                 std::unique_ptr<XMLDocument>* outKeep)
{
    ReadIncludedFileNamed(RequiredAttribute("filename", inElement), inElementKind, inRead, outKeep);
}

// Finds, reads and parses the file, checks its version and passes its root to inRead. The nodes
// live only as long as the document, so inRead must not keep pointers to them unless the caller
// takes the document through outKeep.
void UIBuilder::ReadIncludedFileNamed(const std::string& inFileName,
                                      std::string_view /*inElementKind*/,
                                      const std::function<void(const Node& inRoot)>& inRead,
                                      std::unique_ptr<XMLDocument>* outKeep)
{
    std::string folder;
    // Every inclusion element reports a missing file under the same name.
    if (!Resources::GetInstance()->FindFile(inFileName, folder))
        throw CException("template-xml-file: File " + inFileName + " not found", kUIBuilderSource,
                         __LINE__);
    // No separator is added, so the folder has to come with its own.
    const std::string path = folder + inFileName;
    TalveskImageManager::GetInstance()->Check(path);
    std::string text = ReadFileToString(path);
    // An empty file is reported in the same way as one that could not be read.
    if (text.empty())
        throw CException("Failed to read file " + path, kUIBuilderSource, __LINE__);
    auto document = std::make_unique<XMLDocument>(std::move(text), false, path);
    const Node* root = document->GetRootElement();
    if (root == nullptr)
        throw CException("File " + path + " has no root node.", kUIBuilderSource, __LINE__);
    const int32_t version =
        XMLUtils::GetIntAttribute("syntax_version", root, nullptr, 1, INT32_MAX);
    // The versions must be equal, not merely compatible: version 2 inside version 3 is refused,
    // and so is the reverse.
    if (version != mShared.GetSyntaxVersion())
        throw CException("The file has an incompatible syntax version.\n  " +
                             RelativeToResources(mBuildFile) + " uses version " +
                             std::to_string(mShared.GetSyntaxVersion()) + ".\n  " +
                             RelativeToResources(path) + " uses version " +
                             std::to_string(version) + ".\n",
                         kUIBuilderSource, __LINE__);
    // A copy, because inclusions nest and each level has to restore the file it was called from.
    // It is put back on both ways out, with and without an exception.
    const std::string previous = mCurrentFile;
    mCurrentFile = path;
    try
    {
        inRead(*root);
    }
    catch (...)
    {
        // Only the innermost file is noted. If A includes B, B includes C and reading C's contents
        // throws, C is stored first and the handlers of B and A find the field filled. If C cannot
        // be found, its own handler is not active yet and B is stored.
        if (mErrorFile.empty())
            mErrorFile = path;
        mCurrentFile = previous;
        throw;
    }
    mCurrentFile = previous;
    // Handed over only after inRead succeeded. Otherwise the document is destroyed on return, and
    // all its nodes with it.
    if (outKeep != nullptr)
        *outKeep = std::move(document);
}

// Handles an "xmlfile" inside a constants section. As the constants of that file are read by the
// same function, it may include further files in turn.
void UIBuilder::ReadXmlFileInclude(const Node& inElement)
{
    ReadIncludedFile(inElement, "xmlfile",
                     [this](const Node& inRoot)
                     {
                         BuildConstantsAndMacrosNode(inRoot.first_node("constants"), false);
                         if (const Node* resolutions = inRoot.first_node("resolutions"))
                             BuildResolutionsNode(resolutions);
                         // The look and feel is one object for all builders, so only the one in
                         // slot 0 sets it up.
                         if (mShared.mSlotIndex == 0)
                             if (const Node* lookAndFeel = inRoot.first_node("lookandfeel"))
                                 ALookAndFeel::GetInstance()->InitFromXML(lookAndFeel, mShared);
                     });
}

// Picks the constant's text by the parameter's current step, with one child element per step in
// order. For three children with val 10, 20 and 30 and current step 1, the result is 20.
std::string UIBuilder::ValueFromParameter(const Node& inElement, const std::string& inName)
{
    bool internal = false;
    const std::string paramText = RequiredAttribute("param", inElement);
    const int32_t paramId = mShared.mParamResolver(inName, paramText, internal);
    // The controller lives only for this call. The constant is thus a snapshot taken during the
    // build and does not follow later changes of the parameter.
    std::unique_ptr<IParameterController> controller(CreateController(paramId, nullptr, nullptr));
    if (controller == nullptr)
        throw CException("No parameter controller for constant " + inName, kUIBuilderSource, __LINE__);
    const int32_t count = controller->GetItemCount();
    const int32_t index = controller->GetCurrentItemIndex();
    std::vector<const Node*> values;
    for (const Node* child = inElement.first_node(); child != nullptr; child = child->next_sibling())
    {
        // Text and comments between the elements must not count as steps. Every element needs its
        // val, including those not chosen this time.
        if (child->type() != rapidxml::node_element)
            continue;
        if (child->first_attribute("val") == nullptr)
            throw CException("Attribute (val) required not defined", kUIBuilderSource, __LINE__);
        values.push_back(child);
    }
    // Too many values are refused just like too few, since either would mean that elements and
    // steps no longer correspond.
    if (static_cast<int32_t>(values.size()) != count)
        throw CException("Number of values node of constant " + inName +
                             " doesn't match with nb of discrete values of param " +
                             controller->GetName() + " : " + std::to_string(values.size()) +
                             " vs " + std::to_string(count) + " ",
                         kUIBuilderSource, __LINE__);
    // With the sizes equal, this check is what makes the index below valid. It also catches a
    // parameter with no steps, as index 0 is not below 0.
    if (index < 0 || index >= count)
        throw CException("Constant " + inName + ": the parameter's current step is out of range",
                         kUIBuilderSource, __LINE__);
    const auto* value = values[static_cast<size_t>(index)]->first_attribute("val");
    return {value->value(), value->value_size()};
}

// Fills the shared constants from a section, in document order, so an expression can use only what
// was defined before it. Returns false if an unknown element was met, though the remaining
// elements are still read.
bool UIBuilder::BuildConstantsAndMacrosNode(const Node* inNode, bool inWithBuildConstants)
{
    MicrosecondsInto timing(mConstantsMicros);
    // Comes before the null check so that a file without the section still gets the builder's own
    // constants. The last argument, true, is the ignore-if-exists flag: a value that is already
    // defined stays.
    if (inWithBuildConstants)
    {
        ResetLayoutConstants();
        if (mShared.mSlotIndex == 0 && mPreferences != nullptr)
            if (const auto table = mPreferences->GetInstrumentTableCounts())
            {
                // One more than the count in the table: 40 instruments give 41. Without
                // preferences or without a table, neither of these two constants is set here.
                mShared.AddDoubleConstant("INSTRUMENTS_NB", table->mInstruments + 1.0, true);
                mShared.AddDoubleConstant("VARIATIONS_NB", table->mVariations, true);
            }
        mShared.AddDoubleConstant("__HOSTED__", mShared.mHosted ? 1.0 : 0.0, true);
        mShared.AddDoubleConstant(
            "SOUND_DESIGN_MODE",
            mPreferences != nullptr && mPreferences->IsSoundDesignMode() ? 1.0 : 0.0, true);
        mShared.AddStringConstant("PRODUCT_NAME", GetProductName(), true);
    }
    if (inNode == nullptr)
        return true;
    bool result = true;
    IterateChildNodes(
        inNode, mShared,
        [&](Node& inChild)
        {
            const std::string element = XmlElementName(inChild);
            if (element == "xmlfile")
            {
                ReadXmlFileInclude(inChild);
                return;
            }
            if (element != "double" && element != "color" && element != "string")
            {
                const auto* name = inChild.first_attribute("name");
                TLOG_AT("gui", eLogError,
                        "[XML] Constants Node not existing "
                            << element << " title = "
                            << (name != nullptr ? std::string(name->value(), name->value_size())
                                                : std::string()));
                // An unknown element is logged and skipped rather than thrown, so one build can
                // report several of them.
                result = false;
                return;
            }
            const std::string name = RequiredAttribute("name", inChild);
            // Such a name could not be told from a number in an expression: 2X and -GAP are
            // refused, X2 is fine. The test for an empty name comes first, as the others look at
            // the first character.
            if (name.empty() || name[0] == '-' || (name[0] >= '0' && name[0] <= '9'))
                throw CException("Constants can't begin with a '-' or a number: " + name, kUIBuilderSource,
                                 __LINE__);
            const auto* ignoreAttribute = inChild.first_attribute("ignore-if-exists");
            // Only the exact text 1 switches this on; other spellings such as true leave it off.
            const bool ignore = ignoreAttribute != nullptr &&
                                std::string_view(ignoreAttribute->value(),
                                                 ignoreAttribute->value_size()) == "1";
            const bool hasParam = inChild.first_attribute("param") != nullptr;
            if (element == "double")
            {
                // The text is taken raw because the constants in it are expanded in the next step.
                // The evaluation then knows the numbers defined so far: with W at 100, W*2 gives
                // 200.
                const std::string text =
                    hasParam ? ValueFromParameter(inChild, name) : RawAttribute("value", inChild);
                mShared.AddDoubleConstant(
                    name,
                    ArithmeticExpression::Evaluate(mShared.ExpandConstantsTolerant(text),
                                                   mShared.mDoubleConstants),
                    ignore);
                return;
            }
            if (element == "color")
            {
                // A colour is read from "value" alone; only numbers and strings can depend on a
                // parameter.
                mShared.AddColourConstant(
                    name, AColour::EvaluateColour(RequiredAttribute("value", inChild), mShared),
                    ignore);
                return;
            }
            // Only strings get this far, so the reserved name is not tested for numbers and
            // colours. Without constant substitution, partial matches are refused both ways:
            // MY_BLOCK_IDX contains the macro and IDX is contained in it. With substitution only
            // the exact name is refused.
            if (!mShared.IsConstantSubstitution())
            {
                static constexpr std::string_view kBlock = "BLOCK_IDX";
                if (name.find(kBlock) != std::string::npos ||
                    std::string_view(kBlock).find(name) != std::string_view::npos)
                    throw CException("Constant " + name +
                                         " conflicts with macro BLOCK_IDX reserved by "
                                         "ParamBlockSelector.",
                                     kUIBuilderSource, __LINE__);
            }
            else if (name == "BLOCK_IDX")
                throw CException("Constant BLOCK_IDX is reserved by ParamBlockSelector.", kUIBuilderSource,
                                 __LINE__);
            if (name == "__SKIN__")
            {
                if (mShared.mSkins.empty())
                {
                    TLOG("gui", eLogNotice,
                         "[UIBuilder] Found __SKIN__ macro definition but no skins are "
                         "available. Let's ignore it.");
                    return;
                }
                // A skin that is already set wins over the default in the file, so only the first
                // definition takes effect.
                if (!mShared.mCurrentSkin.empty())
                    return;
                const std::string skin = RequiredAttribute("value", inChild);
                mShared.mCurrentSkin = skin;
                mShared.AddStringConstant("__SKIN__", skin, true);
                if (std::none_of(mShared.mSkins.begin(), mShared.mSkins.end(),
                                 [&](const SkinRecord& inSkin) { return inSkin.mName == skin; }))
                    throw CException(
                        "[UIBuilder] Default value for __SKIN__ macro is not a valid skin (" +
                            skin + ")",
                        kUIBuilderSource, __LINE__);
                std::string stored;
                // Only the fact that a value is stored matters here, not the value itself. The
                // default is written when there is none, so a stored choice is not overwritten.
                if (mShared.mSlotIndex == 0 && mPreferences != nullptr &&
                    !mPreferences->GetTextPreference("__SKIN__", stored, 0))
                    mPreferences->SetTextPreference("__SKIN__", skin, 0);
                return;
            }
            if (name == "__SIZE__")
            {
                // The value -1 stands for no size parameter yet; later definitions are passed
                // over.
                if (mShared.mSizeParamId != -1)
                    return;
                bool internal = false;
                mShared.mSizeParamId =
                    mShared.mParamResolver(name, RequiredAttribute("param", inChild), internal);
                // Kept as a member, unlike the controller in ValueFromParameter, so it lasts
                // beyond this section. No string constant is added for this name here; the
                // parameter's text goes into mSizeParamValueText.
                mSizeParamController.reset(CreateController(mShared.mSizeParamId, nullptr, nullptr));
                if (mSizeParamController != nullptr)
                    mShared.mSizeParamValueText = mSizeParamController->GetValueText();
                return;
            }
            if (hasParam)
            {
                // The text chosen by the parameter is resolved as well, so the val of a step may
                // itself use constants.
                mShared.AddStringConstant(name, Resolve(ValueFromParameter(inChild, name)), ignore);
                return;
            }
            mShared.AddStringConstant(name, mShared.ResolveConstants(RawAttribute("value", inChild)),
                                      ignore);
        },
        0);
    return result;
}

// Gives the attribute's text as it stands in the file, with no constants replaced. An empty
// attribute is accepted and only a missing one throws. The result is a copy, so it outlives the
// document.
std::string UIBuilder::RawAttribute(std::string_view inName, const Node& inNode) const
{
    // The size is passed along because a string_view need not end in a zero byte.
    const auto* attribute = inNode.first_attribute(inName.data(), inName.size());
    if (attribute == nullptr)
        throw CException("Attribute (" + std::string(inName) + ") required not defined", kUIBuilderSource,
                         __LINE__);
    return {attribute->value(), attribute->value_size()};
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
