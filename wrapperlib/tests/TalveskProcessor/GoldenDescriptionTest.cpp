// A description with most of the language (nested and listed blocks, includes inside ifs and
// blocks, versioned lists and mappings, stepped lists, table mappings, data and sample
// parameters) read from a real folder tree; every field of the result is compared with the
// checked-in dump. Set KV_REGENERATE_GOLDEN=1 to rewrite the dump after an intended change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>

#include "DescriptionFixture.h"

namespace Talvesk::WrapperLib::Test
{
namespace
{
// The checked-in dump lies in the parent of this folder, so the recursive copy of the fixture tree
// does not take it along.
const std::filesystem::path kFixtures = "wrapperlib/tests/TalveskProcessor/fixtures/golden";

// Formats with the classic locale, so the decimal point does not follow the global locale, and
// with seven significant digits, which hides the tail a float gets when widened: 0.1f becomes
// 0.10000000149 and prints as 0.1.
std::string Number(double inValue)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::setprecision(7) << inValue;
    return text.str();
}

// Any value that is not a float is written as data: the size in decimal, then at most 48 bytes in
// hex. A 64-byte value prints "data 64 [", 96 hex digits and "...]", so bytes past the 48th count
// only through the size.
std::string ValueText(const ParamValue& inValue)
{
    if (inValue.IsFloat())
        return "float " + Number(inValue.GetFloat());
    std::ostringstream text;
    text << "data " << inValue.GetSize() << " [";
    const uint64_t shown = std::min<uint64_t>(inValue.GetSize(), 48);
    // std::setw holds for one output, so it is set again for each byte; the cast keeps the byte
    // from printing as a character.
    for (uint64_t i = 0; i < shown; ++i)
        text << std::hex << std::setw(2) << std::setfill('0')
             << static_cast<int>(inValue.GetBytes()[i]);
    text << (shown < inValue.GetSize() ? "...]" : "]");
    return text.str();
}

// Besides the stored fields it evaluates the mapping at one point, so a changed curve shows up
// even when the bounds stay the same. The point is off the middle because a straight line and its
// mirror image agree at 0.5 but not at 0.25.
std::string MappingText(const MappingTools::ValueMapping& inMapping)
{
    return "min " + Number(inMapping.GetMin()) + " max " + Number(inMapping.GetMax()) +
           " precision " + std::to_string(inMapping.GetPrecision()) + "/" +
           std::to_string(inMapping.GetFinePrecision()) +
           (inMapping.IsInverted() ? " inverted" : "") +
           (inMapping.HasOwnRange() ? " own-range" : "") + " kind " +
           std::to_string(static_cast<int>(inMapping.GetKind())) + " at 0.25 " +
           Number(inMapping.ToValue(0.25f));
}

// The engine values may be fewer than the names; a name without one stands alone. Names A, B, C
// with values 0 and 5 give "A=0, B=5, C".
std::string ItemsText(const ParamItemList& inList)
{
    std::string text;
    for (size_t i = 0; i < inList.mNames.size(); ++i)
    {
        text += (i == 0 ? "" : ", ") + inList.mNames[i];
        if (i < inList.mEngineValues.size())
            text += "=" + std::to_string(inList.mEngineValues[i]);
    }
    return text + (inList.mAutomaticValues ? "" : " (explicit values)");
}

// This layout is the format of the checked-in dump, so a change of wording or order here needs a
// regenerated dump even when no parameter changed. Most switches add a word just when they are
// set.
void DumpDescriptor(std::ostream& ioOut, uint32_t inId, const ParameterDescriptor& inD)
{
    // std::hex stays on the stream until it is reset, hence the std::dec after each hex field;
    // otherwise the ids and version numbers that follow would print in hex.
    ioOut << std::hex << "0x" << inId << std::dec << " " << inD.mName << "\n"
          << "  display '" << inD.mDisplayName << "' short '" << inD.mShortDisplayName << "' unit '"
          << inD.mUnit << "' text '" << inD.mTextDesc << "'\n"
          << "  groups '" << inD.mParentGroupName << "' / '" << inD.mGroupName << "'\n"
          << "  processor " << inD.mProcessorId << " '" << inD.mProcessorParamName << "' target "
          << inD.mTarget << (inD.mSendToPreproDuringTransition ? " send-during-transition" : "")
          << (inD.mTriggerTransition ? " trigger-transition" : "")
          << (inD.mUpdatePresetChangeFromEngine ? " update-from-engine" : "") << "\n"
          << std::hex << "  host 0x" << inD.mHostFlags << " flags 0x" << inD.mFlags << " roles 0x"
          << inD.mMappingFlags << std::dec << "\n"
          << "  default " << ValueText(inD.mDefaultValue) << " reset " << Number(inD.mResetValue)
          << (inD.mResetable ? " resetable" : "") << "\n"
          << "  mapping " << MappingText(inD.mMapping) << "\n";
    if (inD.mIsDiscrete)
        ioOut << "  items " << ItemsText(inD.GetItemList()) << "\n";
    // An entry without an item list changes the mapping alone, so the null pointer is checked
    // before the list is written.
    for (const VersionedParamInfo& entry : inD.mVersionedInfos)
        ioOut << "  version " << entry.mMajor << "." << entry.mMinor << "." << entry.mBugfix
              << (entry.mItemList != nullptr ? " items " + ItemsText(*entry.mItemList) : "")
              << " mapping " << MappingText(entry.mMapping) << "\n";
    // One of the three being set is enough to print the whole line; parameters without any macro
    // data leave it out, which keeps the dump shorter.
    if (inD.mMappingFlags != 0 || !inD.mMappingParam.empty() || !inD.mMappableParam.empty())
        ioOut << "  macro '" << inD.mMappingParam << "' x" << inD.mNbMapping << " slot "
              << inD.mMappedSlot << " index " << inD.mMappingIndex << " of '" << inD.mMappableParam
              << "'\n";
    // The stream index of a parameter that is no stream prints as -1, whatever the field holds.
    ioOut << "  single " << inD.mSingleId << " stream " << (inD.mIsStream ? inD.mStreamIndex : -1)
          << " rpn " << Number(inD.mRpnScaleFactor) << " midi '" << inD.mMidiPrefixName << "'"
          << (inD.mEngineListener ? " engine-listener" : "")
          << (inD.mCanLoseMessageFromProcessor ? " can-lose" : "")
          << (inD.mIsMidiChannelParam ? " midi-channel" : "") << "\n";
}

std::string Dump(const InstrumentParamDesc& inTable)
{
    std::ostringstream out;
    out << "version " << int(inTable.GetVersion().mMajor) << "." << int(inTable.GetVersion().mMinor)
        << "." << int(inTable.GetVersion().mBugfix) << " generated '"
        << inTable.GetInstrumentVersionGenerated() << "'\n";
    // The processor list comes from the singleton and not from inTable, so Dump has to run while
    // the descriptors of the loaded description are still registered.
    out << ProcessorDescriptors::GetInstance()->ToString();
    // inBit is 0 for host parameters and kInternalParamBit for internal ones. Added to the list
    // index it gives the printed id, so index 3 of both lists stays distinct.
    const auto dumpList = [&](const std::vector<ParameterDescriptor>& inList, uint32_t inBit)
    {
        size_t helpers = 0;
        for (size_t i = 0; i < inList.size(); ++i)
        {
            // The 2080 helpers are all alike: their count and the first and last stand for them.
            const bool helper = inList[i].mName.rfind("MIDI CC helper ", 0) == 0;
            helpers += helper ? 1 : 0;
            // The two names are the ends of controllers 0 to 129 times the numbers 1 to 16: 130 *
            // 16 = 2080.
            if (!helper || inList[i].mName == "MIDI CC helper 0 [1]" ||
                inList[i].mName == "MIDI CC helper 129 [16]")
                DumpDescriptor(out, static_cast<uint32_t>(i) | inBit, inList[i]);
        }
        out << "helpers " << helpers << "\n";
    };
    out << "host parameters " << inTable.GetVstParamCount() << "\n";
    dumpList(inTable.GetVstParamDescriptors(), 0);
    out << "internal parameters " << inTable.GetInternalParamCount() << "\n";
    dumpList(inTable.GetInternalParamDescriptors(), kInternalParamBit);
    out << "first helper " << inTable.GetFirstMIDICCHelperVstIndex() << "\n";
    for (const auto& [controller, ids] : inTable.GetMidiControllerParams())
    {
        out << "controller " << controller << ":";
        // An empty id is written as "none" rather than left out, so the position of the ids after
        // it stays visible.
        for (const auto& id : ids)
            out << " " << (id.has_value() ? std::to_string(*id) : "none");
        out << "\n";
    }
    for (const auto& [key, id] : inTable.GetMpeControllerParams())
        out << "mpe channel " << key.first << " controller " << key.second << ": " << id << "\n";
    return out.str();
}

class GoldenDescriptionTest : public DescriptionTest
{
};

// Loads a copy of the tree in the test's own folder, makes a few direct checks that fail with a
// clear message, then compares the whole dump as one string.
TEST_F(GoldenDescriptionTest, TheFullDumpMatchesTheCheckedInOne)
{
    const std::filesystem::path source = Talvesk::Test::SourceDir() / kFixtures;
    const std::filesystem::path tree = mDir.Path() / "Resources";
    std::filesystem::copy(source, tree, std::filesystem::copy_options::recursive);
    ContentLoader loader(kInstrumentId, true, {"Controller One"});
    ASSERT_EQ(loader.LoadOnce((tree / "description.xml").string(), "host"), 1) << Error();
    EXPECT_EQ(loader.GetMainProcessorName(), "Synth");
    EXPECT_TRUE(Has("Fx2_Time"));
    EXPECT_FALSE(Has("Unused_Never"));

    const std::string dump = Dump(Table());
    const std::filesystem::path expectedPath = source.parent_path() / "golden.dump";
    // The null check comes first, as a std::string must not be built from a null pointer. Values
    // other than exactly "1" leave the dump alone.
    if (const char* regenerate = std::getenv("KV_REGENERATE_GOLDEN");
        regenerate != nullptr && std::string(regenerate) == "1")
    {
        // Binary mode keeps "\n" as one byte on Windows too. The temporary stream is closed at the
        // end of this statement, before the skip returns from the test.
        std::ofstream(expectedPath, std::ios::binary) << dump;
        GTEST_SKIP() << "regenerated " << expectedPath;
    }
    std::ifstream expectedFile(expectedPath, std::ios::binary);
    ASSERT_TRUE(expectedFile.good()) << expectedPath;
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration.
    const std::string expected((std::istreambuf_iterator<char>(expectedFile)),
                               std::istreambuf_iterator<char>());
    EXPECT_EQ(dump, expected);
}
} // namespace
} // namespace Talvesk::WrapperLib::Test
