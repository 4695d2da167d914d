// Value mappings of a parameter element: its own seven mapping attributes, or "mapping"
// children that each hold the mapping valid from one product version on.
#include "basictools/exception/CException.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/text/VersionString.h"
#include "basictools/xml/xml_tools.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/TalveskProcessor/ContentLoader.h"
#include "wrapperlib/src/TalveskProcessor/DescriptionReading.h"
#include "wrapperlib/src/TalveskProcessor/ParsingContext.h"

namespace Talvesk::WrapperLib
{
using namespace Description;

namespace
{
// Callers may pass an empty parameter name, in which case the message stands without a leading
// colon.
std::string WithContext(const std::string& inParamName, const std::string& inMessage)
{
    return inParamName.empty() ? inMessage : inParamName + ": " + inMessage;
}

} // namespace

// Turns the seven attribute pointers, null where absent, into a mapping. It returns nullopt when
// neither a curve, a bound nor a table is given, so precision or flipped alone do not make a
// mapping. Parameter elements and their "mapping" children both end up here.
std::optional<MappingTools::ValueMapping>
ContentLoader::BuildValueMapping(const MappingAttributes& inAttributes,
                                 const std::string& inParamName, ParsingContext& ioContext)
{
    std::optional<MappingTools::ValueMapping> mapping;
    // One of the three is enough to choose a curve mapping. With just mapping-min and mapping-max
    // the curve is "linear".
    if (inAttributes.mMapping != nullptr || inAttributes.mMin != nullptr ||
        inAttributes.mMax != nullptr)
    {
        if (inAttributes.mTable != nullptr)
            THROW_EXCEPTION("mapping-table is not compatible with mapping, mapping-min, and "
                            "mapping-max.");
        const std::string curve =
            inAttributes.mMapping != nullptr ? ValueOf(inAttributes.mMapping) : "linear";
        // An owner in the context gets to create the curve; without one it is made from its name
        // with a provisional range of 0 to 1.
        if (ioContext.mOwner != nullptr)
            mapping = ioContext.mOwner->CreateValueMapping(curve);
        else
            mapping = MappingTools::ValueMapping(
                MappingTools::PotardMappingUtils::CreateMappingFromName(curve), 0.f, 1.f);
        // BindCurve is called here before the range is looked at and again after each later
        // change, move or copy of a mapping in these methods. Keep that pairing when adding a
        // step.
        mapping->BindCurve();
        // A curve that brings its own range ignores mapping-min and mapping-max; for the others
        // both are mandatory, even if just one was written.
        if (!mapping->HasOwnRange())
        {
            if (inAttributes.mMin == nullptr)
                THROW_EXCEPTION(
                    WithContext(inParamName, "Attribute (mapping-min) required not defined"));
            if (inAttributes.mMax == nullptr)
                THROW_EXCEPTION(
                    WithContext(inParamName, "Attribute (mapping-max) required not defined"));
            mapping->SetRange(static_cast<float>(ioContext.Evaluate(ValueOf(inAttributes.mMin))),
                              static_cast<float>(ioContext.Evaluate(ValueOf(inAttributes.mMax))));
        }
    }
    else if (inAttributes.mTable != nullptr)
    {
        const std::string name = ValueOf(inAttributes.mTable);
        const MappingTools::TablePotardMapping* table =
            ioContext.mParamTable != nullptr ? ioContext.mParamTable->FindCustomMapping(name)
                                             : nullptr;
        // A context without a parameter table ends in the same error as an unknown table name.
        if (table == nullptr)
            THROW_EXCEPTION("mapping-table '" << name << "' not found.");
        mapping = MappingTools::ValueMapping(*table);
    }
    else
        return std::nullopt;

    if (inAttributes.mPrecision != nullptr)
    {
        const int32_t precision =
            LeadingInt32(ValueOf(inAttributes.mPrecision), "Attribute mapping-precision");
        // -1 stands for "same as the normal precision", whether the attribute is absent or says
        // -1. A finetune value without mapping-precision is not read.
        int32_t fine = -1;
        if (inAttributes.mPrecisionFinetune != nullptr)
            fine = LeadingInt32(ValueOf(inAttributes.mPrecisionFinetune),
                                "Attribute mapping-precision-finetune");
        mapping->SetPrecision(precision);
        mapping->SetFinePrecision(fine == -1 ? precision : fine);
    }
    if (inAttributes.mFlipped != nullptr)
        mapping->SetInverted(
            xml_tools::GetBoolAttribute(inAttributes.mFlipped, inAttributes.mElementName));
    mapping->BindCurve();
    return mapping;
}

// Collects the attributes of a single element by searching it by name. ReadValueMapping fills the
// same structure from its slots instead, so a new mapping attribute has to be added in both
// places.
std::optional<MappingTools::ValueMapping>
ContentLoader::ReadMappingAttributes(const Node* inElement, const std::string& inParamName,
                                     ParsingContext& ioContext)
{
    MappingAttributes attributes;
    attributes.mElementName = std::string(NameOf(inElement));
    attributes.mMapping = FindAttribute(inElement, "mapping");
    attributes.mMin = FindAttribute(inElement, "mapping-min");
    attributes.mMax = FindAttribute(inElement, "mapping-max");
    attributes.mPrecision = FindAttribute(inElement, "mapping-precision");
    attributes.mPrecisionFinetune = FindAttribute(inElement, "mapping-precision-finetune");
    attributes.mFlipped = FindAttribute(inElement, "mapping-flipped");
    attributes.mTable = FindAttribute(inElement, "mapping-table");
    return BuildValueMapping(attributes, inParamName, ioContext);
}

// Gives the descriptor either one mapping from its own attributes or one per version from its
// children, and refuses both together. It must run before ReadDefaultValue, which converts through
// mMapping.
void ContentLoader::ReadValueMappings(const Node* inParam, const MappingAttributes& inAttributes,
                                      ParameterDescriptor& ioDescriptor, ParsingContext& ioContext)
{
    const std::string& name = ioDescriptor.mName;
    std::optional<MappingTools::ValueMapping> own =
        BuildValueMapping(inAttributes, name, ioContext);
    if (own.has_value())
    {
        ioDescriptor.mMapping = std::move(*own);
        ioDescriptor.mMapping.BindCurve();
        if (FirstChild(inParam, "mapping") != nullptr)
            THROW_EXCEPTION(name << ": can't have <mapping> child node if the param already has "
                                    "mapping attributes");
        return;
    }
    for (const Node* child = FirstChild(inParam, "mapping"); child != nullptr;
         child = NextSibling(child, "mapping"))
    {
        const Attribute* versionAttribute = FindAttribute(child, "version");
        if (versionAttribute == nullptr)
            THROW_EXCEPTION(WithContext(name, "Attribute (version) required not defined"));
        const VersionTriple version =
            ParseVersion(ioContext.SubstituteText(ValueOf(versionAttribute)));
        std::optional<MappingTools::ValueMapping> mapping =
            ReadMappingAttributes(child, name, ioContext);
        // A child that carries nothing but a version, a precision or a flip has no curve and is
        // refused.
        if (!mapping.has_value())
            THROW_EXCEPTION(name << ": missing mapping info in <mapping> child node.");
        // The reference is filled at once and not kept, because the next append may move the
        // entries.
        VersionedParamInfo& entry = AppendVersionedEntry(
            ioDescriptor, version, "Versionned mappings must be ordered by version number");
        entry.mMapping = std::move(*mapping);
        entry.mMapping.BindCurve();
    }
    if (!ioDescriptor.mVersionedInfos.empty())
    {
        // The last entry doubles as the parameter's current mapping. Since entries must be in
        // version order, that is the one with the highest version. Entries made for versioned item
        // lists also reach this point.
        ioDescriptor.mMapping = ioDescriptor.mVersionedInfos.back().mMapping;
        ioDescriptor.mMapping.BindCurve();
    }
}
} // namespace Talvesk::WrapperLib
