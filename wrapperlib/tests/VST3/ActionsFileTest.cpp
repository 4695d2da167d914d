/*
 * Runs the actions file reader on small XML files and checks which actions end up in which slot,
 * how includes are followed and what a refused file leaves behind. A test writes its files through
 * Host, sets mMainPath for slot 0 and calls ReadActionsFile; for the part slots the file is found
 * by name instead, as "first" leads to first_actions.xml. The reader calls back into Host for
 * parameter ids, files, slots and product actions. The tests then look at mSlots, the captured log
 * and the exception text.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/resources/Resources.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/wrapper/FakeActionController.h"
#include "wrapperlib/src/VST3/ActionsFile.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/ParamLinked.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/SamplesManager.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Stands for an action of the product controller.
class ProductAction : public IParamListener
{
public:
    // Keeps the syntax version that the build context had when the element was reached, so a test
    // can tell which root attribute counted.
    explicit ProductAction(int32_t inSyntax) : mSyntax(inSyntax) {}
    void ParamChangedNotification(uint32_t, const ParamValue&, uint32_t) override {}
    int32_t mSyntax;
};

// The controller side of a read: three slots over a fake controller whose parameters are
// "F0".."F3" (floats), "D0".."D3" (2 to 5 items), "B0", "B1" (data), the same with "I" as
// internal parameters; files live in a temporary resources folder.
class Host : public IActionsFileHost
{
public:
    // Ids run on across both passes of the loop: the first gives F0 = 0, D0 = 1, F1 = 2 up to B1 =
    // 9, the second goes on at 10 with the top bit set, so IF0 is 0x8000000A. No two names share
    // an id, even with the top bit masked off.
    Host()
    {
        uint32_t next = 0;
        for (const bool internal : {false, true})
        {
            const std::string prefix = internal ? "I" : "";
            const uint32_t bit = internal ? 0x80000000u : 0;
            for (int i = 0; i < 4; ++i)
            {
                mController.AddFloatParam(bit | next, 0.25f * static_cast<float>(i));
                // The id is counted up here and not in the call before, so the controller and the
                // name map get the same one.
                mNames[prefix + "F" + std::to_string(i)] = bit | next++;
                std::vector<std::string> items;
                // Items are named from "1": D1 gets "1", "2" and "3", the names that the children
                // of the param_reseter element use.
                for (int k = 0; k < i + 2; ++k)
                    items.push_back(std::to_string(k + 1));
                mController.AddFloatParam(bit | next, 0.f, items);
                mNames[prefix + "D" + std::to_string(i)] = bit | next++;
            }
            for (int i = 0; i < 2; ++i)
            {
                mController.AddDataParam(bit | next, 4u * static_cast<uint64_t>(i + 1));
                mNames[prefix + "B" + std::to_string(i)] = bit | next++;
            }
        }
        // A modulation matrix: engine amounts (not saved in presets) at consecutive ids.
        for (uint32_t id = 1000; id < 1004; ++id)
        {
            ParameterDescriptor amount;
            amount.mName = "Amount" + std::to_string(id);
            amount.mFlags = 0;
            amount.mDefaultValue = ParamValue(0.f);
            mController.AddParam(id, amount);
        }
        // Only the first id of a run gets a name. The runs fit the matrix element of the routing
        // test: 2 engine sources times 2 engine destinations are the four amounts 1000 to 1003,
        // and 2 rows and 1 column go with two Cell ids, two Src ids and one Dest id.
        mNames["Amount"] = 1000;
        for (uint32_t id : {1100u, 1101u, 1200u, 1201u, 1300u})
            mController.AddFloatParam(id, 0.f);
        mNames["Cell"] = 1100;
        mNames["Src"] = 1200;
        mNames["Dest"] = 1300;
        // Some actions need the browser controller, the XML data loader the resources folder.
        mController.GetFakePresetManager().InstallBrowserController();
        // Resources is shared by the whole process. Dropping the instance first removes the paths
        // of an earlier test, so that lookups go to this host's folder.
        CSingleton<Resources>::Kill();
        CSingleton<Resources>::GetInstance()->AddNewResourcesPath(mDir.Path().string());
        mDir.WriteFile("algo/a.xml", "<rootnode/>");
        mDir.WriteFile("algo/b.xml", "<rootnode/>");
    }
    // The destructor body runs before the members are destroyed, so the shared instance is gone
    // before mDir is.
    ~Host() override { CSingleton<Resources>::Kill(); }

    IActionController& GetActionController() override { return mController; }
    SlotActions* GetSlotActions(uint32_t inSlot) override
    {
        // The host has slots 0 to 2; a null answer is how the reader learns that a slot number
        // such as 3 or 7 does not exist.
        return inSlot < mSlots.size() ? &mSlots[inSlot] : nullptr;
    }
    std::string GetMainActionsFilePath() const override { return mMainPath; }
    // Names are taken relative to the top of the temporary folder, whichever file mentions them.
    // Separators are not converted here, so a name written with backslashes must have been
    // converted before it arrives. An empty result means that there is no such file.
    std::string FindResourceFile(const std::string& inFileName) const override
    {
        const auto path = mDir.Path() / inFileName;
        return std::filesystem::exists(path) ? path.string() : std::string();
    }
    std::string GetResourcesFolder() const override { return mDir.Path().string(); }
    uint32_t GetSlotInstrumentId(uint32_t) const override { return 0; }
    // The resolver holds its own copy of the map, so it stays usable whatever happens to the host
    // or to mNames afterwards.
    ParamIdResolver GetNameResolver(uint32_t) override
    {
        return ParamIdResolver(
            [names = mNames](const std::string& inName)
            {
                const auto it = names.find(inName);
                return it == names.end() ? kUnknownParamId : it->second;
            });
    }
    IParamListener* CreateCustomAction(uint32_t, const rapidxml::xml_node<char>& inNode,
                                       ActionsBuildContext& ioContext) override
    {
        // rapidxml gives a name as pointer and length and does not promise a terminating zero, so
        // both are passed. Returning null says that the element is not the product's either, which
        // ends in the "Unknown action" error.
        if (std::string(inNode.name(), inNode.name_size()) != "product_action")
            return nullptr;
        return new ProductAction(ioContext.GetSyntaxVersion());
    }
    void ConnectSamplesManager(uint32_t inSlot, SamplesManager& ioManager) override
    {
        // Only notes the call, so that a test can count the connections and compare the address
        // with the manager in the slot.
        mConnected.emplace_back(inSlot, &ioManager);
    }

    // A file of the resources folder holding a root with inBody.
    std::string Write(const std::string& inName, const std::string& inBody,
                      const std::string& inRootAttributes = {})
    {
        // The attributes follow the tag name directly, so inRootAttributes has to begin with a
        // space, as in ' syntax_version="2"'.
        return mDir.WriteFile(inName, "<rootnode" + inRootAttributes + ">" + inBody + "</rootnode>")
            .string();
    }
    // For texts that Write cannot produce because it adds the root itself: a different root, root
    // attributes alone or an element left open.
    std::string WriteRaw(const std::string& inName, const std::string& inText)
    {
        return mDir.WriteFile(inName, inText).string();
    }

    ::Talvesk::Test::TempDir mDir{"kv-actionsfile"};
    ::Talvesk::Test::FakeActionController mController;
    std::map<std::string, uint32_t> mNames;
    // Declared after mController and therefore destroyed before it, so the actions go away while
    // the controller they listen to still exists.
    std::array<SlotActions, 3> mSlots;
    // Read for slot 0 only by way of GetMainActionsFilePath; a test sets it before the read.
    std::string mMainPath;
    std::vector<std::pair<uint32_t, SamplesManager*>> mConnected;
};

// inCall must throw a CException whose text contains inText.
template <typename Call> void ExpectError(Call&& inCall, const std::string& inText)
{
    // ADD_FAILURE records the missing error and lets the test go on. An exception of another type
    // is not caught here and fails the whole test.
    try
    {
        inCall();
        ADD_FAILURE() << "no error, expected: " << inText;
    }
    catch (const CException& inError)
    {
        EXPECT_NE(std::string(inError.what()).find(inText), std::string::npos) << inError.what();
    }
}

// The places in SlotActions where an element can end up. kNothing is for elements that only feed
// the read, such as constants.
enum class Kept
{
    kNothing,
    kList,
    kLocks,
    kLinked,
    kSamplesManager,
    kLimiter,
    kEngineCache,
};

// A limiter element with a rule for this product.
std::string Limiter(const std::string& inAttributes = {})
{
    return "<poly_limiter" + inAttributes + "><instrument name=\"" +
           GetInstrumentFullName(68, true) + "\"/></poly_limiter>";
}

// Gives the first place that holds something, and a list counts only with exactly one entry. It
// cannot show that an element was kept twice, which is why the routing test adds up all places as
// well.
Kept WhereKept(const SlotActions& inSlot)
{
    if (inSlot.mActions.size() == 1)
        return Kept::kList;
    if (inSlot.mPresetLocks.size() == 1)
        return Kept::kLocks;
    if (inSlot.mLinkedParams.size() == 1)
        return Kept::kLinked;
    if (inSlot.mSamplesManager)
        return Kept::kSamplesManager;
    if (inSlot.mPolyLimiter)
        return Kept::kLimiter;
    if (inSlot.mEngineCache)
        return Kept::kEngineCache;
    return Kept::kNothing;
}

TEST(ActionsFile, RoutesEveryKindOfElementToWhereTheSlotKeepsIt)
{
    struct Case
    {
        std::string mElement;
        Kept mKept;
    };
    // Where an element has one child for each value of a discrete parameter, the counts match: D0
    // has 2 items and two children, D1 has 3 items and three children.
    const std::vector<Case> cases = {
        {"<constants><double name=\"N\" value=\"2\"/></constants>", Kept::kNothing},
        {"<param_info_modifier src=\"D0\" dest=\"F3\"><child name=\"a\"/><child name=\"b\"/>"
         "</param_info_modifier>",
         Kept::kList},
        {"<param_reseter src=\"D1\"><child name=\"1\"><param name=\"F2\" defaultvalnorm=\"0.1\"/>"
         "</child><child name=\"2\"/><child name=\"3\"/></param_reseter>",
         Kept::kList},
        {"<local_preset_reseter path=\"p.xml\" reset-enable-param=\"F0\"><param name=\"F1\"/>"
         "</local_preset_reseter>",
         Kept::kList},
        {"<param_linked><param name=\"IF0\" master=\"1\"/><param name=\"IF3\" reverse=\"1\"/>"
         "</param_linked>",
         Kept::kLinked},
        {"<preset_parameters_lock lock=\"IF2\"><param name=\"F1\"/></preset_parameters_lock>",
         Kept::kLocks},
        {"<samplesmanager extension=\".wav\"><sample param=\"B0\" processor_param=\"B1\"/>"
         "</samplesmanager>",
         Kept::kSamplesManager},
        {"<modmatrixmanager nb-rows=\"2\" nb-cols=\"1\" engine-src=\"2\" engine-dest=\"2\">"
         "<first_amount param=\"Amount\"/><first_gui_src param=\"Src\"/>"
         "<first_gui_dest param=\"Dest\"/><gui_amounts param=\"Cell\" nb_amounts=\"2\"/>"
         "</modmatrixmanager>",
         Kept::kList},
        {"<xml_data_loader src=\"D0\" dest=\"B1\"><child path=\"algo/a.xml\"/><child "
         "path=\"algo/b.xml\"/>"
         "</xml_data_loader>",
         Kept::kList},
        {"<param_forcer val=\"0.5\"><multiple_params param=\"F0\"/></param_forcer>", Kept::kList},
        {"<proxy_param><multiple_params param=\"F0\"/><multiple_params param=\"IF0\"/>"
         "</proxy_param>",
         Kept::kList},
        {"<discrete_param_swapper selector_param=\"D0\" target_param=\"F0\">"
         "<proxy_param title=\"IF0\"/><proxy_param title=\"IF1\"/></discrete_param_swapper>",
         Kept::kList},
        {Limiter(), Kept::kLimiter},
        {"<engine_cache max_count=\"2\" transition_kind=\"play_both\"/>", Kept::kEngineCache},
        {"<param_splitter param=\"D1\"><case bit_pattern=\"??\" param=\"F1\" value=\"INV\"/>"
         "</param_splitter>",
         Kept::kList},
        {"<customablepresetparam><preset_param name=\"D0\"/><param name=\"F1\"/>"
         "<preset values=\"0.5\"/></customablepresetparam>",
         Kept::kList},
        {"<param_reseter_onload param=\"F3\"/>", Kept::kList},
        {"<product_action/>", Kept::kList},
    };
    for (const Case& c : cases)
    {
        // A new host for each element, so that whatever is found in slot 0 comes from this element
        // alone.
        Host host;
        host.mMainPath = host.Write("kv_actions.xml", c.mElement);
        try
        {
            ActionsFile::ReadActionsFile(host, 0, "kv");
        }
        catch (const std::exception& inError)
        {
            // A throwing element is reported with its text and the loop goes on, so one failure
            // does not hide the others.
            ADD_FAILURE() << c.mElement << ": " << inError.what();
            continue;
        }
        EXPECT_EQ(WhereKept(host.mSlots[0]), c.mKept) << c.mElement;
        const SlotActions& slot = host.mSlots[0];
        // Together with WhereKept this proves that the element sits in one place and in no second
        // one: the sum has to be 1, or 0 for constants.
        const size_t total = slot.mActions.size() + slot.mPresetLocks.size() +
                             slot.mLinkedParams.size() + (slot.mSamplesManager ? 1 : 0) +
                             (slot.mPolyLimiter ? 1 : 0) + (slot.mEngineCache ? 1 : 0);
        EXPECT_EQ(total, c.mKept == Kept::kNothing ? 0u : 1u) << c.mElement;
    }
}

// Repeated elements are settled by kind: a further limiter is dropped, while a further samples
// manager or engine cache replaces the one before.
TEST(ActionsFile, KeepsTheFirstLimiterOfASlotAndTheLastSamplesManager)
{
    Host host;
    host.mMainPath = host.Write(
        "kv_actions.xml",
        Limiter() + Limiter() + Limiter(" slot_id=\"1\"") + Limiter(" slot_id=\"7\"") +
            "<samplesmanager extension=\".wav\"><sample param=\"B0\" processor_param=\"B1\"/>"
            "</samplesmanager>"
            "<samplesmanager extension=\".aif\"><sample param=\"IB0\" processor_param=\"IB1\"/>"
            "</samplesmanager>"
            "<engine_cache max_count=\"2\"/><engine_cache max_count=\"5\"/>");
    // The limiter for slot 7 names a slot that the host does not have; the read has to pass over
    // it without an error.
    ActionsFile::ReadActionsFile(host, 0, "kv");
    const SlotActions& main = host.mSlots[0];
    ASSERT_TRUE(main.mPolyLimiter);
    EXPECT_EQ(main.mPolyLimiter->GetSlot(), 0u);
    ASSERT_TRUE(host.mSlots[1].mPolyLimiter);
    EXPECT_EQ(host.mSlots[1].mPolyLimiter->GetSlot(), 1u);
    ASSERT_TRUE(main.mSamplesManager);
    // IB0 appears only in the second samplesmanager element, so this id shows which of the two was
    // kept.
    EXPECT_EQ(main.mSamplesManager->GetSampleParamIds(),
              (std::vector<uint32_t>{host.mNames.at("IB0")}));
    ASSERT_TRUE(main.mEngineCache);
    // The caches ask for 2 and then 5, so 5 means that the later one won.
    EXPECT_EQ(main.mEngineCache->GetMaxCount(), 5u);
    // Only the manager the slot keeps is connected to the editor.
    ASSERT_EQ(host.mConnected.size(), 1u);
    EXPECT_EQ(host.mConnected[0].second, main.mSamplesManager.get());

    // A slot that has a limiter already keeps it when another file offers one.
    PolyLimiter* kept = host.mSlots[1].mPolyLimiter.get();
    // The file is read for slot 0 but its limiter is meant for slot 1. Comparing addresses proves
    // that the object there was not even replaced by an equal one.
    host.mMainPath = host.Write("again_actions.xml", Limiter(" slot_id=\"1\""));
    ActionsFile::ReadActionsFile(host, 0, "kv");
    EXPECT_EQ(host.mSlots[1].mPolyLimiter.get(), kept);
}

TEST(ActionsFile, ReadsNestedIncludesRelativeToTheTopFile)
{
    Host host;
    // Included from sub/first.xml, named from the top folder: sub/sub/... does not exist.
    host.Write("sub/deep/second.xml", "<param_reseter_onload param=\"F2\"/>");
    // The constants file of an included file sits beside the top file only; a missing one
    // would fail the whole read.
    host.Write("consts.xml", "<constants><double name=\"K\" value=\"3\"/></constants>");
    // The include names use backslashes while the files were written with forward slashes, so the
    // reader has to accept both.
    host.Write("sub/first.xml", "<constants><xmlfile filename=\"consts.xml\"/></constants>"
                                "<xmlfile_actions filename=\"sub\\deep\\second.xml\"/>"
                                "<param_reseter_onload param=\"F1\"/>");
    host.mMainPath = host.Write("kv_actions.xml",
                                "<param_reseter_onload param=\"F0\"/>"
                                "<xmlfile_actions filename=\"sub\\first.xml\"/>"
                                "<xmlfile_actions filename=\"absent.xml\"/>"
                                "<product_action/>",
                                " syntax_version=\"2\"");
    ::Talvesk::Test::LogCapture log;
    // The log capture has to be in place before this call, because the missing include is reported
    // during the read.
    ActionsFile::ReadActionsFile(host, 0, "kv");
    // Three reseters and the product action, in document order.
    ASSERT_EQ(host.mSlots[0].mActions.size(), 4u);
    // Includes are expanded where they stand: F0 from the top file, F2 from second.xml, F1 from
    // first.xml, then the product action at index 3. The absent file adds no entry.
    const auto* product = dynamic_cast<ProductAction*>(host.mSlots[0].mActions[3].get());
    ASSERT_NE(product, nullptr);
    // The 2 comes from the root of the top file. The included roots carry no version, and they
    // must not reset it for the elements that follow them.
    EXPECT_EQ(product->mSyntax, 2);
    // A missing include is logged and skipped.
    const auto missing = log.Matching("[XML] Could not get file: ");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].find("absent.xml"), std::string::npos);
}

TEST(ActionsFile, RefusesAnIncludeCycleAndKeepsNothingOfTheRead)
{
    Host host;
    host.Write("a.xml",
               "<param_reseter_onload param=\"F1\"/><xmlfile_actions filename=\"b.xml\"/>");
    // Closes the circle a.xml, b.xml, a.xml with another spelling of the first name.
    host.Write("b.xml", "<xmlfile_actions filename=\"./a.xml\"/>");
    host.mMainPath = host.Write("kv_actions.xml", "<param_reseter_onload param=\"F0\"/>"
                                                  "<xmlfile_actions filename=\"a.xml\"/>");
    ExpectError([&] { ActionsFile::ReadActionsFile(host, 0, "kv"); },
                "Actions file includes itself: ");
    // The reseters for F0 and F1 come before the point where the cycle shows, yet neither may
    // reach the slot: a read counts as a whole or not at all.
    EXPECT_TRUE(host.mSlots[0].IsEmpty());

    // A file that includes itself directly.
    host.mMainPath =
        host.Write("self_actions.xml", "<xmlfile_actions filename=\"self_actions.xml\"/>");
    ExpectError([&] { ActionsFile::ReadActionsFile(host, 0, "kv"); },
                "Actions file includes itself: ");
}

// Each text must fail in three visible ways: an exception with the given text, a "not read" line
// in the log and an empty slot.
TEST(ActionsFile, StructuralErrorsAreLoggedThrownAndLeaveTheSlotWithoutActions)
{
    struct Case
    {
        std::string mText;
        std::string mError;
    };
    // The version 2147483648 is one more than a signed 32-bit integer can hold, so it has to be
    // refused and not wrap to a negative number.
    const std::vector<Case> cases = {
        {"<rootnode><param_reseter_onload param=\"F0\"/><foo/></rootnode>", "Unknown action: foo"},
        // Action names compare whole and with case.
        {"<rootnode><param_reseter_on_load param=\"F0\"/></rootnode>",
         "Unknown action: param_reseter_on_load"},
        {"<rootnode><Param_Linked/></rootnode>", "Unknown action: Param_Linked"},
        {"<other/>", "Node (rootnode) required not defined "},
        {"<rootnode><xmlfile_actions/></rootnode>", "Attribute (filename) required not defined"},
        {"<rootnode syntax_version=\"2147483648\"/>",
         "attribute syntax_version too big: 2147483648 (max 2147483647)"},
        {"<rootnode><param_reseter_onload param=\"F0\"/>", ""},
        {"", "Failed to read actions file"},
    };
    for (const Case& c : cases)
    {
        Host host;
        host.mMainPath = host.WriteRaw("kv_actions.xml", c.mText);
        ::Talvesk::Test::LogCapture log;
        ExpectError([&] { ActionsFile::ReadActionsFile(host, 0, "kv"); }, c.mError);
        EXPECT_TRUE(host.mSlots[0].IsEmpty()) << c.mText;
        EXPECT_FALSE(log.Matching("not read").empty()) << c.mText;
        // The refused actions let go of their parameters.
        host.mController.ClearCalls();
        host.mController.SetParamValue(0, host.mNames.at("F0"), ParamValue(0.9f));
        // The one call is the change itself. A second one would mean that something from the
        // refused file still reacts to F0.
        EXPECT_EQ(host.mController.GetCalls().size(), 1u) << c.mText;
    }
    // The file and the path of a structural error are named.
    Host host;
    host.mMainPath = host.WriteRaw("kv_actions.xml", "<rootnode><xmlfile_actions/></rootnode>");
    ExpectError([&] { ActionsFile::ReadActionsFile(host, 0, "kv"); },
                host.mMainPath + ": Attribute (filename) required not defined");
}

// Reading for a part slot replaces its list: one action from the first file, then two from the
// second, and not three.
TEST(ActionsFile, APartSlotDropsItsPreviousInstrumentsActionsFirst)
{
    Host host;
    host.Write("first_actions.xml", "<param_reseter_onload param=\"F0\"/>"
                                    "<engine_cache max_count=\"2\"/>");
    ActionsFile::ReadActionsFile(host, 1, "first");
    ASSERT_EQ(host.mSlots[1].mActions.size(), 1u);

    host.Write("second_actions.xml", "<param_reseter_onload param=\"F1\"/>"
                                     "<param_reseter_onload param=\"F2\"/>");
    ActionsFile::ReadActionsFile(host, 1, "second");
    EXPECT_EQ(host.mSlots[1].mActions.size(), 2u);

    // An instrument without an actions file leaves the slot without actions.
    ActionsFile::ReadActionsFile(host, 2, "none");
    ActionsFile::ReadActionsFile(host, 1, "none");
    EXPECT_TRUE(host.mSlots[1].mActions.empty());
    EXPECT_TRUE(host.mSlots[2].IsEmpty());
    // Slots end at 2, so GetSlotActions answers null and the reader has to name the slot in its
    // error, although first_actions.xml exists.
    ExpectError([&] { ActionsFile::ReadActionsFile(host, 3, "first"); }, "slot 3");
    // A main file that went away since it was found is no error either.
    host.mMainPath = (host.mDir.Path() / "gone_actions.xml").string();
    // The path is set but no such file was written. The read has to treat this like an instrument
    // that has no actions.
    EXPECT_NO_THROW(ActionsFile::ReadActionsFile(host, 0, "kv"));
    EXPECT_TRUE(host.mSlots[0].IsEmpty());
}

TEST(ActionsFile, ForcersOfASlotApplyTheirValuesAgain)
{
    Host host;
    host.mMainPath =
        host.Write("kv_actions.xml", "<param_reseter_onload param=\"F3\"/>"
                                     "<param_forcer val=\"1\"><multiple_params param=\"IF1\"/>"
                                     "</param_forcer>");
    ActionsFile::ReadActionsFile(host, 0, "kv");
    const uint32_t forced = host.mNames.at("IF1");
    // The list also holds a reseter, which must not get in the way of finding the forcer. The
    // first call reports true and leaves IF1 at 1; the repeat finds the value in place and reports
    // false.
    EXPECT_TRUE(ActionsFile::ApplyParamForcers(host.mSlots[0]));
    EXPECT_FLOAT_EQ(host.mController.GetParamFloatValue(forced), 1.f);
    EXPECT_FALSE(ActionsFile::ApplyParamForcers(host.mSlots[0]));
}

TEST(ActionsFile, TheShippedActionsFileReads)
{
    Host host;
    // This file comes from the source tree, not from the temporary folder. Its parameter names are
    // looked up in this host's small map, which answers kUnknownParamId for names it lacks, so the
    // test is about the file being accepted and not about what its actions do.
    host.mMainPath =
        (::Talvesk::Test::SourceDir() / "kelvane/resources/kelvane_vst3_actions.xml").string();
    EXPECT_NO_THROW(ActionsFile::ReadActionsFile(host, 0, "kelvane_vst3"));
}
} // namespace
} // namespace Talvesk::WrapperLib
