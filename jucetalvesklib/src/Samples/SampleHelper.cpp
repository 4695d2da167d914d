/*
 * Looks up the sample parameters of one instrument in an XML settings file. GetSampleHelper finds
 * the file relative to the loaded module, reads it and hands the text to ReadSampleHelper, which
 * selects nodes by the instrument's catalogue name. Both clear the output before anything can
 * fail, so results of an earlier call never remain. A false result and a CException are separate
 * outcomes: GetSampleHelper does not catch what ReadSampleHelper throws for malformed text.
 */
#include "jucetalvesklib/src/Samples/SampleHelper.h"

#include <cstdlib>
#include <filesystem>
#include <set>

#include <rapidxml/rapidxml.hpp>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/platform/Platform.h"
#include "basictools/xml/XMLParse.h"
#include "constants/ParameterActionKeys.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// A missing attribute and an empty one both give an empty string; code that must tell them apart
// asks first_attribute itself, as for "export-all".
std::string Attribute(const rapidxml::xml_node<char>& inNode, const char* inName)
{
    const rapidxml::xml_attribute<char>* attribute = inNode.first_attribute(inName);
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size())
                                : std::string();
}

// The attribute as a number; 0 when missing or not a number.
double Number(const rapidxml::xml_node<char>& inNode, const char* inName)
{
    const std::string text = Attribute(inNode, inName);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // An end pointer still at the start means that no digits were converted, and a NaN is the one
    // value that differs from itself. Text after the number is ignored, so "2x" gives 2, and an
    // infinity passes through to the caller.
    return end == text.c_str() || !(value == value) ? 0.0 : value;
}

// Used solely to decide whether a missing node deserves an error in the log; it does not influence
// the result of the lookup.
bool HasSamples(uint32_t inId)
{
    static const std::set<uint32_t> sIds = {15, 22, 26, 34, 35, 52, 53, 60, 66, 67,  69, 71,
                                            75, 77, 78, 82, 84, 86, 87, 89, 96, 101, 102};
    return sIds.count(inId) != 0;
}
} // namespace

std::string GetSamplesParametersPath()
{
    // The address of this very function identifies the module that contains it, so the path does
    // not depend on the working directory.
    std::filesystem::path folder =
        Platform::GetModulePathOf(reinterpret_cast<const void*>(&GetSamplesParametersPath));
    // The first step removes the module's file name and the other three remove folders:
    // "/w/a/b/c/m.so" becomes "/w".
    for (int i = 0; i < 4; ++i)
        folder = folder.parent_path();
    return folder.string() + "/jucetalvesklib/data/resources/samples/SamplesParameters.xml";
}

bool ReadSampleHelper(const std::string& inXmlText, uint32_t inInstrumentId,
                      SampleHelper& outHelper)
{
    outHelper = {};
    // Parsing modifies the buffer and the nodes point into it, so a local copy is parsed that
    // lives until the function returns.
    std::string text = inXmlText;
    rapidxml::xml_document<char> document;
    try
    {
        xml_tools::ParseInPlace(document, text, false);
    }
    catch (const rapidxml::parse_error& error)
    {
        throw CException(error.what(), __FILE__, __LINE__);
    }
    const rapidxml::xml_node<char>* root = document.first_node("rootnode");
    if (root == nullptr)
        throw CException(std::string("Node (") + "rootnode" + ") required not defined ", __FILE__,
                         __LINE__);
    const int32_t id = static_cast<int32_t>(inInstrumentId);
    // The range is checked before the name is fetched; an id beyond the catalogue gets an empty
    // name.
    const std::string name = inInstrumentId < static_cast<uint32_t>(kInstrumentCount)
                                 ? GetCatalogueName(id)
                                 : std::string();
    bool matched = false;
    // rapidxml measures this name up to its NUL, so the constant has to be null-terminated.
    const char* const action = ParameterActionKeys::kSamplesManagerAction.data();
    for (const rapidxml::xml_node<char>* node = root->first_node(action); node != nullptr;
         node = node->next_sibling(action))
    {
        if (Attribute(*node, "value") != name)
            continue;
        // Records that a node exists even if it holds no samples, which keeps the error below for
        // instruments without any node.
        matched = true;
        const InstrumentCatalogueRow* row = GetCatalogueRow(id);
        outHelper.mSlug = row != nullptr && row->mFamilyKey != nullptr ? row->mFamilyKey : "";
        if (node->first_attribute("export-all") != nullptr)
            outHelper.mExportAll = Number(*node, "export-all") > 0.0;
        for (const rapidxml::xml_node<char>* sample = node->first_node("sample"); sample != nullptr;
             sample = sample->next_sibling("sample"))
        {
            const double preview = Number(*sample, "preview");
            // Converting a double outside the int32_t range is undefined, so such a value,
            // infinity included, becomes 0. Inside the range the fraction is cut off: 1.9 gives 1.
            outHelper.mSamples.push_back(
                {Attribute(*sample, "param"), preview >= -2147483648.0 && preview <= 2147483647.0
                                                  ? static_cast<int32_t>(preview)
                                                  : 0});
            // Pushed once per sample, also when empty, so that index i here belongs to
            // mSamples[i].
            outHelper.mExportSubfolders.push_back(Attribute(*sample, "export-subfolder"));
        }
        // The first matching node with samples ends the search. A matching node without samples
        // lets it go on to the next node of the same name.
        if (!outHelper.mSamples.empty())
            return true;
    }
    if (!matched && HasSamples(inInstrumentId))
        // The export of this instrument cannot know its samples: it is refused, the host goes on.
        TLOG_AT("sample", eLogError,
                "The instrument " << name
                                  << " has samples but no samplesmanager node defined in "
                                     "SamplesParameters.xml");
    return false;
}

bool GetSampleHelper(const uint32_t& inInstrumentId, SampleHelper& outHelper)
{
    outHelper = {};
    const std::string path = GetSamplesParametersPath();
    std::string text;
    const Platform::FileReadStatus status =
        Platform::ReadRegularFile(path, Platform::kMaxSettingsFileBytes, text);
    if (status == Platform::FileReadStatus::eMissing)
    {
        TLOG_AT("sample", eLogError, "SamplesParameters.xml file not existing.");
        return false;
    }
    if (status != Platform::FileReadStatus::eRead)
    {
        TLOG_AT("sample", eLogError, "SamplesParameters.xml cannot be read.");
        return false;
    }
    return ReadSampleHelper(text, inInstrumentId, outHelper);
}
} // namespace Talvesk::JuceTalveskLib
