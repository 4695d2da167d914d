// The preset identity: file paths, its JSON description and log line, name rules, and the
// validator's note collection.
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/Preset/PresetPathMap.h"

#include "basictools/exception/CException.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace Talvesk::JuceTalveskLib
{
namespace
{
using namespace std::string_literals;

// Checks the rules that turn a preset identity into paths, JSON, log text and name messages,
// without touching the disk. Most tests build an identity here from a name, a bank and an
// instrument number, then vary one member at a time. The same identity feeds two kinds of path:
// one below a root given by the caller, and a relative one that begins with a folder chosen by the
// instrument. The note collection joins the relative path to its own root, and turns a refused
// name into message text where the path methods throw.
PresetDataId Identity(const std::string& inName, const std::string& inPack, uint32_t inInstrument)
{
    PresetDataId id(inName, inPack);
    id.mInstrumentId = inInstrument;
    return id;
}

TEST(PresetIdentityTest, FilePathsJoinRootKindBankAndName)
{
    const PresetDataId id = Identity("Warm Pad", "My Pack", 68);
    EXPECT_EQ(id.GetFilePath("/r", false), "/r/User/My Pack/Warm Pad");
    // A root that already ends in a separator gets no second one, and a backslash counts as a
    // separator too. The parts added after it are joined with forward slashes.
    EXPECT_EQ(id.GetFilePath("/r/", true), "/r/Factory/My Pack/Warm Pad");
    EXPECT_EQ(id.GetFilePath("C:\\Presets\\", false), "C:\\Presets\\User/My Pack/Warm Pad");
    EXPECT_EQ(id.GetRelativeFilePath(), "Kelvane V/User/My Pack/Warm Pad");
    PresetDataId factory = id;
    factory.mIsFactory = true;
    EXPECT_EQ(factory.GetRelativeFilePath(), "Kelvane V/Factory/My Pack/Warm Pad");
    // The flag argument, not the identity's own mark, chooses the kind folder.
    EXPECT_EQ(factory.GetFilePath("/r", false), "/r/User/My Pack/Warm Pad");
}

// Each bad text is tried as the name and as the bank, because a check on just one of them would
// still let the other leave the preset folder.
TEST(PresetIdentityTest, FilePathsRefuseNamesThatAreNotOneComponent)
{
    // The s suffix keeps the whole literal, NUL included. As a plain literal the entry would
    // shrink to the valid name a.
    const std::string bad[] = {"", ".", "..", "a/b", "a\\b", "/", "\\", "a\0b"s, "../../etc"};
    for (const auto& text : bad)
    {
        EXPECT_THROW(Identity(text, "Bank", 68).GetFilePath("/r", false), CException) << text;
        EXPECT_THROW(Identity("Name", text, 68).GetFilePath("/r", false), CException) << text;
        EXPECT_FALSE(IsSingleFileNameComponent(text)) << text;
    }
    // Dots are refused only when the whole name is one or two of them. Three dots, a leading dot
    // or a double dot inside a longer name are ordinary names.
    for (const std::string good : {"...", ".hidden", "a b", "Été", "a..b"})
    {
        EXPECT_TRUE(IsSingleFileNameComponent(good)) << good;
        EXPECT_NO_THROW(Identity(good, good, 68).GetFilePath("/r", false));
    }
    // An unknown root folder gives no path below the file-system root.
    EXPECT_THROW(Identity("Name", "Bank", 68).GetFilePath("", false), CException);
    try
    {
        Identity("Name", "..", 68).GetFilePath("/r", false);
    }
    catch (const CException& error)
    {
        EXPECT_NE(std::string(error.what()).find("Invalid bank name for a file path: \"..\""),
                  std::string::npos);
    }
}

// A user preset is described by path, name, type and instrument, a factory preset by its path
// alone.
TEST(PresetIdentityTest, JsonDescription)
{
    // The backslash in the bank becomes a forward slash, so Old\Bank appears as two folders in the
    // JSON path. GetFilePath would throw for the same bank, so this path is a description and not
    // a file location.
    PresetDataId user = Identity("Lead", "Old\\Bank", 68);
    user.mType = "Lead";
    EXPECT_EQ(user.ToJson(), nlohmann::json::parse(R"({"path": "Kelvane V/User/Old/Bank/Lead",
        "preset_name": "Lead", "type_name": "Lead", "instrument_name": "Kelvane"})"));
    PresetDataId factory = user;
    factory.mIsFactory = true;
    EXPECT_EQ(factory.ToJson(),
              nlohmann::json::parse(R"({"path": "Kelvane V/Factory/Old/Bank/Lead"})"));
    PresetDataId unknown = Identity("X", "B", 105);
    // An instrument number without a known name yields an empty string and does not throw.
    EXPECT_EQ(unknown.ToJson().at("instrument_name"), "");
}

TEST(PresetIdentityTest, LogDescriptionAndFullMulti)
{
    PresetDataId id = Identity("Warm Pad", "Factory Bank", 68);
    id.mSoundDesigner = "A. Maker";
    id.mType = "Pad";
    id.mSubtype = "Soft";
    id.mMode = 1;
    id.mIsFactory = true;
    id.mCharacteristics = {{"Genres", {"Ambient", "Pop"}}};
    EXPECT_EQ(id.ToString(),
              "p : Warm Pad sd : A. Maker pk : Factory Bank i : Kelvane 68 t : Pad st "
              ": Soft m : Multi c : [ [Genres, Ambient, Pop] ] (Factory)");

    struct Case
    {
        uint32_t mInstrument;
        int32_t mMode;
        uint32_t mPart1;
        uint32_t mPart2;
        bool mFull;
    };
    // A full multi needs instrument 60 or 1, mode 1 and a non-zero instrument in both parts. From
    // the fourth row on, one of these conditions is broken at a time: mode 0, an empty first part,
    // an empty second part, and instrument 68.
    const Case cases[] = {{60, 1, 68, 17, true},  {1, 1, 68, 17, true},  {50, 1, 68, 17, false},
                          {60, 0, 68, 17, false}, {60, 1, 0, 17, false}, {60, 1, 68, 0, false},
                          {68, 1, 68, 17, false}};
    for (const auto& item : cases)
    {
        PresetDataId multi = Identity("M", "B", item.mInstrument);
        multi.mMode = item.mMode;
        multi.mInstrumentPart1 = item.mPart1;
        multi.mInstrumentPart2 = item.mPart2;
        EXPECT_EQ(multi.IsFullMulti(), item.mFull) << item.mInstrument << " " << item.mMode;
    }
}

TEST(PresetIdentityTest, NameRuleAndMessages)
{
    // Code 0 means accepted. Device names reserved by Windows are matched whole and without regard
    // to case, so con and Lpt9 are refused while CON1 passes. A lone space reports the space rule
    // and a lone dot the dot rule, not the empty-name rule.
    const std::pair<std::string, int32_t> names[] = {
        {"", 1},     {"con", 4},  {"Lpt9", 4}, {"COM1", 4}, {" Pad", 2},
        {"Pad ", 2}, {".Pad", 3}, {"Pad.", 3}, {" ", 2},    {".", 3},
        {"Pad", 0},  {"CON1", 0}, {"Été", 0},  {"a.b", 0},  {"nul", 4}};
    for (const auto& [name, code] : names)
        EXPECT_EQ(ValidateName(name), code) << "\"" << name << "\"";

    // Code 40 has no text of its own and gets the same general message as 6, so an unexpected code
    // still tells the user something.
    const std::pair<int32_t, std::string> messages[] = {
        {0, ""},
        {1, "Preset name cannot be empty."},
        {2, "Preset name cannot start or end with a space."},
        {3, "Preset name cannot start or end with a dot."},
        {4, "Preset name cannot be used because it's reserved by the system."},
        {5, "Preset already exists."},
        {6, "This Preset name is not allowed."},
        {40, "This Preset name is not allowed."}};
    for (const auto& [code, text] : messages)
        EXPECT_EQ(GetNameValidationErrorMessage(code, "Preset"), text) << code;
    // The label is put in front as it is, so an empty one leaves the message starting with a
    // space.
    EXPECT_EQ(GetNameValidationErrorMessage(1, ""), " name cannot be empty.");
}

TEST(PresetIdentityTest, Utf8CutKeepsWholeCharacters)
{
    // Sizes are in bytes, not characters. The accented letter takes two bytes, so a limit of 3
    // would split it after ab and the cut moves back to 2, while a limit of 4 keeps it whole. The
    // four-byte character after a needs a limit of 5; with 4 it is dropped entirely.
    const std::tuple<std::string, size_t, std::string> cases[] = {
        {"abcdef", 3, "abc"},
        {"abc", 24, "abc"},
        {"ab\xc3\xa9", 3, "ab"},
        {"ab\xc3\xa9", 4, "ab\xc3\xa9"},
        {"a\xe2\x82\xac", 3, "a"},
        {"a\xf0\x9f\x8e\xb9z", 4, "a"},
        {"a\xf0\x9f\x8e\xb9z", 5, "a\xf0\x9f\x8e\xb9"},
        {std::string(30, 'b'), 24, std::string(24, 'b')},
        {std::string(23, 'b') + "\xc3\xa9", 24, std::string(23, 'b')},
        // Not UTF-8: cut where asked.
        {"\x80\x80\x80\x80\x80\x80", 4, "\x80\x80\x80\x80"}};
    for (const auto& [text, size, expected] : cases)
        EXPECT_EQ(TruncateUtf8(text, size), expected) << text << " " << size;
}

// Notes are grouped by code and keep the order in which they were added. Each one is a snapshot,
// because the same preset object is changed between the calls.
TEST(PresetIdentityTest, NoteCollectionFilesPresetsByCodeWithTheirPath)
{
    PresetPathMap notes("/packs");
    PresetData preset;
    preset.mId = Identity("Lead", "Bank", 68);
    notes.AddPreset(17, "first", preset);
    preset.mId.mIsFactory = true;
    notes.AddPreset(17, "second", preset);
    preset.mId.mName = "../escape";
    // A name that cannot form a path does not lose the note: the path stays empty and the reason
    // is appended to the message.
    const PresetNote& bad = notes.AddPreset(3, "third", preset);
    EXPECT_EQ(bad.mPath, "");
    EXPECT_NE(bad.mMessage.find("third (no file path: "), std::string::npos);

    const auto& byCode = notes.GetNotes();
    ASSERT_EQ(byCode.at(17).size(), 2u);
    EXPECT_EQ(byCode.at(17)[0].mPath, "/packs/Kelvane V/User/Bank/Lead");
    EXPECT_EQ(byCode.at(17)[0].mDisplayPath, "/packs/Kelvane V/User/Bank/Lead");
    EXPECT_EQ(byCode.at(17)[1].mPath, "/packs/Kelvane V/Factory/Bank/Lead");
    EXPECT_EQ(byCode.at(17)[1].mMessage, "second");
    EXPECT_EQ(byCode.at(17)[1].mCode, 17);
    // The preset was renamed after this note was added, so finding Lead here shows that the note
    // holds its own copy.
    EXPECT_EQ(byCode.at(17)[1].mPreset.mId.mName, "Lead");
    notes.Clear();
    EXPECT_TRUE(notes.IsEmpty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
